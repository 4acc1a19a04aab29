// The session: login, registration, automatic login by token, reconnection
// and log-off.

#include "services/im/ChatManager.hpp"

#include <algorithm>

#include "platform/base/Log.hpp"
#include "services/im/ClientCore.hpp"
#include "services/im/Wire.hpp"

namespace im {

using base::Value;

ChatManager::ChatManager(std::shared_ptr<ClientCore> core) : core_(std::move(core)) {}

void ChatManager::addListener(std::weak_ptr<ChatListener> listener, base::RunLoop* queue) {
    core_->chatListeners.add(std::move(listener), queue);
}

void ChatManager::removeListener(const ChatListener* listener) { core_->chatListeners.remove(listener); }

bool ChatManager::isListening(const ChatListener* listener) const { return core_->chatListeners.isRegistered(listener); }

// Depends only on the user name, which resumeStoredSession sets before the service has answered. A
// value here therefore does not mean the link is up; isConnected tells that.
std::optional<Value> ChatManager::loginInfo() const {
    auto user = core_->currentUser();
    if (user.empty()) return std::nullopt;
    return Value{{"username", user}};
}

bool ChatManager::isLoggedIn() const { return !core_->currentUser().empty(); }

bool ChatManager::isConnected() const {
    std::lock_guard lock(core_->mutex);
    return core_->connected;
}

// The session is set up before anyone is told, so the completion and the listeners both get filled
// login information. The completion is called before the event is emitted. On failure the current
// session state is left untouched.
void ChatManager::login(const std::string& user, const std::string& password, LoginDone done) {
    Value request{{"op", "login"}, {"user", user}, {"password", password},
                  {"device", wire::str(core_->settings, "device")}};
    core_->callAsync(std::move(request), [this, done](const Value& reply, const ImErrorOpt& error) {
        if (error) {
            if (done) done(std::nullopt, error);
            core_->emitChat([error](ChatListener& l) { l.onLoginFinished(std::nullopt, error); });
            return;
        }
        finishLogin(wire::str(reply, "user"), wire::str(reply, "token"), false);
        auto info = loginInfo();
        if (done) done(info, std::nullopt);
        core_->emitChat([info](ChatListener& l) { l.onLoginFinished(info, std::nullopt); });
    });
}

// Shared end of a fresh login and of a resumed one. It installs the store and user under the
// core's lock, then saves the token and settings, loads data if needed, and last announces the
// connection.
void ChatManager::finishLogin(const std::string& user, const std::string& token, bool resumed) {
    auto& c = *core_;
    std::shared_ptr<ImStore> store;
    {
        std::lock_guard lock(c.mutex);
        // A reconnect of the same user keeps the open store together with the conversations and
        // live messages in memory. Another user, or no store, means opening one and clearing both,
        // so nothing of the previous account shows through.
        if (!c.store || c.store->user() != user) {
            auto opened = ImStore::open(c.dataDir(), c.options.appKey, user);
            if (opened.ok()) {
                c.store = std::move(opened).value();
            } else {
                // A store that cannot be opened does not fail the login: the session goes on
                // without one, and code that needs it has to check for null.
                base::logError("im: no local store: " + opened.error().domain);
                c.store.reset();
            }
            c.conversations.clear();
            c.liveMessages.clear();
        }
        c.user = user;
        c.connected = true;
        c.reconnecting = false;
        // A working link starts the waiting time over, so the next drop is retried after 2 seconds
        // and not after the longer delay reached before.
        c.reconnectDelay = 2.0;
        store = c.store;
    }
    // A delivery of what waited that a lost link cut short starts again.
    c.offlineArriving = false;
    c.offlineMessages.clear();
    c.offlineCommands.clear();
    // The token resumes the session later; the password is never kept.
    if (!token.empty()) c.saveSessionToken(user, token);
    // resumeStoredSession reads this name at the next launch to know whose store and token to use.
    c.settings["lastUser"] = user;
    c.saveSettings();
    // A resumed session already had its data loaded, by resumeStoredSession or by the login before
    // the link dropped.
    if (!resumed) loadDataFromDatabase();
    // Runs before the Connected event is emitted.
    if (c.onSessionOpened) c.onSessionOpened();
    c.emitChat([](ChatListener& l) { l.onConnectionStateChanged(ImConnectionState::Connected); });
}

// Only creates the account and hands the name and password back to the completion; no session is
// opened, so login has to follow.
void ChatManager::registerNewAccount(const std::string& user, const std::string& password, RegisterDone done) {
    core_->callAsync(Value{{"op", "register"}, {"user", user}, {"password", password}},
                     [user, password, done](const Value&, const ImErrorOpt& error) {
                         if (done) done(user, password, error);
                     });
}

bool ChatManager::isAutoLoginEnabled() const { return wire::flag(core_->settings, "autoLogin"); }

void ChatManager::setIsAutoLoginEnabled(bool on) {
    core_->settings["autoLogin"] = on;
    core_->saveSettings();
}

ImErrorOpt ChatManager::importDataToNewDatabase() { return std::nullopt; }

// Must be called without the core's lock, which is taken below. Conversations are appended to the
// live list first; without a store the group cache is left as it was.
void ChatManager::loadDataFromDatabase() {
    loadAllConversationsFromDatabase(true);
    auto store = core_->openStore();
    if (!store) return;
    // Read from the store before locking, so the lock is held only for the swap.
    auto groups = store->groups().all();
    std::lock_guard lock(core_->mutex);
    core_->groupsCache = std::move(groups);
}

void ChatManager::logoff(bool unbindDeviceToken, LoginDone done) {
    if (!isLoggedIn()) {
        // The refusal is posted through onMain and not reported from inside this call, in line
        // with the other path, where the completion also comes from a callback.
        core_->onMain([done](ClientCore&) {
            if (done) done(std::nullopt, notLoggedIn());
        });
        return;
    }
    core_->callAsync(Value{{"op", "logoff"}, {"unbind", unbindDeviceToken}},
                     [this, done](const Value&, const ImErrorOpt& error) {
                         // Logging off always ends the local session; a lost link only
                         // means the service forgets it by itself.
                         if (error && error->code != ImErrorCode::NotLoggedIn) {
                             base::logInfo("im: log-off without the service: " + error->description);
                         }
                         // Passing false also turns automatic login off, so the next launch does
                         // not bring back a user who chose to leave.
                         endSession(false);
                         // Reported without an error even when the request failed, because the
                         // local session is over either way.
                         if (done) done(std::nullopt, std::nullopt);
                     });
}

// Tears down the local session after a log-off, a refused token, a login elsewhere or an account
// removal. Only the refused token keeps the automatic login setting.
void ChatManager::endSession(bool keepAutoLogin) {
    auto& c = *core_;
    if (c.transport) c.transport->close();
    {
        std::lock_guard lock(c.mutex);
        // A retry still waiting would otherwise fire after the session is gone. Zero stands for no
        // task, and scheduleReconnect relies on that.
        if (c.reconnectTask) c.main.cancel(c.reconnectTask);
        c.reconnectTask = 0;
        if (c.store) c.store->settings().remove("token");  // where older versions kept it
        // Has to come before the name is cleared below, since the token is looked up by user. The
        // old copy in the store likewise goes before the store is released.
        if (!c.user.empty()) c.forgetSessionToken(c.user);
        c.store.reset();
        // With the name empty, a linkClosed event handled later is ignored by onLinkClosed, and a
        // resume reply still on its way is dropped in reconnect.
        c.user.clear();
        c.connected = false;
        c.reconnecting = false;
        c.conversations.clear();
        c.liveMessages.clear();
        c.groupsCache.clear();
    }
    // Without this name resumeStoredSession has nobody to resume, even if automatic login stays
    // on.
    c.settings.erase("lastUser");
    if (!keepAutoLogin) c.settings["autoLogin"] = false;
    c.saveSettings();
}

// On until the setting has been saved otherwise.
bool ChatManager::isUseIp() const { return wire::flag(core_->settings, "useIp", true); }

void ChatManager::setIsUseIp(bool on) {
    core_->settings["useIp"] = on;
    core_->saveSettings();
}

bool ChatManager::isAutoDeleteConversationWhenLeaveGroup() const {
    return wire::flag(core_->settings, "deleteOnLeave", true);
}

void ChatManager::setIsAutoDeleteConversationWhenLeaveGroup(bool on) {
    core_->settings["deleteOnLeave"] = on;
    core_->saveSettings();
}

void ChatManager::setIsAutoFetchBuddyList(bool on) {
    core_->settings["autoFetchBuddies"] = on;
    core_->saveSettings();
}

// ---- automatic login and reconnection ----

void ChatManager::resumeStoredSession() {
    auto& c = *core_;
    auto user = wire::str(c.settings, "lastUser");
    // Needs automatic login on and a remembered user, and does nothing if a session is already
    // open.
    if (!isAutoLoginEnabled() || user.empty() || isLoggedIn()) return;
    {
        std::lock_guard lock(c.mutex);
        auto opened = ImStore::open(c.dataDir(), c.options.appKey, user);
        // Unlike a login, a resume is given up when the store cannot be opened: no user is set and
        // no request is sent.
        if (!opened.ok()) return;
        c.store = std::move(opened).value();
        // The login information names the user at once; the service answers later.
        c.user = user;
        c.reconnecting = true;
    }
    // Local conversations and groups are loaded before the service is asked, so they are there
    // even when the link cannot be made.
    loadDataFromDatabase();
    c.emitChat([](ChatListener& l) { l.onWillAutoReconnect(); });
    reconnect();
}

// Sends one resume request with the saved token. It is called directly at launch and from the
// timer after a lost link; its reply ends in an open session, a forced sign-in or another timed
// attempt.
void ChatManager::reconnect() {
    auto& c = *core_;
    std::string user;
    std::string token;
    {
        std::lock_guard lock(c.mutex);
        // This attempt is the task that was waiting. Were the id left set, scheduleReconnect would
        // take it for a pending one and never plan the next.
        c.reconnectTask = 0;
        if (c.user.empty() || !c.store) return;
        user = c.user;
    }
    token = c.sessionToken(user);
    Value request{{"op", "resume"}, {"user", user}, {"token", token}, {"device", wire::str(c.settings, "device")}};
    c.callAsync(std::move(request), [this, user](const Value& reply, const ImErrorOpt& error) {
        // The session may have ended, or another user signed in, while the request was out. A late
        // reply must not touch that newer state.
        if (core_->currentUser() != user) return;  // logged off meanwhile
        if (!error) {
            // True skips loading the data again, and a new token in the reply replaces the saved
            // one.
            finishLogin(user, wire::str(reply, "token"), true);
            core_->emitChat([](ChatListener& l) { l.onAutoReconnectFinished(std::nullopt); });
            auto info = loginInfo();
            // A resumed session is announced as a finished login too, so listeners that wait only
            // for that event also learn of it.
            core_->emitChat([info](ChatListener& l) { l.onLoginFinished(info, std::nullopt); });
            return;
        }
        core_->emitChat([error](ChatListener& l) { l.onAutoReconnectFinished(error); });
        // Only these two answers end the session. Other errors, such as a lost link, keep the user
        // and the store and lead to another attempt.
        if (error->code == ImErrorCode::BadCredentials || error->code == ImErrorCode::AccountNotFound) {
            // The token no longer opens a session: the user has to sign in again.
            endSession(true);
            core_->emitChat([error](ChatListener& l) { l.onLoginFinished(std::nullopt, error); });
            return;
        }
        scheduleReconnect();
    });
}

void ChatManager::scheduleReconnect() {
    auto& c = *core_;
    std::lock_guard lock(c.mutex);
    // At most one attempt is pending at a time, and none is planned once the user is cleared.
    if (c.user.empty() || c.reconnectTask) return;
    double delay = c.reconnectDelay;
    // The delay doubles after each planned attempt up to a minute: 2, 4, 8, 16, 32, then 60
    // seconds, until finishLogin sets it back to 2.
    c.reconnectDelay = std::min(c.reconnectDelay * 2, 60.0);
    c.reconnecting = true;
    // Holds the core weakly, so a waiting attempt does not keep it alive and does nothing if the
    // core is gone when it fires.
    c.reconnectTask = c.main.postAfter(delay, [weak = std::weak_ptr<ClientCore>(core_), this] {
        if (weak.lock()) reconnect();
    });
}

void ChatManager::onLinkClosed() {
    auto& c = *core_;
    {
        std::lock_guard lock(c.mutex);
        // Reports a drop once: a second event finds connected already false. A link lost before
        // any login has no user and is ignored as well.
        if (c.user.empty() || !c.connected) return;
        c.connected = false;
    }
    c.emitChat([](ChatListener& l) { l.onConnectionStateChanged(ImConnectionState::Disconnected); });
    c.emitChat([](ChatListener& l) { l.onWillAutoReconnect(); });
    scheduleReconnect();
}

// ---- events ----

void ChatManager::onEvent(const std::string& name, const Value& event) {
    auto& c = *core_;
    if (name == "linkClosed") {
        onLinkClosed();
    } else if (name == "message") {
        // Delivered as a live message, not an offline one, and announced to the listeners.
        receive(event.value("message", Value::object()), false, true);
    } else if (name == "offline") {
        receiveOffline(event);
    } else if (name == "readAck") {
        auto id = wire::str(event, "id");
        auto store = c.openStore();
        if (!store) return;
        // Without a store, or for a message it does not hold, the receipt is dropped and listeners
        // hear nothing.
        auto stored = store->messages().find(id);
        // Only the sender's own one-to-one message with that reader can be acknowledged.
        if (!stored || stored->messageType != ImMessageType::Chat ||
            stored->conversationChatter != wire::str(event, "from")) {
            return;
        }
        store->messages().setReadAcked(id);
        {
            std::lock_guard lock(c.mutex);
            // The stored row is updated first, then the object the app may still hold. Live
            // messages are weak references, so one already released is skipped.
            if (auto it = c.liveMessages.find(id); it != c.liveMessages.end()) {
                if (auto m = it->second.lock()) m->isReadAcked = true;
            }
        }
        ImReceipt receipt{id, stored->conversationChatter, wire::str(event, "from")};
        c.emitChat([receipt](ChatListener& l) { l.onReadReceiptReceived(receipt); });
    } else if (name == "otherDevice" || name == "accountRemoved") {
        // The session is ended before the events are emitted. Automatic login goes off too, so the
        // next launch does not try to resume this account.
        endSession(false);
        if (name == "otherDevice") {
            c.emitChat([](ChatListener& l) { l.onLoginFromOtherDevice(); });
        } else {
            c.emitChat([](ChatListener& l) { l.onRemovedFromServer(); });
        }
        c.emitChat([](ChatListener& l) { l.onConnectionStateChanged(ImConnectionState::Disconnected); });
    }
}

}  // namespace im
