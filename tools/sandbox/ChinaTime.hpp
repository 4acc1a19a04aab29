#pragma once
// The marketplace is in China: every time the sandbox words reads in China
// time (UTC+8, no daylight saving), whatever zone its host runs in, so the
// times it sends agree with the ones the app words itself.

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

namespace sandbox {

inline constexpr long long kChinaOffsetSeconds = 8 * 3600;

// Seconds since 1970 worded by a strftime pattern in China time.
inline std::string chinaTime(long long seconds, const char* pattern) {
    const auto shifted = static_cast<std::time_t>(seconds + kChinaOffsetSeconds);
    std::tm tm{};
    if (!gmtime_r(&shifted, &tm)) return {};
    char buffer[64];
    const auto length = std::strftime(buffer, sizeof buffer, pattern, &tm);
    return std::string(buffer, length);
}

// Noon in China of a day written "2016-06-28"; nothing for any other text or
// a day the calendar does not have.
inline std::optional<long long> chinaNoonOf(const std::string& day) {
    int year = 0, month = 0, date = 0;
    char end = 0;
    if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2d-%2d%c", &year, &month, &date, &end) != 3) return std::nullopt;
    if (year < 1970 || year > 9999) return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = date;
    tm.tm_hour = 12;
    const long long seconds = static_cast<long long>(timegm(&tm)) - kChinaOffsetSeconds;
    if (chinaTime(seconds, "%Y-%m-%d") != day) return std::nullopt;
    return seconds;
}

}  // namespace sandbox
