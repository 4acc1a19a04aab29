/*
 * Keeps buddies, blocked names and robots in three SQL tables, with one set of statements prepared
 * by create and reused by later calls. Reads return rows in seq order, which no insert here sets
 * itself. Replacing a list clears its table and writes the new rows in one transaction, so the
 * commit is reached only when each write has succeeded. The reads and writes share one recursive
 * mutex, since they also share the statements and the connection.
 */
#include "services/im/store/ContactStore.hpp"

#include <algorithm>

#include "services/im/store/Prepare.hpp"

namespace im {

base::Result<std::unique_ptr<ContactStore>> ContactStore::create(sql::Db& db, std::recursive_mutex& mutex) {
    std::unique_ptr<ContactStore> s(new ContactStore(db, mutex));
    IM_PREPARE(s->buddies_, db, "SELECT name, follow, pending FROM buddies ORDER BY seq");
    // A known name is updated in place: its seq stays, so changing a buddy's state doesn't move it
    // in the list.
    IM_PREPARE(s->saveBuddy_, db,
               "INSERT INTO buddies (name, follow, pending) VALUES (?1, ?2, ?3) "
               "ON CONFLICT(name) DO UPDATE SET follow=excluded.follow, pending=excluded.pending");
    IM_PREPARE(s->removeBuddy_, db, "DELETE FROM buddies WHERE name=?1");
    IM_PREPARE(s->clearBuddies_, db, "DELETE FROM buddies");
    IM_PREPARE(s->blocked_, db, "SELECT name FROM blocked ORDER BY seq");
    // A name already stored is skipped without an error, so a repeated name doesn't make
    // replaceBlocked fail.
    IM_PREPARE(s->addBlocked_, db, "INSERT OR IGNORE INTO blocked (name) VALUES (?1)");
    IM_PREPARE(s->clearBlocked_, db, "DELETE FROM blocked");
    IM_PREPARE(s->robots_, db, "SELECT name, nickname FROM robots ORDER BY seq");
    // Unlike the buddies' upsert, a conflict here deletes the old row and inserts a new one, so
    // the last nickname given wins.
    IM_PREPARE(s->addRobot_, db, "INSERT OR REPLACE INTO robots (name, nickname) VALUES (?1, ?2)");
    IM_PREPARE(s->clearRobots_, db, "DELETE FROM robots");
    return s;
}

std::vector<ImBuddy> ContactStore::buddies() {
    std::lock_guard lock(mutex_);
    std::vector<ImBuddy> out;
    auto use = buddies_.use();
    while (buddies_.step()) {
        ImBuddy b;
        b.username = buddies_.text(0);
        // Limits the stored number to 0 to 3 before the cast: a 7 in the table reads as 3, a -1 as
        // 0.
        b.followState = static_cast<ImBuddyFollowState>(std::clamp<std::int64_t>(buddies_.int64(1), 0, 3));
        b.isPendingApproval = buddies_.int64(2) != 0;
        out.push_back(std::move(b));
    }
    return out;
}

bool ContactStore::saveBuddy(const ImBuddy& b) {
    std::lock_guard lock(mutex_);
    auto use = saveBuddy_.use();
    saveBuddy_.bind(1, b.username).bind(2, static_cast<int>(b.followState)).bind(3, b.isPendingApproval);
    return saveBuddy_.run().ok();
}

bool ContactStore::removeBuddy(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto use = removeBuddy_.use();
    removeBuddy_.bind(1, name);
    // False also when the name wasn't stored. The count belongs to the connection's latest change,
    // so it must be read before the lock is released.
    return removeBuddy_.run().ok() && db_.changes() > 0;
}

// An empty list just clears the table and succeeds. For a name listed twice, the later entry's
// state is kept at the earlier one's place.
bool ContactStore::replaceBuddies(const std::vector<ImBuddy>& list) {
    std::lock_guard lock(mutex_);
    sql::Transaction tx(db_);
    {
        auto use = clearBuddies_.use();
        if (!clearBuddies_.run().ok()) return false;
    }
    for (const auto& b : list) {
        // saveBuddy locks the mutex again on this thread, which works only because it is
        // recursive.
        if (!saveBuddy(b)) return false;
    }
    return tx.commit().ok();
}

std::vector<std::string> ContactStore::blocked() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    auto use = blocked_.use();
    while (blocked_.step()) out.push_back(blocked_.text(0));
    return out;
}

bool ContactStore::replaceBlocked(const std::vector<std::string>& names) {
    std::lock_guard lock(mutex_);
    sql::Transaction tx(db_);
    {
        auto use = clearBlocked_.use();
        if (!clearBlocked_.run().ok()) return false;
    }
    for (const auto& n : names) {
        // Taken anew for each name, so one insert's use of the statement ends before the next
        // binds its value.
        auto use = addBlocked_.use();
        addBlocked_.bind(1, n);
        if (!addBlocked_.run().ok()) return false;
    }
    return tx.commit().ok();
}

std::vector<ImRobot> ContactStore::robots() {
    std::lock_guard lock(mutex_);
    std::vector<ImRobot> out;
    auto use = robots_.use();
    while (robots_.step()) out.push_back(ImRobot{robots_.text(0), robots_.text(1)});
    return out;
}

bool ContactStore::replaceRobots(const std::vector<ImRobot>& list) {
    std::lock_guard lock(mutex_);
    sql::Transaction tx(db_);
    {
        auto use = clearRobots_.use();
        if (!clearRobots_.run().ok()) return false;
    }
    for (const auto& r : list) {
        auto use = addRobot_.use();
        addRobot_.bind(1, r.username).bind(2, r.nickname);
        if (!addRobot_.run().ok()) return false;
    }
    return tx.commit().ok();
}

}  // namespace im
