#pragma once
// State shared by the client's managers: options, the transport, the open
// store, the session, the live conversation list and the listener lists.
// Internal to services/im.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/ImConversation.hpp"
#include "services/im/ImListeners.hpp"
#include "services/im/store/ImStore.hpp"
#include "services/im/transport/Transport.hpp"

namespace im {

template <typename L>
class ListenerList {
public:
    void add(std::weak_ptr<L> listener, base::RunLoop* queue) {
        auto strong = listener.lock();
        if (!strong) return;
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [](const Entry& e) { return e.weak.expired(); });
        for (const auto& e : entries_) {
            if (e.key == strong.get()) return;  // added twice stays once
        }
        entries_.push_back(Entry{std::move(listener), strong.get(), queue});
    }
    void remove(const L* key) {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [key](const Entry& e) { return e.key == key || e.weak.expired(); });
    }
    // Posts `fn` for each listener to its queue; a listener removed or gone by
    // then is skipped.
    // `guard` keeps this list alive while the posted calls run.
    void emit(base::RunLoop& main, const std::weak_ptr<void>& guard, const std::function<void(L&)>& fn) {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = entries_;
        }
        for (auto& e : snapshot) {
            base::RunLoop* queue = e.queue ? e.queue : &main;
            queue->post([this, guard, weak = e.weak, key = e.key, fn] {
                auto keep = guard.lock();
                if (!keep) return;
                auto l = weak.lock();
                if (l && isRegistered(key)) fn(*l);
            });
        }
    }
    bool isRegistered(const L* key) {
        std::lock_guard lock(mutex_);
        return std::any_of(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    }

private:
    struct Entry {
        std::weak_ptr<L> weak;
        const L* key = nullptr;
        base::RunLoop* queue = nullptr;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

// Which frame each cached list learnt what it holds from. Replies and events
// reach the main loop in the order they arrived, but a reply handed to a
// waiting caller is used at once, ahead of older frames still queued there
// (the buddies asked for at login, answered before a friend was accepted
// and applied after the acceptance). Each change notes the arrival place of
// its frame (Transport::arrivalOf), and what an older frame says gives way
// to what is held. Place 0 (a frame no transport marked) is always taken.
class CacheOrder {
public:
    // Whether a whole list from `place` may replace the one held. Entries a
    // newer frame changed are left in `newer`: their held state stays.
    bool admitList(std::uint64_t place, std::set<std::string>* newer = nullptr);
    // Whether a frame from `place` may change the entry `id` (add, update or remove it).
    bool admitEntry(const std::string& id, std::uint64_t place);

private:
    std::uint64_t list_ = 0;
    // Entries changed after the list was taken, by place.
    std::map<std::string, std::uint64_t> entries_;
};

struct ClientCore : std::enable_shared_from_this<ClientCore> {
    ClientCore(ImClient::Options options);

    ImClient::Options options;
    base::RunLoop& main;
    std::shared_ptr<Transport> transport;

    // Listener lists outlive every posted event (they live as long as the core).
    ListenerList<ChatListener> chatListeners;
    ListenerList<CallListener> callListeners;
    // Routes a pushed event to the managers; runs on main. Cleared when the client goes.
    std::function<void(const base::Value&)> route;
    // Refreshes the caches of the other managers once a session opens; runs on main.
    std::function<void()> onSessionOpened;

    mutable std::recursive_mutex mutex;
    std::shared_ptr<ImStore> store;     // open while a user is known
    std::string user;                   // names the session in the login information
    bool connected = false;
    bool reconnecting = false;
    double reconnectDelay = 2.0;
    base::TaskId reconnectTask = 0;
    std::map<std::string, ImConversationPtr> conversations;
    std::map<std::string, std::weak_ptr<ImMessage>> liveMessages;
    std::vector<ImGroup> groupsCache;  // mirrors the store, kept for fast reads
    // What waited for this account, while it arrives frame by frame (main thread only).
    bool offlineArriving = false;
    std::vector<ImMessagePtr> offlineMessages;
    std::vector<ImMessagePtr> offlineCommands;
    // By cached list: "buddies", "blocked", "groups", "push", "ignoredGroups".
    // Read and changed under `mutex`, together with the list it guards.
    std::map<std::string, CacheOrder> cacheOrders;

    // Settings kept outside any user's store: they are needed before a login.
    base::Value settings;
    void loadSettings();
    // Writes the settings when they differ from what the file holds.
    void saveSettings();
    std::filesystem::path dataDir() const;
    // The settings as the file holds them.
    std::string savedSettings;

    // ---- helpers ----
    void emitChat(std::function<void(ChatListener&)> fn) { chatListeners.emit(main, weak_from_this(), fn); }
    void emitCall(std::function<void(CallListener&)> fn) { callListeners.emit(main, weak_from_this(), fn); }
    // Posts to main unless this core is gone by then.
    void onMain(std::function<void(ClientCore&)> fn);
    // Changes the shared objects of stored messages (liveMessages), under the
    // lock. The app reads those objects on main without a lock, so a change
    // asked for on another thread (a read mark from a background queue) is
    // made on main, after what was posted before it.
    void changeLive(std::function<void(ClientCore&)> change);

    Transport::Reply call(const base::Value& request);
    void callAsync(base::Value request, std::function<void(const base::Value& reply, const ImErrorOpt& error)> done);

    // The token that resumes `user`'s session on this device. It is a credential,
    // so it lives in the credential store, never in the messaging database; a
    // token an older version left there moves over on first read.
    std::string sessionToken(const std::string& user);
    void saveSessionToken(const std::string& user, const std::string& token);
    void forgetSessionToken(const std::string& user);

    std::int64_t nowMs() const;
    std::string newMessageId();

    // The open store, or null; with the store's own lock, safe from any thread.
    std::shared_ptr<ImStore> openStore();
    // Sets the store setting `key` to what a frame from `place` carries,
    // unless a newer frame set it (see CacheOrder); true when it did.
    bool keepSetting(const std::string& key, const base::Value& value, std::uint64_t place);
    std::string currentUser() const;
    // The shared object of a stored message: the same object while the app holds one.
    ImMessagePtr track(ImMessage message);
    ImMessagePtr trackPtr(const ImMessagePtr& message);
    ImConversationPtr conversation(const std::string& chatter, ImConversationType type, bool* created = nullptr);
    std::vector<ImConversationPtr> conversationList();
    std::filesystem::path attachmentPath(const std::string& key, ImBodyKind kind, bool thumbnail);
};

// The error a reply or a link failure stands for, or none.
ImErrorOpt errorOf(const Transport::Reply& reply);
ImError notLoggedIn();

}  // namespace im
