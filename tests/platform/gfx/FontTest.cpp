/*
 * Checks the path from a font name or system font to a face, and from face and size to text widths
 * and line metrics. Widths are measured through TextLayout, while ascender, descender and line
 * height are asked of the Font itself. The last test asks several fonts in turn, so that an answer
 * kept for one would show up in another.
 */
#include <iterator>
#include <utility>
#include <vector>

#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "tests/support/TestEnvironment.hpp"

using namespace gfx;

TEST(FontTest, NamesMapToTheInstalledFacesAndUnknownNamesGiveNoFont) {
    struct Case {
        const char* name;
        std::optional<FontFace> face;
    } cases[] = {
        {"HelveticaNeue", FontFace::LatinSans},
        {"Helvetica", FontFace::LatinSans},
        {"Arial", FontFace::LatinSans},
        {"Helvetica-Bold", FontFace::LatinSansBold},
        {"AppleColorEmoji", FontFace::Emoji},
        {"Arial-Bold", std::nullopt},
        {"经典宋体简", std::nullopt},
        {"MicrosoftYaHei", std::nullopt},
        {"MicrosoftYaHei-Bold", std::nullopt},
        {"DroidSansFallback", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        auto font = Font::named(c.name, 15);
        // The assertion ends the test on a mismatch, so below it a font that was found implies an
        // expected face to dereference.
        ASSERT_EQ(font.has_value(), c.face.has_value()) << c.name;
        if (font) {
            EXPECT_EQ(font->face(), *c.face) << c.name;
        }
    }
    EXPECT_EQ(Font::named("Helvetica-Bold", 20)->familyName(), "Liberation Sans");
    EXPECT_TRUE(Font::boldSystem(18).isBold());
    EXPECT_EQ(Font::system(18).familyName(), "Noto Sans CJK SC");
}

TEST(FontTest, MeasuresWithTheMappedFacesOwnAdvances) {
    // Han characters in Noto Sans CJK are one em wide; Liberation Sans keeps
    // Arial's widths ('i' is 455/2048 em). Another face would give other widths.
    EXPECT_NEAR(TextLayout("中文中文", Font::system(14)).size().width, 56.0, 1e-3);
    // This comes to about 17.77 points.
    EXPECT_NEAR(TextLayout("iiii", *Font::named("Arial", 20)).size().width, 4 * 20 * 455.0 / 2048, 1e-2);
    // Text and size are equal, so only the bold face can make the difference.
    EXPECT_GT(TextLayout("Kovi", Font::boldSystem(14)).size().width,
              TextLayout("Kovi", Font::system(14)).size().width);
}

TEST(FontTest, FractionalSizesScaleMetricsAndBadSizesFallBackToTwelve) {
    Font small = Font::system(15), large = Font::system(16.5);
    EXPECT_DOUBLE_EQ(large.pointSize(), 16.5);
    // The ratio is 1.1; a size rounded to 16 or 17 would give about 1.067 or 1.133, far outside
    // the tolerance.
    EXPECT_NEAR(large.lineHeight() / small.lineHeight(), 16.5 / 15, 1e-3);
    EXPECT_GT(small.ascender(), 0);
    EXPECT_LT(small.descender(), 0);
    // The descender is negative, so subtracting it adds its depth, and no extra line gap is
    // counted.
    EXPECT_NEAR(small.lineHeight(), small.ascender() - small.descender(), 1e-9);
    EXPECT_EQ(Font::system(0).pointSize(), 12);
    EXPECT_EQ(Font::system(-3).pointSize(), 12);
    EXPECT_EQ(Font::named("Helvetica", 0)->pointSize(), 12);
}

TEST(FontTest, MetricsAskedAgainAreEachSizesOwn) {
    // Sizes asked in turn and again: one asked before never answers for another.
    const Font fonts[] = {Font::system(20), *Font::named("Helvetica", 20), Font::system(19), Font::boldSystem(7.5)};
    std::vector<std::pair<double, double>> first;
    for (const Font& font : fonts) first.emplace_back(font.ascender(), font.descender());
    EXPECT_NEAR(first[2].first / first[0].first, 19.0 / 20, 1e-3);
    // Compares bold with regular, so it also relies on both faces having the same descender for
    // their size: 7.5 / 20 is 0.375.
    EXPECT_NEAR(first[3].second / first[0].second, 7.5 / 20, 1e-3);
    // Each question follows one about a different font, and the second round starts at 20 points
    // right after 7.5. The comparison is exact because a repeated question must give the identical
    // number.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(fonts); ++i) {
            EXPECT_EQ(fonts[i].ascender(), first[i].first) << i;
            EXPECT_EQ(fonts[i].descender(), first[i].second) << i;
        }
    }
}
