/*
 * Checks that encoding and decoding undo each other for lengths 0 to 299, and that malformed text
 * gives no value instead of a partial result.
 */
#include "platform/base/Base64.hpp"

#include <gtest/gtest.h>

TEST(Base64Test, RoundTripsBytesOfEveryLength) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(base::base64::decode(base::base64::encode(bytes)), bytes) << i;
        // 37 is odd, so the low bytes of its multiples run through all 256 values.
        bytes += static_cast<char>(i * 37);
    }
    EXPECT_EQ(base::base64::encode("Man"), "TWFu");
    EXPECT_EQ(base::base64::encode("Ma"), "TWE=");
}

TEST(Base64Test, RejectsTextThatIsNotBase64) {
    // In turn: a character outside the alphabet, text after the padding, missing padding, and too
    // much padding.
    for (const char* bad : {"TW!u", "TWE=x", "TWF", "TQ==="}) {
        EXPECT_FALSE(base::base64::decode(bad).has_value()) << bad;
    }
    // A line break inside the text is skipped, not rejected.
    EXPECT_EQ(base::base64::decode("TW\nFu"), "Man");
}
