#pragma once
// Small named values of one user: the session token, push options, switches.

#include <mutex>
#include <optional>
#include <string>

#include "platform/base/Value.hpp"
#include "services/im/store/Sqlite.hpp"

namespace im {

class SettingStore {
public:
    static base::Result<std::unique_ptr<SettingStore>> create(sql::Db& db, std::recursive_mutex& mutex);

    std::optional<base::Value> get(const std::string& key);
    bool set(const std::string& key, const base::Value& value);
    bool remove(const std::string& key);

private:
    // The statements hold what they need of the database.
    explicit SettingStore(std::recursive_mutex& mutex) : mutex_(mutex) {}
    std::recursive_mutex& mutex_;
    sql::Statement get_, set_, remove_;
};

}  // namespace im
