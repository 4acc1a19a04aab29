#pragma once
// Unicode case mapping of whole texts, independent of the device's locale, as
// the platform's lowercaseString is.

#include <string>
#include <string_view>

namespace base::text {

std::string lowercase(std::string_view text);

}  // namespace base::text
