/*
 * Builds the messaging client around one ClientCore shared by its managers, and carries events
 * from the transport to those managers. An incoming event goes from the transport handler through
 * onMain to route, which picks a manager by the event's name; a closed link takes the same path as
 * an event called linkClosed. When a session opens, the contact, group and push managers are
 * refreshed. A process-wide slot holds the shared client, made on first use with a transport
 * chosen from the environment.
 */
#include "services/im/ImClient.hpp"

#include <cstdlib>
#include <set>

#include "platform/base/Log.hpp"
#include "services/im/CallManager.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ChatroomManager.hpp"
#include "services/im/ClientCore.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/PushManager.hpp"
#include "services/im/Wire.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "services/im/transport/TcpTransport.hpp"

namespace im {

using base::Value;

namespace {
std::shared_ptr<ImClient>& sharedSlot() {
    static std::shared_ptr<ImClient> client;
    return client;
}

// The text after the last colon becomes the port: in localhost:7000 the colon is at index 9 and
// atoi reads 7000 from index 10. The host part is not passed on. With no colon, or no positive
// number after it, the built-in hub is used.
std::shared_ptr<Transport> defaultTransport() {
    if (const char* address = std::getenv("KOVI_IMD"); address && *address) {
        std::string text = address;
        auto colon = text.rfind(':');
        int port = colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
        if (port > 0) return TcpTransport::create(port);
        base::logWarning("im: KOVI_IMD is not host:port; using the built-in hub");
    }
    // Static, so clients built here one after another, as after resetShared, meet the same hub
    // with whatever it holds.
    static auto hub = std::make_shared<ImHub>();
    return InProcessTransport::create(hub);
}
}  // namespace

ImClient& ImClient::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        Options options;
        options.transport = defaultTransport();
        slot = std::make_shared<ImClient>(std::move(options));
    }
    return *slot;
}

// Replacing or clearing the slot destroys the old client unless someone else still owns it, so a
// reference got from shared() must not be used past this call.
void ImClient::setShared(std::shared_ptr<ImClient> client) { sharedSlot() = std::move(client); }
void ImClient::resetShared() { sharedSlot().reset(); }

ImClient::ImClient(Options options) : core_(std::make_shared<ClientCore>(std::move(options))) {
    chat_ = std::make_unique<ChatManager>(core_);
    contacts_ = std::make_unique<ContactManager>(core_);
    groups_ = std::make_unique<GroupManager>(core_);
    rooms_ = std::make_unique<ChatroomManager>(core_);
    push_ = std::make_unique<PushManager>(core_);
    calls_ = std::make_unique<CallManager>(core_);
    // Set once the managers exist, since route hands events straight to them.
    core_->route = [this](const Value& event) { route(event); };
    core_->onSessionOpened = [this] {
        contacts_->refresh();
        groups_->refresh();
        push_->refresh();
    };
    if (core_->transport) {
        // Weak, because the core holds the transport: a strong pointer kept in the handler would
        // tie the two into a cycle that is not freed.
        std::weak_ptr<ClientCore> weak = core_;
        core_->transport->setHandler(Transport::Handler{
            [weak](Value event) {
                if (auto core = weak.lock()) {
                    core->onMain([event = std::move(event)](ClientCore& c) {
                        // Tested when the task runs, since the destructor may have cleared route
                        // while the event was waiting.
                        if (c.route) c.route(event);
                    });
                }
            },
            [weak] {
                if (auto core = weak.lock()) {
                    core->onMain([](ClientCore& c) {
                        if (c.route) c.route(Value{{"ev", "linkClosed"}});
                    });
                }
            }});
    }
}

ImClient::~ImClient() {
    // Both callbacks capture this, and the core can outlive the client through other owners, so
    // they go first. The handler is taken off before close so that closing reports nothing back to
    // it.
    core_->route = nullptr;
    core_->onSessionOpened = nullptr;
    if (core_->transport) {
        core_->transport->setHandler({});
        core_->transport->close();
    }
    std::lock_guard lock(core_->mutex);
    if (core_->reconnectTask) core_->main.cancel(core_->reconnectTask);
}

void ImClient::route(const Value& event) {
    auto name = wire::str(event, "ev");
    // An event meant for one of these four managers must be listed in its set; a name found in
    // none, linkClosed among them, goes to the chat manager.
    static const std::set<std::string> contacts = {"friendRequest", "buddyAccepted", "buddyDeclined", "buddyRemoved"};
    static const std::set<std::string> groups = {"leftGroup",        "joinedByInvitation", "applicationAccepted",
                                                 "groupUpdated",     "groupInvitation",    "groupApplication",
                                                 "applicationDeclined", "invitationDeclined"};
    static const std::set<std::string> rooms = {"roomJoined", "roomLeft", "roomRemoved"};
    static const std::set<std::string> calls = {"callStatus", "callFrame", "callAudio", "callMute"};
    if (contacts.count(name)) {
        contacts_->onEvent(name, event);
    } else if (groups.count(name)) {
        groups_->onEvent(name, event);
    } else if (rooms.count(name)) {
        rooms_->onEvent(name, event);
    } else if (calls.count(name)) {
        calls_->onEvent(name, event);
    } else {
        chat_->onEvent(name, event);
    }
}

ImErrorOpt ImClient::registerApp(const std::string& appKey, const std::string& apnsCertName, const Value& options) {
    // A refused key leaves the stored options as they were: kovi fails, org#app passes.
    if (appKey.empty() || appKey.find('#') == std::string::npos) {
        return ImError{ImErrorCode::InvalidArgument, "app key must read org#app"};
    }
    core_->options.appKey = appKey;
    core_->options.apnsCertName = apnsCertName;
    if (wire::flag(options, "consoleLog")) base::logInfo("im: registered " + appKey);
    return std::nullopt;
}

ImErrorOpt ImClient::registerPrivateServer(const std::string& appKey, const std::string& apnsCertName,
                                           const std::string& restHost, const std::string& imHost,
                                           const std::string&, const std::string&, const std::string& imPort) {
    // The stand-in always talks to its own hub; the addresses are only noted.
    base::logInfo("im: private server " + restHost + " / " + imHost + ":" + imPort);
    return registerApp(appKey, apnsCertName, Value::object());
}

void ImClient::applicationDidFinishLaunching(const Value&) { chat_->resumeStoredSession(); }
void ImClient::applicationDidEnterBackground() {}
void ImClient::applicationWillEnterForeground() {}
void ImClient::applicationDidBecomeActive() {}
void ImClient::applicationWillResignActive() {}
void ImClient::applicationDidReceiveMemoryWarning() {}
void ImClient::applicationWillTerminate() {}
void ImClient::applicationProtectedDataWillBecomeUnavailable() {}
void ImClient::applicationProtectedDataDidBecomeAvailable() {}

void ImClient::applicationDidFailToRegisterForRemoteNotifications(const std::string& error) {
    base::logInfo("im: no remote notifications: " + error);
}

std::string ImClient::sdkVersion() const { return "kovi-im 1.0"; }

}  // namespace im
