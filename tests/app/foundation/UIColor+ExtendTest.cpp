/*
 * Checks the colour and font helpers: six hex digits or components up to 255 become a gfx::Color,
 * and the Chinese font names are answered with the project's own faces.
 */
#include "app/foundation/UIColor+Extend.hpp"

#include <sstream>
#include <vector>

#include "app/foundation/UIColor+Additions.hpp"
#include "app/foundation/UIFont+Extend.hpp"

namespace {

TEST(UIColorExtendTest, SixHexDigitsMakeAColourAndAnythingElseNone) {
    EXPECT_EQ(colorWithHexColorString("FF8000"), gfx::Color::fromRGB(255, 128, 0));
    EXPECT_EQ(colorWithHexColorString("ff8000", 0.5), gfx::Color::fromRGB(255, 128, 0, 0.5));
    // "0xFF80" has the right length of six but fails on the "x", so the digits are checked as well
    // as the count.
    for (const char* bad : {"", "FFF", "#FF8000", "FF800", "FF80001", "GG8000", "0xFF80"}) {
        EXPECT_EQ(colorWithHexColorString(bad), std::nullopt) << bad;
    }
}

TEST(UIColorAdditionsTest, ComponentsOf255AndAnAlphaOfOne) {
    EXPECT_EQ(colorWithFullRed(255, 0, 0, 1), gfx::Color::red());
    EXPECT_EQ(colorWithFullRed(255, 0, 0, 0.5), gfx::Color::red().withAlpha(0.5));
}

TEST(UIFontExtendTest, TheChineseDisplayFacesAreDrawnByTheProjectsChineseFace) {
    EXPECT_EQ(songTypefaceFontOfSize(15), gfx::Font::system(15));
    EXPECT_EQ(microsoftYaHeiFontOfSize(14), gfx::Font::system(14));
    EXPECT_EQ(boldMicrosoftYaHeiFontOfSize(14), gfx::Font::boldSystem(14));
    EXPECT_EQ(customFontNamedDroidSansFallbackWithFontOfSize(12).familyName(), "Noto Sans CJK SC");

    std::ostringstream out;
    showAllFonts(out);
    // rfind() with position 0 matches only at the start, so this family has to be listed first.
    EXPECT_EQ(out.str().rfind("Family: Noto Sans CJK SC \n\tFont: Noto Sans CJK SC \n", 0), 0u);
    EXPECT_NE(out.str().find("Family: Liberation Sans \n"), std::string::npos);
}

}  // namespace
