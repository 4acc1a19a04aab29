/*
 * Keeps the known robots in one map and reads menus out of message extensions. The menu methods
 * build on each other: the content and the choices both go through the digest, which asks whether
 * the message is a menu from a known robot. That question may load the robot list, so even a mere
 * read can change the map.
 */
#include "app/model/RobotManager.hpp"

#include "platform/base/TestResets.hpp"
#include "platform/base/TextCase.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

// The menu's {"title", "list"} of a message that carries one, else null.
const base::Value* menuChoice(const im::ImMessage& message) {
    // Each level is type-checked before it is searched, since the extension may have any shape.
    // The returned pointer points into the message, so it must not outlive it.
    const auto& ext = message.ext;
    if (!ext.is_object() || !ext.contains("em_robot_message")) return nullptr;
    auto type = ext.find("msgtype");
    if (type == ext.end() || !type->is_object()) return nullptr;
    auto choice = type->find("choice");
    if (choice == type->end() || !choice->is_object()) return nullptr;
    return &*choice;
}

}  // namespace

RobotManager& RobotManager::sharedInstance() {
    static RobotManager manager;
    // A static, so the reset is registered once, on the first call.
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("RobotManager", [] { manager.robotSource.clear(); }), true);
    return manager;
}

bool RobotManager::isRobotWithUsername(const std::string& username) {
    // While the client's list is empty too, the map stays empty and each lookup asks again.
    if (robotSource.empty()) addRobotsToMemory(im::ImClient::shared().contactManager().robotList());
    return robotSource.contains(base::text::lowercase(username));
}

std::optional<std::string> RobotManager::getRobotNickWithUsername(const std::string& username) const {
    auto robot = robotSource.find(base::text::lowercase(username));
    if (robot == robotSource.end()) return std::nullopt;
    return robot->second.nickname;
}

void RobotManager::addRobotsToMemory(const std::vector<im::ImRobot>& robots) {
    if (robots.empty()) return;
    // Replaces the whole set, so a robot missing from the new list is forgotten.
    robotSource.clear();
    for (const auto& robot : robots) robotSource[base::text::lowercase(robot.username)] = robot;
}

bool RobotManager::isRobotMenuMessage(const im::ImMessage& message) {
    // The menu test comes first, so ordinary messages never cause a load.
    return menuChoice(message) && isRobotWithUsername(message.from);
}

std::string RobotManager::getRobotMenuMessageDigest(const im::ImMessage& message) {
    if (!isRobotMenuMessage(message)) return {};
    auto title = menuChoice(message)->find("title");
    return title != menuChoice(message)->end() && title->is_string() ? title->get<std::string>() : std::string();
}

std::vector<std::string> RobotManager::getRobotMenuChoices(const im::ImMessage& message) {
    std::vector<std::string> choices;
    // A non-empty title also proves that menuChoice is not null, which the dereference below
    // relies on.
    if (getRobotMenuMessageDigest(message).empty()) return choices;
    const base::Value& choice = *menuChoice(message);
    auto list = choice.find("list");
    if (list == choice.end() || !list->is_array()) return choices;
    for (const auto& entry : *list) {
        if (entry.is_string()) choices.push_back(entry.get<std::string>());
    }
    return choices;
}

std::string RobotManager::getRobotMenuMessageContent(const im::ImMessage& message) {
    std::string content = getRobotMenuMessageDigest(message);
    if (content.empty()) return content;
    // Title "Help" with choices "Orders" and "Refunds" gives "Help\nOrders\nRefunds".
    for (const auto& entry : getRobotMenuChoices(message)) content += "\n" + entry;
    return content;
}
