/*
 * Gives one conversation's view of the message store: it reads, marks and removes the messages
 * filed under its chatter, and keeps its ext. The core is held weakly and looked up again for each
 * store access, so a conversation that outlives its client, or finds no open store, answers with
 * zero, null, false or an empty list. Marking changes the store first, then the message objects
 * still alive in memory, then tells listeners that the unread count moved.
 */
#include "services/im/ImConversation.hpp"

#include "services/im/ClientCore.hpp"

namespace im {

ImConversation::ImConversation(std::weak_ptr<ClientCore> core, std::string chatter, ImConversationType type, Ext ext)
    : core_(std::move(core)), chatter_(std::move(chatter)), type_(type), ext_(std::move(ext)) {}

Ext ImConversation::ext() const {
    std::lock_guard lock(mutex_);
    return ext_;
}

void ImConversation::setExt(Ext ext) {
    {
        std::lock_guard lock(mutex_);
        ext_ = ext;
    }
    // The lock is released before the store is written, so ext() does not wait for the write. With
    // no core or store, the new value lives in this object alone.
    auto core = core_.lock();
    if (!core) return;
    if (auto store = core->openStore()) store->conversations().save(ConversationRow{chatter_, type_, std::move(ext)});
}

int ImConversation::unreadMessagesCount() const {
    auto core = core_.lock();
    auto store = core ? core->openStore() : nullptr;
    return store ? store->messages().unreadCount(chatter_) : 0;
}

ImMessagePtr ImConversation::latestMessage() const {
    auto core = core_.lock();
    auto store = core ? core->openStore() : nullptr;
    if (!store) return nullptr;
    auto latest = store->messages().latest(chatter_);
    return latest ? core->track(std::move(*latest)) : nullptr;
}

std::vector<ImMessagePtr> ImConversation::loadMessagesBefore(int limit, std::int64_t beforeMs) const {
    std::vector<ImMessagePtr> out;
    auto core = core_.lock();
    auto store = core ? core->openStore() : nullptr;
    if (!store) return out;
    for (auto& m : store->messages().loadBefore(chatter_, beforeMs, limit)) out.push_back(core->track(std::move(m)));
    return out;
}

bool ImConversation::markAllMessagesAsRead(bool read) {
    auto core = core_.lock();
    auto store = core ? core->openStore() : nullptr;
    // Works one way: a call with read set to false changes nothing and answers false.
    if (!store || !read) return false;
    int changed = store->messages().markAllRead(chatter_);
    core->changeLive([chatter = chatter_](ClientCore& c) {
        for (auto& [id, weak] : c.liveMessages) {
            auto m = weak.lock();
            if (m && m->conversationChatter == chatter) m->isRead = true;
        }
    });
    // If markAllRead answers 3, one notice goes out, not three; with 0 none does, yet the call
    // still returns true.
    if (changed > 0) core->emitChat([](ChatListener& l) { l.onUnreadMessagesCountChanged(); });
    return true;
}

bool ImConversation::markMessageWithId(const std::string& messageId, bool read) {
    auto core = core_.lock();
    auto store = core ? core->openStore() : nullptr;
    if (!store) return false;
    auto stored = store->messages().find(messageId);
    // An id that belongs to another conversation is treated like an unknown one.
    if (!stored || stored->conversationChatter != chatter_) return false;
    // Already in the wanted state: success, with no store write and no notice.
    if (stored->isRead == read) return true;
    store->messages().setRead(messageId, read);
    core->changeLive([messageId, read](ClientCore& c) {
        if (auto it = c.liveMessages.find(messageId); it != c.liveMessages.end()) {
            if (auto m = it->second.lock()) m->isRead = read;
        }
    });
    core->emitChat([](ChatListener& l) { l.onUnreadMessagesCountChanged(); });
    return true;
}

bool ImConversation::removeMessageWithId(const std::string& messageId) {
    auto core = core_.lock();
    auto store = core ? core->openStore() : nullptr;
    if (!store) return false;
    auto stored = store->messages().find(messageId);
    if (!stored || stored->conversationChatter != chatter_) return false;
    // Noted before the removal, because the stored row can't be asked afterwards.
    bool unread = !stored->isRead;
    bool removed = store->messages().remove(messageId);
    if (removed && unread) core->emitChat([](ChatListener& l) { l.onUnreadMessagesCountChanged(); });
    return removed;
}

int ImConversation::removeAllMessages() {
    auto core = core_.lock();
    auto store = core ? core->openStore() : nullptr;
    if (!store) return 0;
    // Counted while the messages still exist; after removeAll there would be no unread ones left
    // to find.
    bool hadUnread = store->messages().unreadCount(chatter_) > 0;
    int removed = store->messages().removeAll(chatter_);
    if (hadUnread) core->emitChat([](ChatListener& l) { l.onUnreadMessagesCountChanged(); });
    return removed;
}

}  // namespace im
