#include "platform/base/Transliteration.hpp"

#include <gtest/gtest.h>


TEST(TransliterationTest, ChineseBecomesLatinWithoutTones) {
    EXPECT_EQ(base::text::toLatin("北京"), "bei jing");
    EXPECT_EQ(base::text::toLatin("绿"), "lu");  // ǜ loses both marks
    EXPECT_EQ(base::text::toLatin("Zoë 张"), "Zoe zhang");
    EXPECT_EQ(base::text::toLatin(""), "");
}
