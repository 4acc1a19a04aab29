/*
 * Finds a request's handler by act and op, checks the session key and runs it, turning a
 * BadParameter thrown on the way into a refusal. The handler reads parameters and member through
 * its Context and may ask for its answer to be held. Such a hold takes a slot in the shared
 * AnswerHolds, which the HeldAnswer gives back when it is destroyed.
 */
#include "tools/sandbox/Registry.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

namespace sandbox {

std::string Request::param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

long long Request::intParam(const std::string& name) const {
    const auto text = param(name);
    if (text.empty()) return 0;
    auto value = integerOf(text, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
    if (!value) throw BadParameter(name);
    return *value;
}

long long Request::page() const {
    const std::string text = param("curpage");
    std::string_view digits = text;
    if (digits.empty()) return 1;
    const bool negative = digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    // A lone "-", "-010" and "1.5" are refused here, so only plain digits go on.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos || hasLeadingZero(digits)) {
        throw BadParameter("curpage");
    }
    if (negative) return 1;
    // With only digits left, nothing from integerOf means too large, which becomes the last page;
    // 0 rises to 1.
    return std::clamp(integerOf(digits, 0, kMaxPage).value_or(kMaxPage), 1LL, kMaxPage);
}

std::optional<long long> Request::fenParam(const std::string& name) const { return fenOf(param(name)); }

std::string Reply::body() const {
    base::Value envelope = base::Value::object();
    envelope["state"] = state;
    envelope["datas"] = datas;
    // Whatever a record holds, what leaves is UTF-8.
    return envelope.dump(-1, ' ', false, base::Value::error_handler_t::replace);
}

base::Value& Context::member() {
    // Only member operations ask, and those run only with a member.
    static base::Value none = base::Value::object();
    return member_ ? *member_ : none;
}

std::string Context::memberId() const {
    return member_ ? text(member_->value("member_id", base::Value(""))) : std::string();
}

bool AnswerHolds::take(const std::string& client, const std::string& slot) {
    std::lock_guard lock(mutex_);
    // Adds a zero count for a new client, which a refusal takes out again so that refused clients
    // do not pile up.
    auto& ofClient = byClient_[client];
    // Slots are shared by all clients: one held for one client is refused to another.
    if (slots_.count(slot) || ofClient >= kPerClient || slots_.size() >= kInAll) {
        if (ofClient == 0) byClient_.erase(client);
        return false;
    }
    slots_.insert(slot);
    ++ofClient;
    return true;
}

void AnswerHolds::give(const std::string& client, const std::string& slot) {
    std::lock_guard lock(mutex_);
    // A slot that is not held leaves the counts alone; otherwise giving twice would free a place
    // the client still uses.
    if (!slots_.erase(slot)) return;
    if (auto it = byClient_.find(client); it != byClient_.end() && --it->second == 0) byClient_.erase(it);
}

bool Context::holdAnswer(const std::string& slot, double seconds) {
    // One hold for each context: replacing the first would give its slot back before its answer
    // had waited.
    if (hold_) return false;
    // Handled outside a door (a direct call): nothing waits for an answer.
    if (!holds_) return true;
    if (!holds_->take(request_.client, slot)) return false;
    hold_ = std::make_unique<HeldAnswer>(*holds_, request_.client, slot, seconds);
    return true;
}

void Registry::add(std::string act, std::string op, Access access, Handler handler, Body body) {
    entries_[{std::move(act), std::move(op)}] = Entry{access, std::move(handler), body};
}

bool Registry::isOpen(const std::string& act, const std::string& op) const {
    auto it = entries_.find({act, op});
    return it != entries_.end() && it->second.access == Access::Open;
}

Body Registry::body(const std::string& act, const std::string& op) const {
    auto it = entries_.find({act, op});
    return it == entries_.end() ? Body::Form : it->second.body;
}

bool Registry::has(const std::string& act, const std::string& op) const { return entries_.count({act, op}) > 0; }

Reply Registry::handle(Context& context) const {
    const auto& request = context.request();
    auto it = entries_.find({request.act, request.op});
    if (it == entries_.end()) return Reply::refuse(kUnknownOperation);
    auto* member = context.state().memberWithKey(request.param("key"));
    if (it->second.access == Access::Member && !member) return Reply::refuse(kNotSignedIn);
    context.setMember(member);
    // Changes made before a throw are not undone here, so a handler should read its parameters
    // first.
    try {
        return it->second.handler(context);
    } catch (const BadParameter&) {
        return Reply::refuse(kBadParameter);
    }
}

}  // namespace sandbox
