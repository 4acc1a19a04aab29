#include "tools/sandbox/Registry.hpp"

#include <charconv>

namespace sandbox {

std::string Request::param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

long long Request::intParam(const std::string& name) const {
    std::string text = param(name);
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string Reply::body() const {
    base::Value envelope = base::Value::object();
    envelope["state"] = state;
    envelope["datas"] = datas;
    return envelope.dump();
}

base::Value& Context::member() {
    // Only member operations ask, and those run only with a member.
    static base::Value none = base::Value::object();
    return member_ ? *member_ : none;
}

void Registry::add(std::string act, std::string op, Access access, Handler handler) {
    entries_[{std::move(act), std::move(op)}] = Entry{access, std::move(handler)};
}

bool Registry::has(const std::string& act, const std::string& op) const { return entries_.count({act, op}) > 0; }

Reply Registry::handle(Context& context) const {
    const auto& request = context.request();
    auto it = entries_.find({request.act, request.op});
    if (it == entries_.end()) return Reply::refuse(kUnknownOperation);
    if (it->second.access == Access::Member) {
        auto* member = context.state().memberWithKey(request.param("key"));
        if (!member) return Reply::refuse(kNotSignedIn);
        context.setMember(member);
    }
    return it->second.handler(context);
}

}  // namespace sandbox
