#pragma once
// User-perceived characters (grapheme clusters): an emoji with its modifiers
// and joiners, a letter with its marks.

#include <string>
#include <string_view>

namespace base::text {

// The text without its last character, so a deletion never leaves half of
// one behind.
std::string droppingLastCharacter(std::string_view text);

}  // namespace base::text
