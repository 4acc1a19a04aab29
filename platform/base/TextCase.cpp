/*
 * Goes through an ICU string; under the root locale "I" gives "i", even in Turkish.
 */
#include "platform/base/TextCase.hpp"

#include "platform/base/Icu.hpp"

namespace base::text {

std::string lowercase(std::string_view text) {
    auto units = icu_bridge::toIcu(text);
    units.toLower(icu::Locale::getRoot());
    return icu_bridge::fromIcu(units);
}

}  // namespace base::text
