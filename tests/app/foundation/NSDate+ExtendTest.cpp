#include "app/foundation/NSDate+Extend.hpp"

#include <vector>

#include "app/foundation/NSObject+Extend.hpp"
#include "platform/base/TimeZone.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class NSDateExtendTest : public kovi::testing::AppTest {
protected:
    // Moves "now" to a wall-clock moment of the device's zone.
    static void setNow(int year, int month, int day, int hour = 12) {
        auto now = base::Calendar().date({year, month, day, hour, 0, 0});
        base::Date::setNowProvider([at = now->timeIntervalSince1970()] { return at; });
    }
    static base::Date at(int year, int month, int day, int hour = 12) {
        return *base::Calendar().date({year, month, day, hour, 0, 0});
    }
};

TEST_F(NSDateExtendTest, TimestampsRoundToTheNearestSecond) {
    EXPECT_EQ(timestamp(base::Date(1.6)), "2");
    EXPECT_EQ(timestamp(base::Date(1433131200.2)), "1433131200");
}

TEST_F(NSDateExtendTest, TodayAndYesterdayHoldAcrossMonthAndYearEnds) {
    struct Case {
        int nowYear, nowMonth, nowDay;
        base::Date date;
        bool today;
        bool yesterday;
    };
    for (const char* zone : {"Asia/Shanghai", "UTC", "America/New_York"}) {
        base::TimeZone::setCurrent(zone);
        const std::vector<Case> cases = {
            {2015, 6, 1, at(2015, 6, 1, 0), true, false},
            {2015, 6, 1, at(2015, 6, 1, 23), true, false},
            {2015, 6, 2, at(2015, 6, 1, 23), false, true},
            // The last day of the month before, asked on the 1st.
            {2015, 6, 1, at(2015, 5, 31, 9), false, true},
            {2015, 1, 1, at(2014, 12, 31, 22), false, true},
            {2016, 3, 1, at(2016, 2, 29), false, true},
            {2015, 6, 3, at(2015, 6, 1), false, false},
            {2015, 6, 1, at(2015, 6, 2), false, false},
            {2015, 6, 1, at(2014, 6, 1), false, false},
        };
        for (const auto& c : cases) {
            setNow(c.nowYear, c.nowMonth, c.nowDay);
            EXPECT_EQ(isToday(c.date), c.today) << zone << " " << c.nowMonth << "/" << c.nowDay;
            EXPECT_EQ(isYesToday(c.date), c.yesterday) << zone << " " << c.nowMonth << "/" << c.nowDay;
        }
    }
    // Spring forward in New York: the day before still counts as one day back.
    base::TimeZone::setCurrent("America/New_York");
    setNow(2015, 3, 9, 1);
    EXPECT_TRUE(isYesToday(at(2015, 3, 8, 23)));
    EXPECT_TRUE(calWithValue(at(2015, 3, 7, 1), 2));
}

TEST_F(NSDateExtendTest, YearsDaysAndComponentsFollowTheDevicesZone) {
    setNow(2015, 6, 1);
    EXPECT_TRUE(isThisYear(at(2015, 1, 1, 0)));
    EXPECT_FALSE(isThisYear(at(2014, 12, 31, 23)));
    auto start = ymdDate(at(2015, 6, 1, 17));
    EXPECT_EQ(start, at(2015, 6, 1, 0));
    auto parts = components(at(2015, 6, 1, 17));
    EXPECT_EQ(parts.year, 2015);
    EXPECT_EQ(parts.month, 6);
    EXPECT_EQ(parts.hour, 17);
}

TEST(NSObjectExtendTest, AnAddressTellsObjectsApart) {
    int a = 0;
    int b = 0;
    EXPECT_NE(address(&a), address(&b));
    EXPECT_EQ(address(&a), address(&a));
    EXPECT_EQ(address(&a).rfind("0x", 0), 0u);
}

}  // namespace
