#include "app/foundation/DVUtils.hpp"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/TimeZone.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/foundation/FoundationTestSupport.hpp"

namespace {

using kovi::testing::AppTest;

TEST(DVUtilsTest, DesignPixelsBecomeTheTunedPointSizesOrThreeQuartersToOneDecimal) {
    struct Case {
        float px;
        double points;
    };
    const std::vector<Case> cases = {
        // The hand-tuned sizes, including those that leave the 96-to-72 rule.
        {6, 5}, {7, 5.5}, {8, 6.5}, {10, 7.5}, {12, 9}, {14, 10.5}, {16, 12},
        {18, 14}, {20, 15}, {21, 16}, {24, 18}, {29, 22}, {32, 24}, {34, 26},
        // Everything else: three quarters, kept to one decimal as printf rounds it.
        {9, 6.8}, {22, 16.5}, {25, 18.8}, {28, 21}, {30, 22.5}, {36, 27}, {48, 36}, {11, 8.2}, {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DVUtils::getFontSizeWithPX(c.px), c.points) << c.px << " px";
    }
}

TEST(DVUtilsTest, AFontOfDesignPixelsIsTheSystemFontAtItsPointSize) {
    EXPECT_EQ(DVUtils::getFontWithPX(22), gfx::Font::system(16.5));
    EXPECT_EQ(DVUtils::getFontWithPX(18), gfx::Font::system(14));
}

class DVUtilsTimeTest : public AppTest {};

TEST_F(DVUtilsTimeTest, TimeStampsReadInChinaTimeWhateverTheDeviceZone) {
    struct Case {
        std::int32_t seconds;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "1970.01.01 08:00:00"},
        {-1, "1970.01.01 07:59:59"},
        {1433131200, "2015.06.01 12:00:00"},
        // 16:00 UTC on New Year's Eve is already the next year in Shanghai.
        {1420041600, "2015.01.01 00:00:00"},
        {std::numeric_limits<std::int32_t>::max(), "2038.01.19 11:14:07"},
    };
    for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York"}) {
        base::TimeZone::setCurrent(zone);
        for (const auto& c : cases) {
            EXPECT_EQ(DVUtils::getTimeWithTimeStmp(c.seconds), c.text) << c.seconds << " in " << zone;
        }
    }
}

TEST_F(DVUtilsTimeTest, AServerTimeTextShowsReadableWhicheverFormItCameIn) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"1433131200", "2015.06.01 12:00:00"},
        {"0", "1970.01.01 08:00:00"},
        // Already readable, or not a time at all: as it comes.
        {"2015-12-15 10:00", "2015-12-15 10:00"},
        {"", ""},
        {"-5", "-5"},
        {"14331312001", "14331312001"},
        {"99999999999999999999", "99999999999999999999"},
        {"1433131200 ", "1433131200 "},
    };
    for (const auto& c : cases) EXPECT_EQ(DVUtils::getTimeWithTimeStmpText(c.text), c.shown) << c.text;
}

TEST(DVUtilsTest, ADateBecomesItsWholeSecondsSince1970) {
    EXPECT_EQ(DVUtils::getTimeStmpWithTime(base::Date(1433131200.9)), "1433131200");
    EXPECT_EQ(DVUtils::getTimeStmpWithTime(base::Date(0)), "0");
}

TEST(DVUtilsTest, ChineseBecomesPinyinWithoutTonesAndLatinLosesItsAccents) {
    struct Case {
        const char* text;
        const char* pinyin;
    };
    const std::vector<Case> cases = {
        {"中国", "zhong guo"}, {"北京", "bei jing"}, {"张三", "zhang san"},
        {"café", "cafe"},      {"Kovi", "Kovi"},     {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DVUtils::transformToPinyin(c.text), c.pinyin) << c.text;
    }
}

TEST(DVUtilsTest, APureNumberIsTheWholeTextWithBlanksAroundIt) {
    struct Case {
        const char* text;
        bool isInt;
        bool isFloat;
    };
    const std::vector<Case> cases = {
        {"123", true, true},   {"  42", true, true},  {"42 ", true, true},   {"-7", true, true},
        {"12a", false, false}, {"", false, false},    {"  ", false, false},  {"4.5", false, true},
        {"1e3", false, true},  {"abc", false, false}, {"1 2", false, false}, {"10086", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DVUtils::isPureInt(c.text), c.isInt) << '"' << c.text << '"';
        EXPECT_EQ(DVUtils::isPureFloat(c.text), c.isFloat) << '"' << c.text << '"';
    }
}

TEST(DVUtilsTest, MonthNumbersWithTheirLeadingZeroGetChineseNames) {
    struct Case {
        const char* month;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"01", "一月"}, {"09", "九月"}, {"10", "十月"}, {"11", "十一月"}, {"12", "十二月"},
        {"1", ""},      {"00", ""},     {"13", ""},     {"ab", ""},       {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DVUtils::getBigMonth(c.month), c.name) << c.month;
    }
}

class DVUtilsBackButtonTest : public kovi::testing::FoundationUiTest {};

// The button's own frame, as the item carries it: a bar that places custom
// views as they come must show the arrow inside its 44 points.
TEST_F(DVUtilsBackButtonTest, TheBackButtonIsHalfItsPicturesPixelsCentredInTheBarAndSendsItsAction) {
    struct Case {
        const char* picture;
        std::filesystem::path resources;
        gfx::Rect frame;
    };
    const Case cases[] = {
        // 66 x 66 pixels: a 33-point square, 5.5 from the top.
        {"the test's square arrow", bundle, {0, 5.5, 33, 33}},
        // The shipped arrow has 48 x 80 pixels: 24 x 40 points, 2 from the top.
        {"the shipped arrow", {}, {0, 2, 24, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        gfx::Image::setResourceDirectory(c.resources);
        int taps = 0;
        auto item = DVUtils::backButtonForTarget([&] { ++taps; });
        auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), c.frame);
        EXPECT_TRUE(button->backgroundImageForState(ui::ControlState::Normal));
        window->addSubview(button);
        EXPECT_TRUE(ui::testing::tap(*button));
        EXPECT_EQ(taps, 1);
        button->removeFromSuperview();
    }
}

}  // namespace
