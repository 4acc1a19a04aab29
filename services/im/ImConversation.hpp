#pragma once
// One conversation: with a user, a group or a chat room. Its messages, unread
// count and extension live in the client's local store, so every read here is
// current and every change is kept across restarts. Safe from any thread.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/im/ImTypes.hpp"

namespace im {

struct ClientCore;

class ImConversation {
public:
    ImConversation(std::weak_ptr<ClientCore> core, std::string chatter, ImConversationType type, Ext ext);

    const std::string& chatter() const { return chatter_; }
    ImConversationType conversationType() const { return type_; }
    Ext ext() const;
    // Replaces the whole dictionary and stores it.
    void setExt(Ext ext);

    int unreadMessagesCount() const;
    ImMessagePtr latestMessage() const;
    // Up to `limit` messages older than `beforeMs` (every one when beforeMs <= 0), oldest first.
    std::vector<ImMessagePtr> loadMessagesBefore(int limit, std::int64_t beforeMs) const;
    bool markAllMessagesAsRead(bool read = true);
    bool markMessageWithId(const std::string& messageId, bool read);
    bool removeMessageWithId(const std::string& messageId);
    int removeAllMessages();

private:
    std::weak_ptr<ClientCore> core_;
    std::string chatter_;
    ImConversationType type_;
    mutable std::mutex mutex_;
    Ext ext_;
};
using ImConversationPtr = std::shared_ptr<ImConversation>;

}  // namespace im
