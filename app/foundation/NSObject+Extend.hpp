#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// Where the object lives, as "%p" writes it ("0x55d0c3a8e2b0"): a key that
// tells two objects apart for as long as both live.
std::string address(const void* object);

// The actions an object answers by name. A caller holding only a name (a
// link, a stored setting) reaches an action registered under it and nothing
// else: a name is never turned into code.
//
//   actions.registerAction("refresh", [this](const std::any&) { reload(); });
//   actions.callSelectorWithSelString("refresh", {});
class NamedActions {
public:
    using Action = std::function<void(const std::any& paramObj)>;

    // A later action under the same name replaces the earlier one.
    void registerAction(std::string name, Action action);
    bool respondsToSelector(std::string_view name) const;
    // Calls the action of the name with the parameter; false, with nothing
    // done, for a name no action is registered under.
    bool callSelectorWithSelString(std::string_view name, const std::any& paramObj) const;

private:
    std::map<std::string, Action, std::less<>> actions_;
};
