/*
 * Turns a failed check into a debug alert plus a false result, so a check can return the refusal
 * directly.
 */
#include "app/model/BaseLogic.hpp"

#include "app/QivCore/QivFunction.hpp"

bool BaseLogic::refused(std::string_view message) {
    QivFunction::showDebugMsg(message);
    return false;
}

bool BaseLogic::namedWithId(const std::string& name, int id, std::string_view noName, std::string_view badId) {
    if (name.empty()) return refused(noName);
    return withId(id, badId);
}
