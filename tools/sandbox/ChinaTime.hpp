#pragma once
// The marketplace is in China: every time the sandbox words reads in China
// time (UTC+8, no daylight saving), whatever zone its host runs in, so the
// times it sends agree with the ones the app words itself.

#include <ctime>
#include <string>

namespace sandbox {

// Seconds since 1970 worded by a strftime pattern in China time.
inline std::string chinaTime(long long seconds, const char* pattern) {
    constexpr long long kChinaOffsetSeconds = 8 * 3600;
    const auto shifted = static_cast<std::time_t>(seconds + kChinaOffsetSeconds);
    std::tm tm{};
    if (!gmtime_r(&shifted, &tm)) return {};
    char buffer[64];
    const auto length = std::strftime(buffer, sizeof buffer, pattern, &tm);
    return std::string(buffer, length);
}

}  // namespace sandbox
