// Buddies, friend requests, blacklists and robots.

#include "services/im/hub/HubState.hpp"

namespace im {

using base::Value;
using hub::fail;
using hub::ok;

namespace {

Value buddyJson(const std::string& name, ImBuddyFollowState state) {
    return Value{{"username", name}, {"follow", static_cast<int>(state)}, {"pending", false}};
}

}  // namespace

// Serves the contact ops for the signed-in user and gives nullptr for others. Accepting or
// removing a buddy changes both accounts, then replies with one side's list and notifies the other
// with theirs.
ImHub::Reply ImHub::handleContact(Request& r) {
    Account& me = *accounts_.at(r.user);
    // buddyOrder gives the sequence and buddies the state. Both must hold the same names, as at()
    // throws on a name found only in the order; addBuddy and dropBuddy therefore change the two
    // together.
    auto listOf = [&](const Account& a) {
        Value list = Value::array();
        for (const auto& name : a.buddyOrder) list.push_back(buddyJson(name, a.buddies.at(name)));
        return list;
    };
    // Adding an existing buddy keeps its place in the order and only sets the state to Both.
    auto addBuddy = [](Account& a, const std::string& name) {
        if (!a.buddies.count(name)) a.buddyOrder.push_back(name);
        a.buddies[name] = ImBuddyFollowState::Both;
    };
    auto dropBuddy = [](Account& a, const std::string& name) {
        a.buddies.erase(name);
        hub::erase(a.buddyOrder, name);
    };
    if (r.op == "buddies") return ok({{"list", listOf(me)}});
    if (r.op == "blocked") return ok({{"list", me.blocked}});
    if (r.op == "robots") {
        Value list = Value::array();
        for (const auto& [name, acc] : accounts_) {
            if (acc->robot) list.push_back(Value{{"username", name}, {"nickname", acc->robotNickname}});
        }
        return ok({{"list", list}});
    }
    auto name = wire::str(r.body, "name");
    // Refusing one's own name also ensures that `me` and `other` are different accounts below.
    if ((r.op == "friendRequest" || r.op == "acceptFriend" || r.op == "declineFriend" || r.op == "removeBuddy" ||
         r.op == "block" || r.op == "unblock")) {
        if (name.empty() || name == r.user) return fail(ImErrorCode::InvalidArgument, "bad user name");
    }
    // May be end(); each op below decides whether that is an error.
    auto other = accounts_.find(name);
    if (r.op == "friendRequest") {
        if (other == accounts_.end()) return fail(ImErrorCode::AccountNotFound, "no such user");
        if (hub::contains(other->second->blocked, r.user)) return fail(ImErrorCode::Blocked, "blocked by user");
        // The request is recorded only after delivery succeeds, so one refused with QueueFull
        // cannot be accepted later.
        if (!deliver(name, Value{{"ev", "friendRequest"}, {"from", r.user}, {"message", wire::str(r.body, "message")}},
                     Cause{r.user, {}})) {
            return fail(ImErrorCode::QueueFull, "the user has too many requests and messages waiting; try again later");
        }
        other->second->requestsFrom.insert(r.user);
        return ok();
    }
    if (r.op == "acceptFriend" || r.op == "declineFriend") {
        if (other == accounts_.end()) return fail(ImErrorCode::AccountNotFound, "no such user");
        // The erase is both the check and the removal, so a request can be answered once; a second
        // accept or decline gets NotFound.
        if (!me.requestsFrom.erase(name)) return fail(ImErrorCode::NotFound, "no request from this user");
        if (r.op == "declineFriend") {
            notify(name, Value{{"ev", "buddyDeclined"}, {"from", r.user}, {"reason", wire::str(r.body, "reason")}},
                   r.user);
            return ok();
        }
        // Both sides are updated before either list is built, so the reply and the event already
        // show the new buddy.
        addBuddy(me, name);
        addBuddy(*other->second, r.user);
        notify(name, Value{{"ev", "buddyAccepted"}, {"from", r.user}, {"list", listOf(*other->second)}}, r.user);
        return ok({{"list", listOf(me)}});
    }
    // A vanished account is no error here: the user's own entry still goes, and only the other
    // side's update and notice are skipped.
    if (r.op == "removeBuddy") {
        dropBuddy(me, name);
        if (other != accounts_.end()) {
            dropBuddy(*other->second, r.user);
            notify(name, Value{{"ev", "buddyRemoved"}, {"from", r.user}, {"list", listOf(*other->second)}}, r.user);
        }
        return ok({{"list", listOf(me)}});
    }
    // Blocking twice keeps one entry, and the buddy lists stay as they are.
    if (r.op == "block") {
        if (other == accounts_.end()) return fail(ImErrorCode::AccountNotFound, "no such user");
        // Both directions: neither side reaches the other until unblocked.
        if (!hub::contains(me.blocked, name)) me.blocked.push_back(name);
        return ok({{"list", me.blocked}});
    }
    // Needs no existing account, so a name whose account is gone can still be taken off the list.
    if (r.op == "unblock") {
        hub::erase(me.blocked, name);
        return ok({{"list", me.blocked}});
    }
    return nullptr;
}

}  // namespace im
