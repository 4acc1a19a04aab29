#pragma once
// The sandbox's operations, found by act and op. Each screen's operations live
// in a file of their own under operations/ that adds them here:
//
//   void addCartOperations(Registry& registry) {
//       registry.add("member_cart", "cart_list", Access::Member, [](Context& c) {
//           return Reply::ok(...c.member()...);
//       });
//   }
//
// and one line in operations/Operations.cpp calls it. A member operation runs
// only with a session key the sandbox gave out; the handler sees its member.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/base/Value.hpp"
#include "tools/sandbox/State.hpp"

namespace sandbox {

struct Request {
    std::string method = "GET";
    std::string act;
    std::string op;
    // The query of a GET, the form (or multipart text fields) of a POST.
    std::map<std::string, std::string> params;
    // "http://host:port" as the client addressed the sandbox: pictures and
    // pages in replies point back there.
    std::string origin = "http://127.0.0.1";

    // "" when absent.
    std::string param(const std::string& name) const;
    // The leading integer of a parameter, 0 when absent or not a number.
    long long intParam(const std::string& name) const;
};

// The server's envelope: state 1 with the datas, or a refusal with its text.
struct Reply {
    int state = 1;
    base::Value datas;

    static Reply ok(base::Value datas) { return {1, std::move(datas)}; }
    static Reply refuse(std::string text) { return {0, base::Value(std::move(text))}; }
    std::string body() const;
};

enum class Access { Open, Member };

// What the operations reach outside the state.
struct Services {
    // Opens a chat account at the messaging hub for a new member.
    std::function<void(const std::string& user, const std::string& password)> createChatAccount;
    // A line for the person running the sandbox (the SMS codes it "sends").
    std::function<void(const std::string& line)> announce;
    // The share service's app key: platform accounts sign in only with an
    // access token issued under it for their user id.
    std::string shareAppKey = "kovi-sandbox";
};

class Context {
public:
    Context(State& state, const Request& request, const Services& services)
        : state_(state), request_(request), services_(services) {}
    State& state() { return state_; }
    const Services& services() const { return services_; }
    const Request& request() const { return request_; }
    // The member of a member operation's session key; absent in open operations.
    base::Value& member();
    void setMember(base::Value* member) { member_ = member; }
    // The handler changed the state: it is saved before the reply leaves.
    void changed() { changed_ = true; }
    bool hasChanged() const { return changed_; }

private:
    State& state_;
    const Request& request_;
    const Services& services_;
    base::Value* member_ = nullptr;
    bool changed_ = false;
};

class Registry {
public:
    using Handler = std::function<Reply(Context&)>;

    void add(std::string act, std::string op, Access access, Handler handler);
    // The reply of the operation the request names; unknown ones and member
    // operations without a valid key are refused.
    Reply handle(Context& context) const;
    bool has(const std::string& act, const std::string& op) const;

    static constexpr const char* kNotSignedIn = "请登录";
    static constexpr const char* kUnknownOperation = "不支持的操作";

private:
    struct Entry {
        Access access;
        Handler handler;
    };
    std::map<std::pair<std::string, std::string>, Entry> entries_;
};

}  // namespace sandbox
