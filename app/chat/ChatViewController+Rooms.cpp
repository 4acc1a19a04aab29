// The chat screen's group and chat-room side: joining and leaving the room
// shown (and remembering the rooms joined per chat user), the room's and
// the group's events, the members button, clearing on the group detail's
// word, and the calls placed from the screen.

#include "app/chat/ChatViewController.hpp"

#include "app/chat/MessageReadManager.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ChatNotices.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/ui/NavigationController.hpp"
#include "services/im/CallManager.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ChatroomManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kRemoveAllMessages = "RemoveAllMessages";
constexpr const char* kExitGroup = "ExitGroup";
constexpr const char* kInsertCallMessage = "insertCallMessage";
constexpr const char* kCallOutWithChatter = "callOutWithChatter";
constexpr const char* kCallControllerClose = "callControllerClose";
constexpr int kVoiceCall = 0;
constexpr int kVideoCall = 1;

std::string roomText(const char* key) { return base::localizedOr(key, ""); }

bool joinedAnyway(const im::ImErrorOpt& error) {
    return !error || error->code == im::ImErrorCode::AlreadyInChatroom;
}

// Leaves the room and, once left, drops its conversation with its messages:
// a room is only followed while its screen is open.
void leaveRoom(const std::string& roomId) {
    im::ImClient::shared().chatroomManager().leaveChatroom(
        roomId, [roomId](const std::optional<im::ImChatroom>&, const im::ImErrorOpt&) {
            im::ImClient::shared().chatManager().removeConversationByChatter(roomId, true, true);
        });
}

}  // namespace

void ChatViewController::observeRoomsAndCalls() {
    auto& center = base::NotificationCenter::defaultCenter();
    auto owner = sharedSelf<ChatViewController>();
    auto self = weakSelf<ChatViewController>();
    center.addObserver(owner, kRemoveAllMessages,
                       base::bind(self, [](ChatViewController& screen, const base::Notification& notification) {
                           screen.removeAllMessages(notification);
                       }));
    center.addObserver(owner, kExitGroup,
                       base::bind(self, [](ChatViewController& screen, const base::Notification& notification) {
                           // Only the chat of the group or room it names: a one-to-one chat stays open.
                           if (screen.isChatGroup() && ChatNotices::exitsGroup(notification, screen.chatter())) {
                               screen.exitGroup();
                           }
                       }));
    center.addObserver(owner, kInsertCallMessage, base::bind(self, &ChatViewController::insertCallMessage));
    for (const char* name : {kCallOutWithChatter, kCallControllerClose}) {
        center.addObserver(owner, name, base::bind(self, &ChatViewController::handleCallNotification));
    }
    auto& calls = im::ImClient::shared().callManager();
    calls.removeListener(this);
    calls.addListener(weakSelf<im::CallListener>());
    if (conversationType_ == im::ImConversationType::ChatRoom) joinChatroom(chatter_);
}

void ChatViewController::leaveRoomsAndCalls() {
    im::ImClient::shared().callManager().removeListener(this);
    // Only a screen that asked to join leaves; a member removed from the room is out already.
    if (conversationType_ == im::ImConversationType::ChatRoom && isViewLoaded() && !isKicked_) leaveRoom(chatter_);
}

// --- Rooms

void ChatViewController::joinChatroom(const std::string& roomId) {
    showHudInView(*this, view(), roomText("chatroom.joining"));
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    im::ImClient::shared().chatroomManager().joinChatroom(
        roomId, [weak, roomId](const std::optional<im::ImChatroom>& room, const im::ImErrorOpt& error) {
            auto screen = weak.lock();
            if (!screen) {
                // The screen went while the join ran: no room stays joined without it.
                if (joinedAnyway(error)) leaveRoom(roomId);
                return;
            }
            hideHud(*screen);
            if (joinedAnyway(error)) {
                screen->saveChatroom(room ? *room : im::ImChatroom::chatroomWithId(roomId));
            } else {
                showHint(*screen, base::format(roomText("chatroom.joinFailed"), roomId));
            }
        });
}

void ChatViewController::saveChatroom(const im::ImChatroom& room) {
    auto& defaults = base::UserDefaults::standard();
    const std::string key = ChatNotices::joinedChatroomsKey();
    auto rooms = defaults.dictionaryForKey(key).value_or(base::Value::object());
    if (!rooms.is_object()) rooms = base::Value::object();
    // The first subject seen stays: the room lists keep their own names for it.
    if (rooms.contains(room.chatroomId)) return;
    rooms[room.chatroomId] = room.chatroomSubject;
    defaults.setObject(rooms, key);
    defaults.synchronize();
}

// Whichever room it is: the hint names the room.
void ChatViewController::onChatroomOccupantJoined(const im::ImChatroom& room, const std::string& username) {
    showHint(*this, base::format(roomText("chatroom.join"), username, room.chatroomId),
             50 - (chatToolBar ? chatToolBar->frame().height() : 0));
}

void ChatViewController::onChatroomOccupantLeft(const im::ImChatroom& room, const std::string& username) {
    showHint(*this, base::format(roomText("chatroom.leave"), username, room.chatroomId),
             50 - (chatToolBar ? chatToolBar->frame().height() : 0));
}

void ChatViewController::onRemovedFromChatroom(const im::ImChatroom& room, im::ImChatroomLeaveReason) {
    if (conversationType_ != im::ImConversationType::ChatRoom || room.chatroomId != chatter_) return;
    isKicked_ = true;
    showHint(*this, base::format(roomText("chatroom.remove"), room.chatroomId),
             50 - (chatToolBar ? chatToolBar->frame().height() : 0));
    popScreen(*this, true);
}

// --- Groups

void ChatViewController::showRoomContact() {
    view()->endEditing(true);
    const auto& hooks = ChatHooks::shared();
    if (conversationType_ == im::ImConversationType::GroupChat) {
        pushScreen(*this, hooks.groupDetail(chatter_));
    } else if (conversationType_ == im::ImConversationType::ChatRoom) {
        pushScreen(*this, hooks.chatroomDetail(chatter_));
    }
}

void ChatViewController::onLeftGroup(const im::ImGroup& group, im::ImGroupLeaveReason, const im::ImErrorOpt&) {
    if (!isChatGroup() || group.groupId != chatter_) return;
    auto nav = navigationController();
    if (!nav) return;
    nav->popToViewController(sharedSelf<ChatViewController>(), false);
    nav->popViewControllerAnimated(false);
}

void ChatViewController::onGroupInfoUpdated(const im::ImGroup& group, const im::ImErrorOpt& error) {
    if (error || !isChatGroup() || group.groupId != chatter_) return;
    setTitle(group.groupSubject);
}

void ChatViewController::exitGroup() {
    auto nav = navigationController();
    if (!nav) return;
    nav->popToViewController(sharedSelf<ChatViewController>(), false);
    nav->popViewControllerAnimated(true);
}

// --- Clearing

void ChatViewController::removeAllMessages(const base::Notification& notification) {
    const auto groupId = notification.objectValue();
    if (!isChatGroup() || !groupId.is_string() || groupId.get<std::string>() != chatter_) return;
    if (dataSource.empty()) {
        showHint(*this, roomText("message.noMessage"));
        return;
    }
    clearConversation();
    showHint(*this, roomText("message.noMessage"));
}

// --- Calls

void ChatViewController::postCallOut(int type) {
    keyBoardHidden();
    base::NotificationCenter::defaultCenter().post(
        base::Notification::withValue(kCallOutWithChatter, base::Value{{"chatter", chatter_}, {"type", type}}));
}

void ChatViewController::moreViewAudioCallAction(DXChatBarMoreView&) { postCallOut(kVoiceCall); }

void ChatViewController::moreViewVideoCallAction(DXChatBarMoreView&) { postCallOut(kVideoCall); }

void ChatViewController::handleCallNotification(const base::Notification& notification) {
    // A call starting carries its request; the call screen closing carries nothing.
    setIsInvisible(notification.objectValue().is_object());
}

void ChatViewController::insertCallMessage(const base::Notification& notification) {
    auto message = notification.objectAs<im::ImMessage>();
    if (!message) return;
    addMessage(message);
    im::ImClient::shared().chatManager().insertMessage(message);
}

void ChatViewController::onCallSessionStatusChanged(const std::shared_ptr<im::ImCallSession>&,
                                                    im::ImCallEndReason reason, const im::ImErrorOpt&) {
    auto& device = IMCDDeviceManager::sharedInstance();
    if (reason != im::ImCallEndReason::None || !device.isPlaying()) return;
    // The call takes the sound: the voice stops and its row shows it stopped.
    device.stopPlaying();
    device.disableProximitySensor();
    isPlayingAudio_ = false;
    if (messageReadManager().stopMessageAudioModel() && tableView) tableView->reloadData();
}
