#include "platform/ui/Application.hpp"

#include <cstdio>

#include "platform/base/Log.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {

void postNotification(const char* name) { base::NotificationCenter::defaultCenter().post(name); }

// Every controller reachable from the window's root: children and presented ones.
void forEachController(const std::shared_ptr<ViewController>& controller,
                       const std::function<void(ViewController&)>& visit) {
    if (!controller) return;
    visit(*controller);
    for (const auto& child : controller->childViewControllers()) forEachController(child, visit);
    if (controller->presentedViewControllerDirect()) forEachController(controller->presentedViewControllerDirect(), visit);
}

// A token that stays the same between runs, so tests can expect it.
std::string defaultTokenBytes() {
    std::string bytes;
    for (int i = 0; i < 32; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xff));
    return bytes;
}

}  // namespace

std::string DeviceToken::description() const {
    std::string text = "<";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 4 == 0) text += ' ';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes[i]));
        text += hex;
    }
    return text + ">";
}

// --- Delegate defaults: the platform's answers when a delegate does not implement a call ---

bool ApplicationDelegate::application_didFinishLaunchingWithOptions(Application&, const base::Value&) { return true; }
bool ApplicationDelegate::application_openURL(Application&, const std::string&, const std::string&,
                                              const base::Value&) {
    return false;
}
bool ApplicationDelegate::application_handleOpenURL(Application&, const std::string&) { return false; }
void ApplicationDelegate::application_didRegisterUserNotificationSettings(Application&, NotificationTypes) {}
void ApplicationDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(Application&,
                                                                                        const DeviceToken&) {}
void ApplicationDelegate::application_didFailToRegisterForRemoteNotificationsWithError(Application&,
                                                                                        const base::Error&) {}
void ApplicationDelegate::application_didReceiveRemoteNotification(
    Application&, const base::Value&, std::function<void(BackgroundFetchResult)> completion) {
    if (completion) completion(BackgroundFetchResult::NoData);
}
void ApplicationDelegate::application_didReceiveLocalNotification(Application&, const LocalNotification&) {}
void ApplicationDelegate::application_performFetchWithCompletionHandler(
    Application&, std::function<void(BackgroundFetchResult)> completion) {
    if (completion) completion(BackgroundFetchResult::NoData);
}

// --- Application ---

Application::Application() : tokenBytes_(defaultTokenBytes()) {}

Application& Application::sharedApplication() {
    // The main loop and the notification centre are made first so that they go
    // last: screens torn down with the application at exit still cancel their
    // pending tasks and remove their observers.
    [[maybe_unused]] static base::RunLoop& loop = base::RunLoop::main();
    [[maybe_unused]] static base::NotificationCenter& center = base::NotificationCenter::defaultCenter();
    static Application app;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::Application", [] { app.reset(); }), true);
    return app;
}

void Application::reset() {
    base::RunLoop::main().cancelAll(this);
    Application fresh;
    *this = std::move(fresh);
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const base::Value& launchOptions) {
    delegate_ = std::move(delegate);
    state_ = ApplicationState::Inactive;
    auto keep = delegate_;
    bool answer = keep ? keep->application_didFinishLaunchingWithOptions(*this, launchOptions) : true;
    postNotification(kDidFinishLaunchingNotification);
    state_ = ApplicationState::Active;
    if (keep) keep->applicationDidBecomeActive(*this);
    postNotification(kDidBecomeActiveNotification);
    return answer;
}

std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

bool Application::canOpenURL(const std::string& url) const {
    auto colon = url.find(':');
    return colon != std::string::npos && colon > 0;
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) {
        base::logWarning("openURL: not an address: " + base::maskSecrets(url));
        return false;
    }
    openedURLs_.push_back(url);
    return true;
}

void Application::registerForRemoteNotifications() {
    ++remoteRegistrationRequests_;
    base::RunLoop::main().post([this] { deliverRegistration(); }, this);
}

void Application::registerForRemoteNotificationTypes(NotificationTypes types) {
    notificationTypes_ = types;
    registerForRemoteNotifications();
}

void Application::registerUserNotificationSettings(NotificationTypes types) {
    notificationTypes_ = types;
    base::RunLoop::main().post(
        [this, types] {
            if (auto keep = delegate_) keep->application_didRegisterUserNotificationSettings(*this, types);
        },
        this);
}

void Application::deliverRegistration() {
    auto keep = delegate_;
    if (registrationError_) {
        registeredForRemote_ = false;
        if (keep) keep->application_didFailToRegisterForRemoteNotificationsWithError(*this, *registrationError_);
        return;
    }
    registeredForRemote_ = true;
    if (keep) keep->application_didRegisterForRemoteNotificationsWithDeviceToken(*this, DeviceToken{tokenBytes_});
}

void Application::scheduleLocalNotification(const LocalNotification& notification) {
    scheduled_.push_back(notification);
}

void Application::presentLocalNotificationNow(const LocalNotification& notification) {
    presented_.push_back(notification);
    if (state_ != ApplicationState::Active) return;
    if (auto keep = delegate_) keep->application_didReceiveLocalNotification(*this, notification);
}

void Application::cancelAllLocalNotifications() { scheduled_.clear(); }

gfx::Rect Application::statusBarFrame() const {
    if (statusBarHidden_) return {};
    return {0, 0, Screen::mainScreen().bounds().width(), Screen::kStatusBarHeight};
}

void Application::endEditing() {
    if (auto responder = Responder::firstResponder()) responder->resignFirstResponder();
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    auto keep = delegate_;
    if (state_ == ApplicationState::Active) {
        if (keep) keep->applicationWillResignActive(*this);
        postNotification(kWillResignActiveNotification);
    }
    state_ = ApplicationState::Background;
    if (keep) keep->applicationDidEnterBackground(*this);
    postNotification(kDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_ == ApplicationState::Active) return;
    auto keep = delegate_;
    if (state_ == ApplicationState::Background) {
        state_ = ApplicationState::Inactive;
        if (keep) keep->applicationWillEnterForeground(*this);
        postNotification(kWillEnterForegroundNotification);
    }
    state_ = ApplicationState::Active;
    if (keep) keep->applicationDidBecomeActive(*this);
    postNotification(kDidBecomeActiveNotification);
}

void Application::terminate() {
    if (auto keep = delegate_) keep->applicationWillTerminate(*this);
    postNotification(kWillTerminateNotification);
}

void Application::receiveMemoryWarning() {
    if (auto keep = delegate_) keep->applicationDidReceiveMemoryWarning(*this);
    postNotification(kDidReceiveMemoryWarningNotification);
    if (auto window = Window::keyWindow()) {
        forEachController(window->rootViewController(), [](ViewController& c) { c.didReceiveMemoryWarning(); });
    }
}

bool Application::receiveURL(const std::string& url, const std::string& sourceApplication) {
    auto keep = delegate_;
    if (!keep) return false;
    return keep->application_openURL(*this, url, sourceApplication, nullptr);
}

void Application::receiveRemoteNotification(const base::Value& userInfo,
                                            std::function<void(BackgroundFetchResult)> completion) {
    auto keep = delegate_;
    if (!keep) {
        if (completion) completion(BackgroundFetchResult::NoData);
        return;
    }
    keep->application_didReceiveRemoteNotification(*this, userInfo, std::move(completion));
}

void Application::receiveRemoteNotificationInState(ApplicationState state, const base::Value& userInfo,
                                                   std::function<void(BackgroundFetchResult)> completion) {
    switch (state) {
        case ApplicationState::Active:
            enterForeground();
            break;
        case ApplicationState::Background:
            enterBackground();
            break;
        case ApplicationState::Inactive:
            enterBackground();
            state_ = ApplicationState::Inactive;
            if (auto keep = delegate_) keep->applicationWillEnterForeground(*this);
            postNotification(kWillEnterForegroundNotification);
            break;
    }
    receiveRemoteNotification(userInfo, std::move(completion));
    if (state == ApplicationState::Inactive) enterForeground();
}

void Application::openLocalNotification(const LocalNotification& notification) {
    if (auto keep = delegate_) keep->application_didReceiveLocalNotification(*this, notification);
}

void Application::performBackgroundFetch(std::function<void(BackgroundFetchResult)> completion) {
    auto keep = delegate_;
    if (!keep) {
        if (completion) completion(BackgroundFetchResult::NoData);
        return;
    }
    keep->application_performFetchWithCompletionHandler(*this, std::move(completion));
}

}  // namespace ui
