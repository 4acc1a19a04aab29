#pragma once
// Buddies, friend requests, the blacklist and robots.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/im/ImTypes.hpp"

namespace im {

struct ClientCore;

class ContactManager {
public:
    using BuddiesDone = std::function<void(const std::vector<ImBuddy>& buddies, const ImErrorOpt& error)>;
    using RobotsDone = std::function<void(const std::vector<ImRobot>& robots, const ImErrorOpt& error)>;

    explicit ContactManager(std::shared_ptr<ClientCore> core) : core_(std::move(core)) {}
    ContactManager(const ContactManager&) = delete;
    ContactManager& operator=(const ContactManager&) = delete;

    std::vector<ImBuddy> buddyList() const;
    // The list also arrives through the buddy-list event.
    void fetchBuddyList(BuddiesDone done);
    ImErrorOpt sendFriendRequest(const std::string& username, const std::string& message);
    ImErrorOpt acceptFriendRequest(const std::string& username);
    ImErrorOpt rejectFriendRequest(const std::string& username, const std::string& reason);
    ImErrorOpt removeBuddy(const std::string& username, bool removeFromRemote = true);
    // Blocks both directions.
    void blockBuddy(const std::string& username, std::function<void(const ImErrorOpt&)> done);
    std::vector<std::string> blockedList() const;
    // Asks the server for the blacklist and keeps it; on an error the list
    // kept before stays and none is returned.
    std::optional<std::vector<std::string>> fetchBlockedList(ImErrorOpt& error);
    ImErrorOpt unblockBuddy(const std::string& username);

    // As last fetched; may be empty.
    std::vector<ImRobot> robotList() const;
    void fetchRobots(RobotsDone done);

    void onEvent(const std::string& name, const base::Value& event);
    // Refreshes the caches after a login.
    void refresh();

private:
    // Keep the list a reply or event carries unless a newer frame set the one
    // held; answer what is held after.
    std::vector<ImBuddy> storeBuddies(const base::Value& frame);
    void storeBlocked(const base::Value& frame, bool announce = true);

    std::shared_ptr<ClientCore> core_;
};

}  // namespace im
