// The root's duties as the messaging client's listener.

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
#include "app/widgets/ChatNotices.hpp"
#include "platform/base/Date.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/Log.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "services/im/CallManager.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/ImCodes.hpp"

namespace {

using Conversations = std::vector<im::ImConversationPtr>;
using ChatDone = base::Callback<void(const std::optional<base::Value>&, const im::ImErrorOpt&)>;

bool lacksMemberInfo(const im::ImConversation& conversation) {
    auto ext = conversation.ext();
    return !ext.is_object() || !ext.contains(QivRootViewController::kMemberInfoKey);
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
    return ChatNotices::needShowNotification(conversationId);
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
    if (!media::reminderDue(lastPlaySoundDate)) return;
    const auto& hooks = ShellHooks::shared();
    hooks.playNewMessageSound();
    hooks.playVibration();
}

void QivRootViewController::showNotificationWithMessage(const im::ImMessage& message) {
    ui::Application::sharedApplication().scheduleLocalNotification(
        ChatNotices::messageNotification(message, "message.vidio", media::reminderDue(lastPlaySoundDate)));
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

void QivRootViewController::onAutoReconnectFinished(const im::ImErrorOpt& error) {
    // The chat service no longer knows the session the client resumed (it was
    // restarted, or the session ran out): a signed-in member signs in again
    // with their chat account, as at sign-in, or they would stay without chat.
    if (!error || (error->code != im::ImErrorCode::BadCredentials && error->code != im::ImErrorCode::AccountNotFound)) {
        return;
    }
    if (!DataStore::isLogin() || im::ImClient::shared().chatManager().isLoggedIn()) return;
    MemberModel::HX_loginAgain([](const MemberModelPtr&) {},
                               [](const base::Error& failure) {
                                   base::logWarning("chat: signing in again failed: " + failure.message());
                               });
}

bool QivRootViewController::canRecord() { return ChatNotices::canRecord(); }

void QivRootViewController::callOutWithChatter(const base::Notification& notification) {
    ChatNotices::callOut(*this, notification.objectValue(), this);
}

void QivRootViewController::callControllerClose(const base::Notification&) {
    im::ImClient::shared().callManager().addListener(weakSelf<im::CallListener>());
}

void QivRootViewController::onCallSessionStatusChanged(const std::shared_ptr<im::ImCallSession>& session,
                                                       im::ImCallEndReason, const im::ImErrorOpt&) {
    ChatNotices::answerIncomingCall(*this, session, this);
}
