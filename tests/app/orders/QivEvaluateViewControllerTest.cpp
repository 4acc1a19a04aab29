// The evaluation page: its address for the member and order, loaded only from
// the web site's host, the loading and failure HUDs, and pulling down to load
// it again.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/orders/QivEvaluateViewController.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/orders/OrdersTestSupport.hpp"

namespace kovi::testing {
namespace {

// The tests run with the member that was current before the body starts: the load test sets no
// member and still expects the key k1 in the request.
class EvaluatePageTest : public OrdersTest {
protected:
    // The order id goes in after init() and before the push, so the page already has its order
    // when it comes on screen and starts loading. The navigation controller stays in the fixture's
    // nav, while the page is returned for the test to inspect.
    std::shared_ptr<QivEvaluateViewController> openPage(int orderId) {
        auto page = std::make_shared<QivEvaluateViewController>();
        page->init();
        page->setOrder_id(orderId);
        nav = ui::testing::pushOverFirstScreen(*window, page);
        return page;
    }
};

TEST_F(EvaluatePageTest, TheAddressCarriesTheOrderAndTheKeyAsValues) {
    struct Case {
        const char* key;
        int order;
        std::string query;
    };
    // The second key holds a space, an ampersand, an equals sign and a hash. Unescaped, it would
    // add a second order_id of 9 and the hash would cut off the rest as a fragment; escaped, the
    // four become %20, %26, %3D and %23, and the order stays 7.
    const Case cases[] = {{"k1", 123, "&order_id=123&key=k1"},
                          {"k 1&order_id=9#x", 7, "&order_id=7&key=k%201%26order_id%3D9%23x"}};
    for (const auto& c : cases) {
        // evaluationAddress takes only the order id and reads the key from the current member, so
        // the member has to be replaced before each call.
        DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"key", c.key}}));
        EXPECT_EQ(QivEvaluateViewController::evaluationAddress(c.order),
                  server.baseUrl() + "/wapofqiv/index.php?act=member_evaluate&op=add" + c.query);
    }
}

TEST_F(EvaluatePageTest, LoadsWithASpinnerAndStaysOnTheWebSite) {
    // Holding the reply keeps the load unfinished until releaseHeld(), which gives the test a
    // moment in which the loading HUD must be up. The body links to another host, the first
    // address tried below.
    server.onPath("/wapofqiv/index.php",
                  Reply::of("<html><body><p>商品评价</p><a href=\"http://127.0.0.3/x\">外链</a></body></html>")
                      .heldUntilReleased());
    auto page = openPage(123);
    EXPECT_EQ(page->title(), "商品评价");
    ASSERT_TRUE(server.waitForRequests(1));
    ScreenSteps::settle();
    EXPECT_TRUE(showsHUD("正在加载"));
    server.releaseHeld();
    // A document on the web view is the sign that the load has ended; only then is the loading HUD
    // expected to be gone.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return page->mainWebView()->document() != nullptr; }));
    EXPECT_FALSE(showsHUD("正在加载"));
    auto request = server.requests().front();
    EXPECT_EQ(request.queryValue("order_id"), "123");
    EXPECT_EQ(request.queryValue("key"), "k1");

    // The request shown after the load is the yardstick: another host, a local file and a script
    // address must each leave it as it was.
    const auto shown = page->mainWebView()->request();
    for (const char* address : {"http://127.0.0.3/x", "file:///etc/passwd", "javascript:void(0)"}) {
        SCOPED_TRACE(address);
        page->mainWebView()->activateLink(address);
        ScreenSteps::settle();
        EXPECT_EQ(page->mainWebView()->request(), shown);
    }
}

TEST_F(EvaluatePageTest, AFailedLoadSaysSoForASecondAndPullingDownTriesAgain) {
    server.onPath("/wapofqiv/index.php", Reply::of("", 500));
    auto page = openPage(5);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_TRUE(showsHUD("加载失败"));
    // The run loop's time is moved on by hand, so the HUD runs out without a real wait.
    base::RunLoop::main().advance(1.6);
    ScreenSteps::settle();
    EXPECT_FALSE(showsHUD("加载失败"));

    server.onPath("/wapofqiv/index.php", Reply::of("<html><body><p>商品评价</p></body></html>"));
    // Dropping the failed load's request makes front() below the one sent by the pull, which must
    // carry order 5 again.
    server.clearRequests();
    ASSERT_TRUE(page->webViewMainScorll());
    ASSERT_TRUE(ui::testing::pullDown(*page->webViewMainScorll()));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return page->mainWebView()->document() != nullptr; }));
    EXPECT_EQ(server.requests().front().queryValue("order_id"), "5");
    // The header has to leave its refreshing state once the page is in, or the spinner would stay
    // at the top.
    EXPECT_FALSE(page->webViewMainScorll()->refreshHeader()->isRefreshing());
}

}  // namespace
}  // namespace kovi::testing
