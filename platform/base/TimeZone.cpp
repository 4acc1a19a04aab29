#include "platform/base/TimeZone.hpp"

#include "platform/base/Icu.hpp"
#include "platform/base/Log.hpp"

namespace base {

std::string TimeZone::current() {
    if (auto id = icu_bridge::timeZoneSetting().get()) return *id;
    auto host = icu_bridge::timeZone("");
    icu::UnicodeString id;
    host->getID(id);
    return icu_bridge::fromIcu(id);
}

void TimeZone::setCurrent(std::string id) {
    // An unknown id would silently mean GMT; say so here rather than in every date.
    if (!id.empty() && !isKnown(id)) logWarning("unknown time zone \"" + id + "\"; dates will use GMT");
    icu_bridge::timeZoneSetting().set(std::move(id));
}

bool TimeZone::isKnown(const std::string& id) {
    auto zone = icu_bridge::timeZone(id);
    return zone && *zone != icu::TimeZone::getUnknown();
}

}  // namespace base
