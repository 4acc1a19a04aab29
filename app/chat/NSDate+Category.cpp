/*
 * Turns dates into chat time texts and does date arithmetic and comparisons on them. Two measures
 * of a day run through the code: plain spans of 86400 seconds, and calendar days found through
 * base::Calendar, which follow midnight and changes of the clocks. The texts choose a band by the
 * date's age, then fill a numbered localized text or a date pattern. Functions relative to now
 * read the clock when called, so two calls in a row may see different moments.
 */
#include "app/chat/NSDate+Category.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/chat/NSDateFormatter+Category.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/Locale.hpp"
#include "platform/base/LocalizedStrings.hpp"

namespace NSDateCategory {
namespace {

constexpr double kSecondsPerMinute = 60;
constexpr double kSecondsPerHour = 3600;
constexpr double kSecondsPerDay = 86400;
constexpr double kSecondsPerWeek = 604800;

base::Date currentDate() { return base::Date::now(); }

base::DateComponents dateParts(base::Date date) { return base::Calendar().components(date); }

// The numbered texts are of three kinds: 1 is shown as it is, 2, 3, 4, 6, 7 and 14 are formats
// that take one value, and 5 and 8 to 13 are date patterns. A translation has to keep to the kind
// of its number.
std::string dateText(int number) { return base::localizedOr(base::format("NSDateCategory.text%d", number), ""); }

std::string formattedWithPattern(base::Date date, std::string pattern) {
    return NSDateFormatterCategory::dateFormatterWithFormat(std::move(pattern)).format(date);
}

// The day `days` calendar days after the date's, at the same clock time.
base::Date addingCalendarDays(base::Date date, long days) {
    base::Calendar calendar;
    auto c = calendar.components(date);
    // The day number may run past the month's end or below 1 and is left to the calendar to
    // resolve. If that yields no date, plain 86400-second days are used.
    c.day += int(days);
    return calendar.date(c).value_or(date.adding(double(days) * kSecondsPerDay));
}

base::Date addingCalendarMonths(base::Date date, long months) {
    base::Calendar calendar;
    auto c = calendar.components(date);
    c.month += int(months);
    return calendar.date(c).value_or(date);
}

// Calendar days from the day of `from` to the day of `to`.
long calendarDaysBetween(base::Date from, base::Date to) {
    // Clock times are dropped first, so from 23:59 to 00:01 the next day counts as 1 though two
    // minutes passed. The result is negative when `to` lies on an earlier day.
    base::Calendar calendar;
    auto a = calendar.startOfDay(from);
    auto b = calendar.startOfDay(to);
    // Days are 23 to 25 hours long around a change of clocks; rounding the
    // span of two midnights gives the count of days between them.
    return std::lround(b.timeIntervalSince(a) / kSecondsPerDay);
}

// Drops the fraction toward zero on both sides: 1.9 gives 1 and -1.9 gives -1.
long truncatedToWhole(double value) { return long(std::trunc(value)); }

}  // namespace

base::Date dateWithTimeIntervalInMilliSecondSince1970(double timeStamp) {
    // 1700000000000 is over the limit and becomes 1700000000 seconds; 1700000000 is under it and
    // is taken as seconds already.
    return base::Date(timeStamp > 1.4e11 ? timeStamp / 1000 : timeStamp);
}

double timeIntervalSince1970InMilliSecond(base::Date date) { return date.timeIntervalSince1970() * 1000; }

std::string formattedTime(base::Date date) {
    const bool twelveHour = !base::Locale::uses24HourClock();
    // Counted from now to the date, so yesterday is -1 here, while formattedDateDescription and
    // minuteDescription count the other way and have it as 1.
    const long days = calendarDaysBetween(currentDate(), date);
    std::string pattern;
    if (days == 0) {
        if (!twelveHour) {
            pattern = "HH:mm";
        } else {
            int h = hour(date);
            // On a 12-hour clock the pattern depends on the part of the day: hours 0 to 6 take
            // text 9, 7 to 11 text 10, 12 to 17 text 11 and 18 to 23 text 12.
            pattern = dateText(h <= 6 ? 9 : h <= 11 ? 10 : h <= 17 ? 11 : 12);
        }
    } else if (days == -1) {
        pattern = dateText(twelveHour ? 13 : 8);
    } else {
        pattern = "yyyy-MM-dd HH:mm";
    }
    return formattedWithPattern(date, pattern);
}

std::string formattedTimeFromTimeInterval(std::int64_t timeStamp) {
    return formattedTime(dateWithTimeIntervalInMilliSecondSince1970(double(timeStamp)));
}

std::string timeIntervalDescription(base::Date date) {
    // Negative for a past date, so the bands below run from recent to old and their order matters.
    // A date in the future passes the first test and gets text 1. Two days ago gives -172800,
    // which fails the first three tests and fills text 4 with 2.
    const double s = date.timeIntervalSince(currentDate());
    if (s > -kSecondsPerMinute) return dateText(1);
    if (s > -kSecondsPerHour) return base::format(dateText(2), -s / kSecondsPerMinute);
    if (s > -kSecondsPerDay) return base::format(dateText(3), -s / kSecondsPerHour);
    if (s > -30 * kSecondsPerDay) return base::format(dateText(4), -s / kSecondsPerDay);
    if (s > -365 * kSecondsPerDay) return formattedWithPattern(date, dateText(5));
    return base::format(dateText(6), -s / (365 * kSecondsPerDay));
}

std::string formattedDateDescription(base::Date date) {
    // Whole seconds since the date, so the divisions below drop the remainder: 7300 seconds ago is
    // 7300 / 3600 = 2 hours. A future date is negative and gets text 1.
    const long d = truncatedToWhole(currentDate().timeIntervalSince(date));
    if (d <= 59) return dateText(1);
    if (d <= 3599) return base::format(dateText(2), d / 60);
    if (d <= 21599) return base::format(dateText(3), d / 3600);
    // Reached only from six hours of age on. Up to then the age in hours is shown even across
    // midnight; from here the calendar day decides.
    const long days = calendarDaysBetween(date, currentDate());
    if (days == 0) return base::format(dateText(14), formattedWithPattern(date, "HH:mm"));
    if (days == 1) return base::format(dateText(7), formattedWithPattern(date, "HH:mm"));
    return formattedWithPattern(date, "yyyy-MM-dd HH:mm");
}

std::string minuteDescription(base::Date date) {
    // Calendar days, not spans of 24 hours: a message from 23:50 is yesterday's ten minutes later.
    // Past days 2 to 6 show the weekday, and from the seventh on the full date is needed, as
    // weekday names repeat.
    const long days = calendarDaysBetween(date, currentDate());
    if (days == 0) return formattedWithPattern(date, "ah:mm");
    if (days == 1) return base::format(dateText(7), formattedWithPattern(date, "ah:mm"));
    if (days < 7) return formattedWithPattern(date, "EEEE ah:mm");
    return formattedWithPattern(date, "yyyy-MM-dd ah:mm");
}

// The shift starts from the present moment, so these results carry the current clock time and not
// midnight.
base::Date dateWithDaysFromNow(long days) { return dateByAddingDays(currentDate(), days); }
base::Date dateWithDaysBeforeNow(long days) { return dateBySubtractingDays(currentDate(), days); }
base::Date dateTomorrow() { return dateWithDaysFromNow(1); }
base::Date dateYesterday() { return dateWithDaysBeforeNow(1); }
base::Date dateWithHoursFromNow(long hours) { return dateByAddingHours(currentDate(), hours); }
base::Date dateWithHoursBeforeNow(long hours) { return dateBySubtractingHours(currentDate(), hours); }
base::Date dateWithMinutesFromNow(long minutes) { return dateByAddingMinutes(currentDate(), minutes); }
base::Date dateWithMinutesBeforeNow(long minutes) { return dateBySubtractingMinutes(currentDate(), minutes); }

base::Date dateByAddingDays(base::Date date, long days) { return date.adding(double(days) * kSecondsPerDay); }
base::Date dateBySubtractingDays(base::Date date, long days) { return date.adding(-double(days) * kSecondsPerDay); }
base::Date dateByAddingHours(base::Date date, long hours) { return date.adding(double(hours) * kSecondsPerHour); }
base::Date dateBySubtractingHours(base::Date date, long hours) { return date.adding(-double(hours) * kSecondsPerHour); }
base::Date dateByAddingMinutes(base::Date date, long minutes) { return date.adding(double(minutes) * kSecondsPerMinute); }
base::Date dateBySubtractingMinutes(base::Date date, long minutes) { return date.adding(-double(minutes) * kSecondsPerMinute); }

bool isEqualToDateIgnoringTime(base::Date date, base::Date other) {
    auto a = dateParts(date);
    auto b = dateParts(other);
    // Compares year, month and day together, so the same day of another month or year does not
    // match.
    return a.year == b.year && a.month == b.month && a.day == b.day;
}
bool isToday(base::Date date) { return isEqualToDateIgnoringTime(date, currentDate()); }
bool isTomorrow(base::Date date) { return isEqualToDateIgnoringTime(date, dateTomorrow()); }
bool isYesterday(base::Date date) { return isEqualToDateIgnoringTime(date, dateYesterday()); }

bool isSameWeekAsDate(base::Date date, base::Date other) {
    // The week number alone would also match the same week of another year, and the distance alone
    // would match a nearby day in the neighbouring week; both tests are needed.
    if (dateParts(date).weekOfYear != dateParts(other).weekOfYear) return false;
    return std::abs(date.timeIntervalSince(other)) < kSecondsPerWeek;
}
bool isThisWeek(base::Date date) { return isSameWeekAsDate(date, currentDate()); }
// Now is moved by seven days and the same test applied, so the date must share the week number of
// that moment and lie less than a week from it.
bool isNextWeek(base::Date date) { return isSameWeekAsDate(date, currentDate().adding(kSecondsPerWeek)); }
bool isLastWeek(base::Date date) { return isSameWeekAsDate(date, currentDate().adding(-kSecondsPerWeek)); }

bool isSameMonthAsDate(base::Date date, base::Date other) {
    auto a = dateParts(date);
    auto b = dateParts(other);
    return a.month == b.month && a.year == b.year;
}
bool isThisMonth(base::Date date) { return isSameMonthAsDate(date, currentDate()); }
bool isSameYearAsDate(base::Date date, base::Date other) { return dateParts(date).year == dateParts(other).year; }
bool isThisYear(base::Date date) { return isSameYearAsDate(date, currentDate()); }
// Compares the year numbers only: on 31 December, the next day is already in the next year.
bool isNextYear(base::Date date) { return dateParts(date).year == dateParts(currentDate()).year + 1; }
bool isLastYear(base::Date date) { return dateParts(currentDate()).year == dateParts(date).year + 1; }

// Both comparisons are strict, so a date equal to the other is neither earlier nor later.
bool isEarlierThanDate(base::Date date, base::Date other) { return date < other; }
bool isLaterThanDate(base::Date date, base::Date other) { return date > other; }
bool isInFuture(base::Date date) { return isLaterThanDate(date, currentDate()); }
bool isInPast(base::Date date) { return isEarlierThanDate(date, currentDate()); }

bool isTypicallyWeekend(base::Date date) {
    // Rests on the calendar numbering the two weekend days 1 and 7, and takes these two in every
    // region.
    int w = weekday(date);
    return w == 1 || w == 7;
}
bool isTypicallyWorkday(base::Date date) { return !isTypicallyWeekend(date); }

base::Date dateAtStartOfDay(base::Date date) { return base::Calendar().startOfDay(date); }

base::DateComponents componentsWithOffsetFromDate(base::Date date, base::Date other) {
    // The counting below only goes forward, so the earlier date is made the start and the signs
    // are turned at the end.
    const bool backwards = date < other;
    const base::Date from = backwards ? date : other;
    const base::Date to = backwards ? other : date;
    base::DateComponents c{};
    c.year = c.month = c.day = 0;
    long months = 0;
    while (addingCalendarMonths(from, months + 1) <= to) ++months;
    // From 1 January 10:00 to 12 March 13:05:30 of one year, without a change of clocks, two
    // months fit, then 11 days, which is 1 week and 4 days. The rest is 11130 seconds: 3 hours, 5
    // minutes and 30 seconds.
    c.year = int(months / 12);
    c.month = int(months % 12);
    // Days are counted from the start moved by the whole months, and the rest from that moved by
    // the whole days, so no part is counted twice.
    base::Date at = addingCalendarMonths(from, months);
    long days = 0;
    while (addingCalendarDays(at, days + 1) <= to) ++days;
    c.weekOfYear = int(days / 7);
    c.day = int(days % 7);
    long rest = truncatedToWhole(to.timeIntervalSince(addingCalendarDays(at, days)));
    c.hour = int(rest / 3600);
    c.minute = int(rest % 3600 / 60);
    c.second = int(rest % 60);
    if (backwards) {
        for (int* field : {&c.year, &c.month, &c.weekOfYear, &c.day, &c.hour, &c.minute, &c.second}) *field = -*field;
    }
    return c;
}

// Of a date 90 seconds later this gives 1, of one 90 seconds earlier -1, and under a minute either
// way 0. The Before forms swap the two dates and so the sign.
long minutesAfterDate(base::Date date, base::Date other) { return truncatedToWhole(date.timeIntervalSince(other) / kSecondsPerMinute); }
long minutesBeforeDate(base::Date date, base::Date other) { return truncatedToWhole(other.timeIntervalSince(date) / kSecondsPerMinute); }
long hoursAfterDate(base::Date date, base::Date other) { return truncatedToWhole(date.timeIntervalSince(other) / kSecondsPerHour); }
long hoursBeforeDate(base::Date date, base::Date other) { return truncatedToWhole(other.timeIntervalSince(date) / kSecondsPerHour); }
// A day here is 86400 seconds; distanceInDaysToDate counts by the calendar instead, and its sign
// runs from `date` to `other`, as in daysBeforeDate.
long daysAfterDate(base::Date date, base::Date other) { return truncatedToWhole(date.timeIntervalSince(other) / kSecondsPerDay); }
long daysBeforeDate(base::Date date, base::Date other) { return truncatedToWhole(other.timeIntervalSince(date) / kSecondsPerDay); }

long distanceInDaysToDate(base::Date date, base::Date other) {
    // Whole days: the clock time of `other` must have been reached.
    const bool backwards = other < date;
    const base::Date from = backwards ? other : date;
    const base::Date to = backwards ? date : other;
    // Starts one below the estimate in plain days, as calendar days may be longer or shorter, and
    // lets the loop find the exact count without walking the whole span. A span of 239 hours over
    // a 23-hour day gives 9, starts at 8 and ends at 10. The max covers spans under a day, where
    // the start would be -1.
    long days = std::max(0L, truncatedToWhole(to.timeIntervalSince(from) / kSecondsPerDay) - 1);
    while (addingCalendarDays(from, days + 1) <= to) ++days;
    return backwards ? -days : days;
}

// Adding half an hour and dropping the minutes rounds to the nearest hour: 14:20 gives 14, 14:40
// gives 15 and 23:45 gives 0.
int nearestHour(base::Date) { return dateParts(currentDate().adding(30 * kSecondsPerMinute)).hour; }
int hour(base::Date date) { return dateParts(date).hour; }
int minute(base::Date date) { return dateParts(date).minute; }
int seconds(base::Date date) { return dateParts(date).second; }
int day(base::Date date) { return dateParts(date).day; }
int month(base::Date date) { return dateParts(date).month; }
int week(base::Date date) { return dateParts(date).weekOfYear; }
int weekday(base::Date date) { return dateParts(date).weekday; }
// Which occurrence of its weekday the date is, as the calendar counts it, not the day of the week
// itself.
int nthWeekday(base::Date date) { return dateParts(date).weekdayOrdinal; }
int year(base::Date date) { return dateParts(date).year; }

}  // namespace NSDateCategory
