/*
 * Hosts the chat's three tabs and turns the messaging client's events into badges, sounds,
 * notifications, hints and changes of the navigation stack. Once the view loads it listens to the
 * chat and call managers and to three app notifications; the callbacks then refresh the list and
 * contacts tabs or tell the member. Logouts, forced or chosen, end in one posted login state
 * change. A tapped local notification is traced through the navigation stack to open its chat
 * without stacking two chats. The contacts and settings tabs come from hooks and may lack the
 * expected interfaces, so calls to them are checked casts.
 */
#include "app/chat/MainViewController.hpp"

#include <algorithm>

#include "app/chat/ChatViewController.hpp"
#include "app/chat/IMCDDeviceManager.hpp"
#include "app/chat/ShowMessageAlert.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ChatNotices.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Date.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/TimeZone.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "services/im/CallManager.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kSetupUntreatedApplyCount = "setupUntreatedApplyCount";
constexpr const char* kCallOutWithChatter = "callOutWithChatter";
constexpr const char* kCallControllerClose = "callControllerClose";
// The login screen posts this same string with true, so the two spellings must stay equal.
constexpr const char* kLoginStateChange = "loginStateChange";
using LogoffDone = base::Callback<void(const std::optional<base::Value>&, const im::ImErrorOpt&)>;
const gfx::Color kSelectedTitle = gfx::Color::fromRGB(0, 172, 255);

std::string text(std::string_view key) { return base::localizedOr(key, ""); }

// Inactive counts as not active, just like the background, so events then lead to a local
// notification.
bool isActive() { return ui::Application::sharedApplication().applicationState() == ui::ApplicationState::Active; }

// Searches the groups the client has loaded; an unknown id gives an empty text, which callers use
// as it is.
std::string groupSubject(const std::string& groupId) {
    for (const auto& group : im::ImClient::shared().groupManager().groupList()) {
        if (group.groupId == groupId) return group.groupSubject;
    }
    return {};
}

}  // namespace

// Removal goes by address, since a weak reference to this object can no longer be locked while it
// is being destroyed.
MainViewController::~MainViewController() {
    unregisterNotifications();
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void MainViewController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle(text("title.conversation"));
    // Listening starts before setupSubviews has made the tabs, so a callback may find chatListVC
    // or contactsVC null; the checks in the badge, network and list methods cover that.
    registerNotifications();
    auto& center = base::NotificationCenter::defaultCenter();
    auto owner = sharedSelf<MainViewController>();
    auto self = weakSelf<MainViewController>();
    center.addObserver(owner, kSetupUntreatedApplyCount,
                       base::bind(self, [](MainViewController& tabs, const base::Notification&) {
                           tabs.setupUntreatedApplyCount();
                       }));
    center.addObserver(owner, kCallOutWithChatter, base::bind(self, &MainViewController::callOutWithChatter));
    center.addObserver(owner, kCallControllerClose, base::bind(self, &MainViewController::callControllerClose));

    setupSubviews();
    setDelegate(weakSelf<ui::TabBarControllerDelegate>());
    setSelectedIndex(kConversationsTab);

    auto add = ui::Button::buttonWithType(ui::ButtonType::Custom);
    add->setFrame({0, 0, 44, 44});
    add->setImage(gfx::Image::named("add.png"), ui::ControlState::Normal);
    // Looks the contacts tab up at the time of the tap, and does nothing when that tab is not a
    // ChatContactsTab.
    add->addAction(base::bind(self, [](MainViewController& tabs) {
                       tabs.contactsTab([](ChatContactsTab& contacts) { contacts.addFriendAction(); });
                   }),
                   ui::ControlEvents::TouchUpInside);
    // Kept as a member because the button is put into the navigation bar and taken out again as
    // tabs change.
    addFriendItem = std::make_shared<ui::BarButtonItem>();
    addFriendItem->initWithCustomView(add);

    // The badges are set on tab bar items, which setupSubviews has to create first.
    setupUnreadMessageCount();
    setupUntreatedApplyCount();
}

std::shared_ptr<ui::TabBarItem> MainViewController::makeItem(const char* titleKey, int tag, const char* image,
                                                             const char* selectedImage) {
    auto item = std::make_shared<ui::TabBarItem>();
    item->initWithTitle(text(titleKey), gfx::Image::named(image), gfx::Image::named(selectedImage));
    // The tag tells tabBarController_didSelectViewController which tab was chosen, so it has to be
    // one of the tab constants.
    item->setTag(tag);
    unSelectedTapTabBarItems(*item);
    selectedTapTabBarItems(*item);
    return item;
}

void MainViewController::setupSubviews() {
    const auto barImage = [](const char* name) {
        auto image = gfx::Image::named(name);
        // A missing image is passed on as null instead of being dereferenced.
        return image ? image->stretchable(25, 25) : nullptr;
    };
    tabBar()->setBackgroundImage(barImage("tabbarBackground"));
    tabBar()->setSelectionIndicatorImage(barImage("tabbarSelectBg"));

    chatListVC = std::make_shared<ChatListViewController>();
    chatListVC->init();
    // Hands over a connection state that may have arrived before the list existed; networkChanged
    // keeps it in connectionState for this.
    chatListVC->networkChanged(connectionState);
    chatListVC->setTabBarItem(makeItem("title.conversation", kConversationsTab, "tabbar_chats", "tabbar_chatsHL"));

    const auto& hooks = ChatHooks::shared();
    contactsVC = hooks.contacts();
    // Without a controller from the hook an empty one fills the tab, so the positions of the tabs
    // do not shift. It fails the cast in contactsTab, which then skips the action.
    if (!contactsVC) {
        contactsVC = std::make_shared<ui::ViewController>();
        contactsVC->init();
    }
    contactsVC->setTabBarItem(makeItem("title.addressbook", kContactsTab, "tabbar_contacts", "tabbar_contactsHL"));

    settingsVC = hooks.settings();
    if (!settingsVC) {
        settingsVC = std::make_shared<ui::ViewController>();
        settingsVC->init();
    }
    settingsVC->view()->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    settingsVC->setTabBarItem(makeItem("title.setting", kSettingsTab, "tabbar_setting", "tabbar_settingHL"));

    // The positions must agree with the tab constants: viewDidLoad selects kConversationsTab by
    // index, while the tags carry the same constants.
    setViewControllers({chatListVC, contactsVC, settingsVC});
}

void MainViewController::unSelectedTapTabBarItems(ui::TabBarItem& item) {
    item.setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    item.setTitleFont(gfx::Font::system(14), ui::ControlState::Normal);
}

void MainViewController::selectedTapTabBarItems(ui::TabBarItem& item) {
    item.setTitleColor(kSelectedTitle, ui::ControlState::Selected);
    item.setTitleFont(gfx::Font::system(14), ui::ControlState::Selected);
}

// Sets this controller's own title and right button, as the tabs share its navigation item. The
// add button belongs to the contacts tab, so the other two clear it.
void MainViewController::tabBarController_didSelectViewController(ui::TabBarController&,
                                                                   const std::shared_ptr<ui::ViewController>& controller) {
    if (!controller || !controller->tabBarItem()) return;
    switch (controller->tabBarItem()->tag()) {
        case kConversationsTab:
            setTitle(text("title.conversation"));
            navigationItem()->setRightBarButtonItem(nullptr);
            break;
        case kContactsTab:
            setTitle(text("title.addressbook"));
            navigationItem()->setRightBarButtonItem(addFriendItem);
            break;
        case kSettingsTab:
            setTitle(text("title.setting"));
            navigationItem()->setRightBarButtonItem(nullptr);
            // Refreshed on each choice of the tab, so changes made elsewhere show up; a settings
            // controller of another type is left alone.
            if (auto settings = std::dynamic_pointer_cast<ChatSettingsTab>(settingsVC)) settings->refreshConfig();
            break;
        default: break;
    }
}

// Takes a plain function pointer, so callers can pass lambdas without captures and nothing else
// that carries state.
void MainViewController::contactsTab(void (*action)(ChatContactsTab&)) {
    if (auto contacts = std::dynamic_pointer_cast<ChatContactsTab>(contactsVC)) action(*contacts);
}

// --- Badges

void MainViewController::setupUnreadMessageCount() {
    // Counts afresh on every call instead of adding up changes, so a missed event cannot leave the
    // total wrong for good. Conversations with 3 and 2 unread give "5" on the tab and 5 on the app
    // icon; a total of 0 removes the tab's badge and sets the icon's to 0.
    int unread = 0;
    for (const auto& conversation : im::ImClient::shared().chatManager().conversations()) {
        unread += conversation->unreadMessagesCount();
    }
    if (chatListVC) {
        chatListVC->tabBarItem()->setBadgeValue(unread > 0 ? std::optional(base::format("%i", unread))
                                                           : std::nullopt);
    }
    ui::Application::sharedApplication().setApplicationIconBadgeNumber(unread);
}

void MainViewController::setupUntreatedApplyCount() {
    // The hook may be unset, which counts as no pending requests and removes the badge.
    const auto& count = ChatHooks::shared().pendingRequestCount;
    const int pending = count ? count() : 0;
    if (contactsVC) {
        contactsVC->tabBarItem()->setBadgeValue(pending > 0 ? std::optional(base::format("%i", pending))
                                                            : std::nullopt);
    }
}

void MainViewController::networkChanged(im::ImConnectionState state) {
    // Stored before the null check, so a state that comes too early still reaches the list when
    // setupSubviews creates it.
    connectionState = state;
    if (chatListVC) chatListVC->networkChanged(state);
}

void MainViewController::registerNotifications() {
    // Removing first keeps a repeated call from registering this object twice and handling each
    // event two times.
    unregisterNotifications();
    im::ImClient::shared().chatManager().addListener(weakSelf<im::ChatListener>());
    im::ImClient::shared().callManager().addListener(weakSelf<im::CallListener>());
}

void MainViewController::unregisterNotifications() {
    im::ImClient::shared().chatManager().removeListener(this);
    im::ImClient::shared().callManager().removeListener(this);
}

// --- New messages

bool MainViewController::needShowNotification(const std::string& chatter) const {
    return ChatNotices::needShowNotification(chatter);
}

void MainViewController::playSoundAndVibration() {
    // The same throttle serves showNotificationWithMessage, so a sound allowed in one place counts
    // against the other. A refusal drops the vibration along with the sound.
    if (!soundThrottle_.allow()) return;
    auto& device = IMCDDeviceManager::sharedInstance();
    device.playNewMessageSound();
    device.playVibration();
}

void MainViewController::showNotificationWithMessage(const im::ImMessage& message) {
    // The notification is scheduled in either case; the throttle's answer is just passed along as
    // an argument.
    ui::Application::sharedApplication().scheduleLocalNotification(
        ChatNotices::messageNotification(message, "message.video", soundThrottle_.allow()));
}

// The list that comes with the event is ignored: the badge is counted from the chat manager and
// the list tab reloads itself.
void MainViewController::onConversationListUpdated(const std::vector<im::ImConversationPtr>&) {
    setupUnreadMessageCount();
    if (chatListVC) chatListVC->refreshDataSource();
}

void MainViewController::onUnreadMessagesCountChanged() { setupUnreadMessageCount(); }

void MainViewController::onOfflineMessagesFinished(const std::vector<im::ImMessagePtr>&) { setupUnreadMessageCount(); }

void MainViewController::onMessageReceived(const im::ImMessagePtr& message) {
    if (!message) return;
    // One-to-one messages pass straight through; for group and room messages ChatNotices decides
    // by the conversation's id whether the member is told.
    if (message->messageType != im::ImMessageType::Chat && !needShowNotification(message->conversationChatter)) return;
    // One or the other: an active app plays the sound itself, otherwise a local notification is
    // scheduled.
    if (isActive()) {
        playSoundAndVibration();
    } else {
        showNotificationWithMessage(*message);
    }
}

void MainViewController::onCmdMessageReceived(const im::ImMessagePtr&) { showHint(*this, text("receiveCmd")); }

// --- Login and the connection

void MainViewController::onLoginFinished(const std::optional<base::Value>&, const im::ImErrorOpt& error) {
    // A successful login needs nothing here. After an error the member chooses between waiting,
    // which is the cancel button, and logging out.
    if (!error) return;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(text("prompt"), text("reconnection.retry"), {}, text("reconnection.wait"), {text("logout")});
    alert->setTag(kLoginFailedAlertTag);
    alert->setHandler(base::bind(weakSelf<MainViewController>(), [](MainViewController& tabs, int index, ui::AlertView& a) {
        // The tag and the cancel test travel with the tap, so alertTapped can serve both alerts.
        tabs.alertTapped(a.tag(), index, index == a.cancelButtonIndex());
    }));
    alert->show();
    if (chatListVC) chatListVC->isConnect(false);
}

void MainViewController::onRemovedFromServer() {
    // The alert waits for the logoff to answer and appears even when that answer is an error,
    // because the account is gone in either case.
    im::ImClient::shared().chatManager().logoff(
        false, LogoffDone(base::bind(weakSelf<MainViewController>(),
                          [](MainViewController& tabs, const std::optional<base::Value>&, const im::ImErrorOpt&) {
                              auto alert = std::make_shared<ui::AlertView>();
                              alert->initWithTitle(text("prompt"), text("loginUserRemoveFromServer"), {}, text("ok"));
                              alert->setTag(kAccountRemovedAlertTag);
                              alert->setHandler(base::bind(tabs.weakSelf<MainViewController>(),
                                                           [](MainViewController& t, int index, ui::AlertView& a) {
                                                               // This alert has a single button, so the tap is
                                                               // passed on as not cancelled and the tag alone
                                                               // decides.
                                                               t.alertTapped(a.tag(), index, false);
                                                           }));
                              alert->show();
                          })));
}

// Confirming a removed account posts the logout at once, as its logoff has already been answered.
// After a failed login, waiting changes nothing and the other button starts a logoff first.
void MainViewController::alertTapped(int tag, int, bool isCancel) {
    if (tag == kAccountRemovedAlertTag) {
        postLoggedOut();
    } else if (tag == kLoginFailedAlertTag && !isCancel) {
        im::ImClient::shared().chatManager().logoff(
            true, LogoffDone(base::bind(weakSelf<MainViewController>(),
                             [](MainViewController& tabs, const std::optional<base::Value>&, const im::ImErrorOpt&) {
                                 // Pending requests are cleared before the logout is posted, so
                                 // observers do not find those of the old account. The error of
                                 // the logoff is ignored and the logout goes ahead.
                                 if (const auto& clear = ChatHooks::shared().clearRequests) clear();
                                 tabs.postLoggedOut();
                             })));
    }
}

void MainViewController::postLoggedOut() {
    base::NotificationCenter::defaultCenter().post(base::Notification::withValue(kLoginStateChange, false));
}

// Goes straight to the logged-out state without calling logoff.
void MainViewController::onServersChanged() { postLoggedOut(); }

void MainViewController::onAppKeyChanged() { postLoggedOut(); }

void MainViewController::onWillAutoReconnect() {
    // Takes down the HUD that may still be showing before the hint goes up;
    // onAutoReconnectFinished does the same.
    hideHud(*this);
    showHint(*this, text("reconnection.ongoing"));
}

void MainViewController::onAutoReconnectFinished(const im::ImErrorOpt& error) {
    hideHud(*this);
    showHint(*this, text(error ? "reconnection.fail" : "reconnection.success"));
}

// --- Buddies, groups and rooms

void MainViewController::onFriendRequestReceived(const std::string& username, const std::optional<std::string>&) {
    // Played in both app states, unlike the sound for a message; the notification below is added
    // when the app is not active.
    playSoundAndVibration();
    if (!isActive()) {
        ui::LocalNotification notification;
        // Due now, so it is presented without delay.
        notification.fireDate = base::Date::now().timeIntervalSince1970();
        notification.alertBody = base::format(text("friend.somebodyAddWithName"), username);
        notification.alertAction = text("open");
        notification.timeZone = base::TimeZone::current();
        ui::Application::sharedApplication().scheduleLocalNotification(notification);
    }
    contactsTab([](ChatContactsTab& contacts) { contacts.reloadApplyView(); });
}

void MainViewController::onBuddyListChanged(const std::vector<im::ImBuddy>&, const std::vector<std::string>& changed,
                                            bool isAdd) {
    // A new buddy takes nothing away: chats with members who are no buddies
    // (marketplace chats) keep their history. Only buddies removed take their
    // conversations with them.
    if (!isAdd) {
        std::vector<std::string> removed;
        // Empty names are dropped: {"", "bob"} becomes {"bob"}. If nothing remains the method ends
        // here, without reloading the contacts.
        for (const auto& name : changed) {
            if (!name.empty()) removed.push_back(name);
        }
        if (removed.empty()) return;
        _removeBuddies(removed);
    }
    contactsTab([](ChatContactsTab& contacts) { contacts.reloadDataSource(); });
}

void MainViewController::onBuddyRemovedMe(const std::vector<std::string>& usernames) {
    std::vector<std::string> names;
    for (const auto& name : usernames) {
        if (!name.empty()) names.push_back(name);
    }
    // The contacts are reloaded even when no usable name is left; just the removal is skipped.
    if (!names.empty()) _removeBuddies(names);
    contactsTab([](ChatContactsTab& contacts) { contacts.reloadDataSource(); });
}

void MainViewController::_removeBuddies(const std::vector<std::string>& chatters) {
    // The hint at the end reads chatters.front(), which an empty list does not have.
    if (chatters.empty()) return;
    im::ImClient::shared().chatManager().removeConversationsByChatters(chatters, true, true);
    if (chatListVC) chatListVC->refreshDataSource();
    if (auto nav = navigationController()) {
        // Works on a copy and sets it back whole, so a chat can be taken out from beneath other
        // screens: with the main screen, bob's chat and a photo on the stack, removing bob leaves
        // the main screen and the photo.
        auto stack = nav->viewControllers();
        for (auto it = stack.begin(); it != stack.end(); ++it) {
            auto chat = std::dynamic_pointer_cast<ChatViewController>(*it);
            if (!chat || std::find(chatters.begin(), chatters.end(), chat->chatter()) == chatters.end()) continue;
            stack.erase(it);
            nav->setViewControllers(stack, true);
            // Ends the walk after the first match from the bottom, which is also required because
            // erase has made the iterator invalid.
            break;
        }
    }
    // Names just the first of several buddies: for {"ann", "bob"} the hint shows "ann".
    showHint(*this, base::format("%@ %@", text("delete"), chatters.front()));
}

void MainViewController::onBuddyAccepted(const std::string&) {
    contactsTab([](ChatContactsTab& contacts) { contacts.reloadDataSource(); });
}

void MainViewController::onMyAcceptanceSucceeded(const std::string&) {
    contactsTab([](ChatContactsTab& contacts) { contacts.reloadDataSource(); });
}

void MainViewController::onBuddyRefused(const std::string& username) {
    ShowMessageAlert(base::format(text("friend.beRefusedToAdd"), username));
}

void MainViewController::onGroupInvitationReceived(const std::string&, const std::string&, const std::string&) {
    playSoundAndVibration();
    contactsTab([](ChatContactsTab& contacts) { contacts.reloadGroupView(); });
}

void MainViewController::onJoinGroupApplicationReceived(const std::string&, const std::string&, const std::string&,
                                                        const std::string&, const im::ImErrorOpt& error) {
    // An application that arrives with an error is dropped without sound or reload.
    if (error) return;
    playSoundAndVibration();
    contactsTab([](ChatContactsTab& contacts) { contacts.reloadGroupView(); });
}

void MainViewController::onInvitationRefused(const std::string&, const std::string& invitee, const std::string&) {
    ShowMessageAlert(base::format(text("friend.beRefusedToAdd"), invitee));
}

void MainViewController::onApplicationAccepted(const im::ImGroup& group) {
    // The event's group may carry an id without a subject; the loaded group list is then asked for
    // it.
    const std::string name = group.groupSubject.empty() ? groupSubject(group.groupId) : group.groupSubject;
    showHint(*this, base::format(text("group.agreedAndJoined"), name));
}

void MainViewController::onChatroomInvitationReceived(const std::string& inviter, const std::string& roomId) {
    showHint(*this, base::format(text("chatroom.somebodyInvite"), inviter, roomId));
}

// --- Calls

bool MainViewController::canRecord() { return ChatNotices::canRecord(); }

void MainViewController::callOutWithChatter(const base::Notification& notification) {
    ChatNotices::callOut(*this, notification.objectValue(), this);
}

void MainViewController::callControllerClose(const base::Notification&) {
    // Adds the listener when a call screen closes, so call events reach this object from then on,
    // whatever happened to its registration during the call.
    im::ImClient::shared().callManager().addListener(weakSelf<im::CallListener>());
}

void MainViewController::onCallSessionStatusChanged(const std::shared_ptr<im::ImCallSession>& session,
                                                    im::ImCallEndReason, const im::ImErrorOpt&) {
    // False means the session led to no incoming call screen to deal with, so the chat is left as
    // it is. When a call was answered for, a chat on top is marked invisible.
    if (!ChatNotices::answerIncomingCall(*this, session, this)) return;
    auto nav = navigationController();
    if (auto chat = std::dynamic_pointer_cast<ChatViewController>(nav ? nav->topViewController() : nullptr)) {
        chat->setIsInvisible(true);
    }
}

// --- Notifications tapped

im::ImConversationType MainViewController::conversationTypeFromMessageType(int messageType) {
    // The number comes from a notification's user info: 1 opens a group, 2 a room, and 0 or an
    // unknown value a one-to-one chat.
    switch (messageType) {
        case 1: return im::ImConversationType::GroupChat;
        case 2: return im::ImConversationType::ChatRoom;
        default: return im::ImConversationType::Chat;
    }
}

// A chat on top stays open and just loses its image picker. Otherwise the screens above this
// controller are popped and the conversation list is selected.
void MainViewController::jumpToChatList() {
    auto nav = navigationController();
    if (auto chat = std::dynamic_pointer_cast<ChatViewController>(nav ? nav->topViewController() : nullptr)) {
        chat->hideImagePicker();
        return;
    }
    if (!chatListVC) return;
    if (nav) nav->popToViewController(sharedSelf<MainViewController>(), false);
    setSelectedViewController(chatListVC);
}

// Without user info the tap leads to the conversation list; with it, the named chat is opened or
// brought back to the top. Details without a navigation controller, or without a text for the
// chat's id, lead nowhere.
void MainViewController::didReceiveLocalNotification(const ui::LocalNotification& notification) {
    auto nav = navigationController();
    const auto& info = notification.userInfo;
    if (!info.is_object() || info.empty()) {
        if (!chatListVC) return;
        if (nav) nav->popToViewController(sharedSelf<MainViewController>(), false);
        setSelectedViewController(chatListVC);
        return;
    }
    if (!nav) return;
    const auto chatterValue = info.value("ConversationChatter", base::Value());
    const auto typeValue = info.value("MessageType", base::Value());
    if (!chatterValue.is_string()) return;
    const std::string chatter = chatterValue.get<std::string>();
    // A missing or non-integer type counts as 0, a one-to-one chat.
    const int messageType = typeValue.is_number_integer() ? typeValue.get<int>() : 0;
    // Closes the picker before the screens beneath it are popped.
    if (auto top = std::dynamic_pointer_cast<ChatViewController>(nav->topViewController())) top->hideImagePicker();

    auto openChat = [&] {
        auto chat = std::make_shared<ChatViewController>();
        chat->initWithChatter(chatter, conversationTypeFromMessageType(messageType));
        // A group's chat is titled with its subject, other kinds with the id itself.
        chat->setTitle(messageType == 1 ? groupSubject(chatter) : chatter);
        nav->pushViewController(chat, false);
    };
    // From the top down: the chat already open stays; another chat gives way
    // to the new one; screens over this controller go.
    const auto self = sharedSelf<MainViewController>();
    // The loop reads a copy, so popping does not disturb its iterators; as each step that goes on
    // pops one screen, *it stays the real top. With the main screen, ann's chat and a photo open,
    // a tap for bob pops the photo and ann's chat and pushes bob's; a tap for ann pops just the
    // photo.
    auto stack = nav->viewControllers();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (auto chat = std::dynamic_pointer_cast<ChatViewController>(*it)) {
            if (chat->chatter() == chatter) return;
            nav->popViewControllerAnimated(false);
            openChat();
            return;
        }
        // No chat lies above this controller, so the new one goes directly on top of it.
        if (*it == self) {
            openChat();
            return;
        }
        nav->popViewControllerAnimated(false);
    }
}
