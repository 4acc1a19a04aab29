#pragma once
// The Alipay client library, simulated: `pay` hands a signed order to the
// Alipay app, which checks the order's framing and its RSA-SHA1 signature,
// lets the member pay (the shared PaymentScript decides how that ends and how
// long it takes) and comes back into the app by an incoming address,
// "<scheme>://safepay/?...". The app's address handler gives that address to
// processPaymentResult, which answers the `pay` callback that is waiting for
// it, at most once, or else the fallback.
//
// The result dictionary holds texts under "resultStatus" ("9000" is success),
// "result" (on success the order with success="true") and "memo".
// Without the Alipay app the library answers the pay callback directly.

#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Callback.hpp"
#include "platform/base/Value.hpp"
#include "services/pay/PendingAnswers.hpp"
#include "services/pay/RsaSha1.hpp"

namespace pay {

namespace AlipayStatus {
inline constexpr const char* kSuccess = "9000";
inline constexpr const char* kFailure = "4000";
inline constexpr const char* kCancelled = "6001";
inline constexpr const char* kNetworkError = "6002";
}  // namespace AlipayStatus

class AlipayService {
public:
    using ResultCallback = base::Callback<void(const base::Value& resultDic)>;

    // The app that hands the answers back, as the system names it.
    static constexpr const char* kSourceApplication = "com.alipay.iphoneclient";

    static AlipayService& defaultService();

    // The key orders are signed with (the setting alipay_public_key), PEM or
    // one-line Base64. False, and no key kept, when the text holds no RSA
    // public key; without a key every order is refused.
    bool setPublicKey(std::string_view keyText);
    // The same, read on a work thread: the first key read sets the crypto
    // library up, milliseconds a launch need not spend on it. A payment, or
    // another key set, meanwhile waits for it.
    void setPublicKeyInBackground(std::string keyText);

    // `order` is the signed order string: key="value" pairs joined by "&",
    // ending in &sign="<percent-escaped Base64>"&sign_type="RSA". A refused
    // order comes back at once with status 4000 and the reason in "memo".
    void pay(const std::string& order, const std::string& scheme, ResultCallback callback);

    // Incoming addresses of host "safepay": the waiting pay callback hears the
    // result; with none waiting, `fallback` does and the result is also posted
    // as kPaymentResultNotification.
    void processPaymentResult(const std::string& url, ResultCallback fallback);
    // Incoming addresses of host "platformapi": `fallback` hears the result
    // (nothing in this library asks for authorisations, so none waits).
    void processAuthResult(const std::string& url, ResultCallback fallback);

    // Payments handed to the Alipay app whose answer has not come back.
    std::size_t pendingCount() const;

    // No key, no payment waiting, nothing on its way back.
    void reset();

private:
    AlipayService() = default;

    std::optional<base::Value> readResult(const std::string& url, std::string_view host,
                                          std::optional<std::uint64_t>& requestId) const;
    void returnToApp(std::uint64_t requestId, const std::string& scheme, base::Value result, double delay);

    // The key, once any key being read in the background is.
    std::optional<RsaKey> publicKey();
    void waitForKeyBeingRead();

    mutable std::mutex mutex_;  // guards the key
    std::optional<RsaKey> publicKey_;
    std::shared_future<void> keyBeingRead_;
    PendingAnswers<ResultCallback> pending_;
};

}  // namespace pay
