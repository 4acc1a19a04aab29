/*
 * Simulates the round trip of a payment through the WeChat app. sendRequest files the completion
 * under a number and schedules an address carrying the result and that number; when the address is
 * delivered, handleOpenURL parses it, tells the delegate and takes the completion back out. The
 * mutex guards the app id alone, while the waiting completions have their own lock. Delegates and
 * completions are called with neither held, so they may start another payment.
 */
#include "services/pay/WeChatApi.hpp"

#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/base/Value.hpp"
#include "platform/net/Url.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/Application.hpp"
#include "services/pay/PaymentResult.hpp"
#include "services/pay/PaymentScript.hpp"

namespace pay {

namespace {

bool hasAllFields(const PayRequest& r) {
    return !r.partnerId.empty() && !r.prepayId.empty() && r.package == "Sign=WXPay" && !r.nonceStr.empty() &&
           r.timeStamp != 0 && !r.sign.empty();
}

BaseResponse responseFor(PaymentOutcome outcome) {
    switch (outcome) {
        case PaymentOutcome::Success:
            return {WeChatErrorCode::kSuccess, "", BaseResponse::kPayType};
        case PaymentOutcome::Cancel:
            return {WeChatErrorCode::kUserCancel, "用户取消", BaseResponse::kPayType};
        case PaymentOutcome::NetworkError:
            return {WeChatErrorCode::kCommon, "网络连接失败", BaseResponse::kPayType};
        case PaymentOutcome::NotInstalled:
            return {WeChatErrorCode::kSentFail, "未安装微信", BaseResponse::kPayType};
        case PaymentOutcome::Failure:
            break;
    }
    return {WeChatErrorCode::kCommon, "支付失败", BaseResponse::kPayType};
}

// WeChat opens the app by its app id ("wx" and 16 hex digits) as the scheme,
// in lower case as addresses carry schemes.
std::string schemeOf(const std::string& appId) {
    std::string scheme = appId;
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// The whole text must be a number that fits T: "12x", an empty text and an overflow all give
// nothing, and "-2" is read as an int but not as an unsigned request number.
template <typename T>
std::optional<T> numberFrom(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    T value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

}  // namespace

WeChatApi& WeChatApi::shared() {
    // The initialiser runs once, so the test reset is registered a single time, together with the
    // instance.
    static WeChatApi* api = [] {
        static WeChatApi instance;
        base::registerTestReset("pay::WeChatApi", [] { instance.reset(); });
        return &instance;
    }();
    return *api;
}

bool WeChatApi::registerApp(const std::string& appId) {
    if (appId.empty()) return false;
    std::lock_guard lock(mutex_);
    appId_ = appId;
    return true;
}

std::string WeChatApi::appId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

bool WeChatApi::sendRequest(const PayRequest& request, Completion completion) {
    std::string scheme;
    {
        // The scheme is copied out under the lock, so a later registerApp does not alter a request
        // already on its way.
        std::lock_guard lock(mutex_);
        if (!appId_.empty()) scheme = schemeOf(appId_);
    }
    bool registered = !scheme.empty();
    bool complete = hasAllFields(request);
    // Only a registered, complete request uses up a scripted step; the others get a fixed failure
    // without delay and leave the script where it was.
    auto step = registered && complete ? PaymentScript::shared().next(PaymentService::WeChat)
                                       : PaymentStep{PaymentOutcome::Failure, 0};
    if (!registered || step.outcome == PaymentOutcome::NotInstalled) {
        auto response = registered ? responseFor(PaymentOutcome::NotInstalled)
                                   : BaseResponse{WeChatErrorCode::kSentFail, "未注册应用", BaseResponse::kPayType};
        // This completion never enters the pending map, so pendingCount does not count it. Posting
        // under `this` lets reset cancel it.
        base::RunLoop::main().postAfter(
            0, [completion = std::move(completion), response] { completion(response); }, this);
        return false;
    }
    auto response = responseFor(step.outcome);
    if (!complete) {
        base::logWarning("wechat: payment request refused: a field is missing or the package is not Sign=WXPay");
        response.errStr = "支付参数有误";
    }
    // The completion is filed before the address is scheduled, because the address has to carry
    // its number.
    returnToApp(scheme, pending_.add(std::move(completion)), response, step.delay);
    return true;
}

void WeChatApi::returnToApp(const std::string& scheme, std::uint64_t requestId, const BaseResponse& response,
                            double delay) {
    std::string url = scheme + "://pay/?" +
                      net::formEncode({{"returnKey", ""},
                                       {"ret", std::to_string(response.errCode)},
                                       {"errStr", response.errStr},
                                       {"req", std::to_string(requestId)}});
    base::RunLoop::main().postAfter(
        delay, [url] { ui::Application::sharedApplication().receiveURL(url, kSourceApplication); }, this);
}

bool WeChatApi::handleOpenURL(const std::string& url, const std::shared_ptr<WeChatApiDelegate>& delegate) {
    auto parsed = net::Url::parse(url);
    {
        std::lock_guard lock(mutex_);
        // Both sides must be in lower case for this to match, which schemeOf sees to for the
        // registered id.
        if (!parsed || appId_.empty() || parsed->scheme != schemeOf(appId_)) return false;
    }
    if (parsed->host != "pay") return false;
    BaseResponse response;
    // A missing or unreadable code becomes a failure; left alone, the field would keep its
    // default, which means success.
    response.errCode = numberFrom<int>(parsed->queryValue("ret")).value_or(WeChatErrorCode::kCommon);
    response.errStr = parsed->queryValue("errStr").value_or("");
    if (delegate) delegate->onResponse(response);

    // Taking removes the entry, so the same address delivered twice reaches the completion once;
    // the second time it is announced as unclaimed. The delegate hears it both times.
    auto waiting = pending_.take(numberFrom<std::uint64_t>(parsed->queryValue("req")));
    if (waiting) {
        waiting(response);
    } else {
        announceUnclaimedResult("wechat", base::Value{{"errCode", response.errCode}, {"errStr", response.errStr}});
    }
    return true;
}

std::size_t WeChatApi::pendingCount() const { return pending_.size(); }

void WeChatApi::reset() {
    // Cancelling comes before clearing because clear restarts the numbers at 1: an old answer
    // still under way with number 1 could otherwise complete a new request.
    base::RunLoop::main().cancelAll(this);
    pending_.clear();
    std::lock_guard lock(mutex_);
    appId_.clear();
}

}  // namespace pay
