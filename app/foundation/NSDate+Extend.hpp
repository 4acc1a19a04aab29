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
