/*
 * Checks how a setting gets its value: a built-in default, then the config file, then the
 * environment, with the later source winning. Tests of single settings build a QivConfig directly,
 * while load() is used where the file and the environment take part. An address may be given in
 * several shapes, and the getters bring it to one form.
 */
#include "app/foundation/QivConfig.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/base/Files.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class QivConfigTest : public kovi::testing::AppTest {
protected:
    // Environment variables belong to the whole process and would reach the next test. They are
    // removed first, so that reload() no longer finds them.
    ~QivConfigTest() override {
        ::unsetenv("KOVI_API_BASE");
        ::unsetenv("KOVI_CONFIG");
        QivConfig::reload();
    }
};

TEST_F(QivConfigTest, DefaultsToTheLocalSandbox) {
    QivConfig c;
    EXPECT_EQ(c.apiBase(), "http://127.0.0.1:8600/mobile/index.php");
    EXPECT_EQ(c.cacheBase(), "http://127.0.0.1:8600/mobile/cache/");
    EXPECT_EQ(c.value("im_app_key"), "kovi#sandbox");
    // The sandbox key pair's public half; the private half is never built in.
    std::istringstream pem(kovi::testing::readFixture("pay/alipay_sandbox_public.pem").value_or(""));
    std::string body;
    for (std::string line; std::getline(pem, line);) {
        // Drops the BEGIN and END lines and joins the rest, because the setting holds the bare key
        // text on one line.
        if (!line.starts_with("-----")) body += line;
    }
    EXPECT_EQ(c.value("alipay_public_key"), body);
    EXPECT_EQ(c.value("alipay_private_key"), "");
}

TEST_F(QivConfigTest, ApiBaseTakesAnOriginOrAFullEndpoint) {
    struct Case {
        const char* setting;
        const char* api;
    } cases[] = {
        {"http://10.0.0.2:9000", "http://10.0.0.2:9000/mobile/index.php"},
        {"https://shop.example/", "https://shop.example/mobile/index.php"},
        {"https://shop.example/v2/mobile/index.php", "https://shop.example/v2/mobile/index.php"},
    };
    for (const auto& c : cases) {
        QivConfig config;
        config.set("api_base", c.setting);
        EXPECT_EQ(config.apiBase(), c.api) << c.setting;
    }
}

TEST_F(QivConfigTest, ReadsTheFileAndLetsTheEnvironmentWin) {
    // The comment line and the line without "=" are to be skipped, and blanks around names and
    // values trimmed.
    ASSERT_TRUE(base::Files::writeAtomic(base::Files::home() / "kovi.conf",
                                         "# sandbox\n"
                                         "api_base = http://10.1.1.1:81\n"
                                         "web_host=http://web.example/\n"
                                         "not a setting\n"
                                         "wechat_app_id = wx123 \n"));
    auto fromFile = QivConfig::load();
    EXPECT_EQ(fromFile.apiBase(), "http://10.1.1.1:81/mobile/index.php");
    EXPECT_EQ(fromFile.webHost(), "http://web.example");
    EXPECT_EQ(fromFile.value("wechat_app_id"), "wx123");

    ::setenv("KOVI_API_BASE", "http://127.0.0.1:9999", 1);
    EXPECT_EQ(QivConfig::load().apiBase(), "http://127.0.0.1:9999/mobile/index.php");

    auto other = base::Files::home() / "other.conf";
    ASSERT_TRUE(base::Files::writeAtomic(other, "web_host = http://other.example\n"));
    ::setenv("KOVI_CONFIG", other.c_str(), 1);
    // KOVI_CONFIG replaces the path of the file to read.
    EXPECT_EQ(QivConfig::load().webHost(), "http://other.example");
}

}  // namespace
