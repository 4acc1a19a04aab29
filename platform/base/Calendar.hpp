#pragma once
// The Gregorian calendar in a time zone and locale (device defaults): date
// components, building a date from them, and the start of a day.

#include <optional>
#include <string>

#include "platform/base/Date.hpp"

namespace base {

struct DateComponents {
    int year = 1970;
    int month = 1;   // 1-12
    int day = 1;     // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int nanosecond = 0;
    int weekday = 0;         // 1 Sunday ... 7 Saturday
    int weekdayOrdinal = 0;  // the n-th such weekday of the month
    int weekOfYear = 0;      // by the locale's first weekday and minimal days
    int weekOfMonth = 0;
    int yearForWeekOfYear = 0;
};

class Calendar {
public:
    // Empty ids mean the device's.
    explicit Calendar(std::string timeZone = {}, std::string locale = {});

    DateComponents components(Date date) const;
    // Uses year, month, day, hour, minute, second and nanosecond; out-of-range
    // values roll over (month 13 is January of the next year).
    std::optional<Date> date(const DateComponents& components) const;
    Date startOfDay(Date date) const;
    // 1 Sunday ... 7 Saturday.
    int firstWeekday() const;

private:
    std::string timeZone_;
    std::string locale_;
};

}  // namespace base
