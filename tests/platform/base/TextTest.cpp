#include "platform/base/Text.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace text = base::text;
using text::Range;

namespace {
// "a" + grinning face (two units) + "中" + "b": units a=0, emoji=1..2, 中=3, b=4.
const std::string kMixed = "a\U0001F600中b";
}  // namespace

TEST(TextTest, CountsUtf16UnitsOfChineseAndEmoji) {
    struct Case {
        std::string text;
        std::size_t units;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"北京欢迎你", 5},
        {"\U0001F600", 2},
        {"\U0001F44D\U0001F3FB", 4},  // thumbs up with a skin tone: two pairs
        {kMixed, 5},
        {"\xC3\xA9", 1},  // é, two bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::length(c.text), c.units) << c.text;
        EXPECT_EQ(text::toUtf16(c.text).size(), c.units) << c.text;
    }
}

TEST(TextTest, InvalidUtf8ReadsAsReplacementCharacters) {
    // A stray continuation byte, a truncated three-byte sequence and an overlong form.
    std::string bad = "a\x80" "b\xE4\xB8" "c\xC0\xAF";
    EXPECT_EQ(text::length(bad), text::toUtf16(bad).size());
    std::string clean = text::substring(bad, {0, text::npos});
    EXPECT_EQ(clean.find('\x80'), std::string::npos);
    EXPECT_NE(clean.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(text::trim("  \xFF  "), "\xEF\xBF\xBD");
}

TEST(TextTest, ValidUtf8RefusesEveryMalformedSequence) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"春山图 19.99 😀", true},
        {"\xF4\x8F\xBF\xBF", true},        // U+10FFFF, the last code point
        {"a\x80", false},                    // stray continuation byte
        {"\xE4\xB8", false},                // truncated at the end
        {"\xC0\xAF", false},                // overlong "/"
        {"\xE0\x80\xAF", false},            // overlong three-byte form
        {"\xED\xA0\x80", false},            // a surrogate half
        {"\xF4\x90\x80\x80", false},        // past U+10FFFF
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::isValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
        // Repaired, each is well-formed; a well-formed one stays as it was.
        EXPECT_TRUE(text::isValidUtf8(text::validUtf8(c.text))) << testing::PrintToString(c.text);
        if (c.valid) {
            EXPECT_EQ(text::validUtf8(c.text), c.text);
        }
    }
    EXPECT_EQ(text::validUtf8(std::string("一二三\xE5\x9B\0x", 13)), std::string("一二三\xEF\xBF\xBD\0x", 14))
        << "a character cut short is one replacement, and a NUL stays";
}

TEST(TextTest, SubstringsAndReplacementsNeverSplitASurrogatePair) {
    struct Case {
        Range range;
        std::string substring;
    } cases[] = {
        {{0, 1}, "a"},
        {{1, 2}, "\U0001F600"},
        {{0, 2}, "a"},                // ends inside the emoji: the half is dropped
        {{2, 2}, "\U0001F600中"},      // starts inside it: the emoji stays whole
        {{3, 10}, "中b"},              // past the end is clipped
        {{9, 1}, ""},
        {{0, text::npos}, kMixed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::substring(kMixed, c.range), c.substring) << c.range.location << "," << c.range.length;
    }
    EXPECT_EQ(text::substringTo(kMixed, 2), "a");
    EXPECT_EQ(text::substringFrom(kMixed, 3), "中b");
    EXPECT_EQ(text::clippedRange(kMixed, {2, 1}), (Range{1, 2}));
    EXPECT_EQ(text::clippedRange(kMixed, {1, 1}), (Range{1, 0}));

    EXPECT_EQ(text::replace(kMixed, {1, 2}, "x"), "ax中b");
    EXPECT_EQ(text::replace(kMixed, {2, 0}, "x"), "ax\U0001F600中b");  // an empty range inserts
    EXPECT_EQ(text::replace("北京", {2, 0}, "市"), "北京市");
    EXPECT_EQ(text::replace("北京", {5, 3}, "!"), "北京!");
}

TEST(TextTest, TrimsUnicodeWhiteSpaceAndNewlines) {
    EXPECT_EQ(text::trim(" \t\n 北京 \r\n"), "北京");
    EXPECT_EQ(text::trim("\u3000全角空格\u3000"), "全角空格");  // ideographic space
    EXPECT_EQ(text::trim("\u00A0a b\u2028"), "a b");
    EXPECT_EQ(text::trim(" \n\t "), "");
}

// Texts compared without case or width: a mail address typed in capitals or
// in full-width letters is the same address.
TEST(TextTest, FoldedTextsMatchWhateverTheirCaseOrWidth) {
    struct Case {
        const char* typed;
        const char* folded;
    };
    for (const auto& c : std::vector<Case>{{"TWIN@X.com", "twin@x.com"},
                                           {"ｔｗｉｎ＠ｘ．ｃｏｍ", "twin@x.com"},
                                           {"Ｔｗｉｎ@x.com", "twin@x.com"},
                                           {"Straße@x.de", "strasse@x.de"},
                                           {"林墨@画廊.中国", "林墨@画廊.中国"},
                                           {"", ""}}) {
        EXPECT_EQ(text::foldedForMatching(c.typed), c.folded) << c.typed;
    }
    EXPECT_EQ(text::foldedForMatching("a\xff@B"), "a\uFFFD@b") << "a broken byte reads as U+FFFD";
}

TEST(TextTest, WholeTextScansAcceptOnlyANumberBetweenBlanks) {
    struct Case {
        std::string text;
        std::optional<long long> integer;
        std::optional<double> real;
    } cases[] = {
        {"123", 123, 123.0},
        {"  -42 ", -42, -42.0},
        {"+7", 7, 7.0},
        {"13800138000", 13800138000LL, 13800138000.0},
        {"12a", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, 1.5},
        {".5", std::nullopt, 0.5},
        {"1e3", std::nullopt, 1000.0},
        {"1.", std::nullopt, 1.0},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"一二三", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::scanInteger(c.text), c.integer) << "'" << c.text << "'";
        EXPECT_EQ(text::scanDouble(c.text), c.real) << "'" << c.text << "'";
    }
    EXPECT_EQ(text::scanInteger("99999999999999999999999"), LLONG_MAX);  // saturates, still a number
}

TEST(TextTest, LeadingNumberValuesIgnoreTheRestAndDefaultToZero) {
    EXPECT_EQ(text::intValue("  42abc"), 42);
    EXPECT_EQ(text::intValue("-3.9"), -3);
    EXPECT_EQ(text::intValue("abc"), 0);
    EXPECT_EQ(text::intValue(""), 0);
    EXPECT_EQ(text::intValue("99999999999"), INT_MAX);
    EXPECT_EQ(text::intValue("-99999999999"), INT_MIN);
    EXPECT_EQ(text::longLongValue("99999999999"), 99999999999LL);
    EXPECT_DOUBLE_EQ(text::doubleValue("3.25元"), 3.25);
    EXPECT_DOUBLE_EQ(text::doubleValue("1e2x"), 100.0);
    EXPECT_DOUBLE_EQ(text::doubleValue("x1"), 0.0);
    // Single precision: 1.1 is not the double 1.1, as stored versions compare it.
    EXPECT_EQ(text::floatValue("1.1"), 1.1f);
    EXPECT_NE(static_cast<double>(text::floatValue("1.1")), 1.1);
}
