#pragma once
// The application's root: five tabs, each a navigation stack whose first
// screen belongs to another part of the app, and the login gate in front of
// the four tabs that need a signed-in member. It is also, for the whole app,
// the messaging client's chat and call listener: the "私信" badge and the icon
// badge, the chat partners' member information in each conversation, the
// new-message sound or local notification, the sign-out when the account signs
// in elsewhere, and the call screen for calls out and in.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/media/SystemSound.hpp"
#include "platform/ui/TabBarController.hpp"
#include "services/im/ImListeners.hpp"

class QivRootViewController : public ui::TabBarController,
                              public ui::TabBarControllerDelegate,
                              public QivLoginViewControllerDelegate,
                              public im::ChatListener,
                              public im::CallListener {
public:
    static constexpr int kTabCount = 5;
    static constexpr int kPrivateMessageTab = 4;
    // The conversation extension key that holds the chat partner's member information.
    static constexpr const char* kMemberInfoKey = "member_info";

    // The storyboard's five navigation stacks, empty until the view loads.
    void init() override;
    void viewDidLoad() override;

    // The login gate: decided by the tab the member chose.
    bool tabBarController_shouldSelectViewController(ui::TabBarController& tabs,
                                                     const std::shared_ptr<ui::ViewController>& controller) override;
    void toLoginWith(const std::shared_ptr<ui::ViewController>& chosen);
    void loginSuccess() override;

    // Chat and call listener, added once however often this runs.
    void registerNotifications();
    void unregisterNotifications();

    // The "私信" badge and the icon badge from the unread one-to-one messages,
    // then one member fetch for every conversation still without member information.
    void setupUnreadMessageCount();
    void loadExtData(const std::vector<MemberModelPtr>& members,
                     const std::vector<std::shared_ptr<im::ImConversation>>& conversations);
    // Whether a group or chat room's messages may alert (not ignored).
    bool needShowNotification(const std::string& conversationId) const;
    void showNotificationWithMessage(const im::ImMessage& message);
    void playSoundAndVibration();
    void logoutHXAction();
    // Whether the microphone may be used; shows the permission alert when not.
    bool canRecord();
    void callOutWithChatter(const base::Notification& notification);
    void callControllerClose(const base::Notification& notification);

    // im::ChatListener
    void onConversationListUpdated(const std::vector<std::shared_ptr<im::ImConversation>>& conversations) override;
    void onUnreadMessagesCountChanged() override;
    void onMessageReceived(const im::ImMessagePtr& message) override;
    void onLoginFromOtherDevice() override;
    void onWillAutoReconnect() override;
    void onAutoReconnectFinished(const im::ImErrorOpt& error) override;
    // im::CallListener
    void onCallSessionStatusChanged(const std::shared_ptr<im::ImCallSession>& session, im::ImCallEndReason reason,
                                    const im::ImErrorOpt& error) override;

    // The remembered tab: the one the gate last let through or asked a login for.
    int selectIndex() const { return selectIndex_; }
    // The first screen of tab 4; the badge goes on its navigation stack's item.
    std::shared_ptr<ui::ViewController> vc5;
    // The chat user names being gathered for one member fetch; "" between fetches.
    std::string chatterStr;
    // When the new-message sound last played (the notification sound counts too),
    // on the main loop's clock; none until the first.
    std::optional<double> lastPlaySoundDate;

private:
    void makeFirstScreens();
    void giveTabBarItems();
    void setBadge(int unread);
    void loggedInElsewhere();

    int selectIndex_ = 0;
    std::vector<std::shared_ptr<ui::ViewController>> firstScreens_;
};
