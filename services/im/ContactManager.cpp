/*
 * Keeps the user's buddies, blacklist and robots in the open store and turns server replies and
 * pushed events into chat listener calls. Requests go out through the core, either blocking or
 * with a callback, and a buddy or blacklist reply is stored before listeners hear of it. Those two
 * lists pass a CacheOrder check under the core's mutex, so a frame that arrived earlier but is
 * handled later can't undo a newer one. The plain getters read only the store and answer an empty
 * list when none is open.
 */
#include "services/im/ContactManager.hpp"

#include "services/im/ClientCore.hpp"
#include "services/im/Wire.hpp"

namespace im {

using base::Value;

namespace {
// Anything but an array gives no buddies, and an entry without a username is dropped, because
// later calls name a buddy by it.
std::vector<ImBuddy> buddiesFrom(const Value& list) {
    std::vector<ImBuddy> out;
    if (!list.is_array()) return out;
    for (const auto& item : list) {
        ImBuddy b;
        b.username = wire::str(item, "username");
        auto follow = wire::num(item, "follow");
        // The cast is made only for 0 to 3: a follow of 2 is cast as it stands, while 7 or -1
        // becomes None rather than an enum value outside that range.
        b.followState = follow >= 0 && follow <= 3 ? static_cast<ImBuddyFollowState>(follow) : ImBuddyFollowState::None;
        b.isPendingApproval = wire::flag(item, "pending");
        if (!b.username.empty()) out.push_back(std::move(b));
    }
    return out;
}
}  // namespace

// The mutex covers the order check and the store write together, so another frame taking the same
// lock can't slip in between. The frame must carry the whole list, since its content replaces the
// stored one. If a newer frame was applied first, the stored buddies are returned, and callers
// announce those instead of the stale ones.
std::vector<ImBuddy> ContactManager::storeBuddies(const Value& frame) {
    auto store = core_->openStore();
    std::lock_guard lock(core_->mutex);
    if (!core_->cacheOrders["buddies"].admitList(Transport::arrivalOf(frame))) {
        return store ? store->contacts().buddies() : std::vector<ImBuddy>{};
    }
    auto buddies = buddiesFrom(frame.value("list", Value::array()));
    if (store) store->contacts().replaceBuddies(buddies);
    return buddies;
}

// Works like storeBuddies, but can also tell the listeners. A refused frame still announces when
// asked to, with the names read back from the store.
void ContactManager::storeBlocked(const Value& frame, bool announce) {
    std::vector<std::string> names;
    {
        auto store = core_->openStore();
        std::lock_guard lock(core_->mutex);
        if (core_->cacheOrders["blocked"].admitList(Transport::arrivalOf(frame))) {
            names = wire::stringsFromJson(frame.value("list", Value::array()));
            if (store) store->contacts().replaceBlocked(names);
        } else if (store) {
            names = store->contacts().blocked();
        }
    }
    // The inner block has ended by now, so this function's lock is released before anything is
    // posted.
    if (announce) core_->emitChat([names](ChatListener& l) { l.onBlockedListChanged(names); });
}

std::vector<ImBuddy> ContactManager::buddyList() const {
    auto store = core_->openStore();
    return store ? store->contacts().buddies() : std::vector<ImBuddy>{};
}

// On an error the stored list stays, listeners hear nothing, and `done` gets an empty list
// together with the error.
void ContactManager::fetchBuddyList(BuddiesDone done) {
    core_->callAsync(Value{{"op", "buddies"}}, [this, done](const Value& reply, const ImErrorOpt& error) {
        std::vector<ImBuddy> buddies;
        if (!error) {
            buddies = storeBuddies(reply);
            core_->emitChat([buddies](ChatListener& l) { l.onBuddyListChanged(buddies, {}, true); });
        }
        if (done) done(buddies, error);
    });
}

ImErrorOpt ContactManager::sendFriendRequest(const std::string& username, const std::string& message) {
    return errorOf(core_->call(Value{{"op", "friendRequest"}, {"name", username}, {"message", message}}));
}

// Blocks until the server answers. The reply brings the whole buddy list, so it is stored as one;
// an error returns before the store or the listeners are touched.
ImErrorOpt ContactManager::acceptFriendRequest(const std::string& username) {
    auto reply = core_->call(Value{{"op", "acceptFriend"}, {"name", username}});
    if (auto error = errorOf(reply)) return error;
    auto buddies = storeBuddies(reply.value());
    core_->emitChat([username](ChatListener& l) { l.onMyAcceptanceSucceeded(username); });
    core_->emitChat([buddies, username](ChatListener& l) { l.onBuddyListChanged(buddies, {username}, true); });
    return std::nullopt;
}

ImErrorOpt ContactManager::rejectFriendRequest(const std::string& username, const std::string& reason) {
    return errorOf(core_->call(Value{{"op", "declineFriend"}, {"name", username}, {"reason", reason}}));
}

// With `removeFromRemote` the server's reply supplies the new list; without it the name is deleted
// only in the local store and no request is sent.
ImErrorOpt ContactManager::removeBuddy(const std::string& username, bool removeFromRemote) {
    std::vector<ImBuddy> buddies;
    if (removeFromRemote) {
        auto reply = core_->call(Value{{"op", "removeBuddy"}, {"name", username}});
        if (auto error = errorOf(reply)) return error;
        buddies = storeBuddies(reply.value());
    } else if (auto store = core_->openStore()) {
        // A change of the client's own: whatever arrived before it is older.
        std::lock_guard lock(core_->mutex);
        // Called for its effect on the order, not its result. If a buddy list that arrived earlier
        // is still queued on the main loop, this later place makes it lose; otherwise it would
        // bring the removed name back.
        core_->cacheOrders["buddies"].admitList(Transport::nextArrival());
        store->contacts().removeBuddy(username);
        buddies = store->contacts().buddies();
    }
    core_->emitChat([buddies, username](ChatListener& l) { l.onBuddyListChanged(buddies, {username}, false); });
    return std::nullopt;
}

void ContactManager::blockBuddy(const std::string& username, std::function<void(const ImErrorOpt&)> done) {
    core_->callAsync(Value{{"op", "block"}, {"name", username}},
                     [this, done](const Value& reply, const ImErrorOpt& error) {
                         if (!error) storeBlocked(reply);
                         if (done) done(error);
                     });
}

std::vector<std::string> ContactManager::blockedList() const {
    auto store = core_->openStore();
    return store ? store->contacts().blocked() : std::vector<std::string>{};
}

std::optional<std::vector<std::string>> ContactManager::fetchBlockedList(ImErrorOpt& error) {
    auto reply = core_->call(Value{{"op", "blocked"}});
    error = errorOf(reply);
    if (error) return std::nullopt;
    storeBlocked(reply.value());
    // Read back from the store rather than from the reply, so that if a newer frame won, the
    // caller gets that frame's names.
    return blockedList();
}

ImErrorOpt ContactManager::unblockBuddy(const std::string& username) {
    auto reply = core_->call(Value{{"op", "unblock"}, {"name", username}});
    if (auto error = errorOf(reply)) return error;
    storeBlocked(reply.value());
    return std::nullopt;
}

std::vector<ImRobot> ContactManager::robotList() const {
    auto store = core_->openStore();
    return store ? store->contacts().robots() : std::vector<ImRobot>{};
}

// Robots have no CacheOrder: whichever reply is handled last replaces the stored list. On an error
// that list stays and `done` gets an empty one.
void ContactManager::fetchRobots(RobotsDone done) {
    core_->callAsync(Value{{"op", "robots"}}, [this, done](const Value& reply, const ImErrorOpt& error) {
        std::vector<ImRobot> robots;
        if (!error) {
            for (const auto& item : reply.value("list", Value::array())) {
                robots.push_back(ImRobot{wire::str(item, "username"), wire::str(item, "nickname")});
            }
            if (auto store = core_->openStore()) store->contacts().replaceRobots(robots);
        }
        if (done) done(robots, error);
    });
}

// Fills the store quietly: neither callback posts a listener call, which is why storeBlocked is
// told not to announce. A failed request leaves the list stored earlier.
void ContactManager::refresh() {
    core_->callAsync(Value{{"op", "buddies"}}, [this](const Value& reply, const ImErrorOpt& error) {
        if (!error) storeBuddies(reply);
    });
    core_->callAsync(Value{{"op", "blocked"}}, [this](const Value& reply, const ImErrorOpt& error) {
        if (!error) storeBlocked(reply, false);
    });
}

// Events that change the buddy list store it before posting, so the list handed to listeners is
// the one held afterwards. A request or a refusal changes no list and is only passed on. An
// unknown name does nothing.
void ContactManager::onEvent(const std::string& name, const Value& event) {
    auto from = wire::str(event, "from");
    if (name == "friendRequest") {
        auto text = wire::str(event, "message");
        std::optional<std::string> message;
        // A request without text reaches listeners as no message instead of an empty string.
        if (!text.empty()) message = text;
        core_->emitChat([from, message](ChatListener& l) { l.onFriendRequestReceived(from, message); });
    } else if (name == "buddyAccepted") {
        auto buddies = storeBuddies(event);
        core_->emitChat([from](ChatListener& l) { l.onBuddyAccepted(from); });
        core_->emitChat([buddies, from](ChatListener& l) { l.onBuddyListChanged(buddies, {from}, true); });
    } else if (name == "buddyDeclined") {
        core_->emitChat([from](ChatListener& l) { l.onBuddyRefused(from); });
    } else if (name == "buddyRemoved") {
        auto buddies = storeBuddies(event);
        core_->emitChat([from](ChatListener& l) { l.onBuddyRemovedMe({from}); });
        core_->emitChat([buddies, from](ChatListener& l) { l.onBuddyListChanged(buddies, {from}, false); });
    }
}

}  // namespace im
