/*
 * Reads and writes one on-off setting in the user defaults; a missing or non-boolean value counts
 * as on.
 */
#include "app/shell/QivMessageReminder.hpp"

#include "platform/base/UserDefaults.hpp"

bool QivMessageReminder::isOn() {
    auto stored = base::UserDefaults::standard().objectForKey(kDefaultsKey);
    return !stored || !stored->is_boolean() || stored->get<bool>();
}

void QivMessageReminder::setOn(bool on) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool(on, kDefaultsKey);
    defaults.synchronize();
}
