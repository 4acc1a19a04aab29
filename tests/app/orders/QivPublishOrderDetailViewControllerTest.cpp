// The order detail against the fake marketplace: the state text of the list
// it came from, the blocks it builds from the order it is given, and the
// seller's shipping with a waybill: the field's filter, the checks, the
// question, the request, and the pop once the success has shown.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/checkout/PayMentWayViewController.hpp"
#include "app/model/OrderModel.hpp"
#include "app/orders/QivPublishOrderDetailViewController.hpp"
#include "app/widgets/AutoContentSizeScrollView.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/orders/OrdersTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

base::Value detailOrder(int orderId, std::vector<base::Value> goods) {
    base::Value order = orderRecord(orderId, 20);
    base::Value lines = base::Value::array();
    for (auto& line : goods) lines.push_back(std::move(line));
    order["extend_order_goods"] = lines;
    order["payment_name"] = "支付宝";
    order["pd_amount"] = "20.00";
    order["reciver_info"] = {{"reciver_name", "王小明"},
                             {"mob_phone", ""},
                             {"tel_phone", "0571-88886666"},
                             {"address", "浙江杭州市西湖区文三路 90 号"}};
    return order;
}

class OrderDetailTest : public OrdersTest {
protected:
    std::shared_ptr<QivPublishOrderDetailViewController> make(int state, bool unprocessed, const base::Value& order) {
        auto detail = ui::makeController<QivPublishOrderDetailViewController>();
        detail->setIsUnprocessedOrder(unprocessed);
        detail->setState(state);
        detail->setModel(makeRecord<OrderModel>(order));
        detail->hideConsigneeOfVideoOrder();
        return detail;
    }
    // Pushed over a first screen, as the seller's list pushes it.
    std::shared_ptr<QivPublishOrderDetailViewController> open(int state, bool unprocessed, const base::Value& order) {
        auto detail = make(state, unprocessed, order);
        nav = ui::testing::pushOverFirstScreen(*window, detail);
        ScreenSteps::settle();
        return detail;
    }
    // "发货" under the goods, scrolled into view as the seller would.
    void tapShip(QivPublishOrderDetailViewController& detail) {
        detail.scrollView->scrollRectToVisible(detail.unSendGoodsView->frame(), false);
        ScreenSteps::settle();
        ScreenSteps::tapOn(*ui::testing::findButton(*detail.view(), "发货"));
    }
    void ship(QivPublishOrderDetailViewController& detail, const std::string& waybill) {
        ScreenSteps::typeInto(*detail.numText, waybill);
        tapShip(detail);
    }
};

TEST_F(OrderDetailTest, TheStateTextIsTheOpeningListsNotTheOrdersOwn) {
    struct Case {
        int state;
        const char* text;
    };
    const Case cases[] = {{10, "等待卖家付款"}, {20, "等待发货"}, {30, "已发货"}, {40, "已完成"}, {50, ""}, {0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(QivPublishOrderDetailViewController::stateText(c.state), c.text) << c.state;
        auto detail = make(c.state, false, detailOrder(501, {orderGoods(1, "荷塘清趣", 1)}));
        EXPECT_TRUE(ui::testing::findLabel(*detail->payView, std::string("订单状态:") + c.text)) << c.state;
    }
}

TEST_F(OrderDetailTest, TheShipBlockIsOfferedOnlyOnTheSellersWaitingTab) {
    struct Case {
        int state;
        bool unprocessed;
        bool offered;
    };
    const Case cases[] = {{20, true, true}, {20, false, false}, {30, true, false}, {40, true, false}, {10, true, false}};
    for (const auto& c : cases) {
        auto detail = make(c.state, c.unprocessed, detailOrder(501, {orderGoods(1, "荷塘清趣", 1)}));
        EXPECT_EQ(detail->unSendGoodsView != nullptr, c.offered) << c.state << " " << c.unprocessed;
        EXPECT_EQ(ui::testing::findButton(*detail->view(), "发货") != nullptr, c.offered);
    }
}

TEST_F(OrderDetailTest, TheBlocksShowTheOrderTheListHeld) {
    auto detail = open(20, false, detailOrder(501, {orderGoods(1, "荷塘清趣", 1), orderGoods(2, "手绘T恤·山月", 3)}));
    EXPECT_EQ(detail->title(), "订单详情");
    EXPECT_TRUE(ui::testing::findLabel(*detail->backView, "收货人:王小明         0571-88886666"))
        << "no mobile phone: the fixed line";
    EXPECT_TRUE(ui::testing::findLabel(*detail->backView, "收货地址:浙江杭州市西湖区文三路 90 号"));
    for (const char* text : {"支付方式:支付宝", "订单号:80000000000501", "订单金额:1300.50", "使用余额:20.00"}) {
        EXPECT_TRUE(ui::testing::findLabel(*detail->payView, text)) << text;
    }
    EXPECT_EQ(detail->tableView->numberOfRowsInSection(0), 2);
    EXPECT_EQ(detail->tableView->frame().height(), 2 * 125 + 70) << "the table is as tall as its goods";
    auto footer = detail->tableView_viewForFooterInSection(*detail->tableView, 0);
    EXPECT_TRUE(ui::testing::findLabel(*footer, "总金额:￥1300.50"));
    EXPECT_LT(detail->backView->frame().minY(), detail->payView->frame().minY());
    EXPECT_LT(detail->payView->frame().maxY(), detail->tableView->frame().minY());

    auto empty = open(20, false, detailOrder(502, {}));
    EXPECT_EQ(empty->tableView->frame().height(), 70) << "an order without goods: header and total only";
}

TEST_F(OrderDetailTest, AVideoOrderStartsWithThePayment) {
    auto detail = open(20, true, detailOrder(503, {orderGoods(1, "山居秋暝·讲画", 2)}));
    EXPECT_TRUE(detail->backView->isHidden());
    EXPECT_TRUE(detail->bottomBackView->isHidden());
    EXPECT_EQ(detail->payView->frame().minY(), 0);
    auto painting = open(20, true, detailOrder(504, {orderGoods(1, "荷塘清趣", 1), orderGoods(2, "山居秋暝·讲画", 2)}));
    EXPECT_FALSE(painting->backView->isHidden()) << "the first goods decides";
}

// Couriers' numbers carry letters ("SF" for SF Express): they are kept whole.
TEST_F(OrderDetailTest, TheWaybillFieldTakesUpToThirtyTwoLettersAndDigits) {
    auto detail = open(20, true, detailOrder(501, {orderGoods(1, "荷塘清趣", 1)}));
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"SF1234567890", "SF1234567890"},
        {"yt 9876-5432", "yt98765432"},
        {"顺丰SF1", "SF1"},
        {"123456789012345678901234567890123", "12345678901234567890123456789012"},
    };
    for (const auto& c : cases) {
        ScreenSteps::typeInto(*detail->numText, c.typed);
        EXPECT_EQ(detail->numText->text(), c.kept) << c.typed;
    }
    detail->numText->setText("SF");
    EXPECT_FALSE(detail->textField_shouldChangeCharactersInRange(*detail->numText, {2, 0}, "12 3"))
        << "a pasted text with a blank is refused whole";
    EXPECT_TRUE(detail->textField_shouldChangeCharactersInRange(*detail->numText, {2, 0}, "12ab"));
    EXPECT_TRUE(detail->textField_shouldChangeCharactersInRange(*detail->numText, {0, 2}, ""));
}

// Only the buyer's own unpaid order offers "付款"; it opens the payment
// picker for that order.
TEST_F(OrderDetailTest, TheBuyersUnpaidOrderOffersPayment) {
    struct Case {
        int state;
        bool payable;
        bool offered;
    };
    const Case cases[] = {{10, true, true}, {10, false, false}, {20, true, false}, {40, true, false}};
    for (const auto& c : cases) {
        auto detail = ui::makeController<QivPublishOrderDetailViewController>();
        detail->setState(c.state);
        detail->setPayable(c.payable);
        detail->setModel(makeRecord<OrderModel>(detailOrder(505, {orderGoods(1, "荷塘清趣", 1)})));
        EXPECT_EQ(detail->payOrderBtn != nullptr, c.offered) << c.state << " " << c.payable;
    }
    server.on("member_payment", "payment_list", ordersReply({}));
    auto detail = ui::makeController<QivPublishOrderDetailViewController>();
    detail->setState(10);
    detail->setPayable(true);
    detail->setModel(makeRecord<OrderModel>(detailOrder(505, {orderGoods(1, "荷塘清趣", 1)})));
    nav = ui::testing::pushOverFirstScreen(*window, detail);
    ScreenSteps::settle();
    detail->scrollView->scrollRectToVisible(detail->payOrderBtn->superview()->frame(), false);
    ScreenSteps::settle();
    ScreenSteps::tapOn(*detail->payOrderBtn);
    auto picker = std::dynamic_pointer_cast<PayMentWayViewController>(ui::testing::topViewController());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->curMom);
    EXPECT_EQ(picker->curMom->order_id, 505);
    EXPECT_FALSE(picker->pyblock) << "it pays; it does not only choose";
}

TEST_F(OrderDetailTest, ShippingAsksFirstThenShipsAndPopsOnceTheSuccessHasShown) {
    server.on("member_sell_order", "send", ordersText("订单已发货"));
    auto detail = open(20, true, detailOrder(501, {orderGoods(1, "荷塘清趣", 1)}));
    int reloads = 0;
    detail->bingFahuoWithBlock(base::Callback<void()>([&reloads] { ++reloads; }));

    tapShip(*detail);
    EXPECT_TRUE(showsHUD("请您填写物流单号"));
    EXPECT_FALSE(ui::testing::presentedAlert()) << "an empty waybill asks nothing";
    ScreenSteps::letHudsGo();

    ship(*detail, "1234567890123");
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "您确定要发货吗?");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::settle();
    EXPECT_TRUE(requestsOf("send").empty()) << "取消 sends nothing";

    tapShip(*detail);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    auto request = server.lastRequestFor("send");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->act(), "member_sell_order");
    EXPECT_EQ(request->formValue("key"), "k1");
    EXPECT_EQ(request->formValue("order_id"), "501");
    EXPECT_EQ(request->formValue("shipping_code"), "1234567890123");
    EXPECT_TRUE(showsHUD("发货成功")) << "the fixed text, not the server's";
    base::RunLoop::main().advance(1.4);
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), detail);
    EXPECT_EQ(reloads, 0);
    base::RunLoop::main().advance(0.2);
    ScreenSteps::settle();
    EXPECT_EQ(reloads, 1);
    EXPECT_NE(ui::testing::topViewController(), detail) << "the detail closes";
}

// With the keyboard drawn and taking its taps, as in the desktop window: the
// waybill's keyboard leaves "发货" above it, where the seller's tap reaches it.
TEST_F(OrderDetailTest, WithTheWaybillKeyboardUpTheShipButtonStandsAboveItAndTakesTheTap) {
    ui::KeyboardManager::sharedManager().setEnable(true);
    ui::Keyboard::shared().setShowsArea(true);
    auto detail = open(20, true, detailOrder(501, {orderGoods(1, "荷塘清趣", 1)}));
    ASSERT_TRUE(ui::testing::typeText(*detail->numText, "SF1234567890"));
    ScreenSteps::settle();
    auto ship = ui::testing::findButton(*detail->view(), "发货");
    ASSERT_TRUE(ship);
    EXPECT_LE(ship->convertRect_toView(ship->bounds(), nullptr).maxY(),
              ui::Keyboard::shared().frame().minY());
    ScreenSteps::tapOn(*ship);
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert) << "the tap reached the button";
    EXPECT_EQ(alert->message, "您确定要发货吗?");
    EXPECT_FALSE(detail->numText->isFirstResponder());
}

TEST_F(OrderDetailTest, WithoutABlockTheDetailStaysAndARefusalKeepsTheWaybill) {
    server.on("member_sell_order", "send", ordersText("ok"));
    auto detail = open(20, true, detailOrder(501, {orderGoods(1, "荷塘清趣", 1)}));
    ship(*detail, "123456");
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    base::RunLoop::main().advance(2);
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), detail);

    server.on("member_sell_order", "send", ordersRefusal("订单状态已改变，请刷新"));
    tapShip(*detail);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"订单状态已改变，请刷新"});
    EXPECT_EQ(detail->numText->text(), "123456");
    EXPECT_EQ(ui::testing::topViewController(), detail);
}

// The seller ships to the address on the detail: a long one wraps whole,
// and the blocks under it move down to make room.
TEST_F(OrderDetailTest, ALongAddressWrapsWholeAndPushesTheBlocksBelowDown) {
    base::Value order = detailOrder(501, {orderGoods(1, "荷塘清趣", 1)});
    const std::string street =
        "浙江省 杭州市 西湖区 文三路100号华星时代广场A座东侧入口进去右转第三个门洞2幢301室";
    order["reciver_info"]["address"] = street;
    auto detail = open(20, true, order);
    auto where = ui::testing::findLabel(*detail->backView, "收货地址:" + street);
    ASSERT_TRUE(where);
    const auto needed = where->sizeThatFits({where->frame().width(), 10000}).height;
    EXPECT_GT(needed, 34) << "the fixture's address takes more than two lines";
    EXPECT_GE(where->frame().height(), needed) << "no line of the address is cut";
    EXPECT_LE(where->frame().maxY(), detail->backView->frame().height());
    EXPECT_GE(detail->payView->frame().minY(), detail->backView->frame().maxY());
}

TEST_F(OrderDetailTest, TheBuyersListOpensItWithTheTabsStateAndNoShipBlock) {
    server.on("member_order", "order_list", ordersReply({detailOrder(501, {orderGoods(1, "荷塘清趣", 1)})}));
    auto list = openList();
    chooseTab(*list, 1);
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), ui::IndexPath::indexPathForRow(0, 0)));
    ScreenSteps::settle();
    auto detail = std::dynamic_pointer_cast<QivPublishOrderDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->state(), 20);
    EXPECT_EQ(detail->model()->order_id, 501);
    EXPECT_FALSE(detail->unSendGoodsView) << "the buyer never ships";
}

TEST_F(OrderDetailTest, AsDrawn) {
    auto detail = open(20, true, detailOrder(501, {orderGoods(1, "荷塘清趣", 1), orderGoods(2, "手绘T恤·山月", 3)}));
    EXPECT_TRUE(screenMatchesSnapshot("order_detail_seller_waiting"));
    ScreenSteps::typeInto(*detail->numText, "SF1234567890123");
    detail->numText->resignFirstResponder();
    detail->scrollView->scrollRectToVisible(detail->unSendGoodsView->frame(), false);
    ScreenSteps::settle();
    EXPECT_TRUE(screenMatchesSnapshot("order_detail_ship_block"));
    open(30, false, detailOrder(503, {orderGoods(1, "山居秋暝·讲画", 2)}));
    EXPECT_TRUE(screenMatchesSnapshot("order_detail_video"));
}

}  // namespace
}  // namespace kovi::testing
