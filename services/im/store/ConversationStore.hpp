#pragma once
// Conversations: chatter, kind and extension dictionary.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/im/ImTypes.hpp"
#include "services/im/store/Sqlite.hpp"

namespace im {

struct ConversationRow {
    std::string chatter;
    ImConversationType type = ImConversationType::Chat;
    Ext ext;
};

class ConversationStore {
public:
    static base::Result<std::unique_ptr<ConversationStore>> create(sql::Db& db, std::recursive_mutex& mutex);

    // Inserts the conversation or keeps the stored one; never changes its ext.
    bool ensure(const std::string& chatter, ImConversationType type);
    // Inserts or replaces kind and ext.
    bool save(const ConversationRow& row);
    bool setExt(const std::string& chatter, const Ext& ext);
    std::optional<ConversationRow> find(const std::string& chatter);
    std::vector<ConversationRow> all();
    bool remove(const std::string& chatter);

private:
    ConversationStore(sql::Db& db, std::recursive_mutex& mutex) : db_(db), mutex_(mutex) {}
    sql::Db& db_;
    std::recursive_mutex& mutex_;
    sql::Statement ensure_, save_, setExt_, find_, all_, remove_;
};

}  // namespace im
