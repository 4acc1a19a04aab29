#include "app/foundation/NSDate+Extend.hpp"

#include <algorithm>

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

namespace {

int& field(base::DateComponents& components, CalendarUnit unit) {
    switch (unit) {
        case CalendarUnitYear: return components.year;
        case CalendarUnitMonth: return components.month;
        case CalendarUnitDay: return components.day;
        case CalendarUnitHour: return components.hour;
        case CalendarUnitMinute: return components.minute;
        case CalendarUnitSecond: break;
    }
    return components.second;
}

// `date` moved by `count` units, the day of month kept within the month
// reached (January 31 plus a month is the last of February).
base::Date added(const base::Calendar& calendar, base::Date date, CalendarUnit unit, int count) {
    // Hours and shorter are elapsed time, whatever the clocks do in between.
    switch (unit) {
        case CalendarUnitHour: return date.adding(count * 3600.0);
        case CalendarUnitMinute: return date.adding(count * 60.0);
        case CalendarUnitSecond: return date.adding(count);
        default: break;
    }
    auto c = calendar.components(date);
    if (unit == CalendarUnitYear || unit == CalendarUnitMonth) {
        auto firstOfNext = c;
        firstOfNext.day = 1;
        firstOfNext.hour = firstOfNext.minute = firstOfNext.second = firstOfNext.nanosecond = 0;
        field(firstOfNext, unit) += count;
        firstOfNext.month += 1;
        if (auto next = calendar.date(firstOfNext)) {
            c.day = std::min(c.day, calendar.components(next->adding(-12 * 3600.0)).day);
        }
    }
    field(c, unit) += count;
    return calendar.date(c).value_or(date);
}

// A first guess at the whole units between the two, corrected by stepping.
int estimate(const base::Calendar& calendar, base::Date from, base::Date to, CalendarUnit unit) {
    const auto a = calendar.components(from);
    const auto b = calendar.components(to);
    const double seconds = to.timeIntervalSince(from);
    switch (unit) {
        case CalendarUnitYear: return b.year - a.year;
        case CalendarUnitMonth: return (b.year - a.year) * 12 + b.month - a.month;
        case CalendarUnitDay: return static_cast<int>(seconds / 86400);
        case CalendarUnitHour: return static_cast<int>(seconds / 3600);
        case CalendarUnitMinute: return static_cast<int>(seconds / 60);
        case CalendarUnitSecond: break;
    }
    return static_cast<int>(seconds);
}

}  // namespace

base::DateComponents dateComponents(unsigned units, base::Date from, base::Date to) {
    base::DateComponents result;
    result.year = result.month = result.day = 0;
    const base::Calendar calendar;
    // Within reach of `to` without passing it, whichever way it lies.
    const auto within = [&](base::Date date) { return to < from ? date >= to : date <= to; };
    const int step = to < from ? -1 : 1;
    for (auto unit : {CalendarUnitYear, CalendarUnitMonth, CalendarUnitDay, CalendarUnitHour,
                      CalendarUnitMinute, CalendarUnitSecond}) {
        if (!(units & unit)) continue;
        int count = estimate(calendar, from, to, unit);
        while (count != 0 && !within(added(calendar, from, unit, count))) count -= step;
        while (within(added(calendar, from, unit, count + step))) count += step;
        field(result, unit) = count;
        from = added(calendar, from, unit, count);
    }
    return result;
}
