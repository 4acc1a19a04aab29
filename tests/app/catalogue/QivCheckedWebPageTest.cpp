// Which addresses count as the marketplace's own pages.

#include "app/catalogue/QivCheckedWebPage.hpp"

#include <gtest/gtest.h>

#include "app/foundation/QivConfig.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

class QivCheckedWebPageTest : public AppTest {};

TEST_F(QivCheckedWebPageTest, OnlyHttpAndHttpsPagesOnAConfiguredHostAndPortCount) {
    QivConfig config;
    config.set("api_base", "http://127.0.0.1:8600");
    config.set("web_host", "https://shop.kovi.example/");
    QivConfig::setShared(std::move(config));
    struct Case {
        const char* address;
        bool ours;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8600/mobile/cache/vrexhibition_1.html", true},
        {"HTTP://127.0.0.1:8600/mobile/cache/a.html?x=1#top", true},
        {"https://shop.kovi.example/mobile/cache/activity_1.html", true},
        {"https://shop.kovi.example:443/x", true},
        {"https://SHOP.kovi.example", true},
        {"http://shop.kovi.example/x", false},  // another port (80)
        {"http://127.0.0.1:8601/x", false},
        {"http://127.0.0.1/x", false},
        {"http://evil.example/x", false},
        {"http://shop.kovi.example.evil.example/x", false},
        {"http://user@127.0.0.1:8600/x", false},
        {"http://127.0.0.1:8600@evil.example/x", false},
        {"http://127.0.0.1:8600\\@evil.example/x", false},
        {"http://127.0.0.1:8600/a b", false},
        {"http://127.0.0.1:86000/x", false},
        {"http://127.0.0.1:+8600/x", false},
        {"ftp://127.0.0.1:8600/x", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"//127.0.0.1:8600/x", false},
        {"/mobile/cache/a.html", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QivCheckedWebPage::isConfiguredPage(c.address), c.ours) << c.address;
    }
}

}  // namespace
}  // namespace kovi::testing
