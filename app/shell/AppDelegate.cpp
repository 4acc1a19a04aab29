/*
 * Brings the application up and answers the system's calls while it runs. The launch prepares
 * sharing, shows the window with its storyboard root, then starts the chat and applies the login
 * state. Later calls route opened addresses by host, keep the push token and show an arriving
 * push. The chat must start before loginStateChange is first called, because that method asks the
 * chat manager whether auto login is enabled.
 */
#include "app/shell/AppDelegate.hpp"

#include "app/foundation/QivConfig.hpp"
#include "app/model/DataStore.hpp"
#include "app/shell/QivGuidePage.hpp"
#include "app/shell/ShellHooks.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/net/Url.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/pay/AlipayService.hpp"
#include "services/share/ShareService.hpp"

namespace {

// True means the first start is already past. An absent key reads as false, which is what brings
// up the guide on a fresh install.
constexpr const char* kFirstStartKey = "firstStart";
// Every interface orientation, as the share service counts them.
constexpr unsigned kAllOrientations = 30;

void setUpShareService() {
    const auto& config = QivConfig::shared();
    auto& share = share::ShareService::shared();
    share.setAppKey(config.value("share_app_key"));
    share.setLogEnabled(true);
    share.setSupportedOrientations(kAllOrientations);
    share.setWeChat(config.value("wechat_app_id"), config.value("wechat_app_secret"), config.value("share_url"));
    share.setQQ(config.value("qq_app_id"), config.value("qq_app_key"), config.value("share_url"));
    share.setSinaSSO(config.value("weibo_redirect_url"));
}

// "<1a2b 3c4d>" → "1a2b3c4d".
std::string normalisedToken(std::string description) {
    // For "<1a2b 3c4d>" first is 1 and last is 9, so nine characters remain, "1a2b 3c4d", and
    // erasing the space leaves "1a2b3c4d".
    auto first = description.find_first_not_of("<>");
    auto last = description.find_last_not_of("<>");
    // Empty text, or text of brackets only, has no first position; substr would throw on it, so
    // the result is empty instead.
    description = first == std::string::npos ? std::string() : description.substr(first, last - first + 1);
    std::erase(description, ' ');
    return description;
}

}  // namespace

const std::vector<std::string>& AppDelegate::guideImages() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::vector<std::string> images = {"one.jpg", "two.jpg", "three.jpg", "four.jpg"};
    return images;
}

bool AppDelegate::application_didFinishLaunchingWithOptions(ui::Application& app, const base::Value& options) {
    setUpShareService();

    window_ = ui::makeView<ui::Window>(ui::Screen::mainScreen().bounds());
    window_->setBackgroundColor(gfx::Color::white());
    window_->makeKeyAndVisible();

    auto root = ui::Storyboard::named("Main").instantiate("rootTabViewIdentify");
    window_->setRootViewController(root);
    auto& defaults = base::UserDefaults::standard();
    if (defaults.boolForKey(kFirstStartKey)) {
        window_->setRootViewController(root);
    } else {
        // Set before the guide shows: a launch that ends on the guide does not show it again.
        defaults.setBool(true, kFirstStartKey);
        defaults.synchronize();
        // The guide's callback holds the window weakly and the root strongly. When the guide ends,
        // the very same root is set again, and if the window is gone nothing happens.
        std::weak_ptr<ui::Window> window = window_;
        QivGuidePage::showWithImages(guideImages(), *window_, [window, root] {
            if (auto w = window.lock()) w->setRootViewController(root);
        });
    }

    // Observed before the chat starts, so a login change posted during that start is heard. The
    // lambda turns the reference into a pointer, because loginStateChange also accepts null.
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<AppDelegate>(), "loginStateChange",
        base::bind(weakSelf<AppDelegate>(),
                   [](AppDelegate& d, const base::Notification& n) { d.loginStateChange(&n); }));
    chatServiceApplication_didFinishLaunchingWithOptions(app, options);
    // Null stands for "no notice": at launch the chat's auto login setting alone decides.
    loginStateChange(nullptr);

    if (ui::Device::currentDevice().systemVersionNumber() >= 6.0) {
        ui::TabBar::appearance().shadowImage = std::shared_ptr<gfx::Image>();
    }
    // This is the same WeChat app id the share service received, registered here with the payment
    // side's own API.
    pay::WeChatApi::shared().registerApp(QivConfig::shared().value("wechat_app_id"));

    auto& keyboard = ui::KeyboardManager::sharedManager();
    keyboard.setEnable(true);
    keyboard.setShouldResignOnTouchOutside(true);
    keyboard.setShouldToolbarUsesTextFieldTintColor(true);
    keyboard.setEnableAutoToolbar(false);

    registerRemoteNotification2();
    return true;
}

void AppDelegate::loginStateChange(const base::Notification* notification) {
    bool loggedIn = false;
    if (notification) {
        auto object = notification->objectValue();
        // The notice may carry a boolean or a number: true and 1 count as logged in, while 0, text
        // or no object count as logged out.
        loggedIn = object.is_boolean() ? object.get<bool>() : object.is_number() && object.get<double>() != 0;
    }
    // Auto login is enough by itself, so with it enabled the requests are loaded even when the
    // notice says false.
    if (im::ImClient::shared().chatManager().isAutoLoginEnabled() || loggedIn) {
        ShellHooks::shared().loadRequestsFromLocalDB();
    } else {
        mainController = nullptr;
    }
}

void AppDelegate::registerRemoteNotification2() {
    auto& app = ui::Application::sharedApplication();
    // iOS 8 split the older single call in two: one registers for remote notifications, the other
    // asks for badge, sound and alert. Earlier systems take the types directly.
    if (ui::Device::currentDevice().systemVersionNumber() >= 8.0) {
        app.registerForRemoteNotifications();
        app.registerUserNotificationSettings(kBadgeSoundAlert);
    } else {
        app.registerForRemoteNotificationTypes(kBadgeSoundAlert);
    }
}

bool AppDelegate::application_openURL(ui::Application&, const std::string& url, const std::string&,
                                      const base::Value&) {
    auto parsed = net::Url::parse(url);
    // An address that cannot be parsed gets an empty host and so goes to the last branch, with
    // WeChat and the share service.
    std::string host = parsed ? parsed->host : std::string();
    // Alipay's answers are told apart by host: "safepay" brings a payment result, "platformapi" an
    // authorisation result.
    if (host == "safepay") {
        // An answer no payment waits for is announced by the library itself.
        pay::AlipayService::defaultService().processPaymentResult(url, {});
    } else if (host == "platformapi") {
        pay::AlipayService::defaultService().processAuthResult(url, {});
    } else {
        // The host does not tell a WeChat answer from a share answer, so both services are offered
        // the address and their return values are not used.
        pay::WeChatApi::shared().handleOpenURL(url, sharedSelf<pay::WeChatApiDelegate>());
        share::ShareService::shared().handleOpenURL(url);
    }
    return true;
}

// This older form of the callback goes to the share service alone and hands back its answer,
// whereas application_openURL returns true for every address.
bool AppDelegate::application_handleOpenURL(ui::Application&, const std::string& url) {
    return share::ShareService::shared().handleOpenURL(url);
}

void AppDelegate::applicationDidBecomeActive(ui::Application&) {
    share::ShareService::shared().applicationDidBecomeActive();
}

void AppDelegate::applicationWillEnterForeground(ui::Application& app) { app.setApplicationIconBadgeNumber(0); }

void AppDelegate::application_didRegisterUserNotificationSettings(ui::Application& app, ui::NotificationTypes) {
    // From iOS 8 on, this is where the answer to registerUserNotificationSettings arrives.
    app.registerForRemoteNotifications();
}

void AppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&,
                                                                               const ui::DeviceToken& token) {
    // The token is kept twice in the same cleaned form, here and in DataStore as the client id.
    deviceToken = normalisedToken(token.description());
    DataStore::setClientIDWithid(deviceToken);
}

void AppDelegate::application_performFetchWithCompletionHandler(
    ui::Application&, std::function<void(ui::BackgroundFetchResult)> completion) {
    // Nothing is fetched, but iOS expects the handler to be called once a background fetch is
    // over, so it runs at once.
    if (completion) completion(ui::BackgroundFetchResult::NewData);
}

void AppDelegate::application_didReceiveRemoteNotification(
    ui::Application& app, const base::Value& userInfo, std::function<void(ui::BackgroundFetchResult)> completion) {
    app.cancelAllLocalNotifications();
    app.setApplicationIconBadgeNumber(0);
    std::string alertText;
    if (userInfo.is_object() && userInfo.contains("aps") && userInfo["aps"].is_object()) {
        // Push payloads may carry the alert as text or as an object. Only text is taken:
        // {"aps":{"alert":"hi"}} gives "hi", and an object leaves alertText empty.
        const auto& alert = userInfo["aps"].value("alert", base::Value());
        if (alert.is_string()) alertText = alert.get<std::string>();
    }
    // The system by default shows no banner while the app is in front, so the text is put in an
    // alert there.
    if (app.applicationState() == ui::ApplicationState::Active) {
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle("Kovi", alertText, {}, std::string("确定"));
        alert->show();
    }
    if (completion) completion(ui::BackgroundFetchResult::NewData);
}
