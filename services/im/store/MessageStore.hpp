#pragma once
// Messages with their bodies, extensions, delivery and read flags.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/im/ImTypes.hpp"
#include "services/im/store/Sqlite.hpp"

namespace im {

class MessageStore {
public:
    static base::Result<std::unique_ptr<MessageStore>> create(sql::Db& db, std::recursive_mutex& mutex,
                                                              std::string owner);

    // False when a message with that id is already stored (the stored one stays).
    bool insert(const ImMessage& message);
    // Rewrites every stored field of the message with that id.
    bool update(const ImMessage& message);
    bool updateExt(const std::string& id, const Ext& ext);
    bool updateDeliveryState(const std::string& id, ImDeliveryState state);
    bool setRead(const std::string& id, bool read);
    bool setReadAcked(const std::string& id);

    std::optional<ImMessage> find(const std::string& id);
    // Up to `limit` messages of the conversation strictly older than `beforeMs`
    // (all when beforeMs <= 0), oldest first.
    std::vector<ImMessage> loadBefore(const std::string& chatter, std::int64_t beforeMs, int limit);
    std::optional<ImMessage> latest(const std::string& chatter);
    // Received messages not yet read.
    int unreadCount(const std::string& chatter);
    int count(const std::string& chatter);
    // Returns how many changed.
    int markAllRead(const std::string& chatter);
    bool remove(const std::string& id);
    int removeAll(const std::string& chatter);

    ~MessageStore();

private:
    MessageStore(sql::Db& db, std::recursive_mutex& mutex, std::string owner);
    class ExtMemo;
    // Under the mutex: keeps the extensions it met.
    ImMessage rowToMessage(sql::Statement& s, std::string chatter);

    sql::Db& db_;
    std::recursive_mutex& mutex_;
    std::string owner_;
    std::unique_ptr<ExtMemo> exts_;
    sql::Statement insert_, update_, updateExt_, updateDelivery_, setRead_, setAcked_, find_, loadBefore_, latest_,
        unread_, count_, markAll_, remove_, removeAll_;
};

}  // namespace im
