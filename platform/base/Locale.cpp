#include "platform/base/Locale.hpp"

#include <unicode/dtptngen.h>

#include "platform/base/Icu.hpp"

namespace base {

std::string Locale::current() {
    if (auto id = icu_bridge::localeSetting().get()) return *id;
    return icu::Locale::getDefault().getName();
}

void Locale::setCurrent(std::string id) { icu_bridge::localeSetting().set(std::move(id)); }

bool Locale::uses24HourClock(const std::string& id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu_bridge::locale(id), status));
    if (U_FAILURE(status)) return true;
    icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"j"), status);
    if (U_FAILURE(status)) return true;
    // 'H' and 'k' count 0-23 / 1-24; 'h' and 'K' are the 12-hour forms.
    return pattern.indexOf(u'H') >= 0 || pattern.indexOf(u'k') >= 0;
}

}  // namespace base
