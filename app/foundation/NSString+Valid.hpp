#pragma once

#include <string_view>

// One or more characters, each a CJK ideograph from U+4E00 to U+9FA5; "" is not.
bool isChinese(std::string_view text);
