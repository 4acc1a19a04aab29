/*
 * Turns one payment into a WeChat request and WeChat's answer into a text. wxHanleWithpay_sn shows
 * a spinner, has the server prepare the payment and passes the result to sendPrepared, which a
 * caller already holding prepared fields can enter directly. The listener is held weakly until
 * sendPrepared locks it, so its owner must keep it alive up to that point.
 */
#include "app/payments/WXHandle.hpp"

#include <utility>

#include "app/payments/PaymentRequestHUD.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/PaymentModel.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/Value.hpp"

// Success and the user's cancel keep their own text; every other error code becomes "fail".
const char* WXHandle::resultText(const pay::BaseResponse& response) {
    switch (response.errCode) {
        case pay::WeChatErrorCode::kSuccess:
            return pay::UnionPayResult::kSuccess;
        case pay::WeChatErrorCode::kUserCancel:
            return pay::UnionPayResult::kCancel;
        default:
            return pay::UnionPayResult::kFail;
    }
}

void WXHandle::sendPrepared(const PaymentModelPtr& prepared, const std::string& pay_sn,
                            std::weak_ptr<pay::UnionPayDelegate> listener) {
    pay::PayRequest request;
    if (prepared) {
        request.partnerId = prepared->partnerid;
        request.prepayId = prepared->prepayid;
        request.package = "Sign=WXPay";
        request.nonceStr = prepared->noncestr;
        request.timeStamp = prepared->timestamp;
        request.sign = prepared->sign;
    }
    // The wait for WeChat's answer holds the listener: whoever paid may have
    // let go of it meanwhile, and a request never answered takes it along
    // when the wait is dropped.
    pay::WeChatApi::shared().sendRequest(request, [pay_sn, heard = listener.lock()](const pay::BaseResponse& response) {
        const char* result = resultText(response);
        // Goes out before the listener is told, and even when none is left; pay_sn is empty for a
        // payment started by QivPayment::payPrepared.
        base::NotificationCenter::defaultCenter().post(kPayResultNotification,
                                                       base::Value{{"result", result}, {"pay_sn", pay_sn}});
        if (heard) heard->onPaymentResult(result);
    });
}

void WXHandle::wxHanleWithpay_sn(const std::string& pay_sn, const std::string& goods_jingle, Money api_pay_amount,
                                 std::weak_ptr<pay::UnionPayDelegate> listener,
                                 base::Callback<void(bool handedOver)> answered) {
    auto hud = std::make_shared<PaymentRequestHUD>();
    PaymentModel::WXPaymentSignatureWithkey(
        DataStore::curMemberKey(), goods_jingle, pay_sn, api_pay_amount.fen(), [hud] { hud->show(); },
        [hud, pay_sn, listener = std::move(listener), answered](const PaymentModelPtr& prepared) {
            hud->hide();
            // The answered callback that QivPayment passes owns the listener, so the weak pointer
            // can still be locked here.
            sendPrepared(prepared, pay_sn, listener);
            answered(true);
        },
        [hud, answered](const base::Error& error) {
            hud->fail(error);
            answered(false);
        });
}
