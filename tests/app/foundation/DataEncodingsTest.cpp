#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/foundation/NSData+Additions.hpp"
#include "app/foundation/NSData+NSDataBase64Additions.hpp"
#include "app/foundation/NSString+Password.hpp"

namespace {

std::string bytes(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(i * 7 + 1));
    return out;
}

TEST(DataEncodingsTest, EncodersMatchTheStandardVectorsAndBreakLinesTheirOwnWay) {
    struct Case {
        std::string data;
        std::string encoded;
    };
    const std::vector<Case> vectors = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                       {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                       {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        EXPECT_EQ(base64Encoding(v.data), v.encoded);
        EXPECT_EQ(base64EncodedString(v.data), v.encoded);
        EXPECT_EQ(dataWithBase64EncodedString(v.encoded), v.data);
        EXPECT_EQ(dataFromBase64String(v.encoded), v.data);
    }

    // Lines of the smallest multiple of 4 not below the length, a break after the last full one too.
    const std::string nine = base64EncodingWithLineLength(bytes(9), 6);
    EXPECT_EQ(nine.size(), 8u + 1 + 4);
    EXPECT_EQ(nine[8], '\n');
    EXPECT_EQ(nine.find('\n', 9), std::string::npos);
    EXPECT_EQ(base64EncodingWithLineLength(bytes(6), 8).back(), '\n');

    const std::string fortyEight = base64EncodedString(bytes(48));
    EXPECT_EQ(fortyEight.size(), 64u);
    EXPECT_EQ(fortyEight.find("\r\n"), std::string::npos);
    const std::string fortyNine = base64EncodedString(bytes(49));
    EXPECT_EQ(fortyNine.substr(64, 2), "\r\n");
    EXPECT_EQ(fortyNine.size(), 64u + 2 + 4);
    EXPECT_EQ(fortyNine.substr(fortyNine.size() - 2), "==");
    EXPECT_EQ(dataFromBase64String(fortyNine), bytes(49));
}

TEST(DataEncodingsTest, TheTwoDecodersTreatBreaksPaddingAndStrangeTextByTheirRules) {
    struct Case {
        const char* name;
        std::string text;
        std::string strict;
        std::string lenient;
    };
    const std::vector<Case> cases = {
        {"breaks and blanks", "Zm9v\nYmFy\r\n", "foobar", "foobar"},
        {"blanks inside a group", "Zm 9v Ym\tFy", "foobar", "foobar"},
        {"two padded groups", "Zg==Zm8=", "f", std::string("f\x06" "f")},
        {"unpadded partial group", "Zm9vYg", "foo", "foob"},
        {"lone sextet before padding", "Zm9vY=", "foo", "foo"},
        {"outside ASCII", "Zm9v中", "", ""},
        {"nothing of the alphabet", "!!==", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dataWithBase64EncodedString(c.text), c.strict);
        EXPECT_EQ(dataFromBase64String(c.text), c.lenient);
    }
    EXPECT_EQ(dataWithBase64EncodedString(std::nullopt), "");
}

TEST(DataEncodingsTest, DigestsCoverEveryUtf8ByteUpToTheFirstZero) {
    struct Case {
        std::string text;
        const char* md5;
        const char* sha1;
    };
    const std::vector<Case> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3"},
        {std::string("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5(c.text), c.md5);
        EXPECT_EQ(sha1(c.text), c.sha1);
    }
}

TEST(DataEncodingsTest, EncryptionRoundTripsAndRefusesAWrongKeyOrAChangedByte) {
    const std::string plain = "收货人 张三 13800000000 " + bytes(40);
    const std::string key = "0123456789abcdef-and-more";
    auto sealed = AES256EncryptWithKey(plain, key);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), plain.size() + 16 + 12 + 16);
    EXPECT_EQ(sealed->find(plain.substr(0, 16)), std::string::npos);
    EXPECT_EQ(AES256DecryptWithKey(*sealed, key), plain);

    // Equal inputs never give equal outputs, and every byte of the key counts.
    EXPECT_NE(AES256EncryptWithKey(plain, key), sealed);
    EXPECT_FALSE(AES256DecryptWithKey(*sealed, "0123456789abcdef-and-less"));

    for (std::size_t at : {std::size_t(0), std::size_t(20), std::size_t(40), sealed->size() - 1}) {
        std::string tampered = *sealed;
        tampered[at] = static_cast<char>(tampered[at] ^ 0x01);
        EXPECT_FALSE(AES256DecryptWithKey(tampered, key)) << at;
    }
    EXPECT_FALSE(AES256DecryptWithKey(sealed->substr(0, 30), key));
    auto empty = AES256EncryptWithKey("", "k");
    ASSERT_TRUE(empty);
    EXPECT_EQ(AES256DecryptWithKey(*empty, "k"), "");
}

}  // namespace
