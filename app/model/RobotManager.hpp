#pragma once
// The messaging service's robots: which user names are robots, their
// nicknames, and the menus they answer with. A menu is an ordinary text
// message whose extension carries {"em_robot_message": ..., "msgtype":
// {"choice": {"title": ..., "list": [...]}}}; since any peer can write an
// extension, only a message whose sender is a registered robot counts as one.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/im/ImTypes.hpp"

class RobotManager {
public:
    static RobotManager& sharedInstance();

    // Robots by lower-cased user name.
    std::map<std::string, im::ImRobot> robotSource;

    // Loads the client's robots while none are known.
    bool isRobotWithUsername(const std::string& username);
    // Never loads: none until the robots have been loaded.
    std::optional<std::string> getRobotNickWithUsername(const std::string& username) const;
    // An empty list keeps the robots known; a later robot of the same name wins.
    void addRobotsToMemory(const std::vector<im::ImRobot>& robots);

    bool isRobotMenuMessage(const im::ImMessage& message);
    // The menu's title, or "" for anything else (a menu without a title included).
    std::string getRobotMenuMessageDigest(const im::ImMessage& message);
    // The title, then a line per choice; "" when the message is no menu or the menu has no title.
    std::string getRobotMenuMessageContent(const im::ImMessage& message);
    // The choices in order (text entries only); empty for anything but a menu with a title.
    std::vector<std::string> getRobotMenuChoices(const im::ImMessage& message);
};
