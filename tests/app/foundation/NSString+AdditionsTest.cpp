/*
 * Pins down the string helpers with tables of inputs and expected results: splitting, searching,
 * comparing, trimming, measuring, spotting Chinese text, reading seconds as a date and making
 * folders. The texts are UTF-8 literals, but positions are counted in UTF-16 units, which is why
 * some rows contain an emoji. The helpers are free functions, so most checks need no fixture; the
 * folder test alone uses AppTest, because it writes to disk.
 */
#include "app/foundation/NSString+Additions.hpp"

#include <string>
#include <vector>

#include "app/foundation/NSString+Extend.hpp"
#include "app/foundation/NSString+File.hpp"
#include "app/foundation/NSString+Valid.hpp"
#include "platform/base/Files.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using Pieces = std::vector<std::string>;

TEST(NSStringAdditionsTest, SplittingKeepsALeadingEmptyPieceDropsATrailingOneAndHonoursTheLimit) {
    struct Case {
        const char* text;
        const char* separator;
        int limit;
        Pieces pieces;
    };
    // The empty piece after a final separator is dropped, but those before a leading one or
    // between two are kept. A limit of 2 cuts "a,b,c" once and leaves "b,c" whole; 0 and -1 cut
    // everywhere.
    const std::vector<Case> cases = {
        {"a,b,", ",", 0, {"a", "b"}},
        {",a", ",", 0, {"", "a"}},
        {"abc", ",", 0, {"abc"}},
        {"", ",", 0, {}},
        {"a,,b", ",", 0, {"a", "", "b"}},
        {"a,b,c", ",", 2, {"a", "b,c"}},
        {"a,b,c", ",", 1, {"a,b,c"}},
        {"a,b,c", ",", -1, {"a", "b", "c"}},
        {"北京::上海::", "::", 0, {"北京", "上海"}},
        {"abc", "", 0, {"abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split(c.text, c.separator, c.limit), c.pieces) << c.text << " limit " << c.limit;
    }
    EXPECT_EQ(split("a,b", ","), (Pieces{"a", "b"}));
}

TEST(NSStringAdditionsTest, SearchesCountUtf16UnitsAndReportMissesAsMinusOne) {
    struct Case {
        const char* text;
        const char* part;
        int first;
        int last;
    };
    // An emoji takes two UTF-16 units, so in "😀ab😀ab" the two "ab" start at 2 and 6. An empty part
    // counts as a miss, where std::string::find would report 0.
    const std::vector<Case> cases = {
        {"abc", "z", -1, -1},     {"abcabc", "c", 2, 5},   {"abab", "ab", 0, 2},  {"aaaa", "aa", 0, 2},
        {"😀ab😀ab", "ab", 2, 6}, {"中文中文", "文", 1, 3}, {"abc", "", -1, -1},   {"", "a", -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(indexOf(c.text, c.part), c.first) << c.text << " / " << c.part;
        EXPECT_EQ(lastIndexOf(c.text, c.part), c.last) << c.text << " / " << c.part;
        EXPECT_EQ(contains(c.text, c.part), c.first >= 0) << c.text << " / " << c.part;
    }
    // From a start index, counted from there.
    EXPECT_EQ(indexOf("abcabc", "c", 3), 2);
    // From 3 the rest is "abcabc", whose last "c" is at 5; a caller has to add the 3 back to get 8
    // in the whole text.
    EXPECT_EQ(lastIndexOf("abcabcabc", "c", 3), 5);
    EXPECT_EQ(indexOf("abc", "a", 7), -1);
}

TEST(NSStringAdditionsTest, PrefixAndSuffixTestsLookAtTheEndsOnly) {
    struct Case {
        const char* text;
        const char* part;
        bool starts;
        bool ends;
    };
    const std::vector<Case> cases = {
        {"abab", "ab", true, true},  {"xab", "ab", false, true}, {"abx", "ab", true, false},
        {"ab", "abab", false, false}, {"中国人", "人", false, true}, {"abc", "", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(startsWith(c.text, c.part), c.starts) << c.text << " / " << c.part;
        EXPECT_EQ(endsWith(c.text, c.part), c.ends) << c.text << " / " << c.part;
    }
}

TEST(NSStringAdditionsTest, ComparingSubstringsTrimmingAndReplacing) {
    EXPECT_EQ(compareTo("abc", "abd"), -1);
    EXPECT_EQ(compareTo("abc", "abc"), 0);
    EXPECT_EQ(compareTo("b", "abc"), 1);
    EXPECT_EQ(compareTo("ABC", "abc"), -1);
    EXPECT_EQ(compareToIgnoreCase("ABC", "abc"), 0);
    EXPECT_EQ(compareToIgnoreCase("ÄBC", "äbc"), 0);

    // The end index is exclusive. A reversed range gives an empty text, and an end past the text
    // is cut to it.
    EXPECT_EQ(substringFromIndex("abcdef", 1, 3), "bc");
    EXPECT_EQ(substringFromIndex("😀abc", 2, 4), "ab");
    EXPECT_EQ(substringFromIndex("abc", 2, 1), "");
    EXPECT_EQ(substringFromIndex("abc", 1, 99), "bc");

    EXPECT_EQ(trim(" \n 评论内容\t　"), "评论内容");
    // The inserted text contains the searched one, so replacing must carry on after it and not
    // scan it again.
    EXPECT_EQ(replace("a-b-c", "-", "+-"), "a+-b+-c");
    EXPECT_EQ(replace("abc", "", "x"), "abc");
}

TEST(NSStringAdditionsTest, MeasuringUsesTheFontLineSpacingAndWidth) {
    const auto font = gfx::Font::system(15);
    const std::string text = "一段比较长的商品描述文字，会在两百点宽的地方换行显示出来。";
    auto oneLine = boundingRectWithSize("短", {200, 1000}, font, 2, gfx::LineBreakMode::WordWrap);
    auto wrapped = boundingRectWithSize(text, {200, 1000}, font, 2, gfx::LineBreakMode::WordWrap);
    // Only the spacing differs from the call before, so the extra height can come only from the
    // gaps between lines.
    auto spaced = boundingRectWithSize(text, {200, 1000}, font, 10, gfx::LineBreakMode::WordWrap);
    EXPECT_GT(oneLine.height, 0);
    EXPECT_LE(wrapped.width, 200);
    EXPECT_GT(wrapped.height, oneLine.height * 1.5);
    EXPECT_GT(spaced.height, wrapped.height);
    auto attributed = attributedStringFromStingWithFont(text, font, 2, gfx::LineBreakMode::CharWrap);
    ASSERT_TRUE(attributed.paragraphStyle());
    EXPECT_EQ(attributed.paragraphStyle()->lineSpacing, 2);
    EXPECT_EQ(attributed.paragraphStyle()->lineBreakMode, gfx::LineBreakMode::CharWrap);
    EXPECT_EQ(attributed.attributesAt(attributed.length() - 1).font, font);
}

TEST(NSStringValidTest, OnlyTextsWhollyOfCommonIdeographsAreChinese) {
    struct Case {
        const char* text;
        bool chinese;
    };
    // The last two rows, U+9FA5 and U+4E00, bound the commonly used ideograph range, so both ends
    // have to count.
    for (const Case& c : {Case{"中国", true}, Case{"中a", false}, Case{"", false}, Case{"中 国", false},
                          Case{"，", false}, Case{"龥", true}, Case{"一", true}}) {
        EXPECT_EQ(isChinese(c.text), c.chinese) << c.text;
    }
}

TEST(NSStringExtendTest, ATextOfSecondsBecomesThatMomentToTheSecond) {
    EXPECT_EQ(date("1433131201").timeIntervalSince1970(), 1433131201);
    EXPECT_EQ(date("1.5").timeIntervalSince1970(), 1.5);
    // A text that is no number reads as 0, the same moment as "0" would.
    EXPECT_EQ(date("abc").timeIntervalSince1970(), 0);
}

class NSStringFileTest : public kovi::testing::AppTest {};

TEST_F(NSStringFileTest, SubFoldersAreMadeOnceInsideTheirFolder) {
    EXPECT_EQ(documentFolder(), base::Files::documents());
    EXPECT_EQ(cachesFolder(), base::Files::caches());
    auto voice = createSubFolder(cachesFolder(), "voice");
    EXPECT_TRUE(std::filesystem::is_directory(voice));
    EXPECT_EQ(createSubFolder(cachesFolder(), "voice"), voice);
    // std::filesystem replaces the left path when the right one is absolute, so the leading slash
    // must be dealt with for the folder to stay under caches.
    auto rooted = createSubFolder(cachesFolder(), "/images");
    EXPECT_EQ(rooted.parent_path(), cachesFolder().lexically_normal());
}

}  // namespace
