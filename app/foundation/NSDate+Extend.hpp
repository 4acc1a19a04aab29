#pragma once
// Time stamps and day tests of a date, in the device's calendar and time zone.

#include <string>

#include "platform/base/Calendar.hpp"
#include "platform/base/Date.hpp"

// Whole seconds since 1970, rounded to the nearest: 1.6 s gives "2".
std::string timestamp(base::Date date);
base::DateComponents components(base::Date date);
// The start of the date's day.
base::Date ymdDate(base::Date date);

bool isThisYear(base::Date date);
bool isToday(base::Date date);
// The day before today, across month and year ends.
bool isYesToday(base::Date date);
// Whether the date's day lies `days` days before today's: 0 is today, 1 yesterday.
bool calWithValue(base::Date date, int days);

// The calendar units dateComponents counts, combined with |.
enum CalendarUnit : unsigned {
    CalendarUnitYear = 1U << 2,
    CalendarUnitMonth = 1U << 3,
    CalendarUnitDay = 1U << 4,
    CalendarUnitHour = 1U << 5,
    CalendarUnitMinute = 1U << 6,
    CalendarUnitSecond = 1U << 7,
};
// How far `to` lies from `from` in the units asked, in the device's calendar,
// the largest unit first: from 2026-01-31 to 2026-03-02 is 1 month and 2 days
// when both are asked, 30 days when only days are. A `to` before `from` gives
// negative counts; units not asked stay 0.
base::DateComponents dateComponents(unsigned units, base::Date from, base::Date to);
