#pragma once
// Hex digests of a text's UTF-8 bytes up to its first zero byte, for
// identifiers only (never for passwords): 32 and 40 lower-case digits.

#include <string>
#include <string_view>

std::string md5(std::string_view text);
std::string sha1(std::string_view text);
