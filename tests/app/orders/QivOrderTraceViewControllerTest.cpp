// The parcel trace against the fake marketplace standing in for the logistics
// service too: the goods block's heights, the waybill sent as one value, the
// tracking page shown only from the configured hosts, and the page and the
// goods scrolling as one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/foundation/QivConfig.hpp"
#include "app/model/OrderModel.hpp"
#include "app/orders/QivOrderTraceViewController.hpp"
#include "platform/ui/WebView.hpp"
#include "tests/app/orders/OrdersTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class OrderTraceTest : public OrdersTest {
protected:
    OrderTraceTest() {
        QivConfig config = QivConfig::shared();
        config.set("logistics_host", server.baseUrl());
        config.set("logistics_key", "0123456789abcdef");
        // The web site lives elsewhere: only its address is needed.
        config.set("web_host", "http://127.0.0.2:9");
        QivConfig::setShared(std::move(config));
        server.onPath("/trace", Reply::of("<html><body><h3>顺丰速运</h3><p>已揽收</p><p>运输中</p><p>派送中</p></body></html>"));
    }

    std::shared_ptr<QivOrderTraceViewController> openTrace(int goodsCount, const std::string& waybill = "SF1001") {
        base::Value order = orderRecord(101, 30);
        base::Value goods = base::Value::array();
        for (int i = 0; i < goodsCount; ++i) goods.push_back(orderGoods(20533 + i, "荷塘清趣", 1));
        order["extend_order_goods"] = goods;
        order["shipping_code"] = waybill;
        auto trace = std::make_shared<QivOrderTraceViewController>();
        trace->initWithOrderModel(makeRecord<OrderModel>(order));
        nav = ui::testing::pushOverFirstScreen(*window, trace);
        return trace;
    }
};

TEST_F(OrderTraceTest, TheGoodsBlockGrowsByItsLinesAndThePageStartsUnderIt) {
    server.onPath("/applyurl", Reply::of(server.baseUrl() + "/trace?nu=SF1001"));
    struct Case {
        int goods;
        double blockHeight;
    };
    for (const Case c : {Case{3, 328.5}, Case{1, 136.5}, Case{0, 40.5}}) {
        SCOPED_TRACE(c.goods);
        auto trace = openTrace(c.goods);
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(trace->title(), "查看物流");
        EXPECT_DOUBLE_EQ(trace->goodsView()->frame().height(), c.blockHeight);
        EXPECT_DOUBLE_EQ(trace->traceView()->frame().minY(), c.blockHeight + 15);
        nav->popViewControllerAnimated(false);
        ScreenSteps::settle();
    }
}

TEST_F(OrderTraceTest, TheWaybillTravelsAsOneValueAndTheAnsweredPageLoads) {
    server.onPath("/applyurl", Reply::of(server.baseUrl() + "/trace?nu=1\n"));
    auto trace = openTrace(2, "SF1&key=x#y");
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return trace->traceView()->document() != nullptr; }));
    auto query = server.requests().front();
    ASSERT_EQ(query.path, "/applyurl");
    EXPECT_EQ(query.queryValue("nu"), "SF1&key=x#y");
    EXPECT_EQ(query.queryValue("key"), "0123456789abcdef");
    EXPECT_EQ(query.queryValue("com"), "shunfeng");
    // The page took its own height, and the screen scrolls down to 40 points under it.
    const auto page = trace->traceView()->frame();
    EXPECT_DOUBLE_EQ(page.height(), trace->traceView()->scrollView()->contentSize().height);
    EXPECT_DOUBLE_EQ(trace->contentView()->contentSize().height, page.maxY() + 40);
    EXPECT_TRUE(screenMatchesSnapshot("order_trace"));
}

TEST_F(OrderTraceTest, OnlyAPageOfTheLogisticsServiceOrTheWebSiteIsShown) {
    struct Case {
        std::string answer;
        bool shown;
    };
    const Case cases[] = {
        {server.baseUrl() + "/trace", true},
        {"http://127.0.0.2:9/trace", true},
        {"http://127.0.0.3/trace", false},
        {"http://127.0.0.1:1/trace", false},
        {"http://user@" + server.baseUrl().substr(7) + "/trace", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        server.onPath("/applyurl", Reply::of(c.answer));
        auto trace = openTrace(1);
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        EXPECT_EQ(trace->traceView()->request().has_value(), c.shown);
        EXPECT_EQ(showsHUD(std::string(OrderModel::kBadTrackingText)), !c.shown);
        nav->popViewControllerAnimated(false);
        ScreenSteps::letHudsGo();
    }
    EXPECT_FALSE(QivOrderTraceViewController::tracePages()("http://127.0.0.3/other"))
        << "links and redirects out of the hosts are refused too";
}

TEST_F(OrderTraceTest, AFailedQueryLeavesTheGoodsAndSaysSo) {
    server.onPath("/applyurl", Reply::of("", 500));
    auto trace = openTrace(1);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"网络超时，请检查网络"});
    EXPECT_FALSE(trace->traceView()->request());
    EXPECT_DOUBLE_EQ(trace->goodsView()->frame().height(), 136.5);
}

}  // namespace
}  // namespace kovi::testing
