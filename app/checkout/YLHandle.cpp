/*
 * Starts a UnionPay payment in two steps: PaymentModel is asked for the payment's string, and the
 * success callback hands that string to UnionPay::start. One HUD accompanies the request and is
 * either hidden before UnionPay starts or told of the error.
 */
#include "app/checkout/YLHandle.hpp"

#include <utility>

#include "app/checkout/PaymentRequestHUD.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/PaymentModel.hpp"

void YLHandle::ylHanleWithpay_sn(const std::string& pay_sn, const std::string& goods_jingle, Money api_pay_amount,
                                 const std::shared_ptr<ui::ViewController>& viewController,
                                 std::weak_ptr<pay::UnionPayDelegate> delegate) {
    // Shared, because the callbacks outlive this method and must all act on the same HUD.
    auto hud = std::make_shared<PaymentRequestHUD>();
    PaymentModel::YLPaymentWithkey(
        DataStore::curMemberKey(), goods_jingle, pay_sn, "", api_pay_amount.fen(),
        [hud] { hud->show(); },
        [hud, viewController, delegate = std::move(delegate)](const std::string& tn) {
            hud->hide();
            pay::UnionPay::start(tn, pay::UnionPay::kProductionMode, viewController, delegate);
        },
        [hud](const base::Error& error) { hud->fail(error); });
}

// The second string is ignored; the rest goes to the overload above.
void YLHandle::ylHanleWithpay_sn(const std::string& pay_sn, const std::string&, const std::string& goods_jingle,
                                 Money api_pay_amount, const std::shared_ptr<ui::ViewController>& viewController,
                                 std::weak_ptr<pay::UnionPayDelegate> delegate) {
    ylHanleWithpay_sn(pay_sn, goods_jingle, api_pay_amount, viewController, std::move(delegate));
}
