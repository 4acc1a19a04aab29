#pragma once
// The shared application: its delegate and life cycle (launch, active,
// background, foreground, termination, memory warnings) with the matching
// notifications, the icon badge, addresses it was asked to open, remote and
// local notifications, the idle timer and the status bar.
//
// The system's events come in through the "as the system" calls at the bottom;
// the test driver and the desktop shell use them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Error.hpp"
#include "platform/base/Value.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/Responder.hpp"

namespace ui {

class Application;

enum class ApplicationState { Active, Inactive, Background };
enum class BackgroundFetchResult { NewData, NoData, Failed };
enum class StatusBarStyle { Default, LightContent };

// Badge, sound and alert, as the platform numbers them (7 is all three).
using NotificationTypes = unsigned;
namespace NotificationType {
constexpr NotificationTypes None = 0;
constexpr NotificationTypes Badge = 1u << 0;
constexpr NotificationTypes Sound = 1u << 1;
constexpr NotificationTypes Alert = 1u << 2;
}  // namespace NotificationType

// The token the push service gives the device: raw bytes, described as the
// platform describes data ("<1a2b3c4d 5e6f...>").
struct DeviceToken {
    std::string bytes;
    std::string description() const;
};

struct LocalNotification {
    std::optional<double> fireDate;  // seconds since 1970; absent fires now
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    std::string timeZone;  // zone the fire date is read in ("Asia/Shanghai"); empty: an absolute time
    int applicationIconBadgeNumber = 0;
    base::Value userInfo;
};

class ApplicationDelegate : public Responder {
public:
    virtual bool application_didFinishLaunchingWithOptions(Application& app, const base::Value& options);
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
    virtual bool application_openURL(Application& app, const std::string& url, const std::string& sourceApplication,
                                     const base::Value& annotation);
    virtual bool application_handleOpenURL(Application& app, const std::string& url);
    virtual void application_didRegisterUserNotificationSettings(Application& app, NotificationTypes types);
    virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(Application& app,
                                                                               const DeviceToken& token);
    virtual void application_didFailToRegisterForRemoteNotificationsWithError(Application& app,
                                                                               const base::Error& error);
    virtual void application_didReceiveRemoteNotification(Application& app, const base::Value& userInfo,
                                                          std::function<void(BackgroundFetchResult)> completion);
    virtual void application_didReceiveLocalNotification(Application& app, const LocalNotification& notification);
    virtual void application_performFetchWithCompletionHandler(Application& app,
                                                               std::function<void(BackgroundFetchResult)> completion);

    // The delegate's window, where the app keeps one (HUD hints go there).
    virtual std::shared_ptr<Window> window() const { return nullptr; }
};

class Application {
public:
    static Application& sharedApplication();

    // Life-cycle notification names.
    static constexpr const char* kDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
    static constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* kWillTerminateNotification = "UIApplicationWillTerminateNotification";
    static constexpr const char* kDidReceiveMemoryWarningNotification =
        "UIApplicationDidReceiveMemoryWarningNotification";

    // Starts the application with `delegate` (held for the life of the
    // process, as the system holds the one it creates): launch, then active.
    // Answers what the delegate's launch answered.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const base::Value& launchOptions = nullptr);
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    ApplicationState applicationState() const { return state_; }
    std::shared_ptr<Window> keyWindow() const;

    int applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(int number) { badgeNumber_ = number; }

    // Addresses go to the system, which is not here: each is recorded.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    // Remote notifications. The token (or the failure a test set up) reaches
    // the delegate on a later pass, as the system's answer would.
    void registerForRemoteNotifications();
    void registerForRemoteNotificationTypes(NotificationTypes types);
    void registerUserNotificationSettings(NotificationTypes types);
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    NotificationTypes enabledNotificationTypes() const { return notificationTypes_; }
    int remoteRegistrationRequests() const { return remoteRegistrationRequests_; }

    // Local notifications: recorded; one presented now reaches the delegate
    // while the application is active.
    void scheduleLocalNotification(const LocalNotification& notification);
    void presentLocalNotificationNow(const LocalNotification& notification);
    void cancelAllLocalNotifications();
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return scheduled_; }
    const std::vector<LocalNotification>& presentedLocalNotifications() const { return presented_; }

    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) {
        statusBarHidden_ = hidden;
        noteDrawingChange();
    }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style) {
        statusBarStyle_ = style;
        noteDrawingChange();
    }
    // Zero height while hidden.
    gfx::Rect statusBarFrame() const;

    // Ends editing everywhere: the first responder resigns.
    void endEditing();

    // --- As the system: events delivered to the delegate ---
    void enterBackground();
    void enterForeground();
    void terminate();
    void receiveMemoryWarning();
    bool receiveURL(const std::string& url, const std::string& sourceApplication = {});
    void receiveRemoteNotification(const base::Value& userInfo,
                                   std::function<void(BackgroundFetchResult)> completion = {});
    // A remote notification reaching the app in `state`, which the app is
    // brought to first. Inactive is the member tapping it while the app was
    // away: the app comes forward, hears it while inactive, then becomes active.
    void receiveRemoteNotificationInState(ApplicationState state, const base::Value& userInfo,
                                          std::function<void(BackgroundFetchResult)> completion = {});
    void openLocalNotification(const LocalNotification& notification);
    void performBackgroundFetch(std::function<void(BackgroundFetchResult)> completion = {});

    // --- Test set-up ---
    // The token the next registrations deliver, or a failure instead.
    void setDeviceTokenBytes(std::string bytes) { tokenBytes_ = std::move(bytes); }
    void setRemoteRegistrationError(std::optional<base::Error> error) { registrationError_ = std::move(error); }
    // A fresh, unlaunched application.
    void reset();

private:
    Application();
    void setState(ApplicationState state) { state_ = state; }
    void deliverRegistration();

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    int badgeNumber_ = 0;
    std::vector<std::string> openedURLs_;
    bool registeredForRemote_ = false;
    NotificationTypes notificationTypes_ = NotificationType::None;
    int remoteRegistrationRequests_ = 0;
    std::vector<LocalNotification> scheduled_;
    std::vector<LocalNotification> presented_;
    bool idleTimerDisabled_ = false;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    std::string tokenBytes_;
    std::optional<base::Error> registrationError_;
};

}  // namespace ui
