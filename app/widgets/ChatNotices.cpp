#include "app/widgets/ChatNotices.hpp"

#include <algorithm>

#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Date.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/TimeZone.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/PushManager.hpp"

namespace {

constexpr double kCallTimeoutSeconds = 50;
constexpr int kVoiceCall = 0;
constexpr int kVideoCall = 1;

// A missing key shows nothing rather than the key itself.
std::string text(std::string_view key) { return base::localizedOr(key, ""); }

void showAlert(const std::string& title, const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(title, message, {}, text("ok"));
    alert->show();
}

// The call screen shown last. The app's root and the chat tabs both hear a
// call request and a call coming in: while a screen is up for one call, the
// second hearer neither places the call again (the hub would answer that
// this member is busy) nor shows a second screen.
std::weak_ptr<ui::ViewController>& shownCallScreen() {
    static std::weak_ptr<ui::ViewController> screen;
    return screen;
}

bool callScreenUp() {
    auto screen = shownCallScreen().lock();
    return screen && screen->presentingViewController();
}

bool videoAllowed() {
    const auto& canVideo = ChatHooks::shared().canVideo;
    return !canVideo || canVideo();
}

// A member never asked for the camera is asked now, as the chat's camera
// does; `answer` hears what they said. False when the question went out.
bool cameraAnswered(std::function<void(bool granted)> answer) {
    if (media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video) !=
        media::AuthorizationStatus::NotDetermined) {
        return true;
    }
    media::CaptureDevice::requestAccessForMediaType(media::MediaType::Video, std::move(answer));
    return false;
}

std::string contentText(const im::ImMessage& message, std::string_view videoKey) {
    if (message.messageBodies.empty()) return {};
    switch (message.messageBodies.front().kind) {
        case im::ImBodyKind::Text: return message.messageBodies.front().text;
        case im::ImBodyKind::Image: return text("message.image");
        case im::ImBodyKind::Video: return text(videoKey);
        case im::ImBodyKind::Location: return text("message.location");
        case im::ImBodyKind::Voice: return text("message.voice");
        default: return {};
    }
}

// The group's subject, or the room's remembered name; "" when unknown.
std::string placeName(const im::ImMessage& message) {
    if (message.messageType == im::ImMessageType::GroupChat) {
        for (const auto& group : im::ImClient::shared().groupManager().groupList()) {
            if (group.groupId == message.conversationChatter) return group.groupSubject;
        }
    } else if (message.messageType == im::ImMessageType::ChatRoom) {
        auto rooms = base::UserDefaults::standard().dictionaryForKey(ChatNotices::joinedChatroomsKey());
        if (!rooms || !rooms->is_object()) return {};
        auto found = rooms->find(message.conversationChatter);
        if (found != rooms->end() && found->is_string()) return found->get<std::string>();
    }
    return {};
}

std::string senderText(const im::ImMessage& message) {
    if (message.messageType == im::ImMessageType::Chat) return message.from;
    const std::string place = placeName(message);
    return place.empty() ? message.from : message.groupSenderName + "(" + place + ")";
}

}  // namespace

ChatHooks& ChatHooks::shared() {
    static ChatHooks hooks;
    return hooks;
}

namespace ChatNotices {

void postExitGroup(const std::string& groupId) {
    base::NotificationCenter::defaultCenter().post(base::Notification::withValue("ExitGroup", base::Value(groupId)));
}

bool exitsGroup(const base::Notification& notification, const std::string& groupId) {
    const auto named = notification.objectValue();
    return !groupId.empty() && named.is_string() && named.get<std::string>() == groupId;
}

std::string chatUserName() {
    auto info = im::ImClient::shared().chatManager().loginInfo();
    if (!info || !info->is_object()) return {};
    auto name = info->find("username");
    return name != info->end() && name->is_string() ? name->get<std::string>() : std::string();
}

bool readAckDue(const im::ImMessage& message, bool read, bool chatVisible) {
    if (message.messageType != im::ImMessageType::Chat || message.isReadAcked) return false;
    if (!chatVisible || message.from == chatUserName()) return false;
    const auto state = ui::Application::sharedApplication().applicationState();
    if (state == ui::ApplicationState::Background) return false;
    if (read || message.messageBodies.empty()) return true;
    // Pictures, voices and videos count as read once opened.
    const auto kind = message.messageBodies.front().kind;
    return kind != im::ImBodyKind::Image && kind != im::ImBodyKind::Voice && kind != im::ImBodyKind::Video;
}

void sendReadAcks(base::WorkQueue& queue, std::vector<im::ImMessagePtr> messages) {
    auto* chat = &im::ImClient::shared().chatManager();
    queue.async([chat, messages = std::move(messages)] {
        for (const auto& message : messages) {
            if (message) chat->sendReadAck(*message);
        }
    });
}

void markMessagesRead(base::WorkQueue& queue, im::ImConversationPtr conversation,
                      std::vector<im::ImMessagePtr> messages) {
    if (!conversation) return;
    queue.async([conversation = std::move(conversation), messages = std::move(messages)] {
        for (const auto& message : messages) {
            if (message) conversation->markMessageWithId(message->messageId, true);
        }
    });
}

std::string joinedChatroomsKey() { return "OnceJoinedChatrooms_" + chatUserName(); }

bool needShowNotification(const std::string& conversationChatter) {
    auto ignored = im::ImClient::shared().groupManager().ignoredGroupIds();
    return std::find(ignored.begin(), ignored.end(), conversationChatter) == ignored.end();
}

std::string notificationBody(const im::ImMessage& message, std::string_view videoKey) {
    auto options = im::ImClient::shared().pushManager().pushOptions();
    if (options.displayStyle != im::ImPushDisplayStyle::MessageSummary) return text("receiveMessage");
    return senderText(message) + ":" + contentText(message, videoKey);
}

ui::LocalNotification messageNotification(const im::ImMessage& message, std::string_view videoKey, bool withSound) {
    ui::LocalNotification notification;
    notification.fireDate = base::Date::now().timeIntervalSince1970();
    notification.alertBody = notificationBody(message, videoKey);
    notification.alertAction = text("open");
    notification.timeZone = base::TimeZone::current();
    if (withSound) notification.soundName = "default";
    notification.userInfo = {{"MessageType", static_cast<int>(message.messageType)},
                             {"ConversationChatter", message.conversationChatter}};
    return notification;
}

bool canRecord() {
    auto& session = media::AudioSession::sharedInstance();
    switch (session.recordPermission()) {
        case media::RecordPermission::Granted: return true;
        case media::RecordPermission::Undetermined:
            // The system asks the member now; the call screen meets the answer.
            session.requestRecordPermission({});
            return true;
        case media::RecordPermission::Denied: break;
    }
    showAlert(text("setting.microphoneNoAuthority"), text("setting.microphoneAuthority"));
    return false;
}

void callOut(ui::ViewController& presenter, const base::Value& request, const im::CallListener* listener) {
    if (!request.is_object() || callScreenUp() || !canRecord()) return;
    const auto callee = request.value("chatter", base::Value());
    if (!callee.is_string()) return;
    const std::string chatter = callee.get<std::string>();
    const auto type = request.value("type", base::Value());
    const int kind = type.is_number_integer() ? type.get<int>() : -1;
    auto& calls = im::ImClient::shared().callManager();
    im::ImCallResult result;
    if (kind == kVideoCall) {
        const bool answered =
            cameraAnswered([presenter = presenter.weakSelf<ui::ViewController>(), request, listener](bool granted) {
                auto screen = presenter.lock();
                if (granted && screen) callOut(*screen, request, listener);
            });
        if (!answered || !videoAllowed()) return;
        result = calls.makeVideoCall(chatter, kCallTimeoutSeconds);
    } else if (kind == kVoiceCall) {
        result = calls.makeVoiceCall(chatter, kCallTimeoutSeconds);
    } else {
        return;
    }
    if (result.error) {
        showAlert(text("error"), result.error->description);
    } else if (result.session) {
        presentCallScreen(presenter, result.session, false, listener);
    }
}

bool answerIncomingCall(ui::ViewController& presenter, const std::shared_ptr<im::ImCallSession>& session,
                        const im::CallListener* listener) {
    if (!session || session->status != im::ImCallStatus::IncomingRinging || callScreenUp()) return false;
    auto& calls = im::ImClient::shared().callManager();
    const auto blocked = im::ImClient::shared().contactManager().blockedList();
    if (std::find(blocked.begin(), blocked.end(), session->sessionChatter) != blocked.end()) {
        // A blocked member gets no screen, only the answer that the call was turned down.
        calls.endCall(session->sessionId, im::ImCallEndReason::Reject);
        return false;
    }
    bool show = !base::UserDefaults::standard().boolForKey("isShowPicker") && canRecord();
    if (show && session->type != im::ImCallType::Voice) {
        show = ui::Application::sharedApplication().applicationState() == ui::ApplicationState::Active;
        // The call rings on while the member is asked; a yes brings it to the
        // listener again as if it had just come in, a no ends it.
        std::weak_ptr<im::CallListener> again =
            std::dynamic_pointer_cast<im::CallListener>(presenter.sharedSelf<ui::ViewController>());
        if (show && !cameraAnswered([again, session, listener](bool granted) {
                // The listener's copy of the session keeps its old state: the call manager's is the call's.
                auto current = im::ImClient::shared().callManager().session(session->sessionId);
                if (!current || current->status != im::ImCallStatus::IncomingRinging) return;
                auto heard = again.lock();
                if (granted && heard && heard.get() == listener) {
                    heard->onCallSessionStatusChanged(session, im::ImCallEndReason::None, std::nullopt);
                } else {
                    im::ImClient::shared().callManager().endCall(session->sessionId, im::ImCallEndReason::Hangup);
                }
            })) {
            return false;
        }
        show = show && videoAllowed();
    }
    if (!show) {
        calls.endCall(session->sessionId, im::ImCallEndReason::Hangup);
        return false;
    }
    return presentCallScreen(presenter, session, true, listener);
}

bool presentCallScreen(ui::ViewController& presenter, const std::shared_ptr<im::ImCallSession>& session,
                       bool incoming, const im::CallListener* listener) {
    auto screen = ScreenDirectory::shared().call(session, incoming);
    auto& calls = im::ImClient::shared().callManager();
    if (!screen) {
        // No call screen to take the call: end it rather than leave it ringing.
        calls.endCall(session->sessionId, im::ImCallEndReason::Hangup);
        return false;
    }
    calls.removeListener(listener);
    // The call screen lies over the screen that was up; a keyboard left from
    // typing there would cover its buttons.
    if (auto window = presenter.isViewLoaded() ? presenter.view()->window() : nullptr) window->endEditing(true);
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    // Over whatever is shown over the presenter already (a picture, a form):
    // a screen that presents another cannot present the call.
    ui::ViewController* top = &presenter;
    while (auto shown = top->presentedViewController()) top = shown.get();
    top->presentViewController(screen, false);
    shownCallScreen() = screen;
    return true;
}

}  // namespace ChatNotices
