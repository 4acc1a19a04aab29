// The root's duties as the messaging client's listener.

#include <algorithm>

#include "app/QivCore/QivFunction.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberChatInfo.hpp"
#include "app/model/MemberModel.hpp"
#include "app/shell/ChatTexts.hpp"
#include "app/shell/QivChatLogoff.hpp"
#include "app/shell/QivMessageReminder.hpp"
#include "app/shell/QivRootViewController.hpp"
#include "app/shell/ShellHooks.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Date.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/TimeZone.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "services/im/CallManager.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/PushManager.hpp"

namespace {

using Conversations = std::vector<im::ImConversationPtr>;
using ChatDone = base::Callback<void(const std::optional<base::Value>&, const im::ImErrorOpt&)>;

constexpr double kCallTimeoutSeconds = 50;

void showAlert(const std::string& title, const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(title, message, {}, chatText("ok"));
    alert->show();
}

bool lacksMemberInfo(const im::ImConversation& conversation) {
    auto ext = conversation.ext();
    return !ext.is_object() || !ext.contains(QivRootViewController::kMemberInfoKey);
}

std::string messageText(const im::ImMessage& message) {
    if (message.messageBodies.empty()) return {};
    switch (message.messageBodies.front().kind) {
        case im::ImBodyKind::Text: return message.messageBodies.front().text;
        case im::ImBodyKind::Image: return chatText("message.image");
        case im::ImBodyKind::Video: return chatText("message.vidio");
        case im::ImBodyKind::Location: return chatText("message.location");
        case im::ImBodyKind::Voice: return chatText("message.voice");
        default: return {};
    }
}

std::string currentChatUser() {
    auto info = im::ImClient::shared().chatManager().loginInfo();
    return info && info->is_object() ? info->value("username", std::string()) : std::string();
}

std::string notificationTitle(const im::ImMessage& message) {
    std::string title = message.from;
    std::string subject;
    if (message.messageType == im::ImMessageType::GroupChat) {
        for (const auto& group : im::ImClient::shared().groupManager().groupList()) {
            if (group.groupId == message.conversationChatter) {
                subject = group.groupSubject;
                break;
            }
        }
        if (subject.empty()) return title;
    } else if (message.messageType == im::ImMessageType::ChatRoom) {
        auto rooms = base::UserDefaults::standard().dictionaryForKey("OnceJoinedChatrooms_" + currentChatUser());
        if (!rooms || !rooms->contains(message.conversationChatter)) return title;
        const auto& found = (*rooms)[message.conversationChatter];
        if (!found.is_string() || found.get<std::string>().empty()) return title;
        subject = found.get<std::string>();
    } else {
        return title;
    }
    return message.groupSenderName + "(" + subject + ")";
}

}  // namespace

void QivRootViewController::setupUnreadMessageCount() {
    auto& chat = im::ImClient::shared().chatManager();
    Conversations conversations = chat.conversations();
    int unread = 0;
    for (const auto& conversation : conversations) {
        if (conversation->conversationType() == im::ImConversationType::Chat) {
            unread += conversation->unreadMessagesCount();
        }
    }
    setBadge(unread);

    for (const auto& conversation : conversations) {
        if (lacksMemberInfo(*conversation)) chatterStr += conversation->chatter() + ",";
    }
    if (chatterStr.size() >= 2) {
        chatterStr.pop_back();
        MemberModel::getHX_avatarWithHX_userName(
            chatterStr, {},
            base::bind(weakSelf<QivRootViewController>(),
                       [conversations](QivRootViewController& r, const std::vector<MemberModelPtr>& members) {
                           r.loadExtData(members, conversations);
                       }),
            {});
    }
    chatterStr.clear();
    ui::Application::sharedApplication().setApplicationIconBadgeNumber(unread);
}

void QivRootViewController::loadExtData(const std::vector<MemberModelPtr>& members,
                                        const Conversations& conversations) {
    for (const auto& member : members) {
        if (!member) continue;
        for (const auto& conversation : conversations) {
            if (conversation->chatter() != member->HX_userName) continue;
            auto ext = conversation->ext();
            if (!ext.is_object()) ext = base::Value::object();
            ext[kMemberInfoKey] = memberChatInfo(member);
            conversation->setExt(std::move(ext));
        }
    }
    im::ImClient::shared().chatManager().saveConversations(conversations, false);
}

bool QivRootViewController::needShowNotification(const std::string& conversationId) const {
    auto ignored = im::ImClient::shared().groupManager().ignoredGroupIds();
    return std::find(ignored.begin(), ignored.end(), conversationId) == ignored.end();
}

void QivRootViewController::onConversationListUpdated(const Conversations&) { setupUnreadMessageCount(); }

void QivRootViewController::onUnreadMessagesCountChanged() { setupUnreadMessageCount(); }

void QivRootViewController::onMessageReceived(const im::ImMessagePtr& message) {
    if (!message) return;
    bool oneToOne = message->messageType == im::ImMessageType::Chat;
    if (!oneToOne && !needShowNotification(message->conversationChatter)) return;
    // The member turned new-message alerts off: the badges alone tell of it.
    if (!QivMessageReminder::isOn()) return;
    if (ui::Application::sharedApplication().applicationState() != ui::ApplicationState::Active) {
        showNotificationWithMessage(*message);
    } else if (oneToOne) {
        playSoundAndVibration();
    }
}

void QivRootViewController::playSoundAndVibration() {
    if (!soundThrottle_.allow()) return;
    const auto& hooks = ShellHooks::shared();
    hooks.playNewMessageSound();
    hooks.playVibration();
}

void QivRootViewController::showNotificationWithMessage(const im::ImMessage& message) {
    ui::LocalNotification notification;
    notification.fireDate = base::Date::now().timeIntervalSince1970();
    auto options = im::ImClient::shared().pushManager().pushOptions();
    if (options.displayStyle == im::ImPushDisplayStyle::MessageSummary) {
        notification.alertBody = notificationTitle(message) + ":" + messageText(message);
    } else {
        notification.alertBody = chatText("receiveMessage");
    }
    notification.alertAction = chatText("open");
    notification.timeZone = base::TimeZone::current();
    if (soundThrottle_.allow()) notification.soundName = "default";
    notification.userInfo = {{"MessageType", static_cast<int>(message.messageType)},
                             {"ConversationChatter", message.conversationChatter}};
    ui::Application::sharedApplication().scheduleLocalNotification(notification);
}

void QivRootViewController::onLoginFromOtherDevice() {
    im::ImClient::shared().chatManager().logoff(
        false, ChatDone(base::bind(weakSelf<QivRootViewController>(), [](QivRootViewController& r,
                                                                          const std::optional<base::Value>&,
                                                                          const im::ImErrorOpt&) {
            auto alert = std::make_shared<ui::AlertView>();
            alert->initWithTitle(chatText("prompt"), chatText("loginAtOtherDevice"), {}, chatText("ok"));
            alert->setHandler(base::bind(r.weakSelf<QivRootViewController>(),
                                         [](QivRootViewController& root, int, ui::AlertView&) { root.loggedInElsewhere(); }));
            alert->show();
        })));
}

void QivRootViewController::loggedInElsewhere() {
    DataStore::removeCurMember();
    logoutHXAction();
    if (selectIndex_ != 0) setSelectedIndex(0);
    QivChatLogoff::popEveryTabToRoot(*this);
}

void QivRootViewController::logoutHXAction() {
    showHudInView(*this, view(), chatText("setting.logoutOngoing"));
    im::ImClient::shared().chatManager().logoff(
        true, ChatDone(base::bind(weakSelf<QivRootViewController>(),
                                  [](QivRootViewController& r, const std::optional<base::Value>&,
                                     const im::ImErrorOpt& error) {
                                      hideHud(r);
                                      if (error && error->code != im::ImErrorCode::NotLoggedIn) {
                                          showHint(r, error->description);
                                      } else {
                                          ShellHooks::shared().clearRequests();
                                      }
                                  })));
}

void QivRootViewController::onWillAutoReconnect() {
    hideHud(*this);
    showHint(*this, chatText("reconnection.ongoing"));
}

bool QivRootViewController::canRecord() {
    auto& session = media::AudioSession::sharedInstance();
    switch (session.recordPermission()) {
        case media::RecordPermission::Granted: return true;
        case media::RecordPermission::Undetermined:
            // The system asks the member now; the call screen meets the answer.
            session.requestRecordPermission({});
            return true;
        case media::RecordPermission::Denied: break;
    }
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(chatText("setting.microphoneNoAuthority"), chatText("setting.microphoneAuthority"), {}, chatText("ok"));
    alert->show();
    return false;
}

void QivRootViewController::callOutWithChatter(const base::Notification& notification) {
    base::Value object = notification.objectValue();
    if (!object.is_object() || !canRecord()) return;
    std::string chatter = object.value("chatter", std::string());
    const auto& type = object.value("type", base::Value());
    int kind = type.is_number() ? type.get<int>() : -1;
    auto& calls = im::ImClient::shared().callManager();
    im::ImCallResult result;
    if (kind == static_cast<int>(im::ImCallType::Video)) {
        const auto& canVideo = ShellHooks::shared().canVideo;
        if (canVideo && !canVideo()) return;
        result = calls.makeVideoCall(chatter, kCallTimeoutSeconds);
    } else if (kind == static_cast<int>(im::ImCallType::Voice)) {
        result = calls.makeVoiceCall(chatter, kCallTimeoutSeconds);
    } else {
        return;
    }
    if (result.error) {
        showAlert(chatText("error"), result.error->description);
    } else if (result.session) {
        presentCallScreen(result.session, false);
    }
}

void QivRootViewController::callControllerClose(const base::Notification&) {
    im::ImClient::shared().callManager().addListener(weakSelf<im::CallListener>());
}

void QivRootViewController::onCallSessionStatusChanged(const std::shared_ptr<im::ImCallSession>& session,
                                                       im::ImCallEndReason, const im::ImErrorOpt&) {
    if (!session || session->status != im::ImCallStatus::IncomingRinging) return;
    bool pickerOpen = base::UserDefaults::standard().boolForKey("isShowPicker");
    bool show = false;
    if (!pickerOpen && canRecord()) {
        if (session->type == im::ImCallType::Voice) {
            show = true;
        } else {
            const auto& canVideo = ShellHooks::shared().canVideo;
            show = ui::Application::sharedApplication().applicationState() == ui::ApplicationState::Active &&
                   (!canVideo || canVideo());
        }
    }
    if (show) {
        presentCallScreen(session, true);
    } else {
        im::ImClient::shared().callManager().endCall(session->sessionId, im::ImCallEndReason::Hangup);
    }
}

void QivRootViewController::presentCallScreen(const std::shared_ptr<im::ImCallSession>& session, bool incoming) {
    auto screen = ScreenDirectory::shared().call(session, incoming);
    auto& calls = im::ImClient::shared().callManager();
    if (!screen) {
        // No call screen to take the call: end it rather than leave it ringing.
        calls.endCall(session->sessionId, im::ImCallEndReason::Hangup);
        return;
    }
    calls.removeListener(this);
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    presentViewController(screen, false);
}
