#pragma once
// The hub's records; private to the hub's sources.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/im/Wire.hpp"
#include "services/im/hub/ImHub.hpp"

namespace im {

// An event waiting for its member to sign in.
struct ImHub::Waiting {
    std::uint64_t seq = 0;
    base::Value event;
    std::size_t bytes = 0;
    Cause cause;
    // Ids of the uploads its message refers to.
    std::vector<std::string> uploads;
    bool isMessage() const { return wire::str(event, "ev") == "message"; }
};

struct ImHub::Account {
    std::string password;
    // Resumable tokens by device.
    std::map<std::string, std::string> tokens;
    std::map<std::string, ImBuddyFollowState> buddies;  // in order of names
    std::vector<std::string> buddyOrder;
    std::set<std::string> requestsFrom;  // friend requests awaiting this user's answer
    std::vector<std::string> blocked;
    ImPushOptions push{ImPushDisplayStyle::SimpleBanner, {}, ImPushNoDisturbStatus::Off, -1, -1};
    std::set<std::string> ignoredGroups;
    std::set<std::string> blockedGroups;
    // The groups it is in; those others put it in, with who did; the groups
    // whose invitations wait for its answer.
    std::set<std::string> groups;
    std::map<std::string, std::string> placedBy;
    std::set<std::string> invitedTo;
    // What waits for the next sign-in, oldest first, and its bytes.
    std::deque<Waiting> offline;
    std::size_t offlineBytes = 0;
    std::uint64_t lastWaiting = 0;
    // Groups' messages that could not wait, by group, told at the next sign-in.
    std::map<std::string, std::size_t> missed;
    bool autoAcceptInvitations = true;
    bool everLoggedIn = false;
    // Known only from sample relations: no login until the administrator (or
    // createAccount) opens it.
    bool held = false;
    // Opened by the administrator or createAccount: a client's own
    // registration never takes it, and the administrator may open it again.
    bool managed = false;
    // Robots answer a choice of their menu with its own answer, anything else with the menu.
    bool robot = false;
    std::string robotNickname;
    std::string menuTitle;
    std::vector<std::string> menu;
    std::map<std::string, std::string> menuAnswers;
};

struct ImHub::Connection {
    std::shared_ptr<HubConnection> link;
    // The client's network address; empty inside the process.
    std::string address;
    std::string user;
    std::string device;
    // The last waiting event sent on this connection: what follows goes once
    // the client has taken all of it.
    std::uint64_t waitingSent = 0;
};

struct ImHub::GroupState {
    ImGroup info;  // occupants, members and bans kept current
    std::set<std::string> applicants;
    std::map<std::string, std::string> invitations;  // invitee -> inviter
};

struct ImHub::RoomState {
    ImChatroom info;
    std::vector<std::string> occupants;
};

struct ImHub::CallState {
    std::string id;
    std::string caller;
    std::string callee;
    ImCallType type = ImCallType::Voice;
    ImCallStatus status = ImCallStatus::Ringing;
    base::TaskId timeout = 0;
    std::map<std::string, bool> muted;
};

struct ImHub::Request {
    ConnectionId connection = 0;
    const base::Value& body;
    std::string op;
    std::string user;  // empty before login
};

namespace hub {

inline base::Value ok(base::Value extra = base::Value::object()) {
    extra["ok"] = true;
    return extra;
}

inline base::Value fail(int code, std::string description) {
    return base::Value{{"error", wire::toJson(ImError{code, std::move(description)})}};
}

inline bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

inline void erase(std::vector<std::string>& list, const std::string& item) { std::erase(list, item); }

// The id of an attachment served at `address` (or the id itself).
inline std::string attachmentId(const std::string& address) {
    const auto slash = address.rfind('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

// What is wrong with a text of the request, or nothing. Every request passes
// here before an operation reads it, so a field added later keeps the rule.
std::optional<std::string> unfitText(const base::Value& request);

}  // namespace hub
}  // namespace im
