#pragma once
// User-perceived characters, as a keyboard types and deletes them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui::detail {

// The UTF-16 length of the last character (an emoji with its modifiers counts
// as one), which backspace removes.
std::size_t lastCharacterUtf16Length(std::string_view text);
// The text split into characters.
std::vector<std::string> characters(std::string_view text);

}  // namespace ui::detail
