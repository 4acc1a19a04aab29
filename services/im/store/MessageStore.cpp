/*
 * Stores messages in SQLite and turns rows back into ImMessage objects. Writes go through
 * bindMessage, which flattens a message into sixteen parameters; reads go through rowToMessage,
 * which relies on the column order fixed by the SELECT lists. The statements, the change count and
 * the memo of parsed extensions are shared state, so every public method other than create and the
 * destructor holds the mutex for its whole body.
 */
#include "services/im/store/MessageStore.hpp"

#include <algorithm>

#include "services/im/Wire.hpp"
#include "services/im/store/Prepare.hpp"

namespace im {

namespace {
// The order here is the parameter order: id is ?1, ext is ?15, and create appends outgoing as ?16.
// bindMessage and the UPDATE text use the same numbers by hand, so a column added here must be
// added in both.
constexpr const char* kColumns =
    "id, chatter, type, sender, receiver, group_sender, ts, delivery, is_read, read_acked, offline, encrypted, "
    "text_body, bodies, ext";
// What a read gives back: every stored field but the conversation, which the
// reads of one conversation already know and `find` asks for last.
constexpr const char* kReadColumns =
    "id, type, sender, receiver, group_sender, ts, delivery, is_read, read_acked, offline, encrypted, text_body, "
    "bodies, ext";

// A null ext is stored as empty text, which rowToMessage takes as nothing to parse.
std::string extText(const Ext& ext) { return ext.is_null() ? std::string() : ext.dump(); }
}  // namespace

base::Result<std::unique_ptr<MessageStore>> MessageStore::create(sql::Db& db, std::recursive_mutex& mutex,
                                                                 std::string owner) {
    std::unique_ptr<MessageStore> s(new MessageStore(db, mutex, std::move(owner)));
    std::string cols = kColumns;
    IM_PREPARE(s->insert_, db,
               "INSERT OR IGNORE INTO messages (" + cols +
                   ", outgoing) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
    IM_PREPARE(s->update_, db,
               "UPDATE messages SET chatter=?2, type=?3, sender=?4, receiver=?5, group_sender=?6, ts=?7, "
               "delivery=?8, is_read=?9, read_acked=?10, offline=?11, encrypted=?12, text_body=?13, bodies=?14, "
               "ext=?15, outgoing=?16 WHERE id=?1");
    IM_PREPARE(s->updateExt_, db, "UPDATE messages SET ext=?2 WHERE id=?1");
    IM_PREPARE(s->updateDelivery_, db, "UPDATE messages SET delivery=?2 WHERE id=?1");
    IM_PREPARE(s->setRead_, db, "UPDATE messages SET is_read=?2 WHERE id=?1");
    IM_PREPARE(s->setAcked_, db, "UPDATE messages SET read_acked=1 WHERE id=?1");
    // rowToMessage indexes these columns from 0: id is 0, text_body 11, bodies 12 and ext 13. Only
    // find_ adds chatter, as column 14.
    std::string read = kReadColumns;
    IM_PREPARE(s->find_, db, "SELECT " + read + ", chatter FROM messages WHERE id=?1");
    // DESC with LIMIT picks the newest rows below the bound. seq settles equal timestamps, with
    // the row stored later counting as newer.
    IM_PREPARE(s->loadBefore_, db,
               "SELECT " + read +
                   " FROM messages WHERE chatter=?1 AND ts<?2 ORDER BY ts DESC, seq DESC LIMIT ?3");
    IM_PREPARE(s->latest_, db,
               "SELECT " + read + " FROM messages WHERE chatter=?1 ORDER BY ts DESC, seq DESC LIMIT 1");
    // The is_read and outgoing conditions repeat those of the partial index messages_unread, which
    // SQLite can use only while the query implies them.
    IM_PREPARE(s->unread_, db, "SELECT COUNT(*) FROM messages WHERE chatter=?1 AND is_read=0 AND outgoing=0");
    IM_PREPARE(s->count_, db, "SELECT COUNT(*) FROM messages WHERE chatter=?1");
    // There is no outgoing condition, so the owner's own messages with is_read 0 are marked and
    // counted too; the result can exceed unreadCount.
    IM_PREPARE(s->markAll_, db, "UPDATE messages SET is_read=1 WHERE chatter=?1 AND is_read=0");
    IM_PREPARE(s->remove_, db, "DELETE FROM messages WHERE id=?1");
    IM_PREPARE(s->removeAll_, db, "DELETE FROM messages WHERE chatter=?1");
    return s;
}

namespace {
// Most messages are one text: its own column, read without decoding anything.
// Every other list of bodies is stored as JSON.
bool isLoneText(const std::vector<ImMessageBody>& bodies) {
    return bodies.size() == 1 && bodies.front().kind == ImBodyKind::Text;
}

void bindMessage(sql::Statement& s, const ImMessage& m, bool outgoing) {
    s.bind(1, m.messageId)
        .bind(2, m.conversationChatter)
        .bind(3, static_cast<int>(m.messageType))
        .bind(4, m.from)
        .bind(5, m.to)
        .bind(6, m.groupSenderName)
        .bind(7, m.timestamp)
        .bind(8, static_cast<int>(m.deliveryState))
        .bind(9, m.isRead)
        .bind(10, m.isReadAcked)
        .bind(11, m.isOfflineMessage)
        .bind(12, m.requireEncryption)
        .bind(15, extText(m.ext))
        .bind(16, outgoing);
    // Either text_body holds the text and bodies is empty, or text_body is NULL and bodies holds
    // JSON. rowToMessage decides by that NULL, so a text_body left set would hide the JSON. An
    // empty list takes the JSON branch.
    if (isLoneText(m.messageBodies)) {
        s.bind(13, m.messageBodies.front().text).bind(14, std::string_view(""));
    } else {
        s.bindNull(13).bind(14, wire::bodiesToJson(m.messageBodies).dump());
    }
}
}  // namespace

// The extensions last read: a conversation's messages mostly carry the same
// few (each sender's record), page after page, so each distinct text is parsed
// once while it keeps coming back.
class MessageStore::ExtMemo {
public:
    // Looks for the exact text among the entries kept and parses only on a miss. The result is
    // returned by value, so a caller may change it without altering the memo.
    Ext ext(std::string_view text) {
        for (const auto& [seen, value] : seen_) {
            if (seen == text) return value;
        }
        Ext value;
        // Text that does not parse is remembered with a default value, so it is not tried again
        // while its entry lasts.
        if (auto parsed = wire::parse(text)) value = std::move(*parsed);
        // Once eight entries exist, they are overwritten in the order they were added: the ninth
        // distinct text takes slot 0, the tenth slot 1, the seventeenth slot 0 again. A hit does
        // not prolong an entry's stay.
        if (seen_.size() < kKept) {
            // The text is copied because the view points into the current row, whose bytes do not
            // outlast the next step.
            seen_.emplace_back(std::string(text), value);
        } else {
            seen_[next_] = {std::string(text), value};
            next_ = (next_ + 1) % kKept;
        }
        return value;
    }

private:
    static constexpr std::size_t kKept = 8;
    std::vector<std::pair<std::string, Ext>> seen_;
    std::size_t next_ = 0;
};

MessageStore::MessageStore(sql::Db& db, std::recursive_mutex& mutex, std::string owner)
    : db_(db), mutex_(mutex), owner_(std::move(owner)), exts_(std::make_unique<ExtMemo>()) {}

// Defined here because unique_ptr needs the complete ExtMemo to delete it, and the header only
// declares that class.
MessageStore::~MessageStore() = default;

ImMessage MessageStore::rowToMessage(sql::Statement& s, std::string chatter) {
    ImMessage m;
    m.messageId = s.text(0);
    m.conversationChatter = std::move(chatter);
    // Clamped so that an out-of-range number still maps to a type: 5 reads as 2.
    m.messageType = static_cast<ImMessageType>(std::clamp<std::int64_t>(s.int64(1), 0, 2));
    m.from = s.text(2);
    m.to = s.text(3);
    m.groupSenderName = s.text(4);
    m.timestamp = s.int64(5);
    // Delivery states run one further than types, so here 9 reads as 3.
    m.deliveryState = static_cast<ImDeliveryState>(std::clamp<std::int64_t>(s.int64(6), 0, 3));
    m.isRead = s.int64(7) != 0;
    m.isReadAcked = s.int64(8) != 0;
    m.isOfflineMessage = s.int64(9) != 0;
    m.requireEncryption = s.int64(10) != 0;
    if (!s.isNull(11)) {
        m.messageBodies.push_back(ImMessageBody::makeText(s.text(11)));
    } else {
        // Read straight from the row's bytes, in one pass.
        m.messageBodies = wire::bodiesFromText(s.view(12));
    }
    if (auto ext = s.view(13); !ext.empty()) m.ext = exts_->ext(ext);
    return m;
}

bool MessageStore::insert(const ImMessage& m) {
    std::lock_guard lock(mutex_);
    auto use = insert_.use();
    // The outgoing flag is worked out from the sender: with owner ann, a message from ann stores 1
    // and one from bob stores 0. unreadCount depends on it.
    bindMessage(insert_, m, m.from == owner_);
    return insert_.run().ok() && db_.changes() > 0;
}

bool MessageStore::update(const ImMessage& m) {
    std::lock_guard lock(mutex_);
    auto use = update_.use();
    bindMessage(update_, m, m.from == owner_);
    return update_.run().ok() && db_.changes() > 0;
}

bool MessageStore::updateExt(const std::string& id, const Ext& ext) {
    std::lock_guard lock(mutex_);
    auto use = updateExt_.use();
    updateExt_.bind(1, id).bind(2, extText(ext));
    return updateExt_.run().ok() && db_.changes() > 0;
}

bool MessageStore::updateDeliveryState(const std::string& id, ImDeliveryState state) {
    std::lock_guard lock(mutex_);
    auto use = updateDelivery_.use();
    updateDelivery_.bind(1, id).bind(2, static_cast<int>(state));
    return updateDelivery_.run().ok() && db_.changes() > 0;
}

bool MessageStore::setRead(const std::string& id, bool read) {
    std::lock_guard lock(mutex_);
    auto use = setRead_.use();
    setRead_.bind(1, id).bind(2, read);
    // SQLite counts matched rows even when the value stays the same, so marking a read message as
    // read again still returns true.
    return setRead_.run().ok() && db_.changes() > 0;
}

bool MessageStore::setReadAcked(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto use = setAcked_.use();
    setAcked_.bind(1, id);
    return setAcked_.run().ok() && db_.changes() > 0;
}

std::optional<ImMessage> MessageStore::find(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto use = find_.use();
    find_.bind(1, id);
    if (!find_.step()) return std::nullopt;
    return rowToMessage(find_, find_.text(14));
}

std::vector<ImMessage> MessageStore::loadBefore(const std::string& chatter, std::int64_t beforeMs, int limit) {
    std::lock_guard lock(mutex_);
    std::vector<ImMessage> out;
    // SQLite treats a negative LIMIT as no limit, so without this check -1 would load the whole
    // conversation.
    if (limit <= 0) return out;
    auto use = loadBefore_.use();
    // A bound of 0 or less becomes the largest 64-bit value, which lets the same statement fetch
    // the newest page.
    loadBefore_.bind(1, chatter)
        .bind(2, beforeMs > 0 ? beforeMs : std::numeric_limits<std::int64_t>::max())
        .bind(3, limit);
    // The cap keeps a huge limit from reserving memory up front; the vector still grows past 100
    // if more rows come.
    out.reserve(static_cast<std::size_t>(std::min(limit, 100)));
    while (loadBefore_.step()) out.push_back(rowToMessage(loadBefore_, chatter));
    // Rows arrive newest first. With timestamps 10, 20, 30, 40, a bound of 40 and a limit of 2,
    // the query yields 30, 20 and the caller gets 20, 30.
    std::reverse(out.begin(), out.end());
    return out;
}

std::optional<ImMessage> MessageStore::latest(const std::string& chatter) {
    std::lock_guard lock(mutex_);
    auto use = latest_.use();
    latest_.bind(1, chatter);
    if (!latest_.step()) return std::nullopt;
    return rowToMessage(latest_, chatter);
}

int MessageStore::unreadCount(const std::string& chatter) {
    std::lock_guard lock(mutex_);
    auto use = unread_.use();
    unread_.bind(1, chatter);
    // COUNT gives a row even when nothing matches, so the fallback 0 stands for a failed step,
    // which callers cannot tell from an empty count.
    return unread_.step() ? static_cast<int>(unread_.int64(0)) : 0;
}

int MessageStore::count(const std::string& chatter) {
    std::lock_guard lock(mutex_);
    auto use = count_.use();
    count_.bind(1, chatter);
    return count_.step() ? static_cast<int>(count_.int64(0)) : 0;
}

int MessageStore::markAllRead(const std::string& chatter) {
    std::lock_guard lock(mutex_);
    auto use = markAll_.use();
    markAll_.bind(1, chatter);
    // 0 means either that nothing was unread or that the statement failed.
    return markAll_.run().ok() ? db_.changes() : 0;
}

bool MessageStore::remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto use = remove_.use();
    remove_.bind(1, id);
    return remove_.run().ok() && db_.changes() > 0;
}

// Deletes message rows only; the conversation's own row is in another table and goes through
// ConversationStore::remove.
int MessageStore::removeAll(const std::string& chatter) {
    std::lock_guard lock(mutex_);
    auto use = removeAll_.use();
    removeAll_.bind(1, chatter);
    return removeAll_.run().ok() ? db_.changes() : 0;
}

}  // namespace im
