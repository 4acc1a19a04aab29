// The buyer's refund or return request against the fake marketplace: the
// form each order state gives, what the amount field takes, the checks made
// in fen before anything is sent, the two requests, and the way the focus
// and the keyboard move.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/model/OrderModel.hpp"
#include "app/orders/QivOrderRefundViewController.hpp"
#include "platform/ui/NavigationController.hpp"
#include "tests/app/orders/OrdersTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class RefundRequestTest : public OrdersTest {
protected:
    // Each call builds a new order 501 and a new screen, so cases in a loop do not inherit text
    // from one another. The order's amount is 1300.50, the limit the checks below work against.
    std::shared_ptr<QivOrderRefundViewController> openRequest(int orderState) {
        auto request = std::make_shared<QivOrderRefundViewController>();
        request->initWithOrderModel(makeRecord<OrderModel>(orderRecord(501, orderState)));
        nav = ui::testing::pushOverFirstScreen(*window, request);
        ScreenSteps::settle();
        return request;
    }
    // These helpers reach through refuseview, so they are for a screen that openRequest has
    // already shown.
    ui::TextField& amount(QivOrderRefundViewController& r) { return *r.refuseview->pricetextField; }
    ui::TextView& reason(QivOrderRefundViewController& r) { return *r.refuseview->textView; }
    void submit(QivOrderRefundViewController& r) { ScreenSteps::tapOn(*r.submitButton); }
};

TEST_F(RefundRequestTest, APaidOrderAsksTheWholeAmountAShippedOneTheBuyersOwn) {
    struct Case {
        int state;
        const char* title;
        bool typed;
        const char* amount;
    };
    // State 20 fixes the amount at the order's full 1300.50; the other states leave it empty and
    // open to typing. State 40 gets the same open form as 30, but an empty title.
    const Case cases[] = {{20, "申请退款", false, "1300.50"}, {30, "申请退货", true, ""}, {40, "", true, ""}};
    for (const auto& c : cases) {
        auto request = openRequest(c.state);
        EXPECT_EQ(request->title(), c.title) << c.state;
        EXPECT_EQ(amount(*request).isEnabled(), c.typed) << c.state;
        EXPECT_EQ(amount(*request).text(), c.amount) << c.state;
        // The border goes with the ability to edit: a fixed amount is drawn without one.
        EXPECT_EQ(amount(*request).layer()->borderWidth() > 0, c.typed) << c.state;
    }
}

TEST_F(RefundRequestTest, TheAmountTakesDigitsAndOnePointTypedOneByOne) {
    auto request = openRequest(30);
    // The characters go in one at a time, each judged against the text so far: 1, then 1., then
    // 1.2; the second point is refused, and 3 makes 1.23.
    ScreenSteps::typeInto(amount(*request), "1.2.3");
    EXPECT_EQ(amount(*request).text(), "1.23") << "the second point is refused, the digit after it is not";
    struct Case {
        const char* before;
        const char* replacement;
        bool taken;
    };
    // Asks the delegate directly, which allows replacements longer than one character. Digits pass
    // as a group, so 12 takes 34, but 1.5 in one piece is refused. An empty replacement is a
    // deletion and passes. A point may come first, so a lone point can reach the submit check.
    const Case cases[] = {{"", "1.5", false}, {"1", "a", false}, {"1", "", true}, {"", ".", true}, {"12", "34", true}};
    for (const auto& c : cases) {
        amount(*request).setText(c.before);
        EXPECT_EQ(request->textField_shouldChangeCharactersInRange(amount(*request), {0, 0}, c.replacement), c.taken)
            << c.before << " + " << c.replacement;
    }
}

TEST_F(RefundRequestTest, ChecksInFenBeforeSendingAnything) {
    struct Case {
        const char* amount;
        const char* reason;
        const char* says;
    };
    // The limit is tested one fen above the order: 1300.51 is 130051 fen against 130050. Both 0
    // and 0.00 come to zero fen and get the message about being above zero, while a lone point and
    // 1.234, with its third decimal, are not valid amounts at all.
    const Case cases[] = {
        {"", "画框破损", "请输入退款金额"},
        {"12", "", "请输入问题描述"},
        {"0", "画框破损", "退款金额必须大于0"},
        {"0.00", "画框破损", "退款金额必须大于0"},
        {".", "画框破损", "请输入正确的退款金额"},
        {"1.234", "画框破损", "请输入正确的退款金额"},
        {"1300.51", "画框破损", "您输入的金额不能大于商品的价格"},
    };
    // One form serves all the cases, so each message must be gone before the next submit;
    // otherwise a leftover could pass for the new one.
    auto request = openRequest(30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        amount(*request).setText(c.amount);
        reason(*request).setText(c.reason);
        submit(*request);
        EXPECT_TRUE(showsHUD(c.says));
        // Looks on both sides of the one second: still shown at 0.9, gone at 0.9 + 0.2 = 1.1.
        base::RunLoop::main().advance(0.9);
        ScreenSteps::settle();
        EXPECT_TRUE(showsHUD(c.says));
        base::RunLoop::main().advance(0.2);
        ScreenSteps::settle();
        EXPECT_FALSE(showsHUD(c.says)) << "shows for 1 s";
    }
    // Checked once after the loop, so it covers every case above.
    EXPECT_TRUE(requestsOf("add_refund_goods").empty());
}

TEST_F(RefundRequestTest, EachStateSendsItsRequestAndARequestMadeClosesTheScreen) {
    struct Case {
        int state;
        const char* typed;
        const char* op;
        const char* sent;
        std::optional<std::string> goodsNum;
    };
    // The amount is sent with six decimals whatever was typed: 12.5 goes as 12.500000. The third
    // case asks for exactly the order's amount, which is allowed. A full refund sends no goods_num
    // field, expected as nullopt, while a return sends 0.
    const Case cases[] = {{20, nullptr, "add_refund_all", "1300.500000", std::nullopt},
                          {30, "12.5", "add_refund_goods", "12.500000", "0"},
                          {30, "1300.50", "add_refund_goods", "1300.500000", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        server.on("member_order", c.op, ordersText("申请成功，等待卖家处理"));
        auto request = openRequest(c.state);
        // State 20 has its amount filled in and locked, so there is nothing to type.
        if (c.typed) ScreenSteps::typeInto(amount(*request), c.typed);
        ASSERT_TRUE(ui::testing::typeText(reason(*request), "画框运输途中破损"));
        submit(*request);
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        auto sent = server.lastRequestFor(c.op);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->formValue("key"), "k1");
        EXPECT_EQ(sent->formValue("order_id"), "501");
        EXPECT_EQ(sent->formValue("refund_amount"), c.sent);
        // Both sides are optionals, so a field that was not sent differs from one sent empty.
        EXPECT_EQ(sent->formValue("goods_num"), c.goodsNum);
        EXPECT_EQ(sent->formValue("reason_info"), "画框运输途中破损");
        EXPECT_NE(ui::testing::topViewController(), request) << "the screen closes";
        EXPECT_TRUE(ScreenSteps::huds().empty()) << "and says nothing";
    }
}

TEST_F(RefundRequestTest, ARefusalSaysWhyAndKeepsTheForm) {
    server.on("member_order", "add_refund_goods", ordersRefusal("该订单已申请退款"));
    auto request = openRequest(30);
    ScreenSteps::typeInto(amount(*request), "20");
    reason(*request).setText("尺码不合适");
    submit(*request);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    // The server's own words are shown, and the form stays on top with both texts, so the buyer
    // can change them and submit again.
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"该订单已申请退款"});
    EXPECT_EQ(ui::testing::topViewController(), request);
    EXPECT_EQ(amount(*request).text(), "20");
    EXPECT_EQ(reason(*request).text(), "尺码不合适");
}

TEST_F(RefundRequestTest, LeavingTheAmountAboveTheOrdersResetsItAndTheSameAmountPasses) {
    auto request = openRequest(30);
    struct Case {
        const char* typed;
        bool alerted;
        const char* kept;
    };
    // The comparison lets the order's own amount through and stops only what is above it: 1400
    // brings the alert and is set back to 1300.50. The cases share one form, and typeInto leaves
    // just the new text, as the 0.10 after 1300.50 shows.
    const Case cases[] = {{"1300.50", false, "1300.50"}, {"0.10", false, "0.10"}, {"1400", true, "1300.50"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        amount(*request).becomeFirstResponder();
        ScreenSteps::typeInto(amount(*request), c.typed);
        // The check runs when the field loses the focus, so no submit is needed to set it off.
        amount(*request).resignFirstResponder();
        ScreenSteps::settle();
        auto alert = ui::testing::presentedAlert();
        EXPECT_EQ(alert.has_value(), c.alerted);
        if (alert) {
            EXPECT_EQ(alert->title, "提示");
            EXPECT_EQ(alert->message, "您输入的金额不能大于商品的价格");
            EXPECT_EQ(alert->buttons, std::vector<std::string>{"确定"});
            // The alert is closed before the amount is read, as it would otherwise stay over the
            // form.
            ASSERT_TRUE(ui::testing::tapAlertButton(0));
            ScreenSteps::settle();
        }
        EXPECT_EQ(amount(*request).text(), c.kept);
    }
}

TEST_F(RefundRequestTest, NextAndPrevWalkTheFieldsThatTakeTextAndAReturnEndsTheDescription) {
    auto request = openRequest(30);
    amount(*request).becomeFirstResponder();
    // The two fields form a ring: next goes from amount to description and back to amount, and
    // prev from the amount goes round to the description.
    request->nextTextField();
    EXPECT_TRUE(reason(*request).isFirstResponder());
    request->nextTextField();
    EXPECT_TRUE(amount(*request).isFirstResponder()) << "round to the first";
    request->prevTextField();
    EXPECT_TRUE(reason(*request).isFirstResponder());
    // The false answer keeps the line break out of the text, and the same call gives up the focus.
    EXPECT_FALSE(request->textView_shouldChangeTextInRange(reason(*request), {0, 0}, "\n"));
    EXPECT_FALSE(reason(*request).isFirstResponder()) << "a return ends editing";

    // With the amount locked, the description is the only stop left in the ring, so next comes
    // back to it.
    auto whole = openRequest(20);
    reason(*whole).becomeFirstResponder();
    whole->nextTextField();
    EXPECT_TRUE(reason(*whole).isFirstResponder()) << "the fixed amount takes no focus";
}

TEST_F(RefundRequestTest, TheBuyersListOpensItFromRefundAndReturn) {
    struct Case {
        int tab;
        const char* button;
        const char* title;
    };
    // The tab decides both the order's state and the form: tab 1 gives 10 * 1 + 10 = 20 and the
    // refund title, tab 2 gives 30 and the return title.
    const Case cases[] = {{1, "退款", "申请退款"}, {2, "退货", "申请退货"}};
    for (const auto& c : cases) {
        // Set before the list is opened, because opening it already asks for orders.
        server.on("member_order", "order_list", ordersReply({orderRecord(101, 10 * c.tab + 10)}));
        auto list = openList();
        chooseTab(*list, c.tab);
        ScreenSteps::tapOn(*ui::testing::findButton(*list->orderFooter(0), c.button));
        // The cast gives null when some other screen is on top, so the ASSERT stops before the
        // title is read.
        auto request = std::dynamic_pointer_cast<QivOrderRefundViewController>(ui::testing::topViewController());
        ASSERT_TRUE(request) << c.button;
        EXPECT_EQ(request->title(), c.title);
        // The id shows that the tapped section's order was handed on to the form.
        EXPECT_EQ(request->orderModel()->order_id, 101);
    }
}

TEST_F(RefundRequestTest, AsDrawn) {
    auto request = openRequest(30);
    ScreenSteps::typeInto(amount(*request), "200");
    reason(*request).setText("画框运输途中破损，边角有裂痕。");
    // Taking the focus away keeps the caret and keyboard out of the picture. The 200 is below the
    // order's amount, so leaving the field raises no alert.
    amount(*request).resignFirstResponder();
    ScreenSteps::settle();
    EXPECT_TRUE(screenMatchesSnapshot("refund_request_return"));
}

}  // namespace
}  // namespace kovi::testing
