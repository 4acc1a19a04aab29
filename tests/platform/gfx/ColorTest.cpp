/*
 * Checks Color's constants, hex parser and constructor by comparing components or whole colours;
 * the tests share no state.
 */
#include "platform/gfx/Color.hpp"
#include "tests/support/TestEnvironment.hpp"

using gfx::Color;

TEST(ColorTest, NamedColoursCarryThePlatformsValues) {
    EXPECT_EQ(Color::clear().alpha(), 0);
    EXPECT_DOUBLE_EQ(Color::lightGray().r(), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(Color::darkGray().g(), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(Color::gray().b(), 0.5);
    EXPECT_EQ(Color::orange(), Color(1, 0.5, 0));
    // r8() must give back the very 89 that went in, with no step lost on the way.
    EXPECT_EQ(Color::fromRGB(89, 87, 87).r8(), 89);
    EXPECT_EQ(Color::red().withAlpha(0.5), Color(1, 0, 0, 0.5));
}

TEST(ColorTest, HexParsingAcceptsTheUsualFormsAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<Color> color;
    } cases[] = {
        {"#FF8000", Color::fromRGB(255, 128, 0)},
        {"ff8000", Color::fromRGB(255, 128, 0)},
        {"0x00ff00", Color::green()},
        {"#fff", Color::white()},
        {"#00000080", Color(0, 0, 0, 128 / 255.0)},
        {"", std::nullopt},
        {"#12345", std::nullopt},
        {"#GG0000", std::nullopt},
        {"# 12345", std::nullopt},
    };
    // Eight digits put alpha last, so 80 gives 128/255. "# 12345" has six characters after the
    // hash, so counting them is not enough to refuse it.
    for (const Case& c : cases) {
        EXPECT_EQ(Color::fromHex(c.text), c.color) << c.text;
    }
}

TEST(ColorTest, ComponentsAreClampedIntoRange) {
    Color c(2, -1, 0.5, 7);
    EXPECT_EQ(c, Color(1, 0, 0.5, 1));
}
