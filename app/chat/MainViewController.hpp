#pragma once
// The chat tab controller: conversations, contacts and settings under three
// tabs, the root of a navigation stack onto which it pushes chat screens. It
// listens to the messaging client for the whole of chat: the unread badge of
// the conversations tab and of the icon, the pending-request badge of the
// contacts tab, the new-message sound (at most one every 3 s) or a local
// notification while the app is away, login, reconnection, buddy, group and
// room events, calls placed and answered, and the chat a tapped
// notification names.

#include <memory>
#include <string>
#include <vector>

#include "app/chat/ChatListViewController.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/media/SystemSound.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/TabBarController.hpp"
#include "services/im/ImListeners.hpp"

class ChatContactsTab;
namespace ui {
class TabBarItem;
}

class MainViewController : public ui::TabBarController,
                           public ui::TabBarControllerDelegate,
                           public im::ChatListener,
                           public im::CallListener {
public:
    // Tags of the tabs' items.
    static constexpr int kConversationsTab = 0;
    static constexpr int kContactsTab = 1;
    static constexpr int kSettingsTab = 2;
    static constexpr int kLoginFailedAlertTag = 99;
    static constexpr int kAccountRemovedAlertTag = 101;

    ~MainViewController() override;
    void viewDidLoad() override;

    void setupSubviews();
    void unSelectedTapTabBarItems(ui::TabBarItem& item);
    void selectedTapTabBarItems(ui::TabBarItem& item);
    void setupUnreadMessageCount();
    void setupUntreatedApplyCount();
    void networkChanged(im::ImConnectionState state);
    void registerNotifications();
    void unregisterNotifications();
    bool canRecord();
    void callOutWithChatter(const base::Notification& notification);
    void callControllerClose(const base::Notification& notification);
    bool needShowNotification(const std::string& chatter) const;
    void playSoundAndVibration();
    void showNotificationWithMessage(const im::ImMessage& message);
    // Forgets the conversations with these members (at least one).
    void _removeBuddies(const std::vector<std::string>& chatters);
    void jumpToChatList();
    void didReceiveLocalNotification(const ui::LocalNotification& notification);
    // 0, 1 and 2 as they are; anything else a one-to-one chat.
    static im::ImConversationType conversationTypeFromMessageType(int messageType);
    // When the new-message sound last played; unset counts as long ago.
    std::optional<base::Date> lastPlaySoundDate() const { return soundThrottle_.lastAllowedDate(); }
    void setLastPlaySoundDate(std::optional<base::Date> date) { soundThrottle_.setLastAllowedDate(date); }

    std::shared_ptr<ChatListViewController> chatListVC;
    std::shared_ptr<ui::ViewController> contactsVC;
    std::shared_ptr<ui::ViewController> settingsVC;
    std::shared_ptr<ui::BarButtonItem> addFriendItem;
    im::ImConnectionState connectionState = im::ImConnectionState::Connected;

    // ui::TabBarControllerDelegate
    void tabBarController_didSelectViewController(ui::TabBarController& tabs,
                                                  const std::shared_ptr<ui::ViewController>& controller) override;

    // im::ChatListener
    void onConversationListUpdated(const std::vector<im::ImConversationPtr>& conversations) override;
    void onUnreadMessagesCountChanged() override;
    void onOfflineMessagesFinished(const std::vector<im::ImMessagePtr>& messages) override;
    void onMessageReceived(const im::ImMessagePtr& message) override;
    void onCmdMessageReceived(const im::ImMessagePtr& message) override;
    void onLoginFinished(const std::optional<base::Value>& loginInfo, const im::ImErrorOpt& error) override;
    void onFriendRequestReceived(const std::string& username, const std::optional<std::string>& message) override;
    void onBuddyListChanged(const std::vector<im::ImBuddy>& list, const std::vector<std::string>& changed,
                            bool isAdd) override;
    void onBuddyRemovedMe(const std::vector<std::string>& usernames) override;
    void onBuddyAccepted(const std::string& username) override;
    void onMyAcceptanceSucceeded(const std::string& username) override;
    void onBuddyRefused(const std::string& username) override;
    void onGroupInvitationReceived(const std::string& groupId, const std::string& inviter,
                                   const std::string& message) override;
    void onJoinGroupApplicationReceived(const std::string& groupId, const std::string& groupName,
                                        const std::string& applicant, const std::string& reason,
                                        const im::ImErrorOpt& error) override;
    void onInvitationRefused(const std::string& groupId, const std::string& invitee,
                             const std::string& reason) override;
    void onApplicationAccepted(const im::ImGroup& group) override;
    void onChatroomInvitationReceived(const std::string& inviter, const std::string& roomId) override;
    void onRemovedFromServer() override;
    void onServersChanged() override;
    void onAppKeyChanged() override;
    void onWillAutoReconnect() override;
    void onAutoReconnectFinished(const im::ImErrorOpt& error) override;
    // im::CallListener
    void onCallSessionStatusChanged(const std::shared_ptr<im::ImCallSession>& session, im::ImCallEndReason reason,
                                    const im::ImErrorOpt& error) override;

private:
    std::shared_ptr<ui::TabBarItem> makeItem(const char* titleKey, int tag, const char* image,
                                             const char* selectedImage);
    void contactsTab(void (*action)(ChatContactsTab&));
    void alertTapped(int tag, int index, bool isCancel);
    void postLoggedOut();

    // When the new-message sound last played, shared with the notification sound.
    media::ReminderThrottle soundThrottle_;
};
