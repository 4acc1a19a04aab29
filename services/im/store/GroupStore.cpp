/*
 * Caches each group as one JSON record under its id. save serialises the whole group, while find
 * and all parse records back into groups, so only the id can be queried in SQL. Callers on
 * different threads are serialised by the shared mutex.
 */
#include "services/im/store/GroupStore.hpp"

#include "services/im/Wire.hpp"
#include "services/im/store/Prepare.hpp"

namespace im {

base::Result<std::unique_ptr<GroupStore>> GroupStore::create(sql::Db& db, std::recursive_mutex& mutex) {
    std::unique_ptr<GroupStore> s(new GroupStore(db, mutex));
    IM_PREPARE(s->save_, db,
               "INSERT INTO groups (id, record) VALUES (?1, ?2) "
               "ON CONFLICT(id) DO UPDATE SET record=excluded.record");
    IM_PREPARE(s->find_, db, "SELECT record FROM groups WHERE id=?1");
    IM_PREPARE(s->all_, db, "SELECT record FROM groups ORDER BY seq");
    IM_PREPARE(s->remove_, db, "DELETE FROM groups WHERE id=?1");
    IM_PREPARE(s->clear_, db, "DELETE FROM groups");
    return s;
}

bool GroupStore::save(const ImGroup& group) {
    std::lock_guard lock(mutex_);
    auto use = save_.use();
    save_.bind(1, group.groupId).bind(2, wire::toJson(group).dump());
    return save_.run().ok();
}

// Clears and refills inside one transaction; a failure at any step returns before the commit.
bool GroupStore::replaceAll(const std::vector<ImGroup>& groups) {
    // save locks this mutex again on the same thread, which works only because it is recursive.
    std::lock_guard lock(mutex_);
    sql::Transaction tx(db_);
    {
        auto use = clear_.use();
        if (!clear_.run().ok()) return false;
    }
    // Rows inserted into the emptied table get rising seq values, which all() sorts by. A repeated
    // id updates its earlier row: a, b, a leaves a with its last record, then b.
    for (const auto& g : groups) {
        if (!save(g)) return false;
    }
    return tx.commit().ok();
}

std::optional<ImGroup> GroupStore::find(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto use = find_.use();
    find_.bind(1, id);
    if (!find_.step()) return std::nullopt;
    auto json = wire::parse(find_.text(0));
    // A record that does not parse is reported like a missing group, whereas all() skips it.
    if (!json) return std::nullopt;
    return wire::groupFromJson(*json);
}

std::vector<ImGroup> GroupStore::all() {
    std::lock_guard lock(mutex_);
    std::vector<ImGroup> out;
    auto use = all_.use();
    while (all_.step()) {
        if (auto json = wire::parse(all_.text(0))) out.push_back(wire::groupFromJson(*json));
    }
    return out;
}

bool GroupStore::remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto use = remove_.use();
    remove_.bind(1, id);
    return remove_.run().ok() && db_.changes() > 0;
}

}  // namespace im
