// The seller's order list against the fake marketplace: the tab it opens on,
// what each tab asks for and shows, the ship button on the waiting tab only,
// a reply for a tab left behind, the detail each order opens, and the
// "待发货" tab read again after a shipment.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/orders/QivOrderManagerFooterView.hpp"
#include "app/orders/QivPublishOrderDetailViewController.hpp"
#include "app/orders/QivPublishOrderViewController.hpp"
#include "app/widgets/AutoContentSizeScrollView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/orders/OrdersTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class SellerOrderListTest : public OrdersTest {
protected:
    std::shared_ptr<QivPublishOrderViewController> openSellerList() {
        auto list = ui::makeController<QivPublishOrderViewController>();
        nav = ui::testing::pushOverFirstScreen(*window, list);
        EXPECT_TRUE(waitForReplies());
        ScreenSteps::settle();
        return list;
    }
    void sellerTab(QivPublishOrderViewController& list, int tab) {
        ASSERT_TRUE(ui::testing::tap(*list.tabView()->tabAt(tab)));
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
    }
};

TEST_F(SellerOrderListTest, EachTabAsksForItsStateAndOffersShippingOnlyWhileWaiting) {
    server.on("member_sell_order", "order_list", ordersReply({orderRecord(601, 20), orderRecord(602, 20)}));
    auto list = openSellerList();
    EXPECT_EQ(list->title(), "卖家订单管理");
    auto first = server.lastRequestFor("order_list");
    ASSERT_TRUE(first) << "the first tab loads as the list is made";
    EXPECT_EQ(first->act(), "member_sell_order");
    EXPECT_EQ(first->formValue("order_state"), "10");
    struct Case {
        int tab;
        const char* state;
        const char* header;
        bool ship;
    };
    const Case cases[] = {{1, "20", "等待发货", true},
                          {2, "30", "已发货", false},
                          {3, "40", "已完成", false},
                          {0, "10", "等待买家付款", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        server.clearRequests();
        sellerTab(*list, c.tab);
        auto request = server.lastRequestFor("order_list");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->formValue("key"), "k1");
        EXPECT_EQ(request->formValue("order_state"), c.state);
        EXPECT_EQ(request->formValue("curpage"), "1");
        EXPECT_EQ(list->tableView()->numberOfSections(), 2);
        auto header = list->tableView_viewForHeaderInSection(*list->tableView(), 0);
        EXPECT_TRUE(ui::testing::findLabel(*header, c.header));
        EXPECT_TRUE(ui::testing::findLabel(*header, "订单编号:80000000000601"));
        auto footer = list->tableView_viewForFooterInSection(*list->tableView(), 0);
        auto made = std::dynamic_pointer_cast<QivOrderManagerFooterView>(footer);
        ASSERT_TRUE(made);
        EXPECT_EQ(!made->sendGoodsBtn->isHidden(), c.ship);
        EXPECT_EQ(made->buyTimeLabel->text(), "下单时间:2015.12.15 17:00:00");
    }
}

TEST_F(SellerOrderListTest, AnEmptyTabSaysSoAndAPullPastTheLastPageKeepsTheList) {
    server.on("member_sell_order", "order_list", ordersReply({}));
    auto list = openSellerList();
    EXPECT_TRUE(showsHUD("没有更多数据"));
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
    ScreenSteps::letHudsGo();

    server.on("member_sell_order", "order_list", ordersReply({orderRecord(601, 10)}));
    list->pullDownSellOrderRequest();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(list->page(), 2);
    server.on("member_sell_order", "order_list", ordersReply({}));
    server.clearRequests();
    list->pullUpSellOrderRequest();
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(server.lastRequestFor("order_list")->formValue("curpage"), "2");
    EXPECT_TRUE(showsHUD("没有更多数据"));
    EXPECT_EQ(list->orders().size(), 1u);
    EXPECT_EQ(list->page(), 2) << "the same page is asked next time";
}

TEST_F(SellerOrderListTest, AReplyForATabLeftBehindIsDroppedSoShippingIsOfferedOnlyOnWaitingOrders) {
    server.on("member_sell_order", "order_list", ordersReply({}));
    auto list = openSellerList();
    ScreenSteps::letHudsGo();
    // The unpaid tab is asked again and its answer held; the seller moves on to "待发货".
    server.on("member_sell_order", "order_list", Reply::of(ordersReply({orderRecord(611, 10)})).heldUntilReleased());
    const auto before = server.requestCount();
    ASSERT_TRUE(ui::testing::tap(*list->tabView()->tabAt(0)));
    ASSERT_TRUE(server.waitForRequests(before + 1));
    server.on("member_sell_order", "order_list", ordersReply({orderRecord(621, 20)}));
    list->tabView()->statusButtonClicked(*list->tabView()->tabAt(1));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return list->orders().size() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    ASSERT_EQ(list->orders().size(), 1u);
    EXPECT_EQ(list->orders()[0]->order_id, 621) << "the unpaid order never reaches the waiting tab";
}

TEST_F(SellerOrderListTest, AnOrderOpensItsDetailShippableOnlyFromTheWaitingTab) {
    base::Value video = orderRecord(603, 20);
    video["extend_order_goods"] = base::Value::array({orderGoods(7, "山居秋暝·讲画", 2)});
    server.on("member_sell_order", "order_list", ordersReply({orderRecord(601, 20), video}));
    auto list = openSellerList();
    struct Case {
        int tab;
        int section;
        bool shippable;
        bool consignee;
    };
    const Case cases[] = {{1, 0, true, true}, {1, 1, true, false}, {2, 0, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab * 10 + c.section);
        sellerTab(*list, c.tab);
        ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), ui::IndexPath::indexPathForRow(0, c.section)));
        ScreenSteps::settle();
        auto detail = std::dynamic_pointer_cast<QivPublishOrderDetailViewController>(ui::testing::topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail, list->detail);
        EXPECT_EQ(detail->unSendGoodsView != nullptr, c.shippable);
        EXPECT_EQ(!detail->backView->isHidden(), c.consignee);
        nav->popViewControllerAnimated(false);
        ScreenSteps::settle();
    }
    // The footer's button opens the same detail.
    sellerTab(*list, 1);
    list->tableView()->scrollRectToVisible(list->tableView()->rectForFooterInSection(0), false);
    ScreenSteps::settle();
    ASSERT_TRUE(list->footer(0));
    ScreenSteps::tapOn(*list->footer(0)->sendGoodsBtn);
    auto detail = std::dynamic_pointer_cast<QivPublishOrderDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model()->order_id, 601);
}

TEST_F(SellerOrderListTest, AfterAShipmentTheWaitingTabIsReadAgainFromPageOne) {
    server.on("member_sell_order", "order_list", ordersReply({orderRecord(601, 20)}));
    server.on("member_sell_order", "send", ordersText("ok"));
    auto list = openSellerList();
    sellerTab(*list, 1);
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), ui::IndexPath::indexPathForRow(0, 0)));
    ScreenSteps::settle();
    auto detail = list->detail;
    ASSERT_TRUE(detail);
    ScreenSteps::typeInto(*detail->numText, "98765432109876");
    detail->sendGoods();
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    server.clearRequests();
    server.on("member_sell_order", "order_list", ordersReply({}));
    base::RunLoop::main().advance(1.5);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), list);
    auto reload = server.lastRequestFor("order_list");
    ASSERT_TRUE(reload);
    EXPECT_EQ(reload->formValue("order_state"), "20");
    EXPECT_EQ(reload->formValue("curpage"), "1");
    EXPECT_EQ(list->state, 20);
}

TEST_F(SellerOrderListTest, TheWaitingTabAsDrawn) {
    base::Value two = orderRecord(601, 20);
    two["extend_order_goods"] = base::Value::array({orderGoods(1, "荷塘清趣", 1), orderGoods(2, "手绘T恤·山月", 3)});
    server.on("member_sell_order", "order_list", ordersReply({two, orderRecord(602, 20)}));
    auto list = openSellerList();
    sellerTab(*list, 1);
    ScreenSteps::letHudsGo();
    EXPECT_TRUE(screenMatchesSnapshot("seller_orders_waiting"));
}

}  // namespace
}  // namespace kovi::testing
