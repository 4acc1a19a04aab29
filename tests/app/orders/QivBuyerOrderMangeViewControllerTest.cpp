// The buyer's order list against the fake marketplace: what each tab asks
// for, the section headers and footers each tab shows, every action's alert,
// request, message and change to the list, paging with an empty page, and a
// reply for a tab no longer chosen.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/checkout/PayMentWayViewController.hpp"
#include "app/model/OrderModel.hpp"
#include "app/orders/OrderCell.hpp"
#include "app/orders/OrderItemView.hpp"
#include "app/orders/OrderSectionHeader.hpp"
#include "app/orders/QivBuyerOrderTableViewCell.hpp"
#include "app/orders/QivEvaluateViewController.hpp"
#include "app/orders/QivOrderRefundViewController.hpp"
#include "app/orders/QivOrderTraceViewController.hpp"
#include "app/orders/QivPublisRefundTableViewCell.hpp"
#include "app/orders/QivPublishOrderDetailViewController.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/QivPlaceholderViewController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/orders/OrdersTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// The text field of the alert showing: the list itself has none.
std::shared_ptr<ui::TextField> alertTextField() {
    std::shared_ptr<ui::TextField> found;
    std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& view) {
        if (auto field = std::dynamic_pointer_cast<ui::TextField>(view)) found = field;
        for (const auto& subview : view->subviews()) walk(subview);
    };
    walk(ui::Window::keyWindow());
    return found;
}

class BuyerOrderListTest : public OrdersTest {
protected:
    // Every tab answers two records of its kind.
    void serveEveryTab() {
        server.on("member_order", "order_list", ordersReply({orderRecord(101, 10), orderRecord(102, 10, 1)}));
        server.on("member_order", "member_refund_list",
                  ordersReply({refundRecord(201, {1, 1, 2, 0}), refundRecord(202, {2, 2, 2, 1})}));
    }
};

TEST_F(BuyerOrderListTest, EachTabAsksForItsOwnKindAndStateFromPageOne) {
    serveEveryTab();
    auto list = openList();
    EXPECT_EQ(list->title(), "我的订单");
    struct Case {
        int tab;
        const char* op;
        std::optional<std::string> orderState;
    };
    const Case cases[] = {{1, "order_list", "20"}, {2, "order_list", "30"}, {3, "order_list", "40"},
                          {4, "member_refund_list", std::nullopt}, {0, "order_list", "10"}};
    auto first = server.lastRequestFor("order_list");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->formValue("order_state"), "10") << "a new list opens on the orders awaiting payment";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        server.clearRequests();
        chooseTab(*list, c.tab);
        auto request = server.lastRequestFor(c.op);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->act(), "member_order");
        EXPECT_EQ(request->formValue("key"), "k1");
        EXPECT_EQ(request->formValue("curpage"), "1");
        EXPECT_EQ(request->formValue("order_state"), c.orderState);
        EXPECT_EQ(list->numberOfSectionsInTableView(*list->tableView()), 2);
        EXPECT_EQ(list->tableView()->numberOfSections(), 2);
    }
}

TEST_F(BuyerOrderListTest, OrderHeadersFollowTheTabsState) {
    struct Case {
        int state;
        const char* title;
    };
    const Case cases[] = {{10, "买家未付款"}, {20, "等待发货"}, {30, "已发货"}, {40, "已完成"}, {50, ""}, {0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(QivBuyerOrderMangeViewController::orderHeaderTitle(c.state), c.title) << c.state;
    }
    serveEveryTab();
    auto list = openList();
    chooseTab(*list, 1);
    auto header = list->tableView_viewForHeaderInSection(*list->tableView(), 0);
    EXPECT_TRUE(ui::testing::findLabel(*header, "等待发货"));
    EXPECT_TRUE(ui::testing::findLabel(*header, "订单编号:80000000000101"));
}

TEST_F(BuyerOrderListTest, RefundTitlesTakeTheFirstRuleThatHolds) {
    struct Case {
        RefundStates states;  // seller, type, refund, goods
        const char* title;
    };
    const Case cases[] = {
        {{1, 2, 2, 1}, "等待卖家处理"},
        {{2, 1, 2, 0}, "卖家已同意,等待退款"},
        {{2, 2, 3, 1}, "已完成"},  // closed before any goods rule
        {{2, 2, 3, 4}, "已完成"},
        {{2, 2, 2, 1}, "卖家已同意,等待寄回商品"},
        {{3, 1, 3, 0}, "卖家已拒绝,仲裁请电话联系客服申述"},
        {{2, 2, 2, 2}, "等待卖家收货"},
        {{2, 2, 2, 4}, "卖家已收货,等待退款"},
        {{3, 1, 2, 0}, ""},
    };
    for (const auto& c : cases) {
        auto refund = makeRecord<RefundReturnModel>(refundRecord(1, c.states));
        EXPECT_EQ(QivBuyerOrderMangeViewController::refundHeaderTitle(*refund), c.title)
            << c.states.seller_state << c.states.refund_type << c.states.refund_state << c.states.goods_state;
    }
}

// The header's state label, its text read without the line break it may
// have been given.
std::shared_ptr<ui::Label> headerTitle(ui::View& header, const std::string& state) {
    for (const auto& view : header.subviews()) {
        auto label = std::dynamic_pointer_cast<ui::Label>(view);
        if (!label) continue;
        auto text = label->text();
        std::erase(text, '\n');
        if (text == state) return label;
    }
    return nullptr;
}

// A state of two clauses is broken between them, never inside a clause,
// where each fits a line: "等待寄回商品" is not cut after "寄".
TEST(OrderSectionHeaderTest, ATwoClauseStateBreaksAfterItsComma) {
    auto header = order_header::make(320, "卖家已同意,等待寄回商品", "订单编号:8000000000008008");
    auto title = headerTitle(*header, "卖家已同意,等待寄回商品");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "卖家已同意,\n等待寄回商品");
    const auto whole = title->sizeThatFits({title->frame().width(), 1000});
    EXPECT_LE(whole.height, title->frame().height());
}

// The longest state ("卖家已拒绝,仲裁请...") ends before the order number
// begins instead of running into it, on narrow and wide screens, and reads
// whole on two lines where one is too short: its end says what to do.
TEST(OrderSectionHeaderTest, TheStateEndsBeforeTheOrderNumberBeginsAndReadsWhole) {
    for (const double width : {320.0, 375.0, 414.0}) {
        for (const char* state :
             {"等待发货", "卖家已拒绝,仲裁请电话联系客服申述", "卖家已同意,等待寄回商品"}) {
            auto header = order_header::make(width, state, "订单编号:8000000000008008");
            auto title = headerTitle(*header, state);
            auto number = ui::testing::findLabel(*header, "订单编号:8000000000008008");
            ASSERT_TRUE(title && number) << width << state;
            const double numberLeft =
                number->frame().maxX() - number->sizeThatFits({number->frame().width(), 30}).width;
            const double textWidth = title->sizeThatFits({1000, 30}).width;
            EXPECT_LE(title->frame().minX() + std::min(title->frame().width(), textWidth), numberLeft)
                << width << " " << state;
            // Every state shows whole, a short one on one line.
            const auto whole = title->sizeThatFits({title->frame().width(), 1000});
            EXPECT_LE(whole.height, title->frame().height()) << width << " " << state;
            EXPECT_LE(title->frame().maxY(), order_header::kHeight) << width << " " << state;
            if (std::string(state) == "等待发货") {
                EXPECT_GE(title->frame().width(), textWidth) << width;
            }
        }
    }
}

TEST_F(BuyerOrderListTest, OrderFootersOfferTheTabsButtonsWhateverTheOrdersOwnState) {
    struct Case {
        int tab;
        int evaluationState;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {0, 0, {"取消订单", "付款"}},
        {1, 0, {"退款"}},
        {2, 0, {"退货", "查看物流", "确认收货"}},
        {3, 0, {"删除", "评价"}},
        {3, 1, {"删除"}},
    };
    server.on("member_order", "order_list", ordersReply({}));
    auto list = openList();
    // The empty first tab says so over the list; it goes before the first tap.
    ScreenSteps::letHudsGo();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab * 10 + c.evaluationState);
        // The order's own state says 20: the tab decides.
        server.on("member_order", "order_list", ordersReply({orderRecord(101, 20, c.evaluationState)}));
        chooseTab(*list, c.tab);
        auto footer = list->orderFooter(0);
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->shownTitles(), c.titles);
        EXPECT_EQ(footer->buyTimeLabel->text(), "2015.12.15 17:00:00") << "seconds since 1970 read as a time";
    }
}

TEST_F(BuyerOrderListTest, RefundFootersOfferTheOneActionTheRequestsStateAllows) {
    struct Case {
        RefundStates states;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {{1, 1, 2, 0}, {"取消退款"}},
        {{2, 2, 2, 1}, {"寄回商品"}},  // before "agreed, under way"
        {{3, 1, 3, 0}, {"删除"}},
        {{2, 1, 2, 0}, {}},
        {{2, 2, 2, 4}, {}},
        {{2, 2, 3, 4}, {"删除"}},
        {{2, 1, 3, 0}, {"删除"}},
        {{3, 1, 2, 0}, {}},
    };
    for (const auto& c : cases) {
        auto footer = ui::makeView<QivBuyerRefundFooterView>({0, 0, 320, 100});
        footer->bindRefundModelWithRm(makeRecord<RefundReturnModel>(refundRecord(1, c.states)));
        EXPECT_EQ(footer->shownTitles(), c.titles)
            << c.states.seller_state << c.states.refund_type << c.states.refund_state << c.states.goods_state;
        EXPECT_EQ(footer->applyStateLabel->text(), "申请:2015-12-15");
        EXPECT_EQ(footer->doneStateLabel->text(), "下单:2015-12-10");
        EXPECT_EQ(footer->refundMoneyLabel->text(), "金额:￥35.50");
    }
}

TEST_F(BuyerOrderListTest, GoodsRowsShowTheLinesOfTheirClass) {
    struct Case {
        int kind;
        const char* size;
        const char* color;
        const char* num;
    };
    const Case cases[] = {{1, "尺寸:68cm×136cm", "材质:宣纸", "数量:1"},
                          {3, "颜色:红", "", "数量:1"},
                          {2, "", "", "时长:90"}};
    auto cell = std::make_shared<QivBuyerOrderTableViewCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, QivBuyerOrderTableViewCell::kIdentifier);
    for (const auto& c : cases) {
        // One cell for every case: a reused row keeps nothing of the goods before.
        cell->bindGoodsModelWithGm(*makeRecord<GoodsModel>(orderGoods(1, "荷塘清趣", c.kind)));
        EXPECT_EQ(cell->sizeLabel->text(), c.size) << c.kind;
        EXPECT_EQ(cell->colorLabel->text(), c.color) << c.kind;
        EXPECT_EQ(cell->numLabel->text(), c.num) << c.kind;
        EXPECT_EQ(cell->priceLabel->text(), "￥1280.50");
    }
}

// A row or line bound again to goods without a picture lets the picture of
// the goods before go, whichever list reuses it.
TEST_F(BuyerOrderListTest, AGoodsRowBoundAgainWithoutAPictureShowsNoneOfTheGoodsBefore) {
    server.onPath("/p/lotus.png",
                  Reply::of(pngBytes({40, 40}, gfx::Color::fromRGB(200, 80, 60))).as("image/png"));
    const std::string address = server.baseUrl() + "/p/lotus.png";
    using Bind = std::function<void(const GoodsModel&)>;
    struct Case {
        const char* row;
        std::shared_ptr<ui::ImageView> picture;
        Bind bind;
    };
    auto buyer = std::make_shared<QivBuyerOrderTableViewCell>();
    buyer->initWithStyle(ui::TableViewCellStyle::Default, QivBuyerOrderTableViewCell::kIdentifier);
    auto refund = std::make_shared<QivPublisRefundTableViewCell>();
    refund->initWithStyle(ui::TableViewCellStyle::Default, QivPublisRefundTableViewCell::kIdentifier);
    auto second = std::make_shared<OrderCell>();
    second->initWithStyle(ui::TableViewCellStyle::Default, OrderCell::kIdentifier);
    auto line = ui::makeView<OrderItemView>({0, 0, 320, 96});
    const std::vector<Case> cases = {
        {"buyer row", buyer->leftImageView, [&](const GoodsModel& g) { buyer->bindGoodsModelWithGm(g); }},
        {"seller refund row", refund->leftImageView,
         [&](const GoodsModel& g) { refund->bindGoodsModelWithGm(g); }},
        {"second list row", second->line->imageView,
         [&](const GoodsModel& g) { second->refleshData(g, 320, 96); }},
        {"goods line", line->imageView, [&](const GoodsModel& g) { line->refleshData(g); }},
    };
    auto pictured = orderGoods(20533, "荷塘清趣", 1);
    pictured["goods_image_url"] = address;
    pictured["image_240_url"] = address;
    const auto bare = orderGoods(20534, "秋山图", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        c.bind(*makeRecord<GoodsModel>(pictured));
        ASSERT_TRUE(runUntil([&] { return c.picture->image() != nullptr; }));
        c.bind(*makeRecord<GoodsModel>(bare));
        EXPECT_FALSE(c.picture->image());
        ASSERT_TRUE(waitForReplies());
        EXPECT_FALSE(c.picture->image()) << "nothing of the goods before comes back later";
    }
}

struct ActionCase {
    int tab;
    const char* button;
    const char* message;
    const char* op;
    const char* idName;
    const char* success;
    double seconds;
};

class BuyerOrderActionTest : public OrdersTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(BuyerOrderActionTest, AsksThenActsOnTheTappedRecordAndRemovesItWithoutFetchingAgain) {
    const auto& c = GetParam();
    server.on("member_order", "order_list", ordersReply({orderRecord(101, 10 * c.tab + 10), orderRecord(102, 10 * c.tab + 10)}));
    // The request acted on comes first: a waiting one to cancel, a closed one to delete.
    base::Value waiting = refundRecord(201, {1, 1, 2, 0});
    base::Value closed = refundRecord(202, {3, 1, 3, 0});
    const bool deleting = std::string(c.button) == "删除";
    server.on("member_order", "member_refund_list",
              ordersReply(deleting ? std::vector<base::Value>{closed, waiting} : std::vector<base::Value>{waiting, closed}));
    server.on("member_order", c.op, ordersText("ok"));
    auto list = openList();
    if (c.tab != 0) chooseTab(*list, c.tab);
    std::shared_ptr<ui::View> footer = c.tab == 4 ? std::static_pointer_cast<ui::View>(list->refundFooter(0))
                                                  : std::static_pointer_cast<ui::View>(list->orderFooter(0));
    ASSERT_TRUE(footer);
    auto button = ui::testing::findButton(*footer, c.button);
    ASSERT_TRUE(button);

    // "取消" closes the alert and sends nothing.
    ScreenSteps::tapOn(*button);
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, c.message);
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::settle();
    EXPECT_TRUE(requestsOf(c.op).empty());

    server.clearRequests();
    ScreenSteps::tapOn(*button);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    auto request = server.lastRequestFor(c.op);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->formValue("key"), "k1");
    EXPECT_EQ(request->formValue(c.idName), c.tab == 4 ? (deleting ? "202" : "201") : "101");
    EXPECT_TRUE(showsHUD(c.success));
    base::RunLoop::main().advance(c.seconds - 0.1);
    ScreenSteps::settle();
    EXPECT_TRUE(showsHUD(c.success)) << "shows for " << c.seconds << " s";
    base::RunLoop::main().advance(0.6);
    ScreenSteps::settle();
    EXPECT_FALSE(showsHUD(c.success));
    EXPECT_EQ(list->tableView()->numberOfSections(), 1);
    if (c.tab == 4) {
        ASSERT_EQ(list->refunds().size(), 1u);
        EXPECT_EQ(list->refunds()[0]->refund_id, deleting ? 201 : 202);
    } else {
        ASSERT_EQ(list->orders().size(), 1u);
        EXPECT_EQ(list->orders()[0]->order_id, 102);
    }
    EXPECT_TRUE(requestsOf("order_list").empty() && requestsOf("member_refund_list").empty())
        << "the list changes in place";
}

INSTANTIATE_TEST_SUITE_P(
    Actions, BuyerOrderActionTest,
    ::testing::Values(ActionCase{0, "取消订单", "您确定要取消订单吗?", "order_cancel", "order_id", "取消订单成功", 1.5},
                      ActionCase{2, "确认收货", "您确定已经收到货了吗?", "order_receive", "order_id", "确认收货成功", 1.5},
                      ActionCase{3, "删除", "您确定要删除订单吗?", "member_delete", "order_id", "删除成功", 1.5},
                      ActionCase{4, "取消退款", "您确定要取消退款吗?", "member_refund_cancel", "refund_id", "取消退款成功", 1.5},
                      ActionCase{4, "删除", "您确定要删除退款/货记录吗?", "member_refund_del", "refund_id", "删除成功", 1.0}));

TEST_F(BuyerOrderListTest, AFailedActionLeavesTheListAndSaysWhy) {
    server.on("member_order", "order_list", ordersReply({orderRecord(101, 30)}));
    server.on("member_order", "order_receive", ordersRefusal("订单状态已改变"));
    auto list = openList();
    chooseTab(*list, 2);
    ASSERT_TRUE(list->orderFooter(0));
    ScreenSteps::tapOn(*ui::testing::findButton(*list->orderFooter(0), "确认收货"));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"订单状态已改变"});
    EXPECT_EQ(list->orders().size(), 1u);
}

TEST_F(BuyerOrderListTest, SendingGoodsBackNeedsTheWaybillAndReloadsTheRefundsFromPageOne) {
    server.on("member_order", "order_list", ordersReply({}));
    server.on("member_order", "member_refund_list", ordersReply({refundRecord(202, {2, 2, 2, 1})}));
    server.on("member_order", "member_refund_returngoods", ordersText("ok"));
    auto list = openList();
    ScreenSteps::letHudsGo();
    chooseTab(*list, 4);
    auto button = ui::testing::findButton(*list->refundFooter(0), "寄回商品");
    ASSERT_TRUE(button);

    ScreenSteps::tapOn(*button);
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "寄回商品");
    EXPECT_EQ(alert->message, "请您填写快递名称及运单号 ");
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ScreenSteps::settle();
    EXPECT_TRUE(requestsOf("member_refund_returngoods").empty()) << "an empty waybill sends nothing";

    server.clearRequests();
    ScreenSteps::tapOn(*button);
    auto alertField = alertTextField();
    ASSERT_TRUE(alertField);
    ScreenSteps::typeInto(*alertField, "顺丰 SF1234567890&x=1");
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    auto request = server.lastRequestFor("member_refund_returngoods");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->formValue("refund_id"), "202");
    EXPECT_EQ(request->formValue("invoice_no"), "顺丰 SF1234567890&x=1");
    EXPECT_TRUE(showsHUD("寄回成功"));
    EXPECT_FALSE(server.lastRequestFor("member_refund_list")) << "not while the message shows";
    base::RunLoop::main().advance(1.1);
    ASSERT_TRUE(waitForReplies());
    auto reload = server.lastRequestFor("member_refund_list");
    ASSERT_TRUE(reload) << "the refunds are read again";
    EXPECT_EQ(reload->formValue("curpage"), "1");
}

TEST_F(BuyerOrderListTest, AnEmptyPageSaysSoAndThePullAfterItAsksTheSamePage) {
    server.on("member_order", "order_list", ordersReply({orderRecord(101, 10)}));
    auto list = openList();
    ScreenSteps::letHudsGo();
    ASSERT_EQ(list->orders().size(), 1u);
    server.on("member_order", "order_list", ordersReply({}));
    for (int pull = 0; pull < 2; ++pull) {
        SCOPED_TRACE(pull);
        server.clearRequests();
        list->pullUpBuyerOrderRequest();
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        EXPECT_EQ(server.lastRequestFor("order_list")->formValue("curpage"), "2");
        EXPECT_TRUE(showsHUD("没有更多数据"));
        EXPECT_EQ(list->orders().size(), 1u);
        base::RunLoop::main().advance(1.4);
        ScreenSteps::settle();
        EXPECT_TRUE(showsHUD("没有更多数据"));
        base::RunLoop::main().advance(0.6);
        ScreenSteps::settle();
        EXPECT_FALSE(showsHUD("没有更多数据"));
    }
}

// A tab with nothing in it says so in the middle of the list, and one that
// failed to load says to pull; rows take the text away.
TEST_F(BuyerOrderListTest, AnEmptyTabSaysSoAndAFailedOneSaysToPull) {
    server.on("member_order", "order_list", ordersReply({}));
    server.on("member_order", "member_refund_list", ordersReply({}));
    auto list = openList();
    auto notice = [&] {
        auto shown = ListNotice::shown(*list->tableView());
        return shown && ui::testing::isVisible(*shown) ? shown->text() : std::string();
    };
    EXPECT_EQ(notice(), "暂无订单");
    ScreenSteps::letHudsGo();
    chooseTab(*list, 4);
    EXPECT_EQ(notice(), "暂无退款单");
    server.on("member_order", "order_list", Reply::of("", 500));
    ScreenSteps::letHudsGo();
    chooseTab(*list, 1);
    EXPECT_EQ(notice(), "加载失败，下拉重试");
    server.on("member_order", "order_list", ordersReply({orderRecord(101, 20)}));
    ScreenSteps::letHudsGo();
    chooseTab(*list, 1);
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(list->orders().size(), 1u);
}

TEST_F(BuyerOrderListTest, AReplyForATabLeftBehindIsDropped) {
    server.on("member_order", "order_list", ordersReply({orderRecord(101, 10)}));
    auto list = openList();
    // Tab 0 is asked again and its answer held; meanwhile the member moves on to the refunds.
    server.on("member_order", "order_list",
              Reply::of(ordersReply({orderRecord(101, 10), orderRecord(102, 10)})).heldUntilReleased());
    server.on("member_order", "member_refund_list", ordersReply({refundRecord(201, {1, 1, 2, 0})}));
    const auto before = server.requestCount();
    ASSERT_TRUE(ui::testing::tap(*list->tabView()->tabAt(0)));
    ASSERT_TRUE(server.waitForRequests(before + 1));
    // The tab bar's own action: the spinner of the first request covers the screen.
    list->tabView()->statusButtonClicked(*list->tabView()->tabAt(4));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return list->refunds().size() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_TRUE(list->orders().empty());
    ASSERT_EQ(list->refunds().size(), 1u);
    EXPECT_EQ(list->tableView()->numberOfSections(), 1);
    EXPECT_TRUE(list->refundFooter(0)) << "the section is a refund's";
}

TEST_F(BuyerOrderListTest, ButtonsOpenThePaymentTheRequestTheTraceAndTheEvaluation) {
    server.on("member_payment", "payment_list", ordersReply({}));
    server.onPath("/applyurl", Reply::of("not an address"));
    server.on("member_order", "order_list", ordersReply({orderRecord(101, 10)}));
    auto list = openList();
    struct Case {
        int tab;
        const char* button;
        std::function<bool(const std::shared_ptr<ui::ViewController>&)> opened;
    };
    const Case cases[] = {
        {0, "付款",
         [](const auto& s) {
             auto pay = std::dynamic_pointer_cast<PayMentWayViewController>(s);
             return pay && pay->curMom && pay->curMom->order_id == 101;
         }},
        {1, "退款",
         [](const auto& s) {
             auto request = std::dynamic_pointer_cast<QivOrderRefundViewController>(s);
             return request && request->title() == "申请退款" && request->orderModel()->order_id == 101;
         }},
        {2, "退货",
         [](const auto& s) {
             auto request = std::dynamic_pointer_cast<QivOrderRefundViewController>(s);
             return request && request->title() == "申请退货" && request->orderModel()->order_id == 101;
         }},
        {2, "查看物流",
         [](const auto& s) {
             auto trace = std::dynamic_pointer_cast<QivOrderTraceViewController>(s);
             return trace && trace->orderModel()->order_id == 101;
         }},
        {3, "评价",
         [](const auto& s) {
             auto page = std::dynamic_pointer_cast<QivEvaluateViewController>(s);
             return page && page->order_id == 101;
         }},
    };
    server.onPath("/wapofqiv/index.php", Reply::of("<html><body><p>评价</p></body></html>"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        server.on("member_order", "order_list", ordersReply({orderRecord(101, 10 * c.tab + 10)}));
        chooseTab(*list, c.tab);
        auto button = ui::testing::findButton(*list->orderFooter(0), c.button);
        ASSERT_TRUE(button);
        ScreenSteps::tapOn(*button);
        EXPECT_TRUE(c.opened(ui::testing::topViewController()));
        ASSERT_TRUE(waitForReplies());
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        EXPECT_EQ(ui::testing::topViewController(), list);
        ScreenSteps::letHudsGo();
    }
}

TEST_F(BuyerOrderListTest, ARowOpensTheOrdersDetailOnOrderTabsOnly) {
    serveEveryTab();
    auto list = openList();
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), ui::IndexPath::indexPathForRow(0, 0)));
    ScreenSteps::settle();
    auto detail = std::dynamic_pointer_cast<QivPublishOrderDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model()->order_id, 101);
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForReplies());
    chooseTab(*list, 4);
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), ui::IndexPath::indexPathForRow(0, 0)));
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), list);
}

TEST_F(BuyerOrderListTest, ComingBackReloadsTheChosenTab) {
    serveEveryTab();
    auto list = openList();
    chooseTab(*list, 4);
    server.clearRequests();
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), ui::IndexPath::indexPathForRow(0, 0)));
    nav->pushViewController(QivPlaceholderViewController::make("Other", "其他"), false);
    ScreenSteps::settle();
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForReplies());
    auto reload = server.lastRequestFor("member_refund_list");
    ASSERT_TRUE(reload);
    EXPECT_EQ(reload->formValue("curpage"), "1");
    EXPECT_FALSE(server.lastRequestFor("order_list"));

    // The app back in front: the list showing loads again, one under another screen does not.
    auto& app = ui::Application::sharedApplication();
    for (bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "covered" : "showing");
        if (covered) nav->pushViewController(QivPlaceholderViewController::make("Other", "其他"), false);
        ScreenSteps::settle();
        ASSERT_TRUE(waitForReplies());
        server.clearRequests();
        app.enterBackground();
        app.enterForeground();
        ScreenSteps::settle();
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(server.lastRequestFor("member_refund_list").has_value(), !covered);
    }
}

TEST_F(BuyerOrderListTest, BackPopsOneScreenFromTheMinePageElseToTheRoot) {
    serveEveryTab();
    for (int backTag : {3, 0}) {
        SCOPED_TRACE(backTag);
        auto list = openList(backTag);
        auto middle = QivPlaceholderViewController::make("Middle", "中间");
        auto stack = nav->viewControllers();
        stack.insert(stack.end() - 1, middle);
        nav->setViewControllers(stack, false);
        ScreenSteps::settle();
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
        ScreenSteps::settle();
        EXPECT_EQ(nav->topViewController() == middle, backTag == 3);
        EXPECT_EQ(nav->viewControllers().size(), backTag == 3 ? 2u : 1u);
    }
}

TEST_F(BuyerOrderListTest, EachTabAsDrawn) {
    server.on("member_order", "order_list", ordersReply({orderRecord(101, 10), orderRecord(102, 10, 1)}));
    auto list = openList();
    ScreenSteps::letHudsGo();
    EXPECT_TRUE(screenMatchesSnapshot("buyer_orders_tab0"));
    for (int tab = 1; tab <= 3; ++tab) {
        base::Value first = orderRecord(101, 10 * tab + 10);
        first["extend_order_goods"] = base::Value::array({orderGoods(20533, "荷塘清趣", 1), orderGoods(40201, "手绘T恤·山月", 3)});
        server.on("member_order", "order_list", ordersReply({first, orderRecord(102, 10 * tab + 10, 1)}));
        chooseTab(*list, tab);
        ScreenSteps::letHudsGo();
        EXPECT_TRUE(screenMatchesSnapshot("buyer_orders_tab" + std::to_string(tab)));
    }
    server.on("member_order", "member_refund_list",
              ordersReply({refundRecord(201, {1, 1, 2, 0}), refundRecord(202, {2, 2, 2, 1}), refundRecord(203, {3, 1, 3, 0})}));
    chooseTab(*list, 4);
    ScreenSteps::letHudsGo();
    EXPECT_TRUE(screenMatchesSnapshot("buyer_orders_tab4"));
}

}  // namespace
}  // namespace kovi::testing
