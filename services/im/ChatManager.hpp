#pragma once
// The session, conversations and messages. Public operations end with their
// completion; events from the service come in through the on... members.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "services/im/ImConversation.hpp"
#include "services/im/ImListeners.hpp"
#include "services/im/ImTypes.hpp"

namespace im {

struct ClientCore;

class ChatManager {
public:
    using LoginDone = std::function<void(const std::optional<base::Value>& loginInfo, const ImErrorOpt& error)>;
    using RegisterDone = std::function<void(const std::string& user, const std::string& password, const ImErrorOpt&)>;
    using MessageDone = std::function<void(const ImMessagePtr& message, const ImErrorOpt& error)>;

    explicit ChatManager(std::shared_ptr<ClientCore> core);
    ChatManager(const ChatManager&) = delete;
    ChatManager& operator=(const ChatManager&) = delete;

    // ---- listeners: a null queue means the main run loop; adding twice keeps one ----
    void addListener(std::weak_ptr<ChatListener> listener, base::RunLoop* queue = nullptr);
    void removeListener(const ChatListener* listener);
    bool isListening(const ChatListener* listener) const;

    // ---- session ----
    // {"username": ...} while a session is open (or being resumed); none otherwise.
    std::optional<base::Value> loginInfo() const;
    bool isLoggedIn() const;
    bool isConnected() const;
    void login(const std::string& user, const std::string& password, LoginDone done);
    void registerNewAccount(const std::string& user, const std::string& password, RegisterDone done);
    bool isAutoLoginEnabled() const;
    void setIsAutoLoginEnabled(bool on);
    // Older database formats: nothing to import.
    ImErrorOpt importDataToNewDatabase();
    void loadDataFromDatabase();
    // Error 1002 when nobody is logged in.
    void logoff(bool unbindDeviceToken, LoginDone done);
    bool isUseIp() const;
    void setIsUseIp(bool on);
    bool isAutoDeleteConversationWhenLeaveGroup() const;
    void setIsAutoDeleteConversationWhenLeaveGroup(bool on);
    void setIsAutoFetchBuddyList(bool on);

    // ---- conversations ----
    std::vector<ImConversationPtr> conversations() const;
    // From the store; with `append` they also join the live list.
    std::vector<ImConversationPtr> loadAllConversationsFromDatabase(bool append);
    ImConversationPtr conversationForChatter(const std::string& chatter, ImConversationType type);
    // Writes kinds and extensions; with `append` they also join the live list.
    bool saveConversations(const std::vector<ImConversationPtr>& conversations, bool append);
    // `announce` tells the listeners (conversation list updated, unread count changed).
    bool removeConversationByChatter(const std::string& chatter, bool deleteMessages, bool announce);
    bool removeConversationsByChatters(const std::vector<std::string>& chatters, bool deleteMessages, bool announce);
    // Stores a locally made message (a call record) into its conversation.
    bool insertMessage(const ImMessagePtr& message);

    // ---- messages ----
    ImMessagePtr buildMessage(const std::string& receiver, std::vector<ImMessageBody> bodies, ImMessageType type,
                              bool requireEncryption, const Ext& ext);
    // Returns the message at once (delivering); the outcome comes by events.
    ImMessagePtr sendMessage(const ImMessagePtr& message);
    ImMessagePtr resendMessage(const ImMessagePtr& message);
    bool updateMessageExtToDB(const ImMessage& message);
    // One-to-one messages only.
    void sendReadAck(const ImMessage& message);
    void fetchMessageThumbnail(const ImMessagePtr& message, MessageDone done);
    void fetchMessage(const ImMessagePtr& message, MessageDone done);

    // ---- events from the service (main thread) ----
    void onEvent(const std::string& name, const base::Value& event);
    // Resumes the stored session (automatic login at launch).
    void resumeStoredSession();

private:
    void finishLogin(const std::string& user, const std::string& token, bool resumed);
    void endSession(bool keepAutoLogin);
    void scheduleReconnect();
    void reconnect();
    void onLinkClosed();
    ImMessagePtr receive(const base::Value& wireMessage, bool offline, bool announce);
    // One frame of what waited for this account (an "offline" event).
    void receiveOffline(const base::Value& frame);
    void deliverOutcome(const ImMessagePtr& message, const ImErrorOpt& error, bool rejectedByServer);
    // Makes the thumbnails of videos that have none (off the main thread),
    // then uploads and sends.
    void thumbnailThenSend(const ImMessagePtr& message);
    void uploadThenSend(const ImMessagePtr& message);
    void download(const ImMessagePtr& message, bool thumbnail, MessageDone done);
    void announceConversations();

    std::shared_ptr<ClientCore> core_;
};

}  // namespace im
