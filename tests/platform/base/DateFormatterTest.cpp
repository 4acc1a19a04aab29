#include "platform/base/DateFormatter.hpp"

#include <gtest/gtest.h>

#include "platform/base/Calendar.hpp"
#include "platform/base/Locale.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TimeZone.hpp"
#include "tests/support/TestEnvironment.hpp"

using base::Date;
using base::DateFormatter;

class DateFormatterTest : public kovi::testing::AppTest {};

namespace {
// 2015-06-01 04:00:00 UTC, noon in Shanghai.
constexpr Date kNoonInShanghai(1433131200.0);
}  // namespace

TEST_F(DateFormatterTest, FormatsPatternsInShanghaiWhateverTheDeviceZone) {
    base::TimeZone::setCurrent("America/New_York");
    DateFormatter shanghai("yyyy.MM.dd HH:mm:ss", "Asia/Shanghai");
    EXPECT_EQ(shanghai.format(kNoonInShanghai), "2015.06.01 12:00:00");
    EXPECT_EQ(shanghai.format(kNoonInShanghai.adding(12 * 3600 + 59)), "2015.06.02 00:00:59");
    DateFormatter device("yyyy-MM-dd HH:mm");
    EXPECT_EQ(device.format(kNoonInShanghai), "2015-06-01 00:00");
}

TEST_F(DateFormatterTest, UsesTheDeviceZoneAndLocaleOfEachCall) {
    struct Case {
        const char* pattern;
        const char* locale;
        const char* text;
    } cases[] = {
        {"yyyy-MM-dd", "zh_CN", "2015-06-01"},
        {"yyyy/MM/dd", "zh_CN", "2015/06/01"},
        {"HH:mm", "zh_CN", "12:00"},
        {"ah:mm", "zh_CN", "下午12:00"},
        {"EEEE ah:mm", "zh_CN", "星期一 下午12:00"},
        {"EEEE ah:mm", "en_US", "Monday PM12:00"},
        {"yyyy-MM-dd HH:mm:ss", "zh_CN", "2015-06-01 12:00:00"},
    };
    for (const auto& c : cases) {
        base::Locale::setCurrent(c.locale);
        EXPECT_EQ(DateFormatter(c.pattern).format(kNoonInShanghai), c.text) << c.pattern << " " << c.locale;
    }
}

TEST_F(DateFormatterTest, ParsesOnlyWholeValidTexts) {
    DateFormatter f("yyyy.MM.dd HH:mm:ss", "Asia/Shanghai");
    EXPECT_EQ(f.parse("2015.06.01 12:00:00"), kNoonInShanghai);
    for (const char* bad : {"", "2015.13.01 12:00:00", "2015.06.01", "2015.06.01 12:00:00 extra", "垃圾"}) {
        EXPECT_FALSE(f.parse(bad).has_value()) << bad;
    }
}

TEST_F(DateFormatterTest, NowFollowsTheTestClockAndMillisecondsRoundTrip) {
    Date before = Date::now();
    EXPECT_EQ(before, kNoonInShanghai);
    base::RunLoop::main().advance(90);
    EXPECT_DOUBLE_EQ(Date::now().timeIntervalSince(before), 90.0);
    EXPECT_EQ(Date::fromMilliseconds(1433131200001).milliseconds(), 1433131200001);
    EXPECT_EQ(Date(1.001).milliseconds(), 1001);
    EXPECT_LT(Date::distantPast(), Date::now());
    EXPECT_GT(Date::distantFuture(), Date::now());
    EXPECT_EQ(DateFormatter("yyyy", "UTC").format(Date::distantFuture()), "4001");
}

TEST_F(DateFormatterTest, ReadsTheClockStyleFromTheLocale) {
    EXPECT_TRUE(base::Locale::uses24HourClock("de_DE"));
    EXPECT_FALSE(base::Locale::uses24HourClock("en_US"));
}

TEST_F(DateFormatterTest, CalendarGivesGregorianComponentsInItsZone) {
    base::Calendar calendar("Asia/Shanghai", "zh_CN");
    // 2015-06-01 is the first Monday of June.
    auto c = calendar.components(kNoonInShanghai.adding(0.25));
    EXPECT_EQ(c.year, 2015);
    EXPECT_EQ(c.month, 6);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 12);
    EXPECT_EQ(c.minute, 0);
    EXPECT_EQ(c.nanosecond, 250000000);
    EXPECT_EQ(c.weekday, 2);
    EXPECT_EQ(c.weekdayOrdinal, 1);

    // Sunday 2015-05-31 begins week 23 where weeks start on Sunday, but ends
    // week 22 where they start on Monday.
    Date sunday = kNoonInShanghai.adding(-86400);
    auto us = base::Calendar("Asia/Shanghai", "en_US").components(sunday);
    auto de = base::Calendar("Asia/Shanghai", "de_DE").components(sunday);
    EXPECT_EQ(us.weekday, 1);
    EXPECT_EQ(us.weekOfYear, 23);
    EXPECT_EQ(de.weekOfYear, 22);

    Date start = calendar.startOfDay(kNoonInShanghai);
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss", "Asia/Shanghai").format(start), "2015-06-01 00:00:00");
    EXPECT_DOUBLE_EQ(kNoonInShanghai.timeIntervalSince(start), 12 * 3600.0);

    base::DateComponents built;
    built.year = 2015;
    built.month = 13;  // rolls over into the next year
    built.day = 1;
    auto rolled = calendar.date(built);
    ASSERT_TRUE(rolled.has_value());
    EXPECT_EQ(DateFormatter("yyyy-MM-dd", "Asia/Shanghai").format(*rolled), "2016-01-01");
}
