// The fake server is what every server-facing test trusts, so its own routing
// and its loud failure on unscripted requests are checked here.
#include <gtest/gtest-spi.h>

#include "platform/base/RunLoop.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/TestEnvironment.hpp"

using kovi::testing::AppTest;
using kovi::testing::FakeMarketServer;
using kovi::testing::Reply;

class FakeMarketServerTest : public AppTest {
protected:
    base::RunLoop& loop = base::RunLoop::main();
    FakeMarketServer server;
    net::HttpClient client;

    // The body on success, or "status N" on failure.
    std::string fetch(const std::string& url) {
        std::optional<std::string> answer;
        client.get(
            url, [&](std::string body) { answer = std::move(body); },
            [&](const net::HttpError& e) { answer = "status " + std::to_string(e.status); });
        EXPECT_TRUE(loop.runUntil([&] { return answer.has_value(); }, 30));
        return answer.value_or("");
    }
};

TEST_F(FakeMarketServerTest, UnscriptedRequestFailsTheTestNamingTheLineToAddAndAnswers404) {
    std::string answer;
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(answer = fetch(server.apiUrl("member_order", "order_list")),
                                           "server.on(\"member_order\", \"order_list\"");
    EXPECT_EQ(answer, "status 404");
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(FakeMarketServerTest, PathRouteWinsOverActAndOpAndLaterScriptReplacesEarlier) {
    server.on("goods", "goods_info", "first");
    server.on("goods", "goods_info", "second");
    server.onPath("/logistics/query", Reply::fixture("net/goods_info.json"));
    EXPECT_EQ(fetch(server.apiUrl("goods", "goods_info")), "second");
    EXPECT_EQ(fetch(server.baseUrl() + "/logistics/query?act=goods&op=goods_info"),
              kovi::testing::readFixture("net/goods_info.json"));
    EXPECT_EQ(server.lastRequest().path, "/logistics/query");
}

TEST_F(FakeMarketServerTest, MissingFixtureFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(Reply::fixture("net/no_such_file.json"), "no_such_file.json");
}
