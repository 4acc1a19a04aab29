#pragma once
// The application delegate: the launch (outside services, the window with the
// root, the guide on the first start, the messaging client), incoming
// addresses routed by host, the push token kept as the push client id, and
// remote notifications. Its chat part (AppDelegate+Chat.cpp) starts the
// messaging client, hands it every life-cycle notice and turns its friend
// and group events into pending requests or alerts.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "services/im/ImListeners.hpp"
#include "services/pay/WeChatApi.hpp"

class AppDelegate : public ui::ApplicationDelegate, public im::ChatListener, public pay::WeChatApiDelegate {
public:
    // The guide's pictures, in the order shown.
    static const std::vector<std::string>& guideImages();

    bool application_didFinishLaunchingWithOptions(ui::Application& app, const base::Value& options) override;
    bool application_openURL(ui::Application& app, const std::string& url, const std::string& sourceApplication,
                             const base::Value& annotation) override;
    bool application_handleOpenURL(ui::Application& app, const std::string& url) override;
    void applicationDidBecomeActive(ui::Application& app) override;
    void applicationWillEnterForeground(ui::Application& app) override;
    void application_didRegisterUserNotificationSettings(ui::Application& app, ui::NotificationTypes types) override;
    void application_didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& app,
                                                                       const ui::DeviceToken& token) override;
    void application_didFailToRegisterForRemoteNotificationsWithError(ui::Application& app,
                                                                       const base::Error& error) override;
    void application_performFetchWithCompletionHandler(
        ui::Application& app, std::function<void(ui::BackgroundFetchResult)> completion) override;
    void application_didReceiveRemoteNotification(ui::Application& app, const base::Value& userInfo,
                                                  std::function<void(ui::BackgroundFetchResult)> completion) override;

    void loginStateChange(const base::Notification* notification);
    void registerRemoteNotification2();
    // Empty: the chat's local notices are sent by the root controller.
    void SendLocalNotify(const base::Value&) {}
    // Starts the usage analytics (report on launch, the default channel, no log
    // of theirs) when this is the messaging service's demo build; nothing calls it.
    void setupUsageAnalytics();

    std::shared_ptr<ui::Window> window() const override { return window_; }

    // The last push token, as "1a2b3c4d..." text.
    std::string deviceToken;
    // Nothing assigns it: the chat forwards meant for it go nowhere.
    std::shared_ptr<ui::ViewController> mainController;
    // The messaging connection state the chat part keeps (0 at launch).
    unsigned connectionState = 0;

    // ---- the chat part ----
    void chatServiceApplication_didFinishLaunchingWithOptions(ui::Application& app, const base::Value& options);
    void registerRemoteNotification();
    void registerChatListener();
    void unregisterChatListener();
    void setupNotifiers();
    // The life-cycle notices, each handed on to the messaging client.
    void appDidEnterBackgroundNotif(const base::Notification& notification);
    void appWillEnterForeground(const base::Notification& notification);
    void appDidFinishLaunching(const base::Notification& notification);
    void appDidBecomeActiveNotif(const base::Notification& notification);
    void appWillResignActiveNotif(const base::Notification& notification);
    void appDidReceiveMemoryWarning(const base::Notification& notification);
    void appWillTerminateNotif(const base::Notification& notification);
    void appProtectedDataWillBecomeUnavailableNotif(const base::Notification& notification);
    void appProtectedDataDidBecomeAvailableNotif(const base::Notification& notification);
    // The private chat server of the user defaults, when switched on there.
    bool isSpecifyServer();

    void onFriendRequestReceived(const std::string& username, const std::optional<std::string>& message) override;
    void onJoinGroupApplicationReceived(const std::string& groupId, const std::string& groupName,
                                        const std::string& applicant, const std::string& reason,
                                        const im::ImErrorOpt& error) override;
    void onApplicationRefused(const std::string& sender, const std::string& groupName, const std::string& reason,
                              const im::ImErrorOpt& error) override;
    void onLeftGroup(const im::ImGroup& group, im::ImGroupLeaveReason reason, const im::ImErrorOpt& error) override;
    void onJoinedGroupByInvitation(const im::ImGroup& group, const im::ImErrorOpt& error) override;
    void onBindDeviceTokenFinished(const im::ImErrorOpt& error) override;
    void onConnectionStateChanged(im::ImConnectionState state) override;

    // pay::WeChatApiDelegate: answers handed back through an address need nothing here.
    void onResponse(const pay::BaseResponse&) override {}

private:
    static constexpr ui::NotificationTypes kBadgeSoundAlert =
        ui::NotificationType::Badge | ui::NotificationType::Sound | ui::NotificationType::Alert;
    std::shared_ptr<ui::Window> window_;
};
