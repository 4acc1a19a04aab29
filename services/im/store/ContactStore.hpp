/*
 * Gives access to three contact lists, each read or replaced whole; buddies can also be saved or
 * removed one at a time.
 */
#pragma once
// Buddies, the blocked list and robots, each as last fetched.

#include <mutex>
#include <string>
#include <vector>

#include "services/im/ImTypes.hpp"
#include "services/im/store/Sqlite.hpp"

namespace im {

class ContactStore {
public:
    static base::Result<std::unique_ptr<ContactStore>> create(sql::Db& db, std::recursive_mutex& mutex);

    std::vector<ImBuddy> buddies();
    bool replaceBuddies(const std::vector<ImBuddy>& buddies);
    bool saveBuddy(const ImBuddy& buddy);
    bool removeBuddy(const std::string& name);

    std::vector<std::string> blocked();
    bool replaceBlocked(const std::vector<std::string>& names);

    std::vector<ImRobot> robots();
    bool replaceRobots(const std::vector<ImRobot>& robots);

private:
    // Private, so outside code gets an instance only through create, whose Result can carry an
    // error.
    ContactStore(sql::Db& db, std::recursive_mutex& mutex) : db_(db), mutex_(mutex) {}
    // The connection and the mutex are borrowed, so their owner must outlive this object.
    sql::Db& db_;
    std::recursive_mutex& mutex_;
    sql::Statement buddies_, saveBuddy_, removeBuddy_, clearBuddies_, blocked_, addBlocked_, clearBlocked_, robots_,
        addRobot_, clearRobots_;
};

}  // namespace im
