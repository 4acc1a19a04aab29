// The application delegate's chat part: the messaging client's start-up, the
// life-cycle notices it is handed, and its friend and group events.

#include "app/foundation/QivConfig.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/ChatTexts.hpp"
#include "app/shell/ShellHooks.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/Log.hpp"
#include "platform/ui/AlertView.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

// These numbers leave this code inside the request records as applyStyle, so a change must be
// matched wherever the records are read. Records with 2 also carry groupId and groupname; those
// with 0 do not.
constexpr int kFriendApplyStyle = 0;
constexpr int kGroupApplyStyle = 2;

// An absent title is passed on as empty text, which is how plainAlert shows a message without a
// heading.
void alert(const std::optional<std::string>& title, const std::string& message, const std::string& button) {
    auto view = std::make_shared<ui::AlertView>();
    view->initWithTitle(title.value_or(""), message, {}, button);
    view->show();
}

// An alert with no title, the text as its message and the literal "OK".
void plainAlert(const std::string& message) { alert(std::nullopt, message, "OK"); }

// Friend requests and group applications both end here, in the ShellHooks instance that
// loginStateChange tells to load the locally stored requests.
void addRequest(base::Value request) {
    ShellHooks::shared().addNewApply(std::move(request));
}

}  // namespace

// The order matters: the client gets its app key or private server first, then its listener, then
// the launch itself, and only after that is it asked whether a session exists.
void AppDelegate::chatServiceApplication_didFinishLaunchingWithOptions(ui::Application&, const base::Value& options) {
    connectionState = 0;
    registerRemoteNotification();
    auto& client = im::ImClient::shared();
    // isSpecifyServer does more than answer: when it returns true it has already registered the
    // private server, so just one of the two registrations takes place.
    if (!isSpecifyServer()) {
        const auto& config = QivConfig::shared();
        client.registerApp(config.value("im_app_key"), config.value("im_apns_cert_name"), {{"consoleLog", true}});
    }
    client.chatManager().setIsAutoFetchBuddyList(true);
    // Added before the client hears of the launch, so events raised while it starts can already
    // reach this delegate.
    registerChatListener();
    client.applicationDidFinishLaunching(options);
    // A kept member without a chat session to resume (the chat refused them
    // when they registered) signs in to the chat now.
    if (DataStore::isLogin() && !client.chatManager().isLoggedIn()) {
        // A failed sign-in is only logged; the launch goes on and the member stays logged in to
        // the app itself.
        MemberModel::HX_loginAgain({}, [](const base::Error& failure) {
            base::logWarning("chat: signing in at launch failed: " + failure.message());
        });
    }
    setupNotifiers();
}

// The system answers the settings request through application_didRegisterUserNotificationSettings,
// which registers for remote notifications once more. Repeated registration is allowed on iOS.
void AppDelegate::registerRemoteNotification() {
    auto& app = ui::Application::sharedApplication();
    app.setApplicationIconBadgeNumber(0);
    app.registerUserNotificationSettings(kBadgeSoundAlert);
    app.registerForRemoteNotifications();
}

void AppDelegate::registerChatListener() {
    // Removing first makes this repeatable: after two calls the delegate is still listed once and
    // does not get each event twice.
    unregisterChatListener();
    im::ImClient::shared().chatManager().addListener(weakSelf<im::ChatListener>());
}

void AppDelegate::unregisterChatListener() { im::ImClient::shared().chatManager().removeListener(this); }

// Each row pairs a notice name with the member function that handles it, and the loop registers
// them alike. A new notice needs a row and a handler of the same signature. Nothing is removed
// first, unlike in registerChatListener, so this counts on running once, at the chat start.
void AppDelegate::setupNotifiers() {
    using Handler = void (AppDelegate::*)(const base::Notification&);
    static const std::pair<const char*, Handler> kNotices[] = {
        {ui::Application::kDidEnterBackgroundNotification, &AppDelegate::appDidEnterBackgroundNotif},
        {ui::Application::kWillEnterForegroundNotification, &AppDelegate::appWillEnterForeground},
        {ui::Application::kDidFinishLaunchingNotification, &AppDelegate::appDidFinishLaunching},
        {ui::Application::kDidBecomeActiveNotification, &AppDelegate::appDidBecomeActiveNotif},
        {ui::Application::kWillResignActiveNotification, &AppDelegate::appWillResignActiveNotif},
        {ui::Application::kDidReceiveMemoryWarningNotification, &AppDelegate::appDidReceiveMemoryWarning},
        {ui::Application::kWillTerminateNotification, &AppDelegate::appWillTerminateNotif},
        {"UIApplicationProtectedDataWillBecomeUnavailable",
         &AppDelegate::appProtectedDataWillBecomeUnavailableNotif},
        {"UIApplicationProtectedDataDidBecomeAvailable",
         &AppDelegate::appProtectedDataDidBecomeAvailableNotif},
    };
    auto& center = base::NotificationCenter::defaultCenter();
    auto self = sharedSelf<AppDelegate>();
    for (const auto& [name, handler] : kNotices) {
        // The handler is bound through a weak pointer, so the stored callback itself does not keep
        // the delegate alive.
        center.addObserver(self, name, base::bind(weakSelf<AppDelegate>(), handler));
    }
}

void AppDelegate::appDidEnterBackgroundNotif(const base::Notification&) {
    im::ImClient::shared().applicationDidEnterBackground();
}

void AppDelegate::appWillEnterForeground(const base::Notification&) {
    im::ImClient::shared().applicationWillEnterForeground();
}

// Here the notification's content matters, unlike in the other handlers: its user info goes in as
// the launch options, the same argument the chat start fills with `options`.
void AppDelegate::appDidFinishLaunching(const base::Notification& notification) {
    im::ImClient::shared().applicationDidFinishLaunching(notification.userInfo());
}

void AppDelegate::appDidBecomeActiveNotif(const base::Notification&) {
    im::ImClient::shared().applicationDidBecomeActive();
}

void AppDelegate::appWillResignActiveNotif(const base::Notification&) {
    im::ImClient::shared().applicationWillResignActive();
}

void AppDelegate::appDidReceiveMemoryWarning(const base::Notification&) {
    im::ImClient::shared().applicationDidReceiveMemoryWarning();
}

void AppDelegate::appWillTerminateNotif(const base::Notification&) {
    im::ImClient::shared().applicationWillTerminate();
}

void AppDelegate::appProtectedDataWillBecomeUnavailableNotif(const base::Notification&) {
    im::ImClient::shared().applicationProtectedDataWillBecomeUnavailable();
}

void AppDelegate::appProtectedDataDidBecomeAvailableNotif(const base::Notification&) {
    im::ImClient::shared().applicationProtectedDataDidBecomeAvailable();
}

// The failure goes to the chat client as well as to the user, since the client relies on the push
// token for its own notices.
void AppDelegate::application_didFailToRegisterForRemoteNotificationsWithError(ui::Application&,
                                                                               const base::Error& error) {
    im::ImClient::shared().applicationDidFailToRegisterForRemoteNotifications(error.message());
    alert(chatText("apns.failToRegisterApns"), error.message(), chatText("ok"));
}

void AppDelegate::onFriendRequestReceived(const std::string& username, const std::optional<std::string>& message) {
    if (username.empty()) return;
    // Only an absent message gets the default sentence built from the username; one that is
    // present but empty is kept as it is.
    std::string applyMessage = message ? *message : base::format(chatText("friend.somebodyAddWithName"), username);
    addRequest({{"title", username},
                {"username", username},
                {"applyMessage", applyMessage},
                {"applyStyle", kFriendApplyStyle}});
}

void AppDelegate::onJoinGroupApplicationReceived(const std::string& groupId, const std::string& groupName,
                                                 const std::string& applicant, const std::string& reason,
                                                 const im::ImErrorOpt& error) {
    // Without a group id or an applicant the request could not be answered, so it is dropped. An
    // empty group name is let through.
    if (groupId.empty() || applicant.empty()) return;
    // Without a reason the text takes two values, the applicant and the group; with one,
    // "group.applyJoinWithName" takes the reason as a third. The result serves both the error
    // alert and the stored request.
    std::string message = reason.empty() ? base::format(chatText("group.applyJoin"), applicant, groupName)
                                         : base::format(chatText("group.applyJoinWithName"), applicant, groupName, reason);
    // An error ends in an alert alone, so no pending request is left behind for it.
    if (error) {
        alert(chatText("error"), base::format(chatText("group.sendApplyFail"), message, error->description), chatText("ok"));
        return;
    }
    // The group name fills both title and groupname, while username holds the applicant, not the
    // group.
    addRequest({{"title", groupName},
                {"username", applicant},
                {"groupId", groupId},
                {"groupname", groupName},
                {"applyMessage", message},
                {"applyStyle", kGroupApplyStyle}});
}

void AppDelegate::onApplicationRefused(const std::string&, const std::string& groupName, const std::string& reason,
                                       const im::ImErrorOpt&) {
    // A given reason replaces the standard sentence entirely, so the group name is then not shown.
    std::string message = reason.empty() ? base::format(chatText("group.beRefusedToJoin"), groupName) : reason;
    alert(chatText("prompt"), message, chatText("ok"));
}

void AppDelegate::onLeftGroup(const im::ImGroup& group, im::ImGroupLeaveReason reason, const im::ImErrorOpt&) {
    std::string subject = group.groupSubject;
    if (subject.empty()) {
        // The event may come without a subject, so the name is looked up by id in the client's own
        // group list. If the group is not there either, the subject stays empty.
        for (const auto& mine : im::ImClient::shared().groupManager().groupList()) {
            if (mine.groupId == group.groupId) {
                subject = mine.groupSubject;
                break;
            }
        }
    }
    // Being removed by others is the one reason that is announced; the rest end here silently.
    if (reason != im::ImGroupLeaveReason::BeRemoved) return;
    std::string message = base::format(chatText("group.beKicked"), subject);
    // chatText gives empty text for a missing key, and this check then prevents a blank alert.
    if (!message.empty()) plainAlert(message);
}

void AppDelegate::onJoinedGroupByInvitation(const im::ImGroup& group, const im::ImErrorOpt& error) {
    if (error) return;
    // A group without a subject is named by its id: id "1042" with an empty subject shows "1042".
    std::string name = group.groupSubject.empty() ? group.groupId : group.groupSubject;
    alert(chatText("prompt"), base::format(chatText("group.agreedAndJoined"), name), chatText("ok"));
}

void AppDelegate::onBindDeviceTokenFinished(const im::ImErrorOpt& error) {
    if (error) plainAlert(chatText("apns.failToBindDeviceToken"));
}

// The state is kept as a plain number, and the chat start sets it back to 0.
void AppDelegate::onConnectionStateChanged(im::ImConnectionState state) {
    connectionState = static_cast<unsigned>(state);
}
