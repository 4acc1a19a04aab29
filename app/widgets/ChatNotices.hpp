#pragma once
// What the app's two chat listeners (the root tab controller and the chat
// tab controller) do alike about a new message or a call: whether a group
// may alert at all, the local notification's text, the microphone check, and
// placing, accepting and showing calls. What the chat folder needs of the
// contacts folder beside it (the call screen's camera check, the pending
// requests, the contacts and settings tabs) is filled in by the app's start-up.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/Value.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/ui/Application.hpp"
#include "services/im/CallManager.hpp"
#include "services/im/ImConversation.hpp"
#include "services/im/ImTypes.hpp"

namespace ui {
class ViewController;
}

struct ChatHooks {
    using Screen = base::Callback<std::shared_ptr<ui::ViewController>()>;
    using ScreenFor = base::Callback<std::shared_ptr<ui::ViewController>(const std::string& id)>;

    // The members and details of a group, or of a chat room, by its id.
    ScreenFor groupDetail;
    ScreenFor chatroomDetail;
    // The contacts and the chat settings, tabs of the chat tab controller.
    Screen contacts;
    Screen settings;
    // Whether a video call may start (the check may show its own alert).
    base::Callback<bool()> canVideo;
    // The pending friend requests and group invitations.
    base::Callback<int()> pendingRequestCount;
    base::Callback<void()> clearRequests;

    static ChatHooks& shared();
};

// The contacts and settings tabs of the chat tab controller, as it drives them.
class ChatContactsTab {
public:
    virtual ~ChatContactsTab() = default;
    virtual void addFriendAction() = 0;
    virtual void reloadDataSource() = 0;
    virtual void reloadApplyView() = 0;
    virtual void reloadGroupView() = 0;
};

class ChatSettingsTab {
public:
    virtual ~ChatSettingsTab() = default;
    virtual void refreshConfig() = 0;
};

namespace ChatNotices {

// "ExitGroup": the member is out of a group (left, dissolved, or a live
// show's group gone). It names the group, so only that group's chat closes.
void postExitGroup(const std::string& groupId);
// Whether an "ExitGroup" names `groupId`.
bool exitsGroup(const base::Notification& notification, const std::string& groupId);

// The signed-in chat user, "" when none.
std::string chatUserName();
// Whether a shown message is due a read receipt: a one-to-one message not yet
// acknowledged, from someone else, while its chat shows in an app in front; a
// picture, voice or video only once it is opened (`read`).
bool readAckDue(const im::ImMessage& message, bool read, bool chatVisible);
// On a chat's own queue: a read receipt for each message, or a read mark for
// each in its conversation.
void sendReadAcks(base::WorkQueue& queue, std::vector<im::ImMessagePtr> messages);
void markMessagesRead(base::WorkQueue& queue, im::ImConversationPtr conversation,
                      std::vector<im::ImMessagePtr> messages);
// The user-defaults key of the rooms the signed-in chat user joined (room id -> subject).
std::string joinedChatroomsKey();
// No for a group or room whose alerts the member muted.
bool needShowNotification(const std::string& conversationChatter);
// The text of a new message's notification: "sender:content" when the push
// options ask for details (a group or room message names its group or room
// in brackets), else the plain new-message text. `videoKey` is the text key
// of a video's content.
std::string notificationBody(const im::ImMessage& message, std::string_view videoKey);
// The local notification for a new message, delivered now.
ui::LocalNotification messageNotification(const im::ImMessage& message, std::string_view videoKey, bool withSound);

// Whether the microphone may be used; shows the permission alert when not.
bool canRecord();
// Places the call a "callOutWithChatter" request asks for ({"chatter", "type":
// 0 voice, 1 video}) and shows its screen over `presenter`, which stops
// hearing the call manager (`listener`) until the screen closes; a call that
// fails shows why. Nothing happens for another request or when the microphone
// or the camera may not be used.
void callOut(ui::ViewController& presenter, const base::Value& request, const im::CallListener* listener);
// An incoming ringing call: shown over `presenter` as above when it may be
// (no picker up, the microphone, and for video the app in front and the
// camera), else ended. Answers whether it shows; other calls are left alone.
bool answerIncomingCall(ui::ViewController& presenter, const std::shared_ptr<im::ImCallSession>& session,
                        const im::CallListener* listener);
// Presents the call screen for the session over `presenter`, as above; a call
// no screen can take is ended.
bool presentCallScreen(ui::ViewController& presenter, const std::shared_ptr<im::ImCallSession>& session,
                       bool incoming, const im::CallListener* listener);

}  // namespace ChatNotices
