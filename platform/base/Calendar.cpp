/*
 * Converts between instants and calendar fields with ICU. Every operation builds its own ICU
 * calendar from the two stored ids, so calls share no changing state. The start of a day is found
 * by splitting a date into fields and rebuilding it from year, month and day.
 */
#include "platform/base/Calendar.hpp"

#include <unicode/gregocal.h>

#include <cmath>
#include <memory>

#include "platform/base/Icu.hpp"
#include "platform/base/Locale.hpp"
#include "platform/base/TimeZone.hpp"

namespace base {
namespace {

std::unique_ptr<icu::GregorianCalendar> makeCalendar(const std::string& zone, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    // The ICU constructor takes ownership of the zone, hence release().
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu_bridge::timeZone(zone.empty() ? TimeZone::current() : zone).release(),
        icu_bridge::locale(locale.empty() ? Locale::current() : locale), status);
    if (U_FAILURE(status)) return nullptr;
    return calendar;
}

}  // namespace

Calendar::Calendar(std::string timeZone, std::string locale)
    : timeZone_(std::move(timeZone)), locale_(std::move(locale)) {}

DateComponents Calendar::components(Date date) const {
    DateComponents out;
    auto calendar = makeCalendar(timeZone_, locale_);
    double seconds = date.timeIntervalSince1970();
    // Without a calendar or a finite time the defaults come back; their weekday 0 is a value no
    // real date gives.
    if (!calendar || !std::isfinite(seconds)) return out;
    UErrorCode status = U_ZERO_ERROR;
    // floor keeps the remainder non-negative before 1970 as well: -0.0005 s becomes -1 ms plus
    // 500000 ns, which reads as 999500000 ns of the previous second.
    double ms = std::floor(seconds * 1000.0);
    calendar->setTime(ms, status);
    // All reads share one status, and ICU calls do nothing once it holds a failure, so a single
    // check at the end is enough.
    auto get = [&](UCalendarDateFields field) { return calendar->get(field, status); };
    out.year = get(UCAL_EXTENDED_YEAR);
    // ICU counts months from 0.
    out.month = get(UCAL_MONTH) + 1;
    out.day = get(UCAL_DATE);
    out.hour = get(UCAL_HOUR_OF_DAY);
    out.minute = get(UCAL_MINUTE);
    out.second = get(UCAL_SECOND);
    out.nanosecond = static_cast<int>(std::lround((seconds * 1000.0 - ms) * 1e6)) + get(UCAL_MILLISECOND) * 1000000;
    out.weekday = get(UCAL_DAY_OF_WEEK);
    out.weekdayOrdinal = get(UCAL_DAY_OF_WEEK_IN_MONTH);
    out.weekOfYear = get(UCAL_WEEK_OF_YEAR);
    out.weekOfMonth = get(UCAL_WEEK_OF_MONTH);
    out.yearForWeekOfYear = get(UCAL_YEAR_WOY);
    if (U_FAILURE(status)) return DateComponents{};
    return out;
}

std::optional<Date> Calendar::date(const DateComponents& c) const {
    auto calendar = makeCalendar(timeZone_, locale_);
    if (!calendar) return std::nullopt;
    // A new ICU calendar holds the current time; clearing it keeps that out of fields not set
    // below.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, c.year);
    calendar->set(UCAL_MONTH, c.month - 1);
    calendar->set(UCAL_DATE, c.day);
    calendar->set(UCAL_HOUR_OF_DAY, c.hour);
    calendar->set(UCAL_MINUTE, c.minute);
    calendar->set(UCAL_SECOND, c.second);
    // ICU takes whole milliseconds, and the rest is added to the result: 1500000 ns sets 1 ms here
    // and adds 0.0005 s below.
    calendar->set(UCAL_MILLISECOND, c.nanosecond / 1000000);
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date(ms / 1000.0 + static_cast<double>(c.nanosecond % 1000000) / 1e9);
}

Date Calendar::startOfDay(Date date) const {
    DateComponents c = components(date);
    // The time fields keep their zero defaults, which makes this midnight; if no date can be
    // built, the input is returned.
    DateComponents day;
    day.year = c.year;
    day.month = c.month;
    day.day = c.day;
    return this->date(day).value_or(date);
}

int Calendar::firstWeekday() const {
    auto calendar = makeCalendar(timeZone_, locale_);
    // Sunday is the answer when ICU fails.
    if (!calendar) return 1;
    UErrorCode status = U_ZERO_ERROR;
    int first = calendar->getFirstDayOfWeek(status);
    return U_FAILURE(status) ? 1 : first;
}

}  // namespace base
