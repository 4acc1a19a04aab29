/*
 * Gets a transaction number from the server under a spinner, then starts the UnionPay library with
 * it over the caller's screen. A refusal ends at the HUD and answered(false), so the delegate
 * hears nothing. The delegate is passed on weakly all the way, so whoever pays must keep it alive
 * until the library answers.
 */
#include "app/payments/YLHandle.hpp"

#include <utility>

#include "app/payments/PaymentRequestHUD.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/PaymentModel.hpp"

void YLHandle::start(const std::string& tn, const std::shared_ptr<ui::ViewController>& viewController,
                     std::weak_ptr<pay::UnionPayDelegate> delegate) {
    pay::UnionPay::start(tn, pay::UnionPay::kProductionMode, viewController, std::move(delegate));
}

void YLHandle::ylHanleWithpay_sn(const std::string& pay_sn, const std::string& goods_jingle, Money api_pay_amount,
                                 const std::shared_ptr<ui::ViewController>& viewController,
                                 std::weak_ptr<pay::UnionPayDelegate> delegate, base::Callback<void(bool handedOver)> answered) {
    auto hud = std::make_shared<PaymentRequestHUD>();
    PaymentModel::YLPaymentWithkey(
        DataStore::curMemberKey(), goods_jingle, pay_sn, "", api_pay_amount.fen(), [hud] { hud->show(); },
        [hud, viewController, delegate = std::move(delegate), answered](const std::string& tn) {
            hud->hide();
            start(tn, viewController, delegate);
            // Comes after start: QivPayment's callback then makes the listener hold itself, unless
            // the library already answered during start and there is nothing left to wait for.
            answered(true);
        },
        [hud, answered](const base::Error& error) {
            hud->fail(error);
            answered(false);
        });
}

void YLHandle::ylHanleWithpay_sn(const std::string& pay_sn, const std::string&, const std::string& goods_jingle,
                                 Money api_pay_amount, const std::shared_ptr<ui::ViewController>& viewController,
                                 std::weak_ptr<pay::UnionPayDelegate> delegate, base::Callback<void(bool handedOver)> answered) {
    ylHanleWithpay_sn(pay_sn, goods_jingle, api_pay_amount, viewController, std::move(delegate), std::move(answered));
}
