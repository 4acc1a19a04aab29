/*
 * Checks date helpers that work by the calendar of the current time zone, then a registry of named
 * actions and an address text. The fixture pins the present moment and builds dates from
 * wall-clock parts. Both use the zone in force when they are called, so a test sets the zone first
 * and builds its dates after it.
 */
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
        // The moment is copied as seconds, so the clock stands still and a later change of zone
        // does not move it.
        base::Date::setNowProvider([at = now->timeIntervalSince1970()] { return at; });
    }
    static base::Date at(int year, int month, int day, int hour = 12) {
        return *base::Calendar().date({year, month, day, hour, 0, 0});
    }
};

TEST_F(NSDateExtendTest, TimestampsRoundToTheNearestSecond) {
    // 1.6 goes up to 2 and a fraction of .2 goes down, so the value is rounded, not cut off.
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
        // Built inside the loop because at() reads the current zone; dates made once outside would
        // be wall-clock times of another zone.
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
    // From 01:00 on the 7th to 01:00 on the 9th only 47 hours pass, as the 8th has 23. Dividing
    // elapsed time by 24 hours would give one day, not two.
    EXPECT_TRUE(calWithValue(at(2015, 3, 7, 1), 2));
}

TEST_F(NSDateExtendTest, YearsDaysAndComponentsFollowTheDevicesZone) {
    // No zone is set here: dates are built and taken apart in the same one, so the results do not
    // depend on which it is.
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

TEST_F(NSDateExtendTest, DifferencesCountTheLargestUnitFirst) {
    struct Case {
        // A bit mask of the units wanted. A unit left out stays 0 and its share goes to the
        // smaller ones, so the same two dates are 1 month 2 days, or 30 days.
        unsigned units;
        base::Date from, to;
        int years, months, days, hours;
    };
    constexpr unsigned ymd = CalendarUnitYear | CalendarUnitMonth | CalendarUnitDay;
    for (const char* zone : {"UTC", "America/New_York"}) {
        base::TimeZone::setCurrent(zone);
        // Wall-clock moments of the zone in force.
        const std::vector<Case> cases = {
            {ymd, at(2026, 1, 31), at(2026, 3, 2), 0, 1, 2, 0},
            {CalendarUnitDay, at(2026, 1, 31), at(2026, 3, 2), 0, 0, 30, 0},
            {ymd | CalendarUnitHour, at(2024, 2, 29, 12), at(2027, 3, 1, 9), 3, 0, 0, 21},
            {ymd, at(2026, 3, 2), at(2026, 1, 31), 0, -1, -2, 0},
            {CalendarUnitHour, at(2026, 5, 1, 0), at(2026, 5, 3, 5), 0, 0, 0, 53},
            {ymd, at(2026, 5, 1), at(2026, 5, 1), 0, 0, 0, 0},
        };
        // January 31 plus one month stops at February 28, and two more days reach March 2. From
        // noon on February 29, 2024, three years lead to noon on February 28, 2027, and 21 hours
        // remain until 09:00 on March 1. Backwards, March 2 less a month is February 2, then two
        // days less.
        for (const auto& c : cases) {
            auto d = dateComponents(c.units, c.from, c.to);
            EXPECT_EQ(d.year, c.years) << zone;
            EXPECT_EQ(d.month, c.months) << zone;
            EXPECT_EQ(d.day, c.days) << zone;
            EXPECT_EQ(d.hour, c.hours) << zone;
        }
    }
    // Across the spring change a calendar day is 23 hours, still one day.
    base::TimeZone::setCurrent("America/New_York");
    // Noon to noon is 47 hours here, yet the days are counted by the calendar first and no hours
    // are left over.
    auto d = dateComponents(CalendarUnitDay | CalendarUnitHour, at(2015, 3, 7, 12), at(2015, 3, 9, 12));
    EXPECT_EQ(d.day, 2);
    EXPECT_EQ(d.hour, 0);
    // Seconds across many years are counted without stepping one by one.
    EXPECT_EQ(dateComponents(CalendarUnitSecond, base::Date(0), base::Date(1e9)).second, 1000000000);
}

TEST(NSObjectExtendTest, NamedActionsCallOnlyWhatIsRegistered) {
    NamedActions actions;
    std::vector<int> seen;
    // The argument travels as std::any and any_cast throws on another type, so callers of this
    // action must pass an int.
    actions.registerAction("add", [&](const std::any& p) { seen.push_back(std::any_cast<int>(p)); });
    EXPECT_TRUE(actions.respondsToSelector("add"));
    EXPECT_TRUE(actions.callSelectorWithSelString("add", 7));
    // Names are looked up among the registered ones, so a name that is also a C function finds
    // nothing. The match is exact: add with a colon is a different name.
    EXPECT_FALSE(actions.respondsToSelector("system"));
    EXPECT_FALSE(actions.callSelectorWithSelString("system", 8));
    EXPECT_FALSE(actions.callSelectorWithSelString("add:", 9));
    // Registering a name again replaces its action, so the next call adds -1 and not 10.
    actions.registerAction("add", [&](const std::any&) { seen.push_back(-1); });
    actions.callSelectorWithSelString("add", 10);
    EXPECT_EQ(seen, (std::vector<int>{7, -1}));
}

TEST(NSObjectExtendTest, AnAddressTellsObjectsApart) {
    int a = 0;
    int b = 0;
    // Both variables are alive at the same time, so their addresses must differ.
    EXPECT_NE(address(&a), address(&b));
    EXPECT_EQ(address(&a), address(&a));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(address(&a).rfind("0x", 0), 0u);
}

}  // namespace
