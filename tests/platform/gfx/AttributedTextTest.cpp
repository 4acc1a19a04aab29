#include "platform/gfx/AttributedText.hpp"
#include "tests/support/TestEnvironment.hpp"

using namespace gfx;

TEST(AttributedTextTest, CountsUtf16UnitsAndSplitsRunsAtRangeEdges) {
    AttributedText text("名字😀 says hi");
    EXPECT_EQ(text.length(), 12u);  // the emoji takes two units
    text.setColor(Color::orange(), {0, 2});
    text.setUnderline(true, {1, 3});
    auto runs = text.runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].range, (TextRange{0, 1}));
    EXPECT_EQ(runs[1].range, (TextRange{1, 1}));
    EXPECT_TRUE(runs[1].attributes.underline);
    EXPECT_EQ(runs[1].attributes.color, Color::orange());
    EXPECT_EQ(runs[2].range, (TextRange{2, 2}));
    EXPECT_EQ(runs[3].range, (TextRange{4, 8}));
    EXPECT_FALSE(text.attributesAt(5).underline);

    // Undoing the change merges the runs again.
    text.setUnderline(false, {0, 100});
    text.setAttributes({}, {0, 2});
    EXPECT_EQ(text.runs().size(), 1u);
}

TEST(AttributedTextTest, RangesPastTheEndAreCutAndEmptyOnesIgnored) {
    AttributedText text("abc");
    text.setFont(Font::boldSystem(17), {2, 50});
    text.setFont(Font::system(5), {9, 2});
    text.setColor(Color::red(), {1, std::size_t(-1)});  // NSNotFound-sized lengths must not wrap around
    auto runs = text.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].range, (TextRange{2, 1}));
    EXPECT_EQ(runs[2].attributes.font, Font::boldSystem(17));
    EXPECT_EQ(runs[1].attributes.color, Color::red());
}

// Many ranges in one pass give the runs the ranges one by one give, whatever
// runs they cross: edges inside runs, on run edges, empty, past the end.
TEST(AttributedTextTest, ManyRangesInOnePassStyleAsRangeByRange) {
    const std::vector<std::vector<TextRange>> cases = {
        {},
        {{0, 3}},
        {{0, 2}, {2, 2}, {4, 3}},                     // touching ranges
        {{1, 1}, {3, 0}, {5, 4}, {13, 4}},            // an empty range, one past the end
        {{2, 9}},                                     // across several runs
        {{0, 1}, {6, 1}, {9, std::size_t(-1)}},        // an overflowing length
        {{20, 3}},                                    // wholly past the end
    };
    for (const auto& ranges : cases) {
        AttributedText base("名字😀 says hi, 你好");
        base.setColor(Color::orange(), {1, 4});
        base.setFont(Font::boldSystem(17), {6, 3});
        AttributedText oneByOne = base;
        for (const TextRange& range : ranges) {
            oneByOne.setUnderline(true, range);
            oneByOne.setColor(Color::blue(), range);
        }
        AttributedText together = base;
        together.setUnderline(true, ranges);
        together.setColor(Color::blue(), ranges);
        EXPECT_EQ(together, oneByOne) << ranges.size() << " ranges";
    }
}

TEST(AttributedTextTest, AppendingKeepsEachPartsAttributesAndDefaultsFillGaps) {
    AttributedText text("张三", {std::nullopt, Color::orange(), false});
    text.append("：你好");
    text.setDefaults(Font::system(14), Color::black());
    EXPECT_EQ(text.string(), "张三：你好");
    EXPECT_EQ(text.attributesAt(0).color, Color::orange());
    EXPECT_EQ(text.attributesAt(3).color, Color::black());
    EXPECT_EQ(text.attributesAt(0).font, Font::system(14));
}

TEST(AttributedTextTest, MalformedUtf8CountsOneUnitPerBadSequence) {
    struct Case {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"\xed\xa0\x80", 3},          // an encoded surrogate
        {"\xc0\xaf", 2},              // an overlong slash
        {"\xf4\x90\x80\x80", 4},      // past U+10FFFF
        {"\xe4\xb8", 1},              // cut short: one maximal bad sequence
        {"\xe4\xb8\xe4\xb8\xad", 2},  // a cut-short character, then a whole one
        {"\xf0\x9f\x98\x80", 2},      // a well-formed emoji: a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AttributedText(c.text).length(), c.length);
    }
}
