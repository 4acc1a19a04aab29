#pragma once
// The payment services the sandbox stands in for: the Alipay signing key and
// how the member's payments end.

#include <optional>

#include "services/pay/PaymentScript.hpp"
#include "services/pay/RsaSha1.hpp"

namespace sandbox {

// The key that signs Alipay orders, and whether the member's next payment in
// a service's app ends in success as the app's stand-ins decide it from the
// same KOVI_PAYMENT_SCRIPT (operations/Payment.cpp).
const std::optional<pay::RsaKey>& paymentAlipayKey();
bool paymentSucceeds(pay::PaymentService service);

}  // namespace sandbox
