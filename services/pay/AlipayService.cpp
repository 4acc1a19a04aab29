/*
 * Checks a signed order, takes the payment's outcome from the shared script and sends the result
 * back as an incoming address on the main run loop. The callback waits in pending_ under a number
 * that travels in that address, which is how the answer finds it again. The public key may be read
 * on a work thread, so payments and key changes first wait for that read. mutex_ guards the key
 * and the future of its reading, and is never held during the wait.
 */
#include "services/pay/AlipayService.hpp"

#include <cctype>
#include <utility>

#include "platform/base/Error.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/net/Url.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/Application.hpp"
#include "services/pay/PaymentResult.hpp"
#include "services/pay/PaymentScript.hpp"

namespace pay {

namespace {

constexpr std::string_view kSignMark = "&sign=\"";
constexpr std::string_view kSignTypeMark = "\"&sign_type=\"";

bool isKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where a key="..." pair starts at `at`, the index of its value; else npos.
std::size_t valueStartOfPair(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isKeyChar(text[end])) ++end;
    // For b="y" starting at 6, the key ends at 7 and the value starts at 9. An empty key is
    // refused.
    if (end == at || text.substr(end, 2) != "=\"") return std::string_view::npos;
    return end + 2;
}

// key="value" pairs joined by "&". Values are written unescaped, so one may
// hold a quotation mark or "&": a value ends only at the quotation mark that
// ends the text or is followed by the next pair.
bool readsAsPairs(std::string_view text) {
    std::size_t value = valueStartOfPair(text, 0);
    while (value != std::string_view::npos) {
        std::size_t next = std::string_view::npos;
        // In a="x"&b="y" the quotation mark at 4 is followed by & and a pair, so the value at 9
        // comes next, and the mark at 10 ends the text. In a="x"y" the mark after x is followed by
        // neither, so it counts as part of the value.
        for (std::size_t close = text.find('"', value); close != std::string_view::npos;
             close = text.find('"', close + 1)) {
            if (close + 1 == text.size()) return true;
            if (text[close + 1] == '&') next = valueStartOfPair(text, close + 2);
            if (next != std::string_view::npos) break;
        }
        value = next;
    }
    return false;
}

// A signature escaped as the library asks holds only unreserved characters and %XX.
bool isFullyEscaped(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') continue;
        // The Base64 characters +, / and = must therefore arrive as %2B, %2F and %3D. A % without
        // two hex digits after it is refused.
        if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

base::Value resultDic(const char* status, std::string result, const char* memo) {
    return base::Value{{"resultStatus", status}, {"result", std::move(result)}, {"memo", memo}};
}

// Checks the order as the Alipay app does before the member sees it; answers
// the signed order text, or why the order is refused.
base::Result<std::string> checkOrder(std::string_view order, const std::optional<RsaKey>& key) {
    // The last mark is taken, since an unescaped value earlier in the order may hold the same
    // text. The mark starts at &, so info keeps the closing quotation mark of its last pair.
    auto signAt = order.rfind(kSignMark);
    if (signAt == std::string_view::npos) return base::Error{"订单缺少签名", 4000};
    std::string_view info = order.substr(0, signAt);
    std::string_view tail = order.substr(signAt + kSignMark.size());
    auto typeAt = tail.find(kSignTypeMark);
    // The comparison runs to the end of the order, so nothing may follow sign_type="RSA".
    if (typeAt == std::string_view::npos || tail.substr(typeAt + kSignTypeMark.size()) != "RSA\"") {
        return base::Error{"签名类型有误", 4000};
    }
    if (!readsAsPairs(info)) return base::Error{"订单格式有误", 4000};
    std::string_view escaped = tail.substr(0, typeAt);
    if (!isFullyEscaped(escaped)) return base::Error{"签名未转义", 4000};
    if (!key) return base::Error{"缺少支付宝公钥", 4000};
    // The signature covers the bytes of info exactly as written, so the order must not be
    // reformatted or reordered before this point. Only the signature is unescaped.
    if (!rsaSha1Verify(*key, info, net::percentDecode(escaped))) return base::Error{"签名验证失败", 4000};
    return std::string(info);
}

base::Value resultFor(PaymentOutcome outcome, const std::string& orderInfo) {
    switch (outcome) {
        case PaymentOutcome::Success:
            // The signature is left out of the answer: the order a="x" comes back as
            // a="x"&success="true".
            return resultDic(AlipayStatus::kSuccess, orderInfo + "&success=\"true\"", "");
        case PaymentOutcome::Cancel:
            return resultDic(AlipayStatus::kCancelled, "", "用户中途取消");
        case PaymentOutcome::NetworkError:
            return resultDic(AlipayStatus::kNetworkError, "", "网络连接出错");
        case PaymentOutcome::NotInstalled:
            return resultDic(AlipayStatus::kFailure, "", "未安装支付宝");
        case PaymentOutcome::Failure:
            break;
    }
    return resultDic(AlipayStatus::kFailure, "", "订单支付失败");
}

}  // namespace

AlipayService& AlipayService::defaultService() {
    // The initialiser runs once even when threads race here, so the test reset is registered a
    // single time.
    static AlipayService* service = [] {
        static AlipayService instance;
        base::registerTestReset("pay::AlipayService", [] { instance.reset(); });
        return &instance;
    }();
    return *service;
}

namespace {

std::optional<RsaKey> readPublicKey(std::string_view keyText) {
    auto key = RsaKey::publicKey(keyText);
    if (!key) base::logWarning("alipay: the public key setting holds no RSA public key; orders will be refused");
    return key;
}

}  // namespace

bool AlipayService::setPublicKey(std::string_view keyText) {
    // Waiting first keeps an older background read from finishing later and overwriting this newer
    // key. It must happen before locking, because that read needs mutex_ to store its key.
    waitForKeyBeingRead();
    auto key = readPublicKey(keyText);
    std::lock_guard lock(mutex_);
    // A failed read stores an empty key, so the previous key is gone as well.
    publicKey_ = std::move(key);
    return publicKey_.has_value();
}

void AlipayService::setPublicKeyInBackground(std::string keyText) {
    waitForKeyBeingRead();
    auto read = std::make_shared<std::promise<void>>();
    {
        std::lock_guard lock(mutex_);
        // Published before the task is queued, so a payment started right after this call already
        // finds something to wait for.
        keyBeingRead_ = read->get_future().share();
    }
    // Dropped unrun when the work queues stop at exit, which breaks the promise
    // and so ends any wait for it as well.
    base::WorkQueue::global().async([this, read, keyText = std::move(keyText)] {
        auto key = readPublicKey(keyText);
        {
            std::lock_guard lock(mutex_);
            publicKey_ = std::move(key);
        }
        // Fulfilled only after the key is stored, so whoever wakes up sees the new key.
        read->set_value();
    });
}

void AlipayService::waitForKeyBeingRead() {
    std::shared_future<void> reading;
    {
        std::lock_guard lock(mutex_);
        // The shared future is copied under the lock and waited on outside it, as the reading task
        // takes the same lock.
        reading = keyBeingRead_;
    }
    // The future is invalid until a first background read is started. wait() is used because get()
    // would throw on a broken promise.
    if (reading.valid()) reading.wait();
}

std::optional<RsaKey> AlipayService::publicKey() {
    waitForKeyBeingRead();
    std::lock_guard lock(mutex_);
    return publicKey_;
}

void AlipayService::pay(const std::string& order, const std::string& scheme, ResultCallback callback) {
    // This can block the caller while a key is still being read.
    auto checked = checkOrder(order, publicKey());
    if (!checked) base::logWarning("alipay: order refused: " + checked.error().message());
    // A refused order takes no step from the script, so a queued outcome stays for the next order
    // that passes the checks.
    auto step = checked ? PaymentScript::shared().next(PaymentService::Alipay) : PaymentStep{PaymentOutcome::Failure, 0};
    auto result = checked ? resultFor(step.outcome, checked.value())
                          : resultDic(AlipayStatus::kFailure, "", checked.error().message().c_str());

    // Without the app (or an address to come back by) the library answers by itself.
    if (step.outcome == PaymentOutcome::NotInstalled || scheme.empty()) {
        // A missing return address replaces any earlier result, even the reason for a refusal. An
        // accepted order has used up its script step by now.
        if (scheme.empty()) result = resultDic(AlipayStatus::kFailure, "", "缺少返回地址");
        // Posted rather than called, so the callback does not run inside pay(). Passing this as
        // the owner lets reset() cancel it.
        base::RunLoop::main().postAfter(
            0, [callback = std::move(callback), result = std::move(result)] { callback(result); }, this);
        return;
    }
    // Refused orders with a return address take this way too, with a delay of 0. The callback is
    // registered first because its number has to go into the address.
    returnToApp(pending_.add(std::move(callback)), scheme, std::move(result), step.delay);
}

void AlipayService::returnToApp(std::uint64_t requestId, const std::string& scheme, base::Value result,
                                double delay) {
    base::Value payload{{"memo", std::move(result)}, {"requestType", "safepay"}, {"requestId", requestId}};
    std::string url = scheme + "://safepay/?" + net::percentEncode(payload.dump());
    base::RunLoop::main().postAfter(
        delay, [url] { ui::Application::sharedApplication().receiveURL(url, kSourceApplication); }, this);
}

std::optional<base::Value> AlipayService::readResult(const std::string& url, std::string_view host,
                                                     std::optional<std::uint64_t>& requestId) const {
    auto parsed = net::Url::parse(url);
    // An address for another host is passed over without a warning; only a matching host with an
    // unreadable payload is logged.
    if (!parsed || parsed->host != host) return std::nullopt;
    auto payload = base::Value::parse(net::percentDecode(parsed->query), nullptr, false);
    if (!payload.is_object() || !payload.contains("memo") || !payload["memo"].is_object()) {
        base::logWarning("alipay: an incoming " + std::string(host) + " address carries no result");
        return std::nullopt;
    }
    // Without an unsigned number here requestId stays empty, and the result is still read.
    if (auto id = payload.find("requestId"); id != payload.end() && id->is_number_unsigned()) {
        requestId = id->get<std::uint64_t>();
    }
    // Starting from three empty texts means a receiver finds all three keys, even when memo lacks
    // one or holds something other than text.
    base::Value result = resultDic("", "", "");
    for (const char* key : {"resultStatus", "result", "memo"}) {
        if (auto it = payload["memo"].find(key); it != payload["memo"].end() && it->is_string()) result[key] = *it;
    }
    return result;
}

void AlipayService::processPaymentResult(const std::string& url, ResultCallback fallback) {
    std::optional<std::uint64_t> requestId;
    auto result = readResult(url, "safepay", requestId);
    if (!result) return;
    auto waiting = pending_.take(requestId);
    if (waiting) {
        waiting(*result);
        return;
    }
    fallback(*result);
    announceUnclaimedResult("alipay", *result);
}

void AlipayService::processAuthResult(const std::string& url, ResultCallback fallback) {
    std::optional<std::uint64_t> requestId;
    if (auto result = readResult(url, "platformapi", requestId)) fallback(*result);
}

std::size_t AlipayService::pendingCount() const { return pending_.size(); }

void AlipayService::reset() {
    // Answers on their way are cancelled before their callbacks are dropped. The wait then lets a
    // background read finish, since it would otherwise store its key after the reset.
    base::RunLoop::main().cancelAll(this);
    pending_.clear();
    waitForKeyBeingRead();
    std::lock_guard lock(mutex_);
    publicKey_.reset();
}

}  // namespace pay
