/*
 * Checks the Latin readings of Chinese text in two ways: toLatin() on a few fixed strings, and the
 * built-in reading table against toLatin() for characters sampled from each of its ranges. For
 * each sample a code point is encoded as UTF-8, read through readingsByCharacter(), and compared
 * with the transliteration reduced by readingLetters().
 */
#include "platform/base/Transliteration.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/HanReadingTable.hpp"

TEST(TransliterationTest, ChineseBecomesLatinWithoutTones) {
    EXPECT_EQ(base::text::toLatin("北京"), "bei jing");
    EXPECT_EQ(base::text::toLatin("绿"), "lu");  // ǜ loses both marks
    EXPECT_EQ(base::text::toLatin("Zoë 张"), "Zoe zhang");
    EXPECT_EQ(base::text::toLatin(""), "");
}

namespace {

// Encodes one code point as UTF-8 in one to four bytes. U+5317 takes the three-byte branch and
// gives E5 8C 97. The value is not checked, so callers must pass a valid code point that is no
// surrogate.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}

}  // namespace

// The table built in gives each Han character the reading ICU's own rules
// give it read alone: both ends of every range it holds and characters across them.
TEST(TransliterationTest, BuiltInReadingsAreIcusOwn) {
    namespace table = base::text::han_table;
    // With an empty table the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(table::ranges.empty());
    for (const auto& range : table::ranges) {
        std::vector<char32_t> characters{range.first, range.last};
        // Samples each 97th character to keep the run short. The start skips range.first and the
        // strict bound skips range.last, since both are in the list already.
        for (char32_t c = range.first + 97; c < range.last; c += 97) characters.push_back(c);
        for (char32_t c : characters) {
            const std::string character = utf8(c);
            const auto pieces = base::text::readingsByCharacter(character);
            // An assertion rather than an expectation, because pieces[0] is read next.
            ASSERT_EQ(pieces.size(), 1u) << std::hex << static_cast<unsigned>(c);
            EXPECT_TRUE(pieces[0].han) << std::hex << static_cast<unsigned>(c);
            EXPECT_EQ(pieces[0].reading, table::readingLetters(base::text::toLatin(character)))
                << std::hex << static_cast<unsigned>(c);
        }
    }
    const auto name = base::text::readingsByCharacter("王芳绿a");
    ASSERT_EQ(name.size(), 4u);
    EXPECT_EQ(name[0].reading, "wang");
    EXPECT_EQ(name[1].reading, "fang");
    EXPECT_EQ(name[2].reading, "lu");
    // A Latin letter still gets a piece of its own, but is not marked as Han.
    EXPECT_FALSE(name[3].han);
}
