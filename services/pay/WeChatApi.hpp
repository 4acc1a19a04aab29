#pragma once
// The WeChat client-app interface, simulated. The app registers its WeChat
// app id at start; `sendRequest` hands a payment request to the WeChat app,
// which checks the six fields, lets the member pay (the shared PaymentScript
// decides how that ends and how long it takes) and comes back into the app
// by an incoming address under the app id as scheme (ids start "wx"):
// "<app id>://pay/?...". The app's address handler gives it to
// handleOpenURL, which tells the delegate it is given and the completion of
// the request that started the payment, at most once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/Callback.hpp"
#include "services/pay/PendingAnswers.hpp"

namespace pay {

// Response codes: 0 is success; the others are this stand-in's own.
namespace WeChatErrorCode {
inline constexpr int kSuccess = 0;
inline constexpr int kCommon = -1;
inline constexpr int kUserCancel = -2;
inline constexpr int kSentFail = -3;
}  // namespace WeChatErrorCode

struct PayRequest {
    std::string partnerId;
    std::string prepayId;
    std::string package;  // "Sign=WXPay"
    std::string nonceStr;
    std::uint32_t timeStamp = 0;
    std::string sign;
};

struct BaseResponse {
    static constexpr int kPayType = 0;  // the kind of request answered

    int errCode = WeChatErrorCode::kSuccess;
    std::string errStr;
    int type = kPayType;

    bool operator==(const BaseResponse&) const = default;
};

class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    virtual void onResponse(const BaseResponse& response) { (void)response; }
};

class WeChatApi {
public:
    using Completion = base::Callback<void(const BaseResponse&)>;

    // The app that hands the answers back, as the system names it.
    static constexpr const char* kSourceApplication = "com.tencent.xin";

    static WeChatApi& shared();

    // For the life of the process; false for an empty id.
    bool registerApp(const std::string& appId);
    std::string appId() const;

    // False when no app id is registered or the WeChat app is missing: nothing
    // is opened then and `completion` hears kSentFail on a later pass. A
    // request WeChat refuses (a field missing, another package) comes back
    // like any payment, with kCommon.
    bool sendRequest(const PayRequest& request, Completion completion = {});

    // Answers whether the address was a WeChat payment answer for this app.
    // With no completion waiting for it, the answer is also posted as
    // kPaymentResultNotification.
    bool handleOpenURL(const std::string& url, const std::shared_ptr<WeChatApiDelegate>& delegate);

    // Payments handed to WeChat whose answer has not come back.
    std::size_t pendingCount() const;

    // Unregistered, no payment waiting, nothing on its way back.
    void reset();

private:
    WeChatApi() = default;

    void returnToApp(const std::string& scheme, std::uint64_t requestId, const BaseResponse& response, double delay);

    mutable std::mutex mutex_;  // guards the app id
    std::string appId_;
    PendingAnswers<Completion> pending_;
};

}  // namespace pay
