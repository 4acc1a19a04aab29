#include "platform/base/Log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LogTest, MasksSecretsInQueriesFormsAndJson) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"act=login&member_passwd=abc123&name=bob", "act=login&member_passwd=***&name=bob"},
        {"http://h/index.php?act=x&key=k9&op=y", "http://h/index.php?act=x&key=***&op=y"},
        {"member_paypwd=999", "member_paypwd=***"},
        {"HX_userPwd=pw&token=t0", "HX_userPwd=***&token=***"},
        {R"({"key":"k9","name":"画","password":"p\"q"})", R"({"key":"***","name":"画","password":"***"})"},
        {"monkey=banana&keyword=画", "monkey=banana&keyword=画"},
    };
    for (const auto& c : cases) EXPECT_EQ(base::maskSecrets(c.in), c.out) << c.in;
}

TEST(LogTest, EveryLinePassesThroughTheMask) {
    std::vector<std::string> lines;
    base::setLogSink([&](base::LogLevel, const std::string& line) { lines.push_back(line); });
    base::logInfo("POST act=login&password=hunter2");
    base::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("hunter2"), std::string::npos);
}
