#pragma once
// Base64 (standard alphabet, padded) for bytes that must travel inside texts.

#include <optional>
#include <string>
#include <string_view>

namespace base::base64 {

std::string encode(std::string_view bytes);
// Absent when the text is not valid base64; blanks and newlines are ignored.
std::optional<std::string> decode(std::string_view text);

}  // namespace base::base64
