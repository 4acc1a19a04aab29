#pragma once
// The cache of the member's groups (with members and bans) and the ids of
// groups whose push notifications are ignored.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/im/ImTypes.hpp"
#include "services/im/store/Sqlite.hpp"

namespace im {

class GroupStore {
public:
    static base::Result<std::unique_ptr<GroupStore>> create(sql::Db& db, std::recursive_mutex& mutex);

    bool save(const ImGroup& group);
    // Replaces the whole cache with `groups`, in that order.
    bool replaceAll(const std::vector<ImGroup>& groups);
    std::optional<ImGroup> find(const std::string& id);
    std::vector<ImGroup> all();
    bool remove(const std::string& id);

private:
    GroupStore(sql::Db& db, std::recursive_mutex& mutex) : db_(db), mutex_(mutex) {}
    sql::Db& db_;
    std::recursive_mutex& mutex_;
    sql::Statement save_, find_, all_, remove_, clear_;
};

}  // namespace im
