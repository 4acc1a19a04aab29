// The second buyer order list and its read-only detail against the fake
// marketplace: what each tab asks for and shows, the actions that run at once,
// paging, the redraw on "OrderListReload", and the detail's blocks as the
// server has the order now.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/orders/OrderAddressView.hpp"
#include "app/orders/OrderFooterView.hpp"
#include "app/orders/OrderItemView.hpp"
#include "app/orders/OrderItemsView.hpp"
#include "app/orders/OrderPayInfoView.hpp"
#include "app/orders/QivOrderCommentViewController.hpp"
#include "app/orders/QivOrderDetailViewController.hpp"
#include "app/orders/QivOrderListViewController.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/orders/OrdersTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Copies the goods to goods_list, the field this list and its detail draw their goods from;
// orderRecord supplies them under extend_order_goods. Tests that need other goods overwrite
// goods_list afterwards.
base::Value listedOrder(int orderId, int state, int evaluationState = 0) {
    base::Value order = orderRecord(orderId, state, evaluationState);
    order["goods_list"] = order["extend_order_goods"];
    return order;
}

class SecondOrderListTest : public OrdersTest {
protected:
    // Returns once the first tab's reply has been handled, so a test may read orders() straight
    // away. The wait uses EXPECT_TRUE because gtest's ASSERT macros return without a value and
    // cannot stand in a function that returns one.
    std::shared_ptr<QivOrderListViewController> openSecondList() {
        auto list = ui::makeController<QivOrderListViewController>();
        nav = ui::testing::pushOverFirstScreen(*window, list);
        EXPECT_TRUE(waitForReplies());
        ScreenSteps::settle();
        return list;
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on and reports its own
    // failures. The server's reply for the tab must be set before the call.
    void tab(QivOrderListViewController& list, int index) {
        ASSERT_TRUE(ui::testing::tap(*list.tabView()->tabAt(index)));
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
    }
};

TEST_F(SecondOrderListTest, EachTabShowsItsStateAndButtonsWhateverTheOrdersOwnState) {
    // The order tabs are all served the same two orders in state 20, so differences in status and
    // buttons can only come from the tab. The orders differ in one thing, the second being already
    // evaluated.
    server.on("member_order", "order_list", ordersReply({listedOrder(101, 20), listedOrder(102, 20, 1)}));
    server.on("member_order", "member_refund_list", ordersReply({refundRecord(201, {1, 2, 1, 1})}));
    auto list = openSecondList();
    EXPECT_EQ(list->title(), "我的订单");
    struct Case {
        int tab;
        const char* op;
        const char* status;
        std::vector<std::string> first, second;
    };
    // Only tab 3 tells the two orders apart: the evaluated one loses its evaluate button and keeps
    // delete. Tab 0 comes last because the list opens on it, and by then tapping it is a real
    // change of tab.
    const Case cases[] = {
        {1, "order_list", "等待发货", {"退款"}, {"退款"}},
        {2, "order_list", "已发货", {"查看物流", "确认收货", "退货"}, {"查看物流", "确认收货", "退货"}},
        {3, "order_list", "已完成", {"评价", "删除"}, {"删除"}},
        {4, "member_refund_list", "等待买家处理", {"取消退货"}, {}},
        {0, "order_list", "买家未付款", {"取消订单", "付款"}, {"取消订单", "付款"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // Without this, lastRequestFor could find an earlier tab's request and hide a tab that
        // asked for nothing.
        server.clearRequests();
        tab(*list, c.tab);
        auto request = server.lastRequestFor(c.op);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->formValue("curpage"), "1");
        if (c.tab != 4) {
            // The state asked for follows from the tab: 0 gives 10, 1 gives 20, 2 gives 30 and 3
            // gives 40. Tab 4 uses another operation, so the rule is not applied to it.
            EXPECT_EQ(request->formValue("order_state"), std::to_string(c.tab * 10 + 10));
        }
        // Headers and footers are asked for through the list's own table methods, so sections need
        // not be scrolled into view to be checked.
        auto header = list->tableView_viewForHeaderInSection(*list->mTableView(), 0);
        EXPECT_TRUE(ui::testing::findLabel(*header, c.status));
        auto footer = std::dynamic_pointer_cast<OrderFooterView>(
            list->tableView_viewForFooterInSection(*list->mTableView(), 0));
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->shownTitles(), c.first);
        if (c.tab == 4) {
            EXPECT_EQ(list->mTableView()->numberOfRowsInSection(0), 1) << "a request's rows are its order's goods";
            // The refund reply holds a single request, so there is no section 1 to look at.
            continue;
        }
        EXPECT_EQ(footer->orderTimeValueLable->text(), "2015.12.15 17:00:00");
        auto second = std::dynamic_pointer_cast<OrderFooterView>(
            list->tableView_viewForFooterInSection(*list->mTableView(), 1));
        EXPECT_EQ(second->shownTitles(), c.second);
    }
}

// One action that needs no further screen: the tab to open, the button to tap and the operation it
// must send.
struct SecondActionCase {
    int tab;
    const char* button;
    const char* op;
};

// Adds the parameter to the existing fixture, so the parameterized test keeps openSecondList and
// tab.
class SecondOrderActionTest : public SecondOrderListTest, public ::testing::WithParamInterface<SecondActionCase> {};

TEST_P(SecondOrderActionTest, RunsAtOnceOnItsOwnSectionsOrderAndTakesItOff) {
    const auto& c = GetParam();
    const int state = c.tab * 10 + 10;
    // Two orders are listed and the second is acted on. An action that always took the first
    // section would send 101 and fail the check for 102.
    server.on("member_order", "order_list", ordersReply({listedOrder(101, state), listedOrder(102, state)}));
    server.on("member_order", c.op, ordersText("ok"));
    auto list = openSecondList();
    // The list opens on tab 0 and has already loaded it.
    if (c.tab != 0) tab(*list, c.tab);
    // The second section's footer can lie below the visible part of the table, so it is scrolled
    // in before its button is tapped.
    list->mTableView()->scrollRectToVisible(list->mTableView()->rectForFooterInSection(1), false);
    ScreenSteps::settle();
    ASSERT_TRUE(list->footer(1));
    ScreenSteps::tapOn(*ui::testing::findButton(*list->footer(1), c.button));
    EXPECT_FALSE(ui::testing::presentedAlert()) << "no question";
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    auto request = server.lastRequestFor(c.op);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->formValue("order_id"), "102");
    // The server would still answer order_list with both orders, so a single one left means that
    // the list itself dropped 102 after the reply and did not load again.
    ASSERT_EQ(list->orders().size(), 1u);
    EXPECT_EQ(list->orders()[0]->order_id, 101);
    EXPECT_TRUE(ScreenSteps::huds().empty()) << "and no message";
}

// Each action is paired with the tab whose footers offer its button. The test derives the state
// from that tab, so 0, 2 and 3 stand for orders in state 10, 30 and 40.
INSTANTIATE_TEST_SUITE_P(Actions, SecondOrderActionTest,
                         ::testing::Values(SecondActionCase{0, "取消订单", "order_cancel"},
                                           SecondActionCase{2, "确认收货", "order_receive"},
                                           SecondActionCase{3, "删除", "member_delete"}));

TEST_F(SecondOrderListTest, AFailedActionSaysWhyForASecond) {
    server.on("member_order", "order_list", ordersReply({listedOrder(101, 40)}));
    server.on("member_order", "member_delete", ordersRefusal("订单状态已改变，请刷新"));
    auto list = openSecondList();
    tab(*list, 3);
    ScreenSteps::tapOn(*ui::testing::findButton(*list->footer(0), "删除"));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_TRUE(showsHUD("订单状态已改变，请刷新"));
    // Moves just past the second for which the message stands. The order must still be listed
    // afterwards, since only a successful action takes it off.
    base::RunLoop::main().advance(1.1);
    ScreenSteps::settle();
    EXPECT_FALSE(showsHUD("订单状态已改变，请刷新"));
    EXPECT_EQ(list->orders().size(), 1u);
}

TEST_F(SecondOrderListTest, ATabChangeShowsOnlyTheNewTabsFirstPageAndAnEmptyPullKeepsTheList) {
    server.on("member_order", "order_list", ordersReply({listedOrder(101, 40)}));
    auto list = openSecondList();
    tab(*list, 3);
    // The server repeats order 101 on each page, and the list appends what it gets without
    // dropping repeated ids: 1 + 1 + 1 makes the 3 expected below.
    list->loadingMoreData();
    ASSERT_TRUE(waitForReplies());
    list->loadingMoreData();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(list->orders().size(), 3u);
    // A different order for the new tab makes leftovers visible: any of the three old entries
    // would break both the count of 1 and the id 111.
    server.on("member_order", "order_list", ordersReply({listedOrder(111, 10)}));
    tab(*list, 0);
    ASSERT_EQ(list->orders().size(), 1u);
    EXPECT_EQ(list->orders()[0]->order_id, 111);
    // An empty further page must leave order 111 in place, neither clearing the list nor putting
    // up a message.
    server.on("member_order", "order_list", ordersReply({}));
    list->loadingMoreData();
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(list->orders().size(), 1u);
    EXPECT_FALSE(showsHUD("没有更多数据")) << "no end-of-list notice";
}

TEST_F(SecondOrderListTest, AnEvaluationRedrawsTheListWithoutAskingAgain) {
    server.on("member_order", "order_list", ordersReply({listedOrder(101, 40)}));
    auto list = openSecondList();
    tab(*list, 3);
    server.clearRequests();
    // Changes the record the list already holds, which is what the comment screen does to the
    // order it was given. The notification then only has to cause a redraw.
    list->orders()[0]->evaluation_state = 1;
    base::NotificationCenter::defaultCenter().post(QivOrderCommentViewController::kOrderListReload);
    ScreenSteps::settle();
    // The requests were cleared after the tab had loaded, so any order_list request found here
    // would be a reload.
    EXPECT_FALSE(server.lastRequestFor("order_list"));
    auto footer = std::dynamic_pointer_cast<OrderFooterView>(list->tableView_viewForFooterInSection(*list->mTableView(), 0));
    EXPECT_EQ(footer->shownTitles(), std::vector<std::string>{"删除"});
}

TEST_F(SecondOrderListTest, ARowOpensTheDetailAsTheServerHasTheOrderNow) {
    server.on("member_order", "order_list", ordersReply({listedOrder(101, 10)}));
    // The list shows order 101 in state 10, while the detail's reply has it in state 20 with its
    // own description. A detail drawn from the list's copy would show the wrong status.
    base::Value now = listedOrder(101, 20);
    now["state_desc"] = "待发货";
    now["payment_name"] = "支付宝";
    now["reciver_name"] = "王小明";
    // With the mobile number empty, the address block is expected to fall back to the landline
    // number.
    now["reciver_info"] = {{"mob_phone", ""}, {"tel_phone", "0571-88886666"}, {"address", "文三路 90 号"}};
    now["goods_list"] = base::Value::array({orderGoods(1, "荷塘清趣", 1), orderGoods(2, "手绘T恤·山月", 3),
                                            orderGoods(3, "山居秋暝·讲画", 2)});
    // Here datas is the order object itself, so the reply is put together by hand.
    server.on("member_order", "member_order_info", base::Value{{"state", 1}, {"datas", now}}.dump());
    auto list = openSecondList();
    ASSERT_TRUE(ui::testing::tapRow(*list->mTableView(), ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    auto detail = std::dynamic_pointer_cast<QivOrderDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(server.lastRequestFor("member_order_info")->formValue("order_id"), "101");
    ASSERT_TRUE(detail->payInfoView);
    EXPECT_TRUE(ui::testing::findLabel(*detail->payInfoView, "订单状态:待发货")) << "the server's state, not the list's";
    EXPECT_TRUE(ui::testing::findLabel(*detail->payInfoView, "下单时间:2015.12.15 17:00:00"));
    EXPECT_TRUE(ui::testing::findLabel(*detail->addressView, "0571-88886666"));
    EXPECT_EQ(detail->payInfoView->frame().minY(), 64 + 21);
    // Three goods at 96 each make 288. The fixed part is 40.5 + 7 + 17 + 7 = 71.5, so the block is
    // 359.5 high.
    EXPECT_EQ(detail->itemsView->frame().height(), 40.5 + 3 * 96 + 7 + 17 + 7);
    EXPECT_TRUE(screenMatchesSnapshot("second_order_detail"));
}

TEST_F(SecondOrderListTest, ARefusedDetailSaysWhyAndStaysEmpty) {
    server.on("member_order", "order_list", ordersReply({listedOrder(101, 10)}));
    server.on("member_order", "member_order_info", ordersRefusal("订单不存在"));
    auto list = openSecondList();
    ASSERT_TRUE(ui::testing::tapRow(*list->mTableView(), ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    // The detail is on top even though its request was refused. It shows the server's message, and
    // since its blocks are made only from a good reply, itemsView is still null.
    auto detail = std::dynamic_pointer_cast<QivOrderDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"订单不存在"});
    EXPECT_FALSE(detail->itemsView);
}

TEST_F(SecondOrderListTest, TheBlocksSizeThemselvesToTheirGoods) {
    auto empty = std::make_shared<OrderItemsView>();
    // The height of 200 passed in does not last: the view sets its own height from its goods. This
    // order has the one item that orderRecord gives, so 71.5 + 96 = 167.5 is expected, against
    // 71.5 for the order with no goods.
    empty->initWithFrame({0, 0, 320, 200}, makeRecord<OrderModel>(listedOrder(1, 10)));
    base::Value none = listedOrder(1, 10);
    none["goods_list"] = base::Value::array();
    auto bare = std::make_shared<OrderItemsView>();
    bare->initWithFrame({0, 0, 320, 200}, makeRecord<OrderModel>(none));
    EXPECT_EQ(bare->frame().height(), 71.5) << "title, line and total";
    EXPECT_EQ(empty->frame().height(), 71.5 + 96);

    struct Case {
        base::Value spec;
        const char* size;
        bool sizeShown;
        const char* color;
        double colorY;
    };
    // An empty size hides its label and lets the colour line move up into its place at 50. With a
    // size shown, the colour line sits 19 lower, at 69.
    const Case cases[] = {
        {{{"size", ""}, {"color", "红"}}, "", false, "颜色:红", 50},
        {{{"size", "M"}, {"color", "红"}}, "尺寸:M", true, "颜色:红", 69},
    };
    for (const auto& c : cases) {
        base::Value goods = orderGoods(1, "手绘T恤·山月", 3);
        goods["goods_spec"] = c.spec;
        // A new view for each case, so that a label hidden by the first cannot affect the second.
        auto line = ui::makeView<OrderItemView>({0, 0, 320, 96});
        line->refleshData(*makeRecord<GoodsModel>(goods));
        EXPECT_EQ(!line->sizeLable->isHidden(), c.sizeShown);
        if (c.sizeShown) {
            EXPECT_EQ(line->sizeLable->text(), c.size);
        }
        EXPECT_EQ(line->colorLable->text(), c.color);
        EXPECT_EQ(line->colorLable->frame().minY(), c.colorY);
    }
    base::Value plain = orderGoods(1, "荷塘清趣", 1);
    // The goods carry no goods_spec here, and the plain size is emptied too. The check is on the
    // text, so it holds whether or not the label is hidden.
    plain["goods_size"] = "";
    auto line = ui::makeView<OrderItemView>({0, 0, 320, 96});
    line->refleshData(*makeRecord<GoodsModel>(plain));
    EXPECT_TRUE(line->sizeLable->text().empty()) << "no specification and no size: no size line";
}

TEST_F(SecondOrderListTest, TheShippedTabAsDrawn) {
    base::Value two = listedOrder(101, 30);
    // The first order has two goods and the second keeps its single one, so the picture covers
    // sections of different length.
    two["goods_list"] = base::Value::array({orderGoods(1, "荷塘清趣", 1), orderGoods(2, "手绘T恤·山月", 3)});
    server.on("member_order", "order_list", ordersReply({two, listedOrder(102, 30)}));
    auto list = openSecondList();
    tab(*list, 2);
    // Any HUD still up would end up in the snapshot, so it is waited out first.
    ScreenSteps::letHudsGo();
    EXPECT_TRUE(screenMatchesSnapshot("second_orders_shipped"));
}

}  // namespace
}  // namespace kovi::testing
