/*
 * Checks how chat times are worded and how dates are compared and taken apart, against a clock
 * that stands still. Times are written as Shanghai wall-clock text and parsed into dates, and the
 * current time is fixed before anything relative to it is checked. Locale, device zone and clock
 * are process-wide settings, so each test sets those it depends on. The tables put values on both
 * sides of a boundary, such as midnight, the start of the week or the limit between seconds and
 * milliseconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/chat/NSDate+Category.hpp"
#include "app/chat/NSDateFormatter+Category.hpp"
#include "platform/base/DateFormatter.hpp"
#include "platform/base/Locale.hpp"
#include "platform/base/TimeZone.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using namespace NSDateCategory;

class ChatTimeTest : public kovi::testing::AppTest {
protected:
    // A wall-clock time in Shanghai.
    static base::Date at(const std::string& text) {
        // The zone is named here, so the device zone a test sets does not move the parsed moment.
        // The POSIX locale keeps the fixed pattern independent of the locale under test.
        auto date = base::DateFormatter("yyyy-MM-dd HH:mm:ss", "Asia/Shanghai", "en_US_POSIX").parse(text);
        EXPECT_TRUE(date) << text;
        // Text that cannot be parsed has already failed the check above; the default date merely
        // lets the test run on.
        return date.value_or(base::Date());
    }
    static void setNow(const std::string& text) {
        // The time is worked out once and captured as a number, so the clock does not advance
        // between two calls within a test.
        base::Date::setNowProvider([seconds = at(text).timeIntervalSince1970()] { return seconds; });
    }
};

TEST_F(ChatTimeTest, MessageTimesGoByCalendarDayInTheDevicesZone) {
    // `now` and `message` are both Shanghai times; `zone` changes only the day and hour they are
    // shown as.
    struct Case {
        const char* locale;
        const char* zone;
        const char* now;
        const char* message;
        const char* shown;
    };
    // Days are split at midnight, not every 24 hours. At 10:00 on 1 March, 00:00 on 28 February is
    // 34 hours back and still 昨天, while 23:59 on the 27th, one minute earlier, gets a full date.
    // In New York that same now is 21:00 on 28 February, so a message from 12:00 Shanghai time
    // falls at 23:00 on the 27th and counts as yesterday.
    const std::vector<Case> cases = {
        // 24-hour clock
        {"zh_CN", "Asia/Shanghai", "2026-03-01 10:00:00", "2026-03-01 09:05:00", "09:05"},
        {"zh_CN", "Asia/Shanghai", "2026-03-01 10:00:00", "2026-03-01 00:00:00", "00:00"},
        {"zh_CN", "Asia/Shanghai", "2026-03-01 10:00:00", "2026-03-01 23:59:00", "23:59"},
        {"zh_CN", "Asia/Shanghai", "2026-03-01 10:00:00", "2026-02-28 23:30:00", "昨天 23:30"},
        {"zh_CN", "Asia/Shanghai", "2026-03-01 10:00:00", "2026-02-28 00:00:00", "昨天 00:00"},
        {"zh_CN", "Asia/Shanghai", "2026-03-01 10:00:00", "2026-02-27 23:59:00", "2026-02-27 23:59"},
        {"zh_CN", "Asia/Shanghai", "2026-03-01 10:00:00", "2026-03-02 00:30:00", "2026-03-02 00:30"},
        {"zh_CN", "Asia/Shanghai", "2026-03-01 00:10:00", "2026-02-28 23:50:00", "昨天 23:50"},
        {"zh_CN", "Asia/Shanghai", "2026-01-01 00:10:00", "2025-12-31 23:50:00", "昨天 23:50"},
        {"zh_CN", "Asia/Shanghai", "2026-01-01 00:10:00", "2025-12-30 23:50:00", "2025-12-30 23:50"},
        {"zh_CN", "Asia/Shanghai", "2024-03-01 08:00:00", "2024-02-29 08:00:00", "昨天 08:00"},
        // The device's zone decides the day: 20:00 in Shanghai is 07:00 the same day in New York.
        {"zh_CN", "America/New_York", "2026-03-01 10:00:00", "2026-02-28 20:00:00", "07:00"},
        {"zh_CN", "America/New_York", "2026-03-01 10:00:00", "2026-02-28 12:00:00", "昨天 23:00"},
        // 12-hour clock: the period of the day by the message's hour
        {"en_US", "Asia/Shanghai", "2026-03-01 23:00:00", "2026-03-01 03:00:00", "凌晨3:00"},
        {"en_US", "Asia/Shanghai", "2026-03-01 23:00:00", "2026-03-01 06:59:00", "凌晨6:59"},
        {"en_US", "Asia/Shanghai", "2026-03-01 23:00:00", "2026-03-01 09:05:00", "上午9:05"},
        {"en_US", "Asia/Shanghai", "2026-03-01 23:00:00", "2026-03-01 13:00:00", "下午1:00"},
        {"en_US", "Asia/Shanghai", "2026-03-01 23:00:00", "2026-03-01 20:15:00", "晚上8:15"},
        {"en_US", "Asia/Shanghai", "2026-03-01 23:00:00", "2026-02-28 23:30:00", "昨天 PM11:30"},
        {"en_US", "Asia/Shanghai", "2026-03-01 23:00:00", "2026-02-27 23:30:00", "2026-02-27 23:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone + " now " + c.now + ", message " + c.message);
        base::Locale::setCurrent(c.locale);
        setNow(c.now);
        base::TimeZone::setCurrent(c.zone);
        auto message = at(c.message);
        EXPECT_EQ(formattedTime(message), c.shown);
        // The same moment given in milliseconds must read the same. The messages fall on whole
        // seconds, so the cast to an integer loses nothing.
        EXPECT_EQ(formattedTimeFromTimeInterval(std::int64_t(message.timeIntervalSince1970()) * 1000), c.shown);
        base::TimeZone::setCurrent("Asia/Shanghai");
    }
}

TEST_F(ChatTimeTest, StampsOverOnePointFourTimesTenToTheElevenAreMilliseconds) {
    struct Case {
        double stamp;
        double seconds;
    };
    // The comparison is strict: 140000000000 is kept as it is, while one more is divided by 1000
    // and becomes 140000000.001. Zero stays zero.
    const std::vector<Case> cases = {
        {1400000000000.0, 1400000000.0},
        {1400000000.0, 1400000000.0},
        {140000000000.0, 140000000000.0},  // the bound itself is seconds
        {140000000001.0, 140000000.001},
        {1765785600123.0, 1765785600.123},
        {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(dateWithTimeIntervalInMilliSecondSince1970(c.stamp).timeIntervalSince1970(), c.seconds)
            << std::fixed << c.stamp;
    }
    // The way back has no such limit to consider: seconds are multiplied by 1000, and the half
    // second survives as 500.
    EXPECT_DOUBLE_EQ(timeIntervalSince1970InMilliSecond(base::Date(1400000000.5)), 1400000000500.0);
    // 1400000000 is 00:53:20 on this day in Shanghai, so the clock is set to the same date.
    setNow("2014-05-14 10:00:00");
    EXPECT_EQ(formattedTimeFromTimeInterval(1400000000000), formattedTimeFromTimeInterval(1400000000));
}

TEST_F(ChatTimeTest, RelativeDescriptions) {
    setNow("2026-03-01 10:00:00");
    // One date is described in three ways: `interval` as time elapsed, `dated` with the day once
    // it is some hours old, and `minute` with a 12-hour time.
    struct Case {
        const char* date;
        const char* interval;
        const char* dated;
        const char* minute;
    };
    // Elapsed units are cut down, not rounded: 09:58:30 is 90 seconds back and reads as one
    // minute. A time five minutes ahead counts as 刚刚. At seven hours `interval` still counts hours
    // while `dated` has moved on to 今天 03:00, and at four days only `minute` names the weekday.
    const std::vector<Case> cases = {
        {"2026-03-01 10:05:00", "刚刚", "刚刚", "AM10:05"},
        {"2026-03-01 09:59:30", "刚刚", "刚刚", "AM9:59"},
        {"2026-03-01 09:58:30", "1分钟前", "1分钟前", "AM9:58"},
        {"2026-03-01 05:00:00", "5小时前", "5小时前", "AM5:00"},
        {"2026-03-01 03:00:00", "7小时前", "今天 03:00", "AM3:00"},
        {"2026-02-28 22:00:00", "12小时前", "昨天 22:00", "昨天 PM10:00"},
        {"2026-02-25 10:00:00", "4天前", "2026-02-25 10:00", "Wednesday AM10:00"},
        {"2026-02-20 10:00:00", "9天前", "2026-02-20 10:00", "2026-02-20 AM10:00"},
        {"2025-12-01 10:00:00", "12月01日", "2025-12-01 10:00", "2025-12-01 AM10:00"},
        {"2023-02-01 10:00:00", "3年前", "2023-02-01 10:00", "2023-02-01 AM10:00"},
    };
    // This locale brings the AM and PM marks and the English weekday name expected in the last
    // column.
    base::Locale::setCurrent("en_US");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(timeIntervalDescription(at(c.date)), c.interval);
        EXPECT_EQ(formattedDateDescription(at(c.date)), c.dated);
        EXPECT_EQ(minuteDescription(at(c.date)), c.minute);
    }
}

TEST_F(ChatTimeTest, DateUtilities) {
    base::Locale::setCurrent("en_US");  // weeks start on Sunday
    setNow("2026-03-01 10:00:00");        // a Sunday
    const auto now = at("2026-03-01 10:00:00");
    EXPECT_EQ(dateTomorrow(), at("2026-03-02 10:00:00"));
    EXPECT_EQ(dateWithHoursBeforeNow(3), at("2026-03-01 07:00:00"));
    EXPECT_EQ(dateWithMinutesFromNow(90), at("2026-03-01 11:30:00"));
    // February 2026 has 28 days, so 29 days before 1 March is 31 January, at the same time of day.
    EXPECT_EQ(dateBySubtractingDays(now, 29), at("2026-01-31 10:00:00"));

    struct DayCase {
        const char* date;
        bool today, yesterday, tomorrow, thisWeek, thisMonth, thisYear, weekend;
    };
    // The second row is one second before the first and yet in another week and month, because 1
    // March is a Sunday and opens a new week. Saturday the 28th and Sunday the 1st are both
    // weekend days although they lie in different weeks.
    const std::vector<DayCase> days = {
        {"2026-03-01 00:00:00", true, false, false, true, true, true, true},
        {"2026-02-28 23:59:59", false, true, false, false, false, true, true},
        {"2026-03-02 00:00:00", false, false, true, true, true, true, false},
        {"2025-12-31 12:00:00", false, false, false, false, false, false, false},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.date);
        auto date = at(d.date);
        EXPECT_EQ(isToday(date), d.today);
        EXPECT_EQ(isYesterday(date), d.yesterday);
        EXPECT_EQ(isTomorrow(date), d.tomorrow);
        EXPECT_EQ(isThisWeek(date), d.thisWeek);
        EXPECT_EQ(isThisMonth(date), d.thisMonth);
        EXPECT_EQ(isThisYear(date), d.thisYear);
        EXPECT_EQ(isTypicallyWeekend(date), d.weekend);
        // A day must be exactly one of the two, so workday is expected to differ from weekend.
        EXPECT_NE(isTypicallyWorkday(date), d.weekend);
    }
    EXPECT_TRUE(isLastYear(at("2025-12-31 12:00:00")));
    EXPECT_TRUE(isNextYear(at("2027-01-01 00:00:00")));
    // One second either way is enough, since the clock stands still at `now`.
    EXPECT_TRUE(isInFuture(now.adding(1)));
    EXPECT_TRUE(isInPast(now.adding(-1)));

    struct SpanCase {
        const char* from;
        const char* to;
        long minutes, hours, days, calendarDays;
    };
    // Spans are cut towards zero. From 1 March 10:00 to 3 March 09:00 is 47 hours, which gives one
    // day and not two, in the last column as well. Going back 25 hours gives -1500 minutes and -1
    // day.
    const std::vector<SpanCase> spans = {
        {"2026-03-01 10:00:00", "2026-03-01 12:59:59", 179, 2, 0, 0},
        {"2026-03-01 10:00:00", "2026-03-03 09:00:00", 2820, 47, 1, 1},
        {"2026-03-01 10:00:00", "2026-02-28 09:00:00", -1500, -25, -1, -1},
        {"2026-02-27 10:00:00", "2026-03-01 10:00:00", 2880, 48, 2, 2},
    };
    for (const auto& s : spans) {
        SCOPED_TRACE(std::string(s.from) + " to " + s.to);
        auto from = at(s.from);
        auto to = at(s.to);
        EXPECT_EQ(minutesAfterDate(to, from), s.minutes);
        // The Before form takes its arguments the other way round and must give the same number
        // with the same sign.
        EXPECT_EQ(minutesBeforeDate(from, to), s.minutes);
        EXPECT_EQ(hoursAfterDate(to, from), s.hours);
        EXPECT_EQ(daysAfterDate(to, from), s.days);
        EXPECT_EQ(daysBeforeDate(from, to), s.days);
        EXPECT_EQ(distanceInDaysToDate(from, to), s.calendarDays);
    }

    // The later date comes first. The parts are taken from the largest down: a year leads to 1
    // March 2027, a month to 1 April, a week to the 8th and two days to the 10th, leaving 3:14:15.
    auto offset = componentsWithOffsetFromDate(at("2027-04-10 13:14:15"), at("2026-03-01 10:00:00"));
    EXPECT_EQ(offset.year, 1);
    EXPECT_EQ(offset.month, 1);
    EXPECT_EQ(offset.weekOfYear, 1);
    EXPECT_EQ(offset.day, 2);
    EXPECT_EQ(offset.hour, 3);
    EXPECT_EQ(offset.minute, 14);
    EXPECT_EQ(offset.second, 15);

    auto date = at("2026-03-19 17:45:30");  // the third Thursday of March
    EXPECT_EQ(year(date), 2026);
    EXPECT_EQ(month(date), 3);
    EXPECT_EQ(day(date), 19);
    EXPECT_EQ(hour(date), 17);
    EXPECT_EQ(minute(date), 45);
    EXPECT_EQ(seconds(date), 30);
    // Weekdays count from Sunday as 1, which makes Thursday 5.
    EXPECT_EQ(weekday(date), 5);
    // The Thursdays of this month fall on the 5th, 12th and 19th, so the 19th is the third.
    EXPECT_EQ(nthWeekday(date), 3);
    EXPECT_EQ(dateAtStartOfDay(date), at("2026-03-19 00:00:00"));
    EXPECT_EQ(nearestHour(date), 10);  // now is 10:00; half an hour on is still 10
}

TEST_F(ChatTimeTest, EveryFormatterIsNew) {
    auto a = NSDateFormatterCategory::defaultDateFormatter();
    // If callers shared one formatter, this change would show up in the two checks that follow.
    a.setPattern("HH");
    EXPECT_EQ(NSDateFormatterCategory::defaultDateFormatter().pattern(), "yyyy-MM-dd HH:mm:ss");
    // The text comes back unchanged only if the new formatter works in Shanghai time, the zone in
    // which at() reads it.
    EXPECT_EQ(NSDateFormatterCategory::defaultDateFormatter().format(at("2026-03-19 17:45:30")), "2026-03-19 17:45:30");
}

}  // namespace
