/*
 * Checks base::Regex on UTF-8 text: matching a whole text against searching within it, match
 * ranges, replacement with group references, and a pattern that does not compile.
 */
#include "platform/base/Regex.hpp"

#include <gtest/gtest.h>

TEST(RegexTest, MatchesWholeTextsByCharacterNotByte) {
    base::Regex chineseOnly("^[一-龥]+$");
    EXPECT_TRUE(chineseOnly.matches("北京"));
    EXPECT_FALSE(chineseOnly.matches("北京a"));
    EXPECT_FALSE(chineseOnly.matches(""));

    base::Regex phone("1[3-9]\\d{9}");
    EXPECT_TRUE(phone.matches("13800138000"));
    EXPECT_FALSE(phone.matches("tel 13800138000"));
    EXPECT_TRUE(phone.contains("tel 13800138000"));
}

TEST(RegexTest, ReportsMatchesInUtf16UnitsAndReplaces) {
    base::Regex digits("\\d+");
    auto match = digits.firstMatch("\U0001F600价格99");
    ASSERT_TRUE(match.has_value());
    // The emoji is a surrogate pair in units 0 and 1, the two Chinese characters are units 2 and
    // 3, so "99" starts at 4. Counted in bytes it would start at 10.
    EXPECT_EQ(*match, (base::text::Range{4, 2}));
    EXPECT_EQ(digits.replaceAll("a1b22", "#"), "a#b#");
    EXPECT_EQ(base::Regex("(\\w+)@", base::Regex::Options::CaseInsensitive).replaceAll("Bob@x", "[$1]"), "[Bob]x");
}

TEST(RegexTest, ABrokenPatternMatchesNothing) {
    base::Regex broken("([a-");
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.matches("a"));
    EXPECT_FALSE(broken.firstMatch("a").has_value());
    EXPECT_EQ(broken.replaceAll("abc", "x"), "abc");
}
