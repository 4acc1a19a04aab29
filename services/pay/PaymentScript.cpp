/*
 * Keeps a queue and a standing step for each payment service and hands out one step per payment. A
 * queued step is used once; the standing one repeats. Text settings are parsed completely before
 * the lock is taken, so a payment sees either the old standing steps or all the new ones.
 */
#include "services/pay/PaymentScript.hpp"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/TestResets.hpp"

namespace pay {

namespace {

// The enumerator's value is the index into lanes_, so a new service needs a larger array there.
std::size_t laneOf(PaymentService service) { return static_cast<std::size_t>(service); }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::optional<PaymentService> serviceNamed(std::string_view name) {
    if (name == "alipay") return PaymentService::Alipay;
    if (name == "wechat") return PaymentService::WeChat;
    if (name == "unionpay") return PaymentService::UnionPay;
    return std::nullopt;
}

std::optional<PaymentOutcome> outcomeNamed(std::string_view name) {
    if (name == "success") return PaymentOutcome::Success;
    if (name == "fail") return PaymentOutcome::Failure;
    if (name == "cancel") return PaymentOutcome::Cancel;
    if (name == "network") return PaymentOutcome::NetworkError;
    if (name == "notinstalled") return PaymentOutcome::NotInstalled;
    return std::nullopt;
}

std::optional<double> secondsFrom(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number, so 1.5s is refused. Writing !(value >= 0) turns away NaN
    // along with negatives, and the upper limit of 3600 also excludes infinity.
    if (error != std::errc() || end != text.data() + text.size() || !(value >= 0) || value > 3600) return std::nullopt;
    return value;
}

base::Error badEntry(std::string_view entry) {
    return base::Error{"payment script: cannot read \"" + std::string(entry) + "\"", -1};
}

}  // namespace

PaymentScript& PaymentScript::shared() {
    static PaymentScript* script = [] {
        static PaymentScript instance;
        base::registerTestReset("pay::PaymentScript", [] { instance.reset(); });
        return &instance;
    }();
    return *script;
}

void PaymentScript::push(PaymentService service, PaymentOutcome outcome, double delay) {
    std::lock_guard lock(mutex_);
    lanes_[laneOf(service)].queued.push_back({outcome, delay});
}

void PaymentScript::setStanding(PaymentService service, PaymentOutcome outcome, double delay) {
    std::lock_guard lock(mutex_);
    lanes_[laneOf(service)].standing = {outcome, delay};
}

PaymentStep PaymentScript::next(PaymentService service) {
    std::lock_guard lock(mutex_);
    auto& lane = lanes_[laneOf(service)];
    if (lane.queued.empty()) return lane.standing;
    auto step = lane.queued.front();
    lane.queued.pop_front();
    return step;
}

base::Status PaymentScript::configure(std::string_view text) {
    std::vector<std::pair<PaymentService, PaymentStep>> entries;
    while (!text.empty()) {
        auto end = text.find_first_of(";\n");
        auto entry = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank entries are skipped, so a trailing semicolon or an empty text is no error.
        if (entry.empty()) continue;
        auto eq = entry.find('=');
        if (eq == std::string_view::npos) return badEntry(entry);
        auto service = serviceNamed(trimmed(entry.substr(0, eq)));
        auto rest = trimmed(entry.substr(eq + 1));
        // For "wechat = cancel 2", rest is "cancel 2" and the space at 6 splits it into the
        // outcome and a delay of 2. With no space the delay keeps the step's default of 1 second.
        auto space = rest.find(' ');
        auto outcome = outcomeNamed(rest.substr(0, space));
        PaymentStep step;
        if (space != std::string_view::npos) {
            auto delay = secondsFrom(trimmed(rest.substr(space + 1)));
            if (!delay) return badEntry(entry);
            step.delay = *delay;
        }
        if (!service || !outcome) return badEntry(entry);
        step.outcome = *outcome;
        entries.emplace_back(*service, step);
    }
    std::lock_guard lock(mutex_);
    // When a service is named twice the later entry wins, and services not named keep their step.
    // Queued steps are untouched and still go first.
    for (const auto& [service, step] : entries) lanes_[laneOf(service)].standing = step;
    return {};
}

void PaymentScript::reset() {
    std::lock_guard lock(mutex_);
    lanes_ = {};
}

}  // namespace pay
