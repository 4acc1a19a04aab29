/*
 * Pins percent-encoding and form encoding as inverse pairs, and fixes what odd input decodes to,
 * so that a malformed escape or an empty piece gives a defined result instead of a failure.
 */
#include "platform/net/UrlEncoding.hpp"

#include <gtest/gtest.h>

TEST(UrlEncodingTest, EncodesEverythingButUnreservedAsUpperCaseUtf8Bytes) {
    struct Case {
        std::string text, encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"Az09-._~", "Az09-._~"},
        {"北京", "%E5%8C%97%E4%BA%AC"},
        {"a&b=c+d #e", "a%26b%3Dc%2Bd%20%23e"},
        {"100%/?", "100%25%2F%3F"},
        {"😀", "%F0%9F%98%80"},
        {std::string("\0\n", 2), "%00%0A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(net::percentEncode(c.text), c.encoded);
        EXPECT_EQ(net::percentDecode(c.encoded), c.text);
    }
}

TEST(UrlEncodingTest, DecodingKeepsMalformedEscapesAndReadsPlusOnlyWhenAsked) {
    EXPECT_EQ(net::percentDecode("%zz%4"), "%zz%4");
    EXPECT_EQ(net::percentDecode("%"), "%");
    EXPECT_EQ(net::percentDecode("a+b%2b"), "a+b+");
    // The flag turns a literal plus into a space but leaves %2b a plus, so the two must not be
    // mixed up by decoding escapes first.
    EXPECT_EQ(net::percentDecode("a+b%2b", true), "a b+");
}

TEST(UrlEncodingTest, FormRoundTripKeepsOrderDuplicatesAndEmptyValues) {
    const net::FormFields fields{{"b", "2"}, {"a", "油画&水彩"}, {"b", ""}, {"键", "x=y"}};
    EXPECT_EQ(net::formDecode(net::formEncode(fields)), fields);
    // Empty pieces between ampersands vanish, and a piece splits at its first equals sign: b=1=
    // gives the value 1=.
    EXPECT_EQ(net::formDecode("&&a&=v&b=1="), (net::FormFields{{"a", ""}, {"", "v"}, {"b", "1="}}));
}
