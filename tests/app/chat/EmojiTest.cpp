/*
 * Checks the translation between emoji and the bracketed codes other clients send, together with
 * the builder of emoji characters and the panel's list of faces. kCodes is the common yardstick:
 * its rows feed the conversion both ways, and their order is compared with the list of faces. Many
 * expected characters are built by emojiWithCode, so those tests lean on the one that checks its
 * results against written-out UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/chat/ConvertToCommonEmoticonsHelper.hpp"
#include "app/chat/Emoji.hpp"
#include "app/chat/EmojiEmoticons.hpp"
#include "platform/base/Text.hpp"

namespace {

using Helper = ConvertToCommonEmoticonsHelper;

// The codes other clients send, by code point.
struct Code {
    std::uint32_t codePoint;
    const char* code;
};
// Row order matters as well as content: the face list is compared with this table by index, so
// moving a row fails that test.
const std::vector<Code> kCodes = {
    {0x1F60A, "[):]"},  {0x1F603, "[:D]"},  {0x1F609, "[;)]"},  {0x1F62E, "[:-o]"}, {0x1F60B, "[:p]"},
    {0x1F60E, "[(H)]"}, {0x1F621, "[:@]"},  {0x1F616, "[:s]"},  {0x1F633, "[:$]"},  {0x1F61E, "[:(]"},
    {0x1F62D, "[:'(]"}, {0x1F610, "[:|]"},  {0x1F607, "[(a)]"}, {0x1F62C, "[8o|]"}, {0x1F606, "[8-|]"},
    {0x1F631, "[+o(]"}, {0x1F385, "[<o)]"}, {0x1F634, "[|-)]"}, {0x1F615, "[*-)]"}, {0x1F637, "[:-#]"},
    {0x1F62F, "[:-*]"}, {0x1F60F, "[^o)]"}, {0x1F611, "[8-)]"}, {0x1F496, "[(|)]"}, {0x1F494, "[(u)]"},
    {0x1F319, "[(S)]"}, {0x1F31F, "[(*)]"}, {0x1F31E, "[(#)]"}, {0x1F308, "[(R)]"}, {0x1F61A, "[(})]"},
    {0x1F60D, "[({)]"}, {0x1F48B, "[(k)]"}, {0x1F339, "[(F)]"}, {0x1F342, "[(W)]"}, {0x1F44D, "[(D)]"},
};

TEST(EmojiCodes, EveryEmojiOfTheTableTravelsAsItsCodeAndComesBack) {
    for (const auto& c : kCodes) {
        SCOPED_TRACE(c.code);
        auto emoji = Emoji::emojiWithCode(c.codePoint);
        // Two UTF-16 units mean a surrogate pair. The empty string that emojiWithCode gives for a
        // code it cannot build would stop the test here.
        ASSERT_EQ(base::text::length(emoji), 2u);
        auto sent = "a" + emoji + "b";
        EXPECT_EQ(Helper::convertToCommonEmoticons(sent), std::string("a") + c.code + "b");
        EXPECT_EQ(Helper::convertToSystemEmoticons(std::string("a") + c.code + "b"), sent);
    }
}

TEST(EmojiCodes, TextsConvertAsAWhole) {
    const auto smile = Emoji::emojiWithCode(0x1F60A);
    const auto grin = Emoji::emojiWithCode(0x1F600);  // not in the table
    struct Case {
        std::string shown;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {smile + smile, "[):][):]"},
        {"你好" + smile + "，再见👍", "你好[):]，再见[(D)]"},
        {grin, grin},
        {"[:)]", "[:)]"},  // colon first is no code
        {"", ""},
        {"plain text", "plain text"},
        {"😍😚", "[({)][(})]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        EXPECT_EQ(Helper::convertToCommonEmoticons(c.shown), c.sent);
        EXPECT_EQ(Helper::convertToSystemEmoticons(c.sent), c.shown);
        // One pass is final: converting again changes nothing.
        EXPECT_EQ(Helper::convertToCommonEmoticons(Helper::convertToCommonEmoticons(c.shown)), c.sent);
    }
    EXPECT_EQ(Helper::convertToSystemEmoticons("[):]"), smile);
    EXPECT_EQ(Helper::convertToSystemEmoticons(std::nullopt), "");
    // Codes are compared literally: no case folding.
    EXPECT_EQ(Helper::convertToSystemEmoticons("[:d][(h)]"), "[:d][(h)]");
}

TEST(EmojiCodes, EmojiWithCodeServesTheSupplementaryPlanesItsBytesCanHold) {
    struct Case {
        std::uint32_t code;
        std::string text;
    };
    // The text is the lead byte F0 and three bytes of six bits each, 18 bits in all, so 0x3FFFF is
    // the largest code. 0x263A would come out as F0 82 98 BA, an overlong form, and 0x40000 would
    // need the lead byte F1; such codes answer an empty string.
    const std::vector<Case> cases = {
        {0x1F44D, "\xF0\x9F\x91\x8D"},
        {0x1F60A, "😊"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x3FFFF, "\xF0\xBF\xBF\xBF"},
        // Its four bytes would be an overlong form or another character.
        {0x263A, ""},
        {0x0041, ""},
        {0x40000, ""},
        {0x10FFFF, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Emoji::emojiWithCode(c.code), c.text);
        EXPECT_TRUE(base::text::isValidUtf8(Emoji::emojiWithCode(c.code)));
    }
}

TEST(EmojiCodes, TheKeyboardListIsTheTableWithTwoFacesSwapped) {
    auto faces = Emoji::allEmoji();
    ASSERT_EQ(faces.size(), kCodes.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // Counted from zero, face 29 is 0x1F60D from row 30 and face 30 is 0x1F61A from row 29;
        // the other faces match their own row.
        std::size_t tableIndex = i == 29 ? 30 : i == 30 ? 29 : i;
        EXPECT_EQ(faces[i], Emoji::emojiWithCode(kCodes[tableIndex].codePoint)) << "face " << i;
    }
    // faces is a copy, so changing its first entry must not show in the list handed out next.
    faces[0] = "changed";
    EXPECT_EQ(EmojiEmoticons::allEmoticons()[0], "😊");
}

TEST(EmojiCodes, NamedEmoticonsAnswerTheirCharacter) {
    struct Case {
        std::string text;
        std::uint32_t code;
    };
    const std::vector<Case> cases = {
        {EmojiEmoticons::grinningFace(), 0x1F600},
        {EmojiEmoticons::smilingFaceWithOpenMouthAndTightlyClosedEyes(), 0x1F606},
        {EmojiEmoticons::smilingFaceWithHorns(), 0x1F608},
        {EmojiEmoticons::faceThrowingAKiss(), 0x1F618},
        {EmojiEmoticons::faceWithMedicalMask(), 0x1F637},
        {EmojiEmoticons::kissingCatFaceWithClosedEyes(), 0x1F63D},
        {EmojiEmoticons::poutingCatFace(), 0x1F63E},
        {EmojiEmoticons::cryingCatFace(), 0x1F63F},
        {EmojiEmoticons::wearyCatFace(), 0x1F640},
        {EmojiEmoticons::faceWithNoGoodGesture(), 0x1F645},
        {EmojiEmoticons::seeNoEvilMonkey(), 0x1F648},
        {EmojiEmoticons::personWithFoldedHands(), 0x1F64F},
    };
    // A failure prints the code point in hexadecimal, the form used in the table.
    for (const auto& c : cases) EXPECT_EQ(c.text, Emoji::emojiWithCode(c.code)) << std::hex << c.code;
}

}  // namespace
