#pragma once
// The device locale, an ICU locale id such as "zh_CN". Injectable so that tests
// and the date texts they check do not depend on the machine.

#include <string>

namespace base {

class Locale {
public:
    // The id set by setCurrent, else the process default (from LANG).
    static std::string current();
    // An empty id goes back to the process default.
    static void setCurrent(std::string id);
    // Whether the locale shows hours 0-23, from its "j" skeleton.
    static bool uses24HourClock(const std::string& id = current());
};

}  // namespace base
