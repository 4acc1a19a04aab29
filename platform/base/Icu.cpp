#include "platform/base/Icu.hpp"

namespace base::icu_bridge {

icu::Locale locale(std::string_view id) {
    if (id.empty()) return icu::Locale::getDefault();
    return icu::Locale(std::string(id).c_str());
}

std::unique_ptr<icu::TimeZone> timeZone(std::string_view id) {
    if (id.empty()) return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(toIcu(id)));
}

DeviceSetting& localeSetting() {
    static DeviceSetting setting;
    return setting;
}

DeviceSetting& timeZoneSetting() {
    static DeviceSetting setting;
    return setting;
}

}  // namespace base::icu_bridge
