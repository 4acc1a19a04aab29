#pragma once
// The device time zone, an Olson id such as "Asia/Shanghai". Injectable for tests.

#include <string>

namespace base {

class TimeZone {
public:
    // The id set by setCurrent, else the host's zone.
    static std::string current();
    // An empty id goes back to the host's zone.
    static void setCurrent(std::string id);
    static bool isKnown(const std::string& id);
};

}  // namespace base
