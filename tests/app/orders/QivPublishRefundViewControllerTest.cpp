// The seller's refund management against the fake marketplace: the three
// tabs' list types, headers and footers, the confirmations and the requests
// behind agree, refuse and receive, the request's detail, and the goods rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/checkout/QIVCartViewController.hpp"
#include "app/orders/QivPublisRefundTableViewCell.hpp"
#include "app/orders/QivPublishRefundViewController.hpp"
#include "app/orders/QivRefundDetailViewController.hpp"
#include "app/orders/QivRefundFooterView.hpp"
#include "app/orders/QivRefundHeaderView.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/orders/OrdersTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// A return; one whose goods were sent back (goods state 2) carries its waybill.
base::Value sellerRefund(int refundId, int sellerState, int goodsState = 1) {
    base::Value refund = refundRecord(refundId, {sellerState, 2, sellerState == 1 ? 1 : 3, goodsState});
    if (goodsState >= 2) refund["invoice_no"] = "顺丰 SF1234567890";
    refund["add_time"] = "1450256400";
    refund["order_add_time"] = "1450170000";
    refund["reason_info"] = "画框运输途中破损，边角有裂痕。";
    return refund;
}

class SellerRefundTest : public OrdersTest {
protected:
    std::shared_ptr<QivPublishRefundViewController> openRefunds() {
        auto list = ui::makeController<QivPublishRefundViewController>();
        nav = ui::testing::pushOverFirstScreen(*window, list);
        EXPECT_TRUE(waitForReplies());
        ScreenSteps::settle();
        return list;
    }
    void refundTab(QivPublishRefundViewController& list, int tab) {
        ASSERT_TRUE(ui::testing::tap(*list.tabView()->tabAt(tab)));
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
    }
    static std::vector<std::string> shownButtons(const QivRefundFooterView& footer) {
        std::vector<std::string> shown;
        for (const auto& button : {footer.disAgreeBtn, footer.agreeBtn, footer.firmReviceBtn}) {
            if (!button->isHidden()) shown.push_back(button->titleForState(ui::ControlState::Normal).value_or(""));
        }
        return shown;
    }
};

TEST_F(SellerRefundTest, EachTabAsksForItsTypeAndShowsWhatTheSellerMayDo) {
    server.on("member_sell_order", "member_refund_list", ordersReply({sellerRefund(77, 1), sellerRefund(78, 2, 2)}));
    auto list = openRefunds();
    EXPECT_EQ(list->title(), "退款管理");
    struct Row {
        const char* state;
        std::vector<std::string> buttons;
        const char* done;  // the note beside the amount, when shown
    };
    struct Case {
        int tab;
        const char* type;
        Row waiting, agreed;
    };
    const Case cases[] = {
        {0, "1", {"等待卖家处理", {"拒绝", "同意"}, nullptr}, {"卖家已同意,等待平台打款", {"拒绝", "同意"}, nullptr}},
        // Goods are received only once sent; sent goods show their waybill.
        {1, "2", {"等待收货", {}, "等待买家寄回"}, {"等待收货", {"确认收货"}, "退货运单:顺丰 SF1234567890"}},
        {2, "3", {"完成", {}, ""}, {"完成", {}, "[已退款]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        server.clearRequests();
        refundTab(*list, c.tab);
        auto request = server.lastRequestFor("member_refund_list");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->act(), "member_sell_order");
        EXPECT_EQ(request->formValue("type"), c.type);
        EXPECT_EQ(request->formValue("curpage"), "1");
        for (int section = 0; section < 2; ++section) {
            const Row& row = section == 0 ? c.waiting : c.agreed;
            auto header = std::dynamic_pointer_cast<QivRefundHeaderView>(
                list->tableView_viewForHeaderInSection(*list->tableView(), section));
            ASSERT_TRUE(header);
            EXPECT_EQ(header->titleStateLabel->text(), row.state);
            EXPECT_EQ(header->kindLabel->text(), "退货") << "the row says it is a return";
            EXPECT_EQ(header->buyTimeLabel->text(), "下单时间:2015.12.15 17:00:00");
            EXPECT_EQ(header->applyTimeLabel->text(), "申请时间:2015.12.16 17:00:00");
            auto footer = std::dynamic_pointer_cast<QivRefundFooterView>(
                list->tableView_viewForFooterInSection(*list->tableView(), section));
            ASSERT_TRUE(footer);
            EXPECT_EQ(shownButtons(*footer), row.buttons);
            EXPECT_EQ(footer->refundMoneyLabel->text(), "退款金额:￥35.50");
            EXPECT_EQ(!footer->doneStateLabel->isHidden(), row.done != nullptr);
            if (row.done) {
                EXPECT_EQ(footer->doneStateLabel->text(), row.done);
            }
        }
    }
    auto refused = makeRecord<RefundReturnModel>(sellerRefund(79, 3));
    EXPECT_EQ(QivRefundHeaderView::stateText(*refused, 1), "") << "a refused request waits for no one";
    auto footer = ui::makeView<QivRefundFooterView>({0, 0, 320, 100});
    footer->bindRefundModelWithRm(refused, 3);
    EXPECT_EQ(footer->doneStateLabel->text(), "[已拒绝]");
    base::Value moneyOnly = refundRecord(80, {1, 1, 1, 0});
    EXPECT_EQ(QivRefundHeaderView::kindText(*makeRecord<RefundReturnModel>(moneyOnly)), "退款");
}

struct DecisionCase {
    int tab;
    const char* button;
    const char* message;
    const char* confirm;
    const char* op;
    std::optional<std::string> sellerState;
    const char* success;
};

class SellerRefundDecisionTest : public SellerRefundTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(SellerRefundDecisionTest, AsksThenActsOnTheTappedRequestAndRemovesItWithoutReading) {
    const auto& c = GetParam();
    const int goodsState = c.tab == 1 ? 2 : 1;
    server.on("member_sell_order", "member_refund_list",
              ordersReply({sellerRefund(77, 1, goodsState), sellerRefund(78, 1, goodsState)}));
    server.on("member_sell_order", c.op, ordersText("已同意"));
    auto list = openRefunds();
    if (c.tab != 0) refundTab(*list, c.tab);
    list->tableView()->scrollRectToVisible(list->tableView()->rectForFooterInSection(0), false);
    ScreenSteps::settle();
    auto footer = list->footer(0);
    ASSERT_TRUE(footer);
    auto button = ui::testing::findButton(*footer, c.button);
    ASSERT_TRUE(button);

    ScreenSteps::tapOn(*button);
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, c.message);
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", c.confirm}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::settle();
    EXPECT_TRUE(requestsOf(c.op).empty()) << "取消 sends nothing";

    server.clearRequests();
    ScreenSteps::tapOn(*button);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    auto request = server.lastRequestFor(c.op);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->formValue("key"), "k1");
    EXPECT_EQ(request->formValue("refund_id"), "77");
    EXPECT_EQ(request->formValue("seller_state"), c.sellerState);
    EXPECT_TRUE(showsHUD(c.success));
    ASSERT_EQ(list->refunds().size(), 1u);
    EXPECT_EQ(list->refunds()[0]->refund_id, 78);
    EXPECT_EQ(list->tableView()->numberOfSections(), 1);
    EXPECT_FALSE(server.lastRequestFor("member_refund_list")) << "the section goes without a reload";
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, SellerRefundDecisionTest,
    ::testing::Values(
        DecisionCase{0, "同意", "您确定要同意退款(退货)吗?", "同意", "refund_examine", "2", "提交成功"},
        DecisionCase{0, "拒绝", "您要拒绝用户退款(退货)吗?", "拒绝", "refund_examine", "3", "提交成功"},
        DecisionCase{1, "确认收货", "您确定已经收到货了吗?", "确定", "refund_receive", std::nullopt, "确认收货成功"}));

TEST_F(SellerRefundTest, AFailedDecisionSaysWhyAndKeepsTheRequest) {
    server.on("member_sell_order", "member_refund_list", ordersReply({sellerRefund(77, 2, 2)}));
    server.on("member_sell_order", "refund_receive", ordersRefusal("退款状态已改变，请刷新"));
    auto list = openRefunds();
    refundTab(*list, 1);
    list->firmReviceWithRm(list->refunds()[0]);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"退款状态已改变，请刷新"});
    EXPECT_EQ(list->refunds().size(), 1u);
}

TEST_F(SellerRefundTest, ARowOpensTheRequestsDetail) {
    base::Value refund = sellerRefund(77, 1);
    refund["refund_amount"] = "0";
    server.on("member_sell_order", "member_refund_list", ordersReply({refund}));
    auto list = openRefunds();
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), ui::IndexPath::indexPathForRow(0, 0)));
    ScreenSteps::settle();
    auto detail = std::dynamic_pointer_cast<QivRefundDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model()->refund_id, 77);
    EXPECT_EQ(detail->title(), "订单详情");
    for (const char* text : {"支付方式:返回到账户余额", "订单号:8000000000077", "退款金额:0.00", "问题描述:"}) {
        EXPECT_TRUE(ui::testing::findLabel(*detail->payView, text)) << text;
    }
    EXPECT_EQ(detail->reasonView->text(), "画框运输途中破损，边角有裂痕。");
    EXPECT_FALSE(detail->reasonView->isUserInteractionEnabled());
    EXPECT_EQ(detail->tableView->frame().height(), 125 + 70);
    EXPECT_LT(detail->tableView->frame().maxY(), detail->payView->frame().minY()) << "the goods come first";
    EXPECT_TRUE(screenMatchesSnapshot("seller_refund_detail"));
    EXPECT_FALSE(detail->waybillLabel) << "nothing sent back yet";

    // Goods sent back: the detail shows the waybill they come by.
    auto sent = std::make_shared<QivRefundDetailViewController>();
    sent->init();
    sent->setModel(makeRecord<RefundReturnModel>(sellerRefund(78, 2, 2)));
    sent->view();
    ASSERT_TRUE(sent->waybillLabel);
    EXPECT_EQ(sent->waybillLabel->text(), "退货运单:顺丰 SF1234567890");
    const double wanted = sent->waybillLabel->sizeThatFits({1000, 20}).width;
    EXPECT_LE(wanted, sent->waybillLabel->frame().width()) << "read whole";
}

TEST_F(SellerRefundTest, AGoodsRowShowsItsFirstTwoSpecifications) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> specs;
        const char* size;
        const char* color;
    };
    const Case cases[] = {
        {{{"颜色", "红"}}, "颜色:红", ""},
        {{{"颜色", "红"}, {"尺码", "M"}, {"款式", "长袖"}}, "颜色:红", "尺码:M"},
        {{}, "", ""},
    };
    auto cell = std::make_shared<QivPublisRefundTableViewCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, QivPublisRefundTableViewCell::kIdentifier);
    for (const auto& c : cases) {
        base::Value goods = orderGoods(1, "手绘T恤·山月", 3);
        base::Value specs = base::Value::array();
        for (const auto& [name, value] : c.specs) specs.push_back({{"spec_name", name}, {"spec_value_name", value}});
        goods["spec_name"] = specs;
        cell->bindGoodsModelWithGm(*makeRecord<GoodsModel>(goods));
        EXPECT_EQ(cell->sizeLabel->text(), c.size);
        EXPECT_EQ(cell->colorLabel->text(), c.color);
        EXPECT_EQ(cell->numLabel->text(), "数量:1");
    }
}

// The bar's cart button, its picture at half its pixel size, opens the cart.
TEST_F(SellerRefundTest, TheCartButtonOpensTheCart) {
    server.on("member_sell_order", "member_refund_list", ordersReply({}));
    auto list = openRefunds();
    ASSERT_TRUE(list->rightButton());
    auto icon = gfx::Image::named("carticon.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(list->rightButton()->frame().size, (gfx::Size{icon->pixelWidth() / 2.0, icon->pixelHeight() / 2.0}));
    ASSERT_TRUE(ui::testing::tap(*list->rightButton()));
    ScreenSteps::settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QIVCartViewController>(ui::testing::topViewController()));
}

TEST_F(SellerRefundTest, TheWaitingTabAsDrawn) {
    server.on("member_sell_order", "member_refund_list", ordersReply({sellerRefund(77, 1), sellerRefund(78, 2)}));
    openRefunds();
    ScreenSteps::letHudsGo();
    EXPECT_TRUE(screenMatchesSnapshot("seller_refunds_waiting"));
}

}  // namespace
}  // namespace kovi::testing
