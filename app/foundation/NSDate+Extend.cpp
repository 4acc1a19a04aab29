#include "app/foundation/NSDate+Extend.hpp"

#include "platform/base/Format.hpp"

std::string timestamp(base::Date date) { return base::format("%.0f", date.timeIntervalSince1970()); }

base::DateComponents components(base::Date date) { return base::Calendar().components(date); }

base::Date ymdDate(base::Date date) { return base::Calendar().startOfDay(date); }

bool isThisYear(base::Date date) { return components(date).year == components(base::Date::now()).year; }

bool isToday(base::Date date) { return calWithValue(date, 0); }

bool isYesToday(base::Date date) { return calWithValue(date, 1); }

bool calWithValue(base::Date date, int days) {
    // Moved forward by whole calendar days (not by 24-hour spans, which a
    // daylight-saving change would upset), then compared with today.
    base::Calendar calendar;
    auto day = calendar.components(calendar.startOfDay(date));
    day.day += days;
    auto shifted = calendar.date(day);
    return shifted && calendar.startOfDay(*shifted) == calendar.startOfDay(base::Date::now());
}
