/*
 * Checks an amount type that holds whole fen, 100 to the yuan, so that sums and round trips stay
 * exact. Text and doubles come in through readers of differing strictness: fromYuan rounds past
 * the fen, fromExactYuan refuses instead and applies a cap, and fromLeadingYuan takes the number a
 * text begins with. The first two report a failure as a result with an error, the last as an empty
 * optional. Two writers turn fen back into text, with two or six decimals.
 */
#include "app/foundation/Money.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Digits may be missing on one side of the point, and blanks around the number, a sign and leading
// zeros are accepted.
TEST(MoneyTest, ReadsYuanTextAsExactFen) {
    struct Case {
        const char* yuan;
        long long fen;
    } cases[] = {
        {"0", 0},
        {"0.00", 0},
        {"0.01", 1},
        {"19.99", 1999},
        {"150000.01", 15000001},
        {"12.5", 1250},
        {"0.1", 10},
        {"7", 700},
        {"7.", 700},
        {".5", 50},
        {" 19.99 ", 1999},
        {"-0.50", -50},
        {"+3.20", 320},
        {"0019.90", 1990},
        // Past the fen: half a fen or more rounds away from zero.
        {"1.005", 101},
        {"1.0049999", 100},
        {"19.995", 2000},
        {"-1.005", -101},
        {"999999999999999.99", 99999999999999999LL},
    };
    // 19.995 is 1999.5 fen and becomes 2000, while 1.0049999 is 100.49999 fen and stays at 100.
    // Rounding looks at the whole tail, not at a value already rounded to three decimals.
    for (const auto& c : cases) {
        auto money = Money::fromYuan(std::string_view(c.yuan));
        ASSERT_TRUE(money.ok()) << c.yuan;
        EXPECT_EQ(money.value().fen(), c.fen) << c.yuan;
    }
}

// A real zero reads as 0 above, so a bad text must fail with its own code or the two could not be
// told apart. The last entry is one fen more than the largest amount accepted above.
TEST(MoneyTest, RefusesTextThatIsNotAnAmountInsteadOfReadingZero) {
    for (const char* bad : {"", " ", "abc", "19.99元", "1e3", "1,5", ".", "-", "1.2.3", "¥5", "nan",
                            "1000000000000000.00"}) {
        auto money = Money::fromYuan(std::string_view(bad));
        ASSERT_FALSE(money.ok()) << bad;
        EXPECT_EQ(money.error().code, Money::kBadAmount) << bad;
        EXPECT_NE(money.error().message().find("金额"), std::string::npos) << bad;
    }
}

// What a client may send a server: nothing rounded, nothing read past.
TEST(MoneyTest, ExactYuanTakesPlainAmountsWithinTheCapAndNothingElse) {
    // 100,000,000 fen is 1,000,000.00 yuan. The cap is inclusive: that amount passes and
    // 1000000.01 is refused.
    const Money cap = Money::fromFen(100'000'000);
    struct Case {
        const char* yuan;
        // Empty means the text must be refused.
        std::optional<long long> fen;
    };
    // Decimals past the fen pass only when they are zeros: 19.990000 is 1999 fen, but 12.501 and
    // 0.005 are refused rather than rounded. Signs, blanks and a bare point, which fromYuan
    // accepts, are refused here.
    const std::vector<Case> cases = {
        {"12", 1200},         {"12.5", 1250},        {"12.50", 1250},  {"0.01", 1},
        {"19.990000", 1999},  {"0", 0},              {"007.10", 710},  {"1000000.00", 100'000'000},
        {"0.005", {}},        {"1.", {}},            {".5", {}},       {"10.99x", {}},
        {"10abc", {}},        {"1e1", {}},           {"-1", {}},       {"+1", {}},
        {" 1", {}},           {"1 ", {}},            {"", {}},         {"1.2.3", {}},
        {"1000000.01", {}},   {"99999999999999999999", {}},            {"12.501", {}},
    };
    for (const auto& c : cases) {
        auto money = Money::fromExactYuan(c.yuan, cap);
        EXPECT_EQ(money.ok(), c.fen.has_value()) << c.yuan;
        // Both sides are tested again because a failed EXPECT does not stop the loop, and reading
        // an absent value would.
        if (money.ok() && c.fen) {
            EXPECT_EQ(money.value().fen(), *c.fen) << c.yuan;
        }
    }
}

TEST(MoneyTest, ReadsDoublesAsTheDecimalTheServerWrote) {
    // Each of these is below its decimal in binary, so truncating x*100 or
    // computing in single precision loses a fen.
    struct Case {
        double yuan;
        long long fen;
    } cases[] = {
        {0.0, 0},     {0.01, 1},     {19.99, 1999}, {150000.01, 15000001}, {0.1, 10},
        {12.5, 1250}, {1.005, 101},  {4.35, 435},   {-0.01, -1},           {-0.0, 0},
        {1e-9, 0},    {99999.99, 9999999},
    };
    // 1.005 is stored slightly below its decimal, so multiplying by 100 and rounding gives 100.
    // The expected 101 comes from reading it as the decimal 1.005, which is 100.5 fen.
    for (const auto& c : cases) {
        auto money = Money::fromYuan(c.yuan);
        ASSERT_TRUE(money.ok()) << c.yuan;
        EXPECT_EQ(money.value().fen(), c.fen) << c.yuan;
    }
    // Not a number, infinite or far too large for a count of fen: each must fail rather than be
    // converted.
    EXPECT_FALSE(Money::fromYuan(std::numeric_limits<double>::quiet_NaN()).ok());
    EXPECT_FALSE(Money::fromYuan(std::numeric_limits<double>::infinity()).ok());
    EXPECT_FALSE(Money::fromYuan(1e300).ok());
}

TEST(MoneyTest, WritesFenAsYuanWithTwoDecimals) {
    struct Case {
        long long fen;
        const char* yuan;
    } cases[] = {
        {0, "0.00"},          {1, "0.01"},    {10, "0.10"},  {1999, "19.99"},
        {15000001, "150000.01"}, {700, "7.00"}, {-50, "-0.50"}, {-1999, "-19.99"},
        {std::numeric_limits<long long>::min(), "-92233720368547758.08"},
    };
    // -50 has no whole yuan, so its sign cannot come from the yuan part. The smallest long long
    // has no positive counterpart, so negating it in its own type would overflow.
    for (const auto& c : cases) EXPECT_EQ(Money::fromFen(c.fen).yuanText(), c.yuan) << c.fen;
}

TEST(MoneyTest, WritesRequestAmountsAsTheSixDecimalsOfPercentF) {
    // What "%f" of the amount held in a double gave, where the double is within
    // a millionth of a yuan of it; past that only the fen keep it exact.
    for (long long fen : {0LL, 1LL, 10LL, 1999LL, 15000001LL, 380000LL, -50LL}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(fen) / 100.0);
        EXPECT_EQ(Money::fromFen(fen).paramText(), expected) << fen;
    }
    // Doubles of this size are 0.125 apart, so %f would print 1000000000000000.000000. The text
    // has to be built from the fen.
    EXPECT_EQ(Money::fromFen(99999999999999999LL).paramText(), "999999999999999.990000");
}

TEST(MoneyTest, ReadsTheNumberATextStartsWith) {
    struct Case {
        const char* text;
        std::optional<long long> fen;
    } cases[] = {
        {"12.50元", 1250},   {"  -3.2 ", -320},      {"1e3", 100000},       {"2.5E-1", 25},
        {"1e", 100},         {"7.005x", 701},        {"abc", std::nullopt}, {"", std::nullopt},
        {".", std::nullopt}, {"1e16", std::nullopt}, {"0e999999999", 0},
    };
    // An exponent counts only when digits follow it: 2.5E-1 is 0.25 yuan, or 25 fen, while 1e is
    // read as 1 yuan. 1e16 is too large and gives nothing, but 0e999999999 is still zero.
    for (const auto& c : cases) {
        auto money = Money::fromLeadingYuan(c.text);
        EXPECT_EQ(money.has_value(), c.fen.has_value()) << c.text;
        if (money && c.fen) {
            EXPECT_EQ(money->fen(), *c.fen) << c.text;
        }
    }
}

TEST(MoneyTest, TextAndFenRoundTrip) {
    // Texts with exactly two decimals come back unchanged; 7 would come back as 7.00.
    for (const char* yuan : {"0.01", "19.99", "150000.01", "0.00", "88.80"}) {
        EXPECT_EQ(Money::fromYuan(std::string_view(yuan)).value().yuanText(), yuan);
    }
}

TEST(MoneyTest, AddsExactlyToTheFen) {
    // Whole-number adding would give 15 for 10 + 5.5; doubles give 0.30000000000000004.
    struct Case {
        std::vector<std::string> freights;
        long long fen;
    } cases[] = {
        {{}, 0},
        {{"10", "5.5"}, 1550},
        {{"0.1", "0.2"}, 30},
        {{"0.01", "0.01", "0.01"}, 3},
        {{"19.99", "150000.01"}, 15002000},
        {{"0", "0.00"}, 0},
    };
    for (const auto& c : cases) {
        // A new Money is zero, which is also the sum of an empty list.
        Money sum;
        for (const auto& freight : c.freights) sum += Money::fromYuan(freight).value();
        EXPECT_EQ(sum.fen(), c.fen);
    }
    // 1999 * 3 = 5997, and 5997 - 97 = 5900.
    EXPECT_EQ(Money::fromFen(1999) * 3 - Money::fromFen(97), Money::fromFen(5900));
    EXPECT_LT(-Money::fromFen(1), Money());
}

}  // namespace
