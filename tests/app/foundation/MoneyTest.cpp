#include "app/foundation/Money.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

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
    for (const auto& c : cases) {
        auto fen = Money::fenFromYuan(std::string_view(c.yuan));
        ASSERT_TRUE(fen.ok()) << c.yuan;
        EXPECT_EQ(fen.value(), c.fen) << c.yuan;
    }
}

TEST(MoneyTest, RefusesTextThatIsNotAnAmountInsteadOfReadingZero) {
    for (const char* bad : {"", " ", "abc", "19.99元", "1e3", "1,5", ".", "-", "1.2.3", "¥5", "nan",
                            "1000000000000000.00"}) {
        auto fen = Money::fenFromYuan(std::string_view(bad));
        ASSERT_FALSE(fen.ok()) << bad;
        EXPECT_EQ(fen.error().code, Money::kBadAmount) << bad;
        EXPECT_NE(fen.error().domain.find("金额"), std::string::npos) << bad;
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
    for (const auto& c : cases) {
        auto fen = Money::fenFromYuan(c.yuan);
        ASSERT_TRUE(fen.ok()) << c.yuan;
        EXPECT_EQ(fen.value(), c.fen) << c.yuan;
    }
    EXPECT_FALSE(Money::fenFromYuan(std::numeric_limits<double>::quiet_NaN()).ok());
    EXPECT_FALSE(Money::fenFromYuan(std::numeric_limits<double>::infinity()).ok());
    EXPECT_FALSE(Money::fenFromYuan(1e300).ok());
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
    for (const auto& c : cases) EXPECT_EQ(Money::yuanText(c.fen), c.yuan) << c.fen;
}

TEST(MoneyTest, TextAndFenRoundTrip) {
    for (const char* yuan : {"0.01", "19.99", "150000.01", "0.00", "88.80"}) {
        EXPECT_EQ(Money::yuanText(Money::fenFromYuan(std::string_view(yuan)).value()), yuan);
    }
}

TEST(MoneyTest, SumsFreightExactlyToTheFen) {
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
        auto sum = Money::sumFen(c.freights);
        ASSERT_TRUE(sum.ok()) << c.fen;
        EXPECT_EQ(sum.value(), c.fen);
    }
}

TEST(MoneyTest, FailsTheSumWhenOneFreightIsUnreadable) {
    const std::vector<std::string> freights{"10", "", "5"};
    auto sum = Money::sumFen(freights);
    ASSERT_FALSE(sum.ok());
    EXPECT_EQ(sum.error().code, Money::kBadAmount);
}

}  // namespace
