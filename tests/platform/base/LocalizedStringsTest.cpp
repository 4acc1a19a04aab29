#include "platform/base/LocalizedStrings.hpp"

#include <gtest/gtest.h>

#include "platform/base/Bundle.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "tests/support/TestEnvironment.hpp"

using base::LocalizedStrings;

class LocalizedStringsTest : public kovi::testing::AppTest {
protected:
    void SetUp() override {
        auto resources = env.home() / "resources";
        ASSERT_TRUE(base::Files::writeAtomic(resources / "Localizable.strings",
                                             "/* settings */\n"
                                             "\"title.setting\" = \"设置\";\n"
                                             "// formats\n"
                                             "\"group.beKicked\" = \"你被移出了群组\\\"%@\\\"\";\n"
                                             "\"NSDateCategory.text8\" = \"昨天\";\n"));
        base::Bundle::main().setResourcesDirectory(resources);
    }
};

TEST_F(LocalizedStringsTest, LooksKeysUpInTheBundleTable) {
    EXPECT_EQ(base::localized("title.setting"), "设置");
    EXPECT_EQ(base::localized("group.beKicked"), "你被移出了群组\"%@\"");
    EXPECT_EQ(base::localizedOr("NSDateCategory.text8", ""), "昨天");
}

TEST_F(LocalizedStringsTest, AMissingKeyGivesTheKeyOrTheCallersDefault) {
    EXPECT_EQ(base::localized("message.forbiddenWords"), "message.forbiddenWords");
    EXPECT_EQ(base::localizedOr("NSDateCategory.text14", ""), "");
    EXPECT_EQ(base::localizedOr("title.setting", "", "NoSuchTable"), "");
}

TEST_F(LocalizedStringsTest, ParsesTheStringsFormatAndStopsAtASyntaxError) {
    int warnings = 0;
    base::setLogSink([&](base::LogLevel level, const std::string&) { warnings += level == base::LogLevel::Warning; });
    auto table = LocalizedStrings::parse(
        "\xEF\xBB\xBF bare = \"a\\nb\\t\\u4E2D\\U0001\";\n"
        "\"emoji\" = \"\\UD83D\\UDE00\"; /* a pair of escapes */\n"
        "\"ok\" = \"yes\";\n"
        "\"broken\" \"no equals\";\n"
        "\"after\" = \"lost\";\n");
    base::setLogSink(nullptr);
    EXPECT_EQ(table.at("bare"), "a\nb\t中\x01");
    EXPECT_EQ(table.at("emoji"), "\U0001F600");
    EXPECT_EQ(table.at("ok"), "yes");
    EXPECT_FALSE(table.contains("after"));
    EXPECT_EQ(warnings, 1);
}
