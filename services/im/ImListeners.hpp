#pragma once
// Listener interfaces. Every method has an empty default, so a listener
// overrides only what it handles. Unless a listener was added with a queue of
// its own, every call arrives on the main run loop.

#include <optional>
#include <string>
#include <vector>

#include "services/im/ImConversation.hpp"
#include "services/im/ImTypes.hpp"

namespace im {

class ImCallSession;

class ChatListener {
public:
    virtual ~ChatListener() = default;

    // Conversations and messages.
    virtual void onConversationListUpdated(const std::vector<ImConversationPtr>& /*conversations*/) {}
    virtual void onUnreadMessagesCountChanged() {}
    virtual void onMessageReceived(const ImMessagePtr& /*message*/) {}
    virtual void onCmdMessageReceived(const ImMessagePtr& /*message*/) {}
    virtual void onDeliveryStateChanged(const ImMessagePtr& /*message*/, const ImErrorOpt& /*error*/) {}
    virtual void onReadReceiptReceived(const ImReceipt& /*receipt*/) {}
    virtual void onAttachmentDownloadStateChanged(const ImMessagePtr& /*message*/, const ImErrorOpt& /*error*/) {}
    virtual void onThumbnailDownloadStateChanged(const ImMessagePtr& /*message*/, const ImErrorOpt& /*error*/) {}
    virtual void onAttachmentDownloadProgress(const ImMessagePtr& /*message*/, float /*progress*/) {}
    virtual void onServerRejectedMessage(const std::string& /*messageId*/, const std::string& /*chatter*/,
                                         const ImError& /*error*/) {}
    virtual void onWillReceiveOfflineMessages() {}
    virtual void onOfflineMessagesReceived(const std::vector<ImMessagePtr>& /*messages*/) {}
    virtual void onOfflineMessagesFinished(const std::vector<ImMessagePtr>& /*messages*/) {}
    virtual void onOfflineCmdMessagesFinished(const std::vector<ImMessagePtr>& /*messages*/) {}

    // Session and connection.
    virtual void onLoginFinished(const std::optional<base::Value>& /*loginInfo*/, const ImErrorOpt& /*error*/) {}
    virtual void onLoginFromOtherDevice() {}
    virtual void onRemovedFromServer() {}
    virtual void onWillAutoReconnect() {}
    virtual void onAutoReconnectFinished(const ImErrorOpt& /*error*/) {}
    virtual void onConnectionStateChanged(ImConnectionState /*state*/) {}
    virtual void onServersChanged() {}
    virtual void onAppKeyChanged() {}
    virtual void onBindDeviceTokenFinished(const ImErrorOpt& /*error*/) {}

    // Buddies and the blacklist.
    virtual void onFriendRequestReceived(const std::string& /*username*/, const std::optional<std::string>& /*message*/) {}
    virtual void onBuddyListChanged(const std::vector<ImBuddy>& /*list*/, const std::vector<std::string>& /*changed*/,
                                    bool /*isAdd*/) {}
    virtual void onBuddyRemovedMe(const std::vector<std::string>& /*usernames*/) {}
    virtual void onBuddyAccepted(const std::string& /*username*/) {}
    virtual void onMyAcceptanceSucceeded(const std::string& /*username*/) {}
    virtual void onBuddyRefused(const std::string& /*username*/) {}
    virtual void onBlockedListChanged(const std::vector<std::string>& /*blocked*/) {}

    // Groups.
    virtual void onGroupInvitationReceived(const std::string& /*groupId*/, const std::string& /*inviter*/,
                                           const std::string& /*message*/) {}
    virtual void onJoinGroupApplicationReceived(const std::string& /*groupId*/, const std::string& /*groupName*/,
                                                const std::string& /*applicant*/, const std::string& /*reason*/,
                                                const ImErrorOpt& /*error*/) {}
    virtual void onApplicationRefused(const std::string& /*sender*/, const std::string& /*groupName*/,
                                      const std::string& /*reason*/, const ImErrorOpt& /*error*/) {}
    virtual void onApplicationAccepted(const ImGroup& /*group*/) {}
    virtual void onInvitationRefused(const std::string& /*groupId*/, const std::string& /*invitee*/,
                                     const std::string& /*reason*/) {}
    virtual void onJoinedGroupByInvitation(const ImGroup& /*group*/, const ImErrorOpt& /*error*/) {}
    virtual void onLeftGroup(const ImGroup& /*group*/, ImGroupLeaveReason /*reason*/, const ImErrorOpt& /*error*/) {}
    virtual void onGroupInfoUpdated(const ImGroup& /*group*/, const ImErrorOpt& /*error*/) {}
    virtual void onGroupListUpdated(const std::vector<ImGroup>& /*groups*/, const ImErrorOpt& /*error*/) {}
    virtual void onIgnoreGroupPushFinished(const std::vector<std::string>& /*ignoredIds*/, const ImErrorOpt& /*error*/) {}

    // Chat rooms.
    virtual void onChatroomInvitationReceived(const std::string& /*inviter*/, const std::string& /*roomId*/) {}
    virtual void onChatroomOccupantJoined(const ImChatroom& /*room*/, const std::string& /*username*/) {}
    virtual void onChatroomOccupantLeft(const ImChatroom& /*room*/, const std::string& /*username*/) {}
    virtual void onRemovedFromChatroom(const ImChatroom& /*room*/, ImChatroomLeaveReason /*reason*/) {}
};

class CallListener {
public:
    virtual ~CallListener() = default;
    virtual void onCallSessionStatusChanged(const std::shared_ptr<ImCallSession>& /*session*/,
                                            ImCallEndReason /*reason*/, const ImErrorOpt& /*error*/) {}
};

}  // namespace im
