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

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Value.hpp"
#include "tools/sandbox/Numbers.hpp"
#include "tools/sandbox/State.hpp"

namespace sandbox {

struct Request {
    std::string method = "GET";
    std::string act;
    std::string op;
    // The query of a GET, the form (or multipart text fields) of a POST.
    std::map<std::string, std::string> params;
    // The file parts of a multipart POST, in order.
    struct File {
        std::string name;
        std::string fileName;
        std::string bytes;
    };
    std::vector<File> files;
    // "http://host:port" as the client addressed the sandbox: pictures and
    // pages in replies point back there.
    std::string origin = "http://127.0.0.1";
    // The client's address ("" when not over the network): budgets of codes are kept per address.
    std::string client = "";

    // "" when absent.
    std::string param(const std::string& name) const;
    // An integer parameter; 0 when absent or empty. Text that is not wholly an
    // integer ("1.5", "10abc", "1e1") throws BadParameter: the operation is
    // refused as "参数错误".
    long long intParam(const std::string& name) const;
    // The page a list asks for ("curpage"): 1 when absent, clamped to
    // 1..kMaxPage however large; text that is no number throws BadParameter.
    long long page() const;
    // A yuan amount as fen (see fenOf); nothing when absent or not an exact amount.
    std::optional<long long> fenParam(const std::string& name) const;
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

// What an operation's body brings: texts only, or files too. Files a seller
// publishes are taken only from a verified seller; a request that may not
// send them is refused before they are read.
enum class Body { Form, Files, SellerFiles };

// What became of a chat account asked for at the messaging hub.
enum class ChatAccount {
    Opened,
    // A client registered the name itself.
    NameTaken,
    // The hub refused it or could not be reached.
    Failed,
};

// What the operations reach outside the state.
struct Services {
    // Opens a member's chat account at the messaging hub, as its administrator.
    std::function<ChatAccount(const std::string& user, const std::string& password)> openChatAccount;
    // A line for the person running the sandbox (the SMS codes it "sends").
    std::function<void(const std::string& line)> announce;
    // The share service's app key: platform accounts sign in only with an
    // access token issued under it for their user id.
    std::string shareAppKey = "kovi-sandbox";
    // The key the app asks the parcel tracking service with.
    std::string logisticsKey = "kovi-sandbox";
    // The data folder (empty for a state in memory only).
    std::filesystem::path dataDir;
    // The sandbox's own address, which payment services call back: set once
    // it listens, never taken from a request.
    std::string origin = "http://127.0.0.1:8600";
    // Seconds a live show's stream may go unpublished (a show starting, a
    // host's push reconnecting) before the show is ended.
    double liveGraceSeconds = 30;
    // What a real marketplace leaves to a person (a V认证 request, a
    // withdrawal) is decided this many seconds after it was asked
    // (operations/Reviews.hpp): approved, or refused with reviewsRefuse.
    double reviewSeconds = 10;
    bool reviewsRefuse = false;
    // How a held answer waits: a sleep on its worker unless set (tests watch
    // the waits instead of sleeping them).
    std::function<void(double seconds)> waitHeld;
};

// Answers held back from a client that guessed one name's password wrong too
// often: the answer waits, the right password still passes. A held answer
// keeps a worker, so a client holds one per name and a few in all, and the
// whole sandbox a bounded share of its workers.
class AnswerHolds {
public:
    static constexpr std::size_t kPerClient = 4;
    static constexpr std::size_t kInAll = 16;

    // Takes `slot` for `client`; false when it is held already or a bound is reached.
    bool take(const std::string& client, const std::string& slot);
    void give(const std::string& client, const std::string& slot);

private:
    std::mutex mutex_;
    std::set<std::string> slots_;
    std::map<std::string, std::size_t> byClient_;
};

// A held answer's place, given back when the answer has waited (or was never sent).
class HeldAnswer {
public:
    HeldAnswer(AnswerHolds& holds, std::string client, std::string slot, double seconds)
        : holds_(&holds), client_(std::move(client)), slot_(std::move(slot)), seconds_(seconds) {}
    HeldAnswer(const HeldAnswer&) = delete;
    HeldAnswer& operator=(const HeldAnswer&) = delete;
    ~HeldAnswer() { holds_->give(client_, slot_); }
    double seconds() const { return seconds_; }

private:
    AnswerHolds* holds_;
    std::string client_;
    std::string slot_;
    double seconds_;
};

class Context {
public:
    Context(State& state, const Request& request, const Services& services, AnswerHolds* holds = nullptr)
        : state_(state), request_(request), services_(services), holds_(holds) {}
    State& state() { return state_; }
    const Services& services() const { return services_; }
    const Request& request() const { return request_; }
    // The member of the request's session key: always there in a member
    // operation, and in an open one when it carries a valid key. Who the
    // member is comes from the key only, never from a member_id parameter.
    base::Value& member();
    // The member's id; "" when the request has no valid session key.
    std::string memberId() const;
    bool hasMember() const { return member_ != nullptr; }
    void setMember(base::Value* member) { member_ = member; }
    // The handler changed the state: it is saved before the reply leaves.
    void changed() { changed_ = true; }
    bool hasChanged() const { return changed_; }
    // Holds the answer `seconds` after the state is let go, under `slot`;
    // false when the slot is held already or too many answers wait.
    bool holdAnswer(const std::string& slot, double seconds);
    // The hold the handler asked for, for whoever sends the answer.
    std::unique_ptr<HeldAnswer> takeHold() { return std::move(hold_); }

private:
    State& state_;
    const Request& request_;
    const Services& services_;
    AnswerHolds* holds_;
    std::unique_ptr<HeldAnswer> hold_;
    base::Value* member_ = nullptr;
    bool changed_ = false;
};

class Registry {
public:
    using Handler = std::function<Reply(Context&)>;

    void add(std::string act, std::string op, Access access, Handler handler, Body body = Body::Form);
    // The reply of the operation the request names; unknown ones and member
    // operations without a valid key are refused.
    Reply handle(Context& context) const;
    bool has(const std::string& act, const std::string& op) const;
    // Whether the operation runs without a session key.
    bool isOpen(const std::string& act, const std::string& op) const;
    // What the operation's body brings (a form for an unknown operation).
    Body body(const std::string& act, const std::string& op) const;

    static constexpr const char* kNotSignedIn = "请登录";
    static constexpr const char* kUnknownOperation = "不支持的操作";
    static constexpr const char* kBadParameter = "参数错误";

private:
    struct Entry {
        Access access;
        Handler handler;
        Body body;
    };
    std::map<std::pair<std::string, std::string>, Entry> entries_;
};

}  // namespace sandbox
