#pragma once
// A payment app's answer that no payment of this process is waiting for (the
// app was started anew while the member paid, or the answer came twice) is
// posted under this name on the main run loop, so that screens showing orders
// can ask the server for the order's state instead of the answer being lost.
//
// User info: "service" ("alipay" or "wechat") and the answer itself:
// "resultStatus", "result" and "memo" from Alipay; "errCode" and "errStr" from WeChat.

#include "platform/base/Value.hpp"

namespace pay {

inline constexpr const char* kPaymentResultNotification = "PaymentResultArrived";

void announceUnclaimedResult(const char* service, base::Value answer);

}  // namespace pay
