/*
 * Puts the service name and the answer's own entries side by side in one flat object; an answer
 * that is no object adds nothing.
 */
#include "services/pay/PaymentResult.hpp"

#include "platform/base/NotificationCenter.hpp"

namespace pay {

void announceUnclaimedResult(const char* service, base::Value answer) {
    base::Value info = base::Value::object();
    info["service"] = service;
    if (answer.is_object()) {
        for (auto& [key, value] : answer.items()) info[key] = value;
    }
    base::NotificationCenter::defaultCenter().post(kPaymentResultNotification, std::move(info));
}

}  // namespace pay
