/*
 * Writes an address as text, and keeps a table of callables that is searched by name at each call.
 */
#include "app/foundation/NSObject+Extend.hpp"

#include <cstdio>
#include <utility>

std::string address(const void* object) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", object);
    return text;
}

void NamedActions::registerAction(std::string name, Action action) {
    actions_[std::move(name)] = std::move(action);
}

bool NamedActions::respondsToSelector(std::string_view name) const {
    auto it = actions_.find(name);
    return it != actions_.end() && it->second;
}

bool NamedActions::callSelectorWithSelString(std::string_view name, const std::any& paramObj) const {
    auto it = actions_.find(name);
    // An empty function can be registered too. Calling it would throw, so it counts as no action,
    // as in respondsToSelector.
    if (it == actions_.end() || !it->second) return false;
    it->second(paramObj);
    return true;
}
