/*
 * Keeps one row per chatter in SQLite through statements that create prepares once and the methods
 * reuse. Each method locks the shared mutex, takes its statement with use(), binds, then runs or
 * steps it. The ext dictionary travels as JSON text, written by extText and parsed back by
 * readRow.
 */
#include "services/im/store/ConversationStore.hpp"

#include <algorithm>

#include "services/im/Wire.hpp"
#include "services/im/store/Prepare.hpp"

namespace im {

namespace {
// A null ext becomes empty text instead of the JSON word null, and readRow skips parsing when the
// text is empty.
std::string extText(const Ext& ext) { return ext.is_null() ? std::string() : ext.dump(); }

ConversationRow readRow(sql::Statement& s) {
    ConversationRow row;
    row.chatter = s.text(0);
    // Clamped before the cast so that a number outside the range still gives a kind: a stored 7
    // reads as 2, a -1 as 0.
    row.type = static_cast<ImConversationType>(std::clamp<std::int64_t>(s.int64(1), 0, 2));
    std::string ext = s.text(2);
    if (!ext.empty()) {
        // Text that does not parse leaves ext at its default; the row is still returned.
        if (auto parsed = wire::parse(ext)) row.ext = std::move(*parsed);
    }
    return row;
}
}  // namespace

base::Result<std::unique_ptr<ConversationStore>> ConversationStore::create(sql::Db& db,
                                                                           std::recursive_mutex& mutex) {
    std::unique_ptr<ConversationStore> s(new ConversationStore(db, mutex));
    IM_PREPARE(s->ensure_, db, "INSERT OR IGNORE INTO conversations (chatter, type, ext) VALUES (?1, ?2, '')");
    // The upsert changes the row in place, so it keeps its seq and its position in all(). INSERT
    // OR REPLACE would delete it and give it a new seq.
    IM_PREPARE(s->save_, db,
               "INSERT INTO conversations (chatter, type, ext) VALUES (?1, ?2, ?3) "
               "ON CONFLICT(chatter) DO UPDATE SET type=excluded.type, ext=excluded.ext");
    IM_PREPARE(s->setExt_, db, "UPDATE conversations SET ext=?2 WHERE chatter=?1");
    IM_PREPARE(s->find_, db, "SELECT chatter, type, ext FROM conversations WHERE chatter=?1");
    IM_PREPARE(s->all_, db, "SELECT chatter, type, ext FROM conversations ORDER BY seq");
    IM_PREPARE(s->remove_, db, "DELETE FROM conversations WHERE chatter=?1");
    return s;
}

bool ConversationStore::ensure(const std::string& chatter, ImConversationType type) {
    // Held until changes() has been read: that count belongs to the connection, and another
    // store's write in between would overwrite it.
    std::lock_guard lock(mutex_);
    auto use = ensure_.use();
    ensure_.bind(1, chatter).bind(2, static_cast<int>(type));
    // An ignored insert succeeds with zero changes, so true means a new row was made.
    return ensure_.run().ok() && db_.changes() > 0;
}

bool ConversationStore::save(const ConversationRow& row) {
    std::lock_guard lock(mutex_);
    auto use = save_.use();
    save_.bind(1, row.chatter).bind(2, static_cast<int>(row.type)).bind(3, extText(row.ext));
    return save_.run().ok();
}

bool ConversationStore::setExt(const std::string& chatter, const Ext& ext) {
    std::lock_guard lock(mutex_);
    auto use = setExt_.use();
    setExt_.bind(1, chatter).bind(2, extText(ext));
    // An UPDATE that matches no row also succeeds; the change count is what exposes an unknown
    // chatter.
    return setExt_.run().ok() && db_.changes() > 0;
}

std::optional<ConversationRow> ConversationStore::find(const std::string& chatter) {
    std::lock_guard lock(mutex_);
    auto use = find_.use();
    find_.bind(1, chatter);
    if (!find_.step()) return std::nullopt;
    return readRow(find_);
}

std::vector<ConversationRow> ConversationStore::all() {
    std::lock_guard lock(mutex_);
    std::vector<ConversationRow> out;
    auto use = all_.use();
    while (all_.step()) out.push_back(readRow(all_));
    return out;
}

bool ConversationStore::remove(const std::string& chatter) {
    std::lock_guard lock(mutex_);
    auto use = remove_.use();
    remove_.bind(1, chatter);
    return remove_.run().ok() && db_.changes() > 0;
}

}  // namespace im
