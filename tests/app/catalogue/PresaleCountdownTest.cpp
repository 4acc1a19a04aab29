#include "app/catalogue/PresaleCountdown.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PresaleCountdownTest, ReadsBothFormsAndShortOrBrokenTextsWithoutReadingPastThem) {
    struct Case {
        const char* text;
        int days, hours, minutes, seconds;
        bool dayForm;
    };
    const Case cases[] = {
        {"01:02:03", 0, 1, 2, 3, false},
        {"3天04:05:06", 3, 4, 5, 6, true},
        {"12天23:59:59", 12, 23, 59, 59, true},
        {"天00:00:07", 0, 0, 0, 7, true},
        {"01:02", 0, 1, 2, 0, false},
        {"1", 0, 1, 0, 0, false},
        {"2天", 2, 0, 0, 0, true},
        {"ab:cd:ef", 0, 0, 0, 0, false},
        {"1x:2y:3z", 0, 1, 2, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto countdown = PresaleCountdown::parse(c.text);
        EXPECT_EQ(countdown.destDay, c.days);
        EXPECT_EQ(countdown.destHour, c.hours);
        EXPECT_EQ(countdown.destMut, c.minutes);
        EXPECT_EQ(countdown.destSec, c.seconds);
        EXPECT_EQ(countdown.dayForm, c.dayForm);
    }
}

TEST(PresaleCountdownTest, ShowsEverySecondOnceBorrowingAcrossFieldsAndEndsWithoutShowingZero) {
    struct Case {
        const char* text;
        std::vector<std::string> shown;  // one per tick until the end
    };
    const std::vector<Case> cases = {
        {"00:00:02", {"距离开售：00:00:02", "距离开售：00:00:01"}},
        {"00:01:00", {"距离开售：00:01:00", "距离开售：00:00:59"}},
        {"01:00:00", {"距离开售：01:00:00", "距离开售：00:59:59"}},
        {"1天00:00:00", {"距离开售：1天 00:00:00", "距离开售：0天 23:59:59"}},
        {"00:00:00", {}},
        {"0天00:00:00", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto countdown = PresaleCountdown::parse(c.text);
        for (const auto& expected : c.shown) EXPECT_EQ(countdown.tick(), expected);
        if (c.shown.size() == 2 && c.text == std::string("00:00:02")) {
            EXPECT_EQ(countdown.tick(), std::nullopt) << "over after the last second";
        }
        if (c.shown.empty()) {
            EXPECT_EQ(countdown.tick(), std::nullopt);
        }
    }
    auto day = PresaleCountdown::parse("1天00:00:00");
    int ticks = 0;
    while (day.tick()) ++ticks;
    EXPECT_EQ(ticks, 24 * 60 * 60) << "every second of a day, none skipped, the zero never shown";
}

}  // namespace
