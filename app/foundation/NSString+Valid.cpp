/*
 * Matches text against one pattern, built at the first call.
 */
#include "app/foundation/NSString+Valid.hpp"

#include "platform/base/Regex.hpp"

bool isChinese(std::string_view text) {
    static const base::Regex kIdeographs("(^[一-龥]+$)");
    return kIdeographs.matches(text);
}
