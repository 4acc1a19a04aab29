#include "platform/base/Format.hpp"

#include <gtest/gtest.h>

#include <string>

using base::format;

TEST(FormatTest, FormatsTheConversionsScreensUse) {
    std::string name = "张三";
    long count = 7;
    std::size_t size = 12;
    EXPECT_EQ(format("%@:%@", name, "你好"), "张三:你好");
    EXPECT_EQ(format("%d件 %i次", 3, -4), "3件 -4次");
    EXPECT_EQ(format("%ld/%zd", count, size), "7/12");
    EXPECT_EQ(format("¥%.2f", 12.5), "¥12.50");
    EXPECT_EQ(format("%0.2f", 0.005), "0.01");
    EXPECT_EQ(format("%02ld:%02ld", 5L, 9L), "05:09");
    EXPECT_EQ(format("%04ld", 42L), "0042");
    EXPECT_EQ(format("%s and %%", std::string("c")), "c and %");
    EXPECT_EQ(format("no arguments"), "no arguments");
}

TEST(FormatTest, ObjectConversionDescribesValuesLikeThePlatform) {
    base::Value info = {{"id", 12}, {"price", 0.1}, {"name", "画"}, {"on", true}};
    EXPECT_EQ(format("%@ %@ %@ %@", info["id"], info["price"], info["name"], info["on"]), "12 0.1 画 1");
    EXPECT_EQ(format("%@", base::Value()), "(null)");
    EXPECT_EQ(format("%@", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(format("%@|%@", 3.0, 42), "3|42");
    EXPECT_EQ(format("%@", base::Value::array({1, 2})), "[1,2]");
}

TEST(FormatTest, MismatchedOrMissingArgumentsNeverPrintGarbage) {
    EXPECT_EQ(format("%d", "15元"), "15");
    EXPECT_EQ(format("%.1f", 3), "3.0");
    EXPECT_EQ(format("%d", 2.9), "2");
    EXPECT_EQ(format("%@ and %@", "one"), "one and ");
    EXPECT_EQ(format("100%"), "100%");
    EXPECT_EQ(format("%y", 1), "%y");
}

TEST(FormatTest, WidthAndPrecisionCountCharactersNotBytes) {
    EXPECT_EQ(format("[%5@]", "北京"), "[   北京]");
    EXPECT_EQ(format("[%-4s]", "中"), "[中   ]");
    EXPECT_EQ(format("[%.1@]", "北京"), "[北]");
    EXPECT_EQ(format("[%*d]", 4, 7), "[   7]");
    EXPECT_EQ(format("%c%C", 'A', 0x4E2D), "A中");
}
