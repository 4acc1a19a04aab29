#pragma once
// The chat alerts' texts: from the localized table, empty when a key is
// missing rather than showing the key itself.

#include <string>
#include <string_view>

#include "platform/base/LocalizedStrings.hpp"

inline std::string chatText(std::string_view key) { return base::localizedOr(key, ""); }
