#include "platform/base/Log.hpp"

#include "platform/base/Text.hpp"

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

TEST(LogTest, MasksNamesHoldingASecretWordAnywhere) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"username=13800000000&captcha=123456&password=a&password_confirm=b&client=ios",
         "username=13800000000&captcha=***&password=***&password_confirm=***&client=ios"},
        {"username=1&identify_code=8812", "username=1&identify_code=***"},
        {"sms_code=1234&smsCode=1234&verify_code=9&paypwd_confirm=1",
         "sms_code=***&smsCode=***&verify_code=***&paypwd_confirm=***"},
        {"confirm_paypwd=9&access_token=t&appKey=k&api_key=k", "confirm_paypwd=***&access_token=***&appKey=***&api_key=***"},
        {R"({"captcha":123456,"password_confirm":"x","token_expiry":"y","name":"n"})",
         R"({"captcha":***,"password_confirm":"***","token_expiry":"***","name":"n"})"},
        {"open http://h/p?act=a&sign_key=s9 now", "open http://h/p?act=a&sign_key=*** now"},
        {R"({"url":"http://h/p?token=abc&x=1"})", R"({"url":"http://h/p?token=***&x=1"})"},
        {"login failed: password=hunter2", "login failed: password=***"},
        // Not secrets: the search text, codes that are plain data, a key-less word.
        {"key_words=画&shipping_code=SF1&post_code=200000&payment_code=alipay&turkey=1",
         "key_words=画&shipping_code=SF1&post_code=200000&payment_code=alipay&turkey=1"},
        // A quoted name that never closes, and a value cut at the end of the text.
        {R"(x "password": "abc)", R"(x "password": "***")"},
        {R"(x "tail)", R"(x "tail)"},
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

// A messaging server's error text or a whole reply can be megabytes long; the
// mask must neither exhaust the stack nor take time beyond the line's length.
TEST(LogTest, MegabyteLinesAreMaskedAndCutWithoutCrashing) {
    const std::string megabyte(1 << 20, 'a');
    const std::vector<std::string> lines = {
        "password=" + megabyte,
        R"({"key":")" + megabyte + R"("})",
        "error: " + megabyte + "&token=t0",
        std::string(1 << 20, '"'),
        std::string(1 << 19, '\\') + std::string(1 << 19, '"'),
        [] {
            std::string s;
            while (s.size() < (1u << 20)) s += R"("a":"b",x=y&)";
            return s;
        }(),
    };
    for (const auto& line : lines) {
        auto masked = base::maskSecrets(line);
        EXPECT_EQ(masked.find("t0"), std::string::npos);
    }
    EXPECT_EQ(base::maskSecrets(lines[0]), "password=***");
    EXPECT_EQ(base::maskSecrets(lines[1]), R"({"key":"***"})");

    std::vector<std::string> logged;
    base::setLogSink([&](base::LogLevel, const std::string& line) { logged.push_back(line); });
    for (const auto& line : lines) base::logError(line);
    base::logError(std::string(base::kMaxLogLineBytes, 'b'));
    base::setLogSink(nullptr);
    ASSERT_EQ(logged.size(), lines.size() + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(logged[i].size(), base::kMaxLogLineBytes) << i;
        EXPECT_NE(logged[i].find("bytes in all]"), std::string::npos) << i;
    }
    EXPECT_EQ(logged.back(), std::string(base::kMaxLogLineBytes, 'b'));
}

TEST(LogTest, ACutLineNeitherSplitsACharacterNorKeepsASecretItCut) {
    std::vector<std::string> logged;
    base::setLogSink([&](base::LogLevel, const std::string& line) { logged.push_back(line); });
    std::string secretAtTheCut(base::kMaxLogLineBytes - 80, 'x');
    secretAtTheCut.append(R"({"password":"hunter2hunter2"} )").append(base::kMaxLogLineBytes, 'y');
    base::logError(secretAtTheCut);
    std::string characterAtTheCut(base::kMaxLogLineBytes - 65, 'x');
    characterAtTheCut.append("画画画").append(100, 'y');
    base::logError(characterAtTheCut);
    base::setLogSink(nullptr);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].find("hunter"), std::string::npos);
    EXPECT_TRUE(base::text::isValidUtf8(logged[1]));
}
