/*
 * Holds what the parts of the chat client share: settings, session tokens, the open store, the
 * transport, and the messages and conversations in memory. The mutex guards the store, the user
 * and the maps of live objects, which are reached from several threads. Work for the main loop
 * goes through onMain, which holds the client weakly. Replies from the transport pass through
 * errorOf, so callers see one kind of error.
 */
#include "services/im/ClientCore.hpp"

#include <chrono>
#include <random>

#include "platform/base/Files.hpp"
#include "platform/base/Keychain.hpp"
#include "platform/base/Log.hpp"
#include "services/im/Wire.hpp"

namespace im {

// Keeps late replies from overwriting newer data. With entries a at 12 and b at 9, a list at place
// 10 drops b, which it already covers, and keeps a, reporting it in newer so the caller can hold
// on to its own value. An older list is refused; place 0 means no order is known and is let
// through unrecorded.
bool CacheOrder::admitList(std::uint64_t place, std::set<std::string>* newer) {
    if (place == 0) return true;
    if (place < list_) return false;
    list_ = place;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second > place) {
            if (newer) newer->insert(it->first);
            ++it;
        } else {
            it = entries_.erase(it);
        }
    }
    return true;
}

// An entry must be at least as new as the last list and as its own last change. After the list at
// 10 above, a at 11 is refused because 12 was seen, while b at 10 is admitted.
bool CacheOrder::admitEntry(const std::string& id, std::uint64_t place) {
    if (place == 0) return true;
    auto it = entries_.find(id);
    if (place < list_ || (it != entries_.end() && place < it->second)) return false;
    entries_[id] = place;
    return true;
}

ClientCore::ClientCore(ImClient::Options opts)
    : options(std::move(opts)),
      main(options.mainLoop ? *options.mainLoop : base::RunLoop::main()),
      transport(options.transport) {
    loadSettings();
}

std::filesystem::path ClientCore::dataDir() const {
    return options.dataDir.empty() ? base::Files::library() / "im" : options.dataDir;
}

void ClientCore::loadSettings() {
    auto text = base::Files::read(dataDir() / "client.json");
    std::optional<base::Value> parsed;
    if (text) parsed = wire::parse(*text);
    settings = parsed && parsed->is_object() ? *parsed : base::Value::object();
    // Remembering the loaded content lets saveSettings skip an unchanged file. It is left unset
    // for a missing or broken file, so the next save writes.
    if (parsed && parsed->is_object()) savedSettings = settings.dump();
    if (wire::str(settings, "device").empty()) {
        std::random_device rd;
        settings["device"] = "dev-" + hashName(std::to_string(rd()) + std::to_string(rd()) +
                                               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))
                                          .substr(0, 16);
        saveSettings();
    }
}

void ClientCore::saveSettings() {
    // Each launch sets what the last one set: the file is written only when
    // something changed, and not forced to the disk. A power cut that takes
    // the last change makes a new device name and a new chat sign-in, where
    // waiting on a busy disk at every change held the launch up for hundreds
    // of milliseconds.
    std::string bytes = settings.dump();
    if (bytes == savedSettings) return;
    base::Files::makeDirectories(dataDir());
    if (!base::Files::writeUnforced(dataDir() / "client.json", bytes, true)) {
        base::logWarning("im: could not save the client settings");
        return;
    }
    savedSettings = std::move(bytes);
}

void ClientCore::onMain(std::function<void(ClientCore&)> fn) {
    // The weak pointer lets posted work outlive the client: once the client has gone, the function
    // is dropped without running.
    main.post([weak = weak_from_this(), fn = std::move(fn)] {
        if (auto self = weak.lock()) fn(*self);
    });
}

void ClientCore::changeLive(std::function<void(ClientCore&)> change) {
    if (!main.isLoopThread()) {
        // Off the main loop, the change is posted and comes back through this same function, so it
        // runs on main and under the mutex.
        onMain([change = std::move(change)](ClientCore& c) { c.changeLive(change); });
        return;
    }
    std::lock_guard lock(mutex);
    change(*this);
}

Transport::Reply ClientCore::call(const base::Value& request) {
    if (!transport) return base::Error{"no transport", ImErrorCode::ServerUnreachable};
    return transport->call(request);
}

void ClientCore::callAsync(base::Value request, std::function<void(const base::Value&, const ImErrorOpt&)> done) {
    if (!transport) {
        // The failure is posted, not called here, so the caller returns before done runs. The
        // value it gets is null, which done must allow for.
        onMain([done](ClientCore&) { done(base::Value(), ImError{ImErrorCode::ServerUnreachable, "no transport"}); });
        return;
    }
    transport->callAsync(std::move(request), [weak = weak_from_this(), done](Transport::Reply reply) {
        if (weak.expired()) return;
        auto error = errorOf(reply);
        done(reply.ok() ? reply.value() : base::Value(), error);
    });
}

namespace {

constexpr std::string_view kTokenService = "im.session";

base::Keychain& keychainOf(const ImClient::Options& options) {
    return options.keychain ? *options.keychain : base::Keychain::standard();
}

// One token per app, user and device: two clients of one account on one
// machine (tests, or two folders) keep their sessions apart.
std::string tokenAccount(const ClientCore& c, const std::string& user) {
    return c.options.appKey + "/" + user + "/" + wire::str(c.settings, "device");
}

}  // namespace

std::string ClientCore::sessionToken(const std::string& user) {
    auto& keychain = keychainOf(options);
    // The keychain is asked first. Failing that, a token in the store's settings is moved over,
    // but only if the store belongs to this user.
    if (auto token = keychain.get(kTokenService, tokenAccount(*this, user))) return *token;
    std::lock_guard lock(mutex);
    if (!store || store->user() != user) return {};
    auto legacy = store->settings().get("token");
    if (!legacy || !legacy->is_string()) return {};
    std::string token = legacy->get<std::string>();
    // The old copy is removed only once the keychain has taken the token; otherwise it would be
    // lost.
    if (keychain.set(kTokenService, tokenAccount(*this, user), token)) store->settings().remove("token");
    return token;
}

void ClientCore::saveSessionToken(const std::string& user, const std::string& token) {
    if (!keychainOf(options).set(kTokenService, tokenAccount(*this, user), token)) {
        base::logWarning("im: could not keep the session token; the next start signs in again");
    }
}

void ClientCore::forgetSessionToken(const std::string& user) {
    keychainOf(options).remove(kTokenService, tokenAccount(*this, user));
}

std::int64_t ClientCore::nowMs() const {
    if (options.clock) return options.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string ClientCore::newMessageId() {
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    // The time leads, followed by up to 12 characters of a digest. The counter is shared by all
    // threads, so two ids made in the same millisecond still hash different input even if their
    // random numbers agree.
    return std::to_string(nowMs()) + "-" + hashName(std::to_string(random()) + std::to_string(++counter)).substr(0, 12);
}

std::shared_ptr<ImStore> ClientCore::openStore() {
    std::lock_guard lock(mutex);
    return store;
}

bool ClientCore::keepSetting(const std::string& key, const base::Value& value, std::uint64_t place) {
    std::lock_guard lock(mutex);
    // The store is checked first, so a value that cannot be kept does not advance the order for
    // its key.
    if (!store || !cacheOrders[key].admitList(place)) return false;
    store->settings().set(key, value);
    return true;
}

std::string ClientCore::currentUser() const {
    std::lock_guard lock(mutex);
    return user;
}

ImMessagePtr ClientCore::track(ImMessage message) {
    std::lock_guard lock(mutex);
    auto& slot = liveMessages[message.messageId];
    // While somebody still holds the message, that object wins and the incoming copy is discarded,
    // so all holders see the same state changes.
    if (auto existing = slot.lock()) return existing;
    auto ptr = std::make_shared<ImMessage>(std::move(message));
    slot = ptr;
    // Expired entries are swept only past 4096, which spares most calls the walk through the map.
    // The new entry survives because ptr still holds it.
    if (liveMessages.size() > 4096) std::erase_if(liveMessages, [](const auto& kv) { return kv.second.expired(); });
    return ptr;
}

ImMessagePtr ClientCore::trackPtr(const ImMessagePtr& message) {
    std::lock_guard lock(mutex);
    // Unlike track, this replaces whatever object was registered for the id.
    liveMessages[message->messageId] = message;
    return message;
}

ImConversationPtr ClientCore::conversation(const std::string& chatter, ImConversationType type, bool* created) {
    std::lock_guard lock(mutex);
    if (created) *created = false;
    auto it = conversations.find(chatter);
    if (it != conversations.end()) return it->second;
    Ext ext;
    if (store) {
        store->conversations().ensure(chatter, type);
        if (auto row = store->conversations().find(chatter)) {
            // The stored type wins over the one passed in, so a known conversation keeps its type.
            type = row->type;
            ext = row->ext;
        }
    }
    auto conv = std::make_shared<ImConversation>(weak_from_this(), chatter, type, ext);
    conversations[chatter] = conv;
    if (created) *created = true;
    return conv;
}

std::vector<ImConversationPtr> ClientCore::conversationList() {
    std::vector<std::pair<std::int64_t, ImConversationPtr>> keyed;
    {
        std::lock_guard lock(mutex);
        for (const auto& [chatter, conv] : conversations) {
            // Conversations without messages count as time 0 and go to the end; the stable sort
            // keeps equal ones in the map's order.
            std::int64_t ts = 0;
            if (store) {
                if (auto latest = store->messages().latest(chatter)) ts = latest->timestamp;
            }
            keyed.emplace_back(ts, conv);
        }
    }
    // Most recent first, like a chat list.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ImConversationPtr> out;
    for (auto& [ts, conv] : keyed) out.push_back(std::move(conv));
    return out;
}

std::filesystem::path ClientCore::attachmentPath(const std::string& key, ImBodyKind kind, bool thumbnail) {
    const char* ext = ".bin";
    switch (kind) {
    case ImBodyKind::Image: ext = ".jpg"; break;
    case ImBodyKind::Voice: ext = ".amr"; break;
    case ImBodyKind::Video: ext = thumbnail ? ".jpg" : ".mp4"; break;
    default: break;
    }
    // Named from a digest: never from a remote address or a display name.
    auto dir = dataDir() / "files" / hashName(currentUser()).substr(0, 16);
    base::Files::makeDirectories(dir);
    // The suffix sets a video's thumbnail apart from the movie, and gives an image's two files
    // different names although both end in .jpg.
    return dir / (hashName(key + (thumbnail ? "#thumb" : "#file")) + ext);
}

ImErrorOpt errorOf(const Transport::Reply& reply) {
    if (!reply.ok()) {
        return ImError{static_cast<int>(reply.error().code ? reply.error().code : ImErrorCode::NetworkFailure),
                       reply.error().domain};
    }
    const auto& v = reply.value();
    // A reply that arrived can still carry a refusal in its "error" field. Such a reply reaches
    // the callbacks together with the error.
    if (v.is_object() && v.contains("error")) return wire::errorFromJson(v["error"]);
    return std::nullopt;
}

ImError notLoggedIn() { return ImError{ImErrorCode::NotLoggedIn, "not logged in"}; }

}  // namespace im
