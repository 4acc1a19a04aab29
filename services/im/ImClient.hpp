#pragma once
// The messaging client: one shared instance in the app, any number in tests.
// It owns one manager per domain; events reach listeners on the main run loop,
// completions without a queue of their own too. Synchronous operations are safe
// from background threads and never wait for the main loop.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/RunLoop.hpp"
#include "platform/base/Value.hpp"
#include "services/im/ImTypes.hpp"

namespace base {
class Keychain;
}

namespace im {

class CallManager;
class ChatManager;
class ChatroomManager;
class ContactManager;
class GroupManager;
class PushManager;
class Transport;
struct ClientCore;

class ImClient {
public:
    struct Options {
        std::string appKey = "org#app";
        std::string apnsCertName;
        // Where the stores live; empty means the app's Library/im.
        std::filesystem::path dataDir;
        base::RunLoop* mainLoop = nullptr;  // null: base::RunLoop::main()
        // Milliseconds since 1970 for message time stamps; null: the system clock.
        std::function<std::int64_t()> clock;
        std::shared_ptr<Transport> transport;
        // Where the session token is kept; null: base::Keychain::standard().
        base::Keychain* keychain = nullptr;
    };

    // The app's instance. Unless one was set, the first use makes one that reaches
    // `imd` at KOVI_IMD ("host:port" on 127.0.0.1) or else a hub inside the process.
    static ImClient& shared();
    static void setShared(std::shared_ptr<ImClient> client);
    static void resetShared();

    explicit ImClient(Options options);
    ~ImClient();
    ImClient(const ImClient&) = delete;
    ImClient& operator=(const ImClient&) = delete;

    // ---- registration and life cycle ----
    ImErrorOpt registerApp(const std::string& appKey, const std::string& apnsCertName, const base::Value& options);
    ImErrorOpt registerPrivateServer(const std::string& appKey, const std::string& apnsCertName,
                                     const std::string& restHost, const std::string& imHost,
                                     const std::string& groupDomain, const std::string& chatDomain,
                                     const std::string& imPort);
    // Resumes the last session when automatic login is on.
    void applicationDidFinishLaunching(const base::Value& launchOptions);
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidReceiveMemoryWarning();
    void applicationWillTerminate();
    void applicationProtectedDataWillBecomeUnavailable();
    void applicationProtectedDataDidBecomeAvailable();
    void applicationDidFailToRegisterForRemoteNotifications(const std::string& error);
    std::string sdkVersion() const;

    ChatManager& chatManager() { return *chat_; }
    ContactManager& contactManager() { return *contacts_; }
    GroupManager& groupManager() { return *groups_; }
    ChatroomManager& chatroomManager() { return *rooms_; }
    PushManager& pushManager() { return *push_; }
    CallManager& callManager() { return *calls_; }

private:
    void route(const base::Value& event);

    std::shared_ptr<ClientCore> core_;
    std::unique_ptr<ChatManager> chat_;
    std::unique_ptr<ContactManager> contacts_;
    std::unique_ptr<GroupManager> groups_;
    std::unique_ptr<ChatroomManager> rooms_;
    std::unique_ptr<PushManager> push_;
    std::unique_ptr<CallManager> calls_;
};

}  // namespace im
