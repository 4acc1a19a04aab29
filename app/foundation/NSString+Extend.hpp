#pragma once

#include <string_view>

#include "platform/base/Date.hpp"

// The moment the text gives in seconds since 1970 ("1420070400.5"); a text
// that starts with no number is 1970 itself.
base::Date date(std::string_view secondsSince1970);
