/*
 * Turns a list value into one text; anything that is no list gives an empty text.
 */
#include "app/foundation/NSArray+Extend.hpp"

#include "platform/base/Format.hpp"

std::string string(const base::Value& array) {
    std::string joined;
    if (!array.is_array()) return joined;
    bool first = true;
    for (const auto& element : array) {
        // A flag, not joined.empty(), so an empty first element still gets its comma.
        if (!first) joined += ',';
        joined += base::FormatArg(element).description();
        first = false;
    }
    return joined;
}
