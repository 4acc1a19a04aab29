/*
 * Keeps JSON values under text keys in the settings table, using three statements that are
 * prepared once and reused. Each method takes the shared mutex and then a Use, so the statement is
 * reset before the lock is let go.
 */
#include "services/im/store/SettingStore.hpp"

#include "services/im/Wire.hpp"
#include "services/im/store/Prepare.hpp"

namespace im {

base::Result<std::unique_ptr<SettingStore>> SettingStore::create(sql::Db& db, std::recursive_mutex& mutex) {
    // Plain new, since make_unique cannot reach the private constructor.
    std::unique_ptr<SettingStore> s(new SettingStore(mutex));
    IM_PREPARE(s->get_, db, "SELECT value FROM settings WHERE key=?1");
    IM_PREPARE(s->set_, db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)");
    IM_PREPARE(s->remove_, db, "DELETE FROM settings WHERE key=?1");
    return s;
}

std::optional<base::Value> SettingStore::get(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto use = get_.use();
    get_.bind(1, key);
    // A failed step ends here too, so nullopt means either no such key or a read error.
    if (!get_.step()) return std::nullopt;
    return wire::parse(get_.text(0));
}

bool SettingStore::set(const std::string& key, const base::Value& value) {
    std::lock_guard lock(mutex_);
    auto use = set_.use();
    set_.bind(1, key).bind(2, value.dump());
    return set_.run().ok();
}

bool SettingStore::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto use = remove_.use();
    remove_.bind(1, key);
    return remove_.run().ok();
}

}  // namespace im
