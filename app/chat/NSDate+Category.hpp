#pragma once
// The chat's time texts and date utilities: the messaging client's
// millisecond time stamps as dates, a message's time relative to today (the
// conversation list's time column, the time rows of a chat), relative
// descriptions, date arithmetic and calendar parts. In the device's time
// zone, locale and calendar; "now" is base::Date::now(). Nothing is kept
// between calls, so any thread may call them.

#include <cstdint>
#include <string>

#include "platform/base/Calendar.hpp"
#include "platform/base/Date.hpp"

namespace NSDateCategory {

// A time stamp over 1.4e11 is milliseconds, anything else seconds: every
// millisecond stamp after June 1974 reads as milliseconds.
base::Date dateWithTimeIntervalInMilliSecondSince1970(double timeStamp);
double timeIntervalSince1970InMilliSecond(base::Date date);

// Today's messages show their time, yesterday's the yesterday pattern, any
// other day (tomorrow's too) "yyyy-MM-dd HH:mm", all by calendar day in the
// device's zone; the clock is 12- or 24-hour as the locale shows hours.
std::string formattedTime(base::Date date);
std::string formattedTimeFromTimeInterval(std::int64_t timeStamp);

std::string timeIntervalDescription(base::Date date);
std::string formattedDateDescription(base::Date date);
std::string minuteDescription(base::Date date);

base::Date dateWithDaysFromNow(long days);
base::Date dateWithDaysBeforeNow(long days);
base::Date dateTomorrow();
base::Date dateYesterday();
base::Date dateWithHoursFromNow(long hours);
base::Date dateWithHoursBeforeNow(long hours);
base::Date dateWithMinutesFromNow(long minutes);
base::Date dateWithMinutesBeforeNow(long minutes);

// Plain seconds, no calendar: a day is 86400 s across a change of clocks too.
base::Date dateByAddingDays(base::Date date, long days);
base::Date dateBySubtractingDays(base::Date date, long days);
base::Date dateByAddingHours(base::Date date, long hours);
base::Date dateBySubtractingHours(base::Date date, long hours);
base::Date dateByAddingMinutes(base::Date date, long minutes);
base::Date dateBySubtractingMinutes(base::Date date, long minutes);

bool isEqualToDateIgnoringTime(base::Date date, base::Date other);
bool isToday(base::Date date);
bool isTomorrow(base::Date date);
bool isYesterday(base::Date date);
// Same week of the year and less than a week apart.
bool isSameWeekAsDate(base::Date date, base::Date other);
bool isThisWeek(base::Date date);
bool isNextWeek(base::Date date);
bool isLastWeek(base::Date date);
bool isSameMonthAsDate(base::Date date, base::Date other);
bool isThisMonth(base::Date date);
bool isSameYearAsDate(base::Date date, base::Date other);
bool isThisYear(base::Date date);
bool isNextYear(base::Date date);
bool isLastYear(base::Date date);
bool isEarlierThanDate(base::Date date, base::Date other);
bool isLaterThanDate(base::Date date, base::Date other);
bool isInFuture(base::Date date);
bool isInPast(base::Date date);
bool isTypicallyWeekend(base::Date date);
bool isTypicallyWorkday(base::Date date);

base::Date dateAtStartOfDay(base::Date date);
// Whole years and months by the calendar, then weeks, days, hours, minutes
// and seconds, from `other` to `date` (negative when `date` is earlier).
base::DateComponents componentsWithOffsetFromDate(base::Date date, base::Date other);

// Whole units, truncated toward zero.
long minutesAfterDate(base::Date date, base::Date other);
long minutesBeforeDate(base::Date date, base::Date other);
long hoursAfterDate(base::Date date, base::Date other);
long hoursBeforeDate(base::Date date, base::Date other);
long daysAfterDate(base::Date date, base::Date other);
long daysBeforeDate(base::Date date, base::Date other);
// Calendar days from `date` to `other`.
long distanceInDaysToDate(base::Date date, base::Date other);

// The hour of now plus half an hour, whatever the date.
int nearestHour(base::Date date);
int hour(base::Date date);
int minute(base::Date date);
int seconds(base::Date date);
int day(base::Date date);
int month(base::Date date);
int week(base::Date date);
int weekday(base::Date date);
int nthWeekday(base::Date date);
int year(base::Date date);

}  // namespace NSDateCategory
