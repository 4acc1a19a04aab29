#pragma once
// The local store of one chat user: one SQLite file under the data folder,
// named from a hash of the app key and user name (never the raw name). It hands
// out one interface per table family; all of them share one connection and one
// lock, so synchronous calls from background queues are safe.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/Error.hpp"
#include "services/im/store/ConversationStore.hpp"
#include "services/im/store/ContactStore.hpp"
#include "services/im/store/GroupStore.hpp"
#include "services/im/store/MessageStore.hpp"
#include "services/im/store/SettingStore.hpp"
#include "services/im/store/Sqlite.hpp"

namespace im {

class ImStore {
public:
    // A file that is corrupt or belongs to another user is renamed aside and a
    // fresh one is made in its place.
    static base::Result<std::unique_ptr<ImStore>> open(const std::filesystem::path& dir, const std::string& appKey,
                                                       const std::string& user);
    static std::filesystem::path fileFor(const std::filesystem::path& dir, const std::string& appKey,
                                         const std::string& user);

    ImStore(const ImStore&) = delete;
    ImStore& operator=(const ImStore&) = delete;
    ~ImStore();

    const std::string& user() const { return user_; }
    const std::filesystem::path& path() const { return path_; }

    MessageStore& messages() { return *messages_; }
    ConversationStore& conversations() { return *conversations_; }
    GroupStore& groups() { return *groups_; }
    ContactStore& contacts() { return *contacts_; }
    SettingStore& settings() { return *settings_; }

    // Runs `fn` inside one transaction under the store's lock (bulk inserts).
    base::Status transaction(const std::function<base::Status()>& fn);

private:
    ImStore() = default;
    static base::Result<std::unique_ptr<ImStore>> tryOpen(const std::filesystem::path& path, const std::string& user);

    std::string user_;
    std::filesystem::path path_;
    std::recursive_mutex mutex_;
    sql::Db db_;
    std::unique_ptr<MessageStore> messages_;
    std::unique_ptr<ConversationStore> conversations_;
    std::unique_ptr<GroupStore> groups_;
    std::unique_ptr<ContactStore> contacts_;
    std::unique_ptr<SettingStore> settings_;
};

// A short hex digest used for file names.
std::string hashName(const std::string& text);

}  // namespace im
