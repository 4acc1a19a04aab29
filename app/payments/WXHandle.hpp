#pragma once
// Starts a WeChat Pay payment: the marketplace server places the WeChat order
// (wxunifiedorder) and the payment request goes to the WeChat app through the
// WeChat client interface registered at start-up. WeChat answers through the
// app's incoming-address road; the handle turns that answer into the three
// texts UnionPay uses, so a paying screen reacts to both the same way:
//
//   WXHandle::wxHanleWithpay_sn(order->pay_sn, name, order->api_pay_amount,
//                               weakSelf<pay::UnionPayDelegate>());   // onPaymentResult("success" | "fail" | "cancel")
//
// Every answer is also posted as kPayResultNotification, user info
// {"result": the text, "pay_sn": the order's pay_sn}, for screens that did not
// start the payment.

#include <memory>
#include <string>
#include <string_view>

#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "services/pay/UnionPay.hpp"
#include "services/pay/WeChatApi.hpp"

class WXHandle {
public:
    static constexpr const char* kPayResultNotification = "WXPayResult";
    static constexpr std::string_view kRequestingText = "正在请求";

    // `api_pay_amount` is sent as whole fen. A refused wxunifiedorder shows
    // its text for 1.5 s and tells nobody; once WeChat has the request,
    // `listener` hears how it ended, once. `answered` hears when the server
    // answered: true when WeChat got the request, false when it was refused.
    static void wxHanleWithpay_sn(const std::string& pay_sn, const std::string& goods_jingle, Money api_pay_amount,
                                  std::weak_ptr<pay::UnionPayDelegate> listener = {},
                                  base::Callback<void(bool handedOver)> answered = {});

    // Hands WeChat a payment the server has prepared (its prepay fields);
    // `listener` hears how it ended, once, and is kept alive by the wait for
    // that answer from then on.
    static void sendPrepared(const PaymentModelPtr& prepared, const std::string& pay_sn,
                             std::weak_ptr<pay::UnionPayDelegate> listener);

    // WeChat's answer as "success", "fail" or "cancel".
    static const char* resultText(const pay::BaseResponse& response);
};
