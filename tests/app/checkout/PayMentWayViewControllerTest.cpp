// The payment method picker: the server's methods, choosing one for the
// confirmation, and paying an existing order's pay_sn by each method with
// each outcome reaching its texts and its screen.

#include "app/checkout/PayMentWayViewController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/checkout/PayMentModeTableViewCell.hpp"
#include "app/checkout/PayMentModeViewController.hpp"
#include "app/checkout/PayMentWayTableViewCell.hpp"
#include "app/foundation/NSData+NSDataBase64Additions.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "services/pay/UnionPayViewController.hpp"
#include "tests/app/payments/PaymentTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// The order of these records is the row order the tests tap by: row 0 is alipay, 1 wxpay, 2 ylpay,
// 3 predeposit. Moving or adding one breaks the row numbers in the case tables, the snapshot and
// the waits for exactly four methods.
base::Value payWayMethods() {
    return base::Value{{{"payment_id", "1"}, {"payment_code", "alipay"}, {"payment_name", "支付宝"}},
                       {{"payment_id", "2"}, {"payment_code", "wxpay"}, {"payment_name", "微信支付"}},
                       {{"payment_id", "3"}, {"payment_code", "ylpay"}, {"payment_name", "银联支付"}},
                       {{"payment_id", "4"}, {"payment_code", "predeposit"}, {"payment_name", "站内余额"}}};
}

// Shared ground for the picker tests. The constructor sets up the server's replies, openPicker
// builds a loaded picker, tapMethod chooses a row, and payAndSettle carries a scripted payment
// through to its end.
class PayMentWayTest : public PaymentTest {
protected:
    // Runs before the test body, so a test can still replace one of these replies, as long as it
    // does so before opening the screen that asks for it.
    PayMentWayTest() {
        server.on("member_payment", "payment_list", okReply(payWayMethods()));
        // Same order number and amount as unpaidOrder, so the signed order and the order being
        // paid agree.
        serveSignedOrder("out_trade_no=\"O2016\"&total_fee=\"150000.01\"");
        serveWeChatOrder();
        serveUnionPay("TN2016");
    }

    // The picker from its scene, over an order list standing in for its opener.
    std::shared_ptr<PayMentWayViewController> openPicker(const OrderModelPtr& order) {
        // The cast gives null when the scene holds some other controller. The helper then returns
        // null, and callers must assert on the result before using it.
        auto picker = std::dynamic_pointer_cast<PayMentWayViewController>(
            ui::Storyboard::named("FirmOrderStoryboard").instantiate("PayMentMode2"));
        if (!picker) return nullptr;
        // The order decides the mode: with one the picker pays it, with null it only hands a
        // choice back. It is set before the push so that it is already there when the screen
        // appears.
        if (order) picker->setCurMom(order);
        auto opener = std::make_shared<ui::ViewController>();
        opener->init();
        // Leaves three screens on the stack: the first screen, the opener, the picker. The stack
        // sizes in the tests count from this: 2 after a choice closes the picker, 1 after leaving
        // for the root, 4 with the order list on top.
        nav = ui::testing::pushOverFirstScreen(*window, opener);
        nav->pushViewController(picker, false);
        base::RunLoop::main().runUntilIdle();
        // Waits for all four methods, so this helper only suits the full list. With a refused or
        // shorter list it gives up and returns null, which is why the refused-list test opens its
        // picker by hand.
        if (!runUntil([&] { return picker->arr.size() == 4; })) return nullptr;
        base::RunLoop::main().runUntilIdle();
        return picker;
    }

    // Builds a fresh record on each call, so a test may change its order without touching
    // another's. The amount is one that single precision cannot hold: the nearest float is
    // 150000.015625, which would print as 150000.02, so a lossy conversion shows up in the amounts
    // sent.
    static OrderModelPtr unpaidOrder() {
        return makeRecord<OrderModel>({{"order_id", "8"},
                                       {"order_sn", "O2016"},
                                       {"pay_sn", "P2016"},
                                       {"api_pay_amount", "150000.01"},
                                       {"extend_order_goods", base::Value{{{"goods_name", "千里江山"}}}}});
    }

    // Only lets work that is already due run. Getting through the payment itself is left to
    // payAndSettle.
    static void tapMethod(PayMentWayViewController& picker, int row) {
        picker.mainTableView->tapRowAtIndexPath({0, row});
        base::RunLoop::main().runUntilIdle();
    }

    // Runs until the payment app has the payment, lets the member pay, and
    // waits for the picker to move on.
    bool payAndSettle(const std::function<bool()>& settled) {
        // Ends as soon as the payment has reached one of the three services. Alipay and WeChat
        // count what they have pending, while UnionPay is recognised by its own page being on top.
        // The result is ignored because the last wait gives the verdict.
        runUntil([&] {
            return settled() || pay::AlipayService::defaultService().pendingCount() > 0 ||
                   pay::WeChatApi::shared().pendingCount() > 0 ||
                   std::dynamic_pointer_cast<pay::UnionPayViewController>(ui::testing::topViewController()) != nullptr;
        });
        // Longer than the 0.5 the tests script for an outcome. UnionPay depends on it: its page on
        // top already satisfies a condition such as "the top is not the picker", so without this
        // second the final wait could end while that page is still showing.
        base::RunLoop::main().advance(1.0);
        return runUntil(settled);
    }
};

TEST_F(PayMentWayTest, ListsTheServersMethodsWithTheirIcons) {
    auto picker = openPicker(nullptr);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title(), "支付方式");
    EXPECT_EQ(server.lastRequestFor("payment_list")->formValue("key"), "k1");
    const char* names[] = {"支付宝", "微信支付", "银联支付", "站内余额"};
    for (int row = 0; row < 4; ++row) {
        auto cell = std::dynamic_pointer_cast<PayMentWayTableViewCell>(
            picker->mainTableView->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->payNameLabel->text(), names[row]);
        EXPECT_EQ(cell->frame().height(), 100);
        // Compares two booleans: rows 0 to 2 must have a picture, and row 3, the balance, must
        // have none.
        EXPECT_EQ(cell->iconImageView->image() != nullptr, row < 3) << names[row];
    }
    EXPECT_TRUE(screenMatchesSnapshot("payment_picker"));
}

TEST_F(PayMentWayTest, RefusedListLeavesAnEmptyTableWithoutAMessage) {
    // Replaces the constructor's reply, so it has to come before the picker is pushed and asks for
    // the list.
    refuse("payment_list", "请登录");
    auto picker = std::dynamic_pointer_cast<PayMentWayViewController>(
        ui::Storyboard::named("FirmOrderStoryboard").instantiate("PayMentMode2"));
    ASSERT_TRUE(picker);
    nav = ui::testing::pushOverFirstScreen(*window, picker);
    ASSERT_TRUE(runUntil([&] { return server.lastRequestFor("payment_list").has_value(); }));
    // The wait above ends when the request is seen, not when its answer has been handled. Without
    // this extra time the checks for an empty table and no message could pass before the refusal
    // arrived.
    base::RunLoop::main().advance(0.5);
    EXPECT_TRUE(picker->arr.empty());
    EXPECT_EQ(picker->mainTableView->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_TRUE(presenter->toasts.empty());
}

TEST_F(PayMentWayTest, ChoosingModeHandsTheMethodOverAndCloses) {
    auto picker = openPicker(nullptr);
    ASSERT_TRUE(picker);
    std::vector<std::string> picked;
    picker->bindPayMentModeWithPy([&picked](const PaymentModelPtr& m) { picked.push_back(m->payment_code); });
    // The balance can be picked here, though tapping the same row when paying an order does
    // nothing.
    tapMethod(*picker, 3);
    EXPECT_EQ(picked, std::vector<std::string>{"predeposit"});
    EXPECT_NE(ui::testing::topViewController(), picker);
    EXPECT_EQ(ui::testing::visibleStack().size(), 2U);
    // The one request is the method list: choosing sends nothing to the server, and without an
    // order the unpaid orders are not asked for either.
    EXPECT_EQ(server.requestCount(), 1U);
}

// One pay number pays every order placed together: before a method is
// tapped the member reads what the tap pays, and, when it settles other
// orders still unpaid under the same pay number, that it does. The buyer's
// unpaid orders say so, whatever the amounts: the balance of a two-order
// purchase may cover all of one order and part of the other, so that the
// second order's own rest is all the pay number owes.
TEST_F(PayMentWayTest, PayingModeShowsTheAmountThePayNumberPaysBeforeAnyMethod) {
    auto order = [](const char* id, const char* paySn, const char* amount, const char* balance,
                    const char* due) {
        return base::Value{{"order_id", id},       {"order_sn", std::string("O") + id},
                           {"pay_sn", paySn},      {"order_amount", amount},
                           {"pd_amount", balance}, {"api_pay_amount", due}};
    };
    // Placed together: 8 wholly paid by the balance, 9 in part.
    const auto first = order("8", "P2016", "100.00", "100.00", "30.00");
    // Order 8 has 100.00 - 100.00 = 0 left of its own and order 9 has 50.00 - 20.00 = 30.00, so
    // P2016 owes 30.00 in all and both records carry that as their due amount.
    const auto second = order("9", "P2016", "50.00", "20.00", "30.00");
    const auto elsewhere = order("12", "P2017", "27.99", "0.00", "27.99");
    struct Case {
        const char* what;
        base::Value opened;
        base::Value unpaid;  // null: the list is refused
        const char* shown;
    };
    // The second line of text depends on another order with the same pay number, not on the length
    // of the list: order 12 is listed beside 8 and 9 but is alone under P2017, so it shows only
    // its amount. When the list is refused the amount still comes from the opened order, without
    // the note.
    const Case cases[] = {
        {"the order paid wholly by the balance", first, base::Value{second, first},
         "支付金额:￥30.00\n含同一次下单的其他订单"},
        {"the order paid in part", second, base::Value{second, first},
         "支付金额:￥30.00\n含同一次下单的其他订单"},
        {"an order alone under its pay number", elsewhere, base::Value{elsewhere, second, first},
         "支付金额:￥27.99"},
        {"the list refused", second, nullptr, "支付金额:￥30.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unpaid.is_null()) {
            server.on("member_order", "order_list", base::Value{{"state", 0}, {"datas", "请登录"}}.dump());
        } else {
            server.on("member_order", "order_list", okReply(c.unpaid));
        }
        // Forgets the previous round's requests. Otherwise the wait for order_list would be met at
        // once by the old one, and the form values checked below could be stale.
        server.clearRequests();
        auto picker = openPicker(makeRecord<OrderModel>(c.opened));
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->amountLabel);
        ASSERT_TRUE(runUntil([&] { return server.lastRequestFor("order_list").has_value(); }));
        base::RunLoop::main().advance(0.5);
        EXPECT_EQ(picker->amountLabel->text(), c.shown);
        EXPECT_TRUE(ui::testing::isVisible(*picker->amountLabel));
        const auto asked = server.lastRequestFor("order_list");
        EXPECT_EQ(asked->formValue("order_state"), "10");
        EXPECT_EQ(asked->formValue("key"), "k1");
    }
    auto choosing = openPicker(nullptr);
    ASSERT_TRUE(choosing);
    EXPECT_FALSE(choosing->amountLabel) << "choosing a method for a confirmation pays nothing here";
}

TEST_F(PayMentWayTest, BackLeavesForTheRootOfTheStack) {
    auto picker = openPicker(unpaidOrder());
    ASSERT_TRUE(picker);
    EXPECT_EQ(ui::testing::visibleStack().size(), 3U);
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    base::RunLoop::main().advance(1.0);
    // From three screens straight to one: the opener is left as well, not just the picker.
    EXPECT_EQ(ui::testing::visibleStack().size(), 1U);
}

TEST_F(PayMentWayTest, EachOutcomeOfEachMethodReachesItsTextAndScreen) {
    struct Case {
        // Must name the same method as the service beside it: the row is what gets tapped, the
        // service is where the outcome is queued.
        int row;
        pay::PaymentService service;
        pay::PaymentOutcome outcome;
        const char* text;
        bool toast;        // Alipay's failure is a message over the order list
        bool toOrderList;  // else back to the root
    };
    using pay::PaymentOutcome;
    using pay::PaymentService;
    // Alipay gives a cancel the same text as a failure, while WeChat and UnionPay have a text of
    // their own for it. Success goes to the root for all three, and anything else to the order
    // list.
    const Case cases[] = {
        {0, PaymentService::Alipay, PaymentOutcome::Success, "支付成功", false, false},
        {0, PaymentService::Alipay, PaymentOutcome::Failure, "支付失败", true, true},
        {0, PaymentService::Alipay, PaymentOutcome::Cancel, "支付失败", true, true},
        {1, PaymentService::WeChat, PaymentOutcome::Success, "支付成功", false, false},
        {1, PaymentService::WeChat, PaymentOutcome::Failure, "支付失败", false, true},
        {1, PaymentService::WeChat, PaymentOutcome::Cancel, "用户放弃支付", false, true},
        {2, PaymentService::UnionPay, PaymentOutcome::Success, "支付成功", false, false},
        {2, PaymentService::UnionPay, PaymentOutcome::Failure, "支付失败", false, true},
        {2, PaymentService::UnionPay, PaymentOutcome::Cancel, "用户放弃支付", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text).append(" by row ").append(std::to_string(c.row)));
        // The presenter lives through all the rounds and the toasts are compared as a whole list,
        // so Alipay's cancel would otherwise find the failure's toast in front of its own.
        presenter->toasts.clear();
        auto picker = openPicker(unpaidOrder());
        ASSERT_TRUE(picker);
        // Queued before the tap, so the outcome is waiting when the payment starts.
        pay::PaymentScript::shared().push(c.service, c.outcome, 0.5);
        tapMethod(*picker, c.row);
        ASSERT_TRUE(payAndSettle([&] { return ui::testing::topViewController() != picker; }));
        base::RunLoop::main().runUntilIdle();
        auto stack = ui::testing::visibleStack();
        if (c.toOrderList) {
            // First screen, opener, picker and order list: the picker stays underneath, so going
            // back from the list returns to it.
            ASSERT_EQ(stack.size(), 4U);
            EXPECT_EQ(stack.back()->title(), "我的订单");
        } else {
            EXPECT_EQ(stack.size(), 1U);
        }
        if (c.toast) {
            EXPECT_EQ(presenter->toasts, std::vector<std::string>{c.text});
        } else {
            EXPECT_TRUE(showsHUD(c.text));
            // Long enough for the message to go away by itself, which also keeps it from being
            // taken for the next round's.
            base::RunLoop::main().advance(1.6);
            EXPECT_FALSE(showsHUD(c.text));
        }
    }
}

TEST_F(PayMentWayTest, PaysTheOrdersPaySnAndNeverPlacesASecondOrder) {
    // One picker serves every attempt. That works because the scripted outcomes are a cancel and
    // two failures, which keep it on the stack; a success would leave for the root.
    auto picker = openPicker(unpaidOrder());
    ASSERT_TRUE(picker);
    pay::PaymentScript::shared().push(pay::PaymentService::WeChat, pay::PaymentOutcome::Cancel, 0.5);
    tapMethod(*picker, 1);
    ASSERT_TRUE(payAndSettle([&] { return ui::testing::topViewController() != picker; }));
    // Back from the order list, the member tries again by UnionPay and by Alipay.
    nav->popViewControllerAnimated(false);
    base::RunLoop::main().runUntilIdle();
    for (int row : {2, 0}) {
        pay::PaymentScript::shared().push(row == 2 ? pay::PaymentService::UnionPay : pay::PaymentService::Alipay,
                                          pay::PaymentOutcome::Failure, 0.5);
        tapMethod(*picker, row);
        ASSERT_TRUE(payAndSettle([&] { return ui::testing::topViewController() != picker; }));
        nav->popViewControllerAnimated(false);
        base::RunLoop::main().runUntilIdle();
    }
    // The last row pays nothing.
    tapMethod(*picker, 3);
    // Gives a payment or a change of screen started by the tap time to show before the picker is
    // checked to be still on top.
    base::RunLoop::main().advance(1.0);
    EXPECT_EQ(ui::testing::topViewController(), picker);

    auto wechat = server.lastRequestFor("wxunifiedorder");
    ASSERT_TRUE(wechat);
    EXPECT_EQ(wechat->formValue("pay_sn"), "P2016");
    EXPECT_EQ(wechat->formValue("body"), "千里江山");
    // WeChat and UnionPay are sent the amount in hundredths, 150000.01 x 100 = 15000001, whereas
    // Alipay's order text below keeps 150000.01.
    EXPECT_EQ(wechat->formValue("api_pay_amount"), "15000001");
    auto unionpay = server.lastRequestFor("unionpay");
    ASSERT_TRUE(unionpay);
    EXPECT_EQ(unionpay->formValue("pay_sn"), "P2016");
    EXPECT_EQ(unionpay->formValue("order_sn"), "");
    EXPECT_EQ(unionpay->formValue("api_pay_amount"), "15000001");
    auto sign = server.lastRequestFor("create_sign");
    ASSERT_TRUE(sign);
    // The order text travels as Base64, so it is decoded before searching. Alipay's trade number
    // is the order_sn, O2016, not the pay_sn the other two send.
    auto order = dataWithBase64EncodedString(sign->formValue("order_info"));
    EXPECT_NE(order.find("out_trade_no=\"O2016\""), std::string::npos);
    EXPECT_NE(order.find("&total_fee=\"150000.01\""), std::string::npos);
    // Goes through every request of the three attempts, since a repeated payment must reuse the
    // existing order and never enter the buying steps.
    for (const auto& request : server.requests()) {
        EXPECT_NE(request.op(), "buy_step1");
        EXPECT_NE(request.op(), "buy_step2");
    }
}

TEST_F(PayMentWayTest, OrderWithoutGoodsIsRefusedByAlipaysOwnAlert) {
    auto order = unpaidOrder();
    // Leaves Alipay without a goods name to put in its order. The refusal has to come before
    // anything is sent for signing, and the picker stays where it was.
    order->extend_order_goods.clear();
    auto picker = openPicker(order);
    ASSERT_TRUE(picker);
    tapMethod(*picker, 0);
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "商品名字和描述必须有");
    EXPECT_FALSE(server.lastRequestFor("create_sign"));
    EXPECT_EQ(ui::testing::topViewController(), picker);
}

}  // namespace
}  // namespace kovi::testing

namespace kovi::testing {
namespace {

// The older choosing list: pictures only, a pick goes back to whoever opened it.
TEST_F(PayMentWayTest, TheOlderChoosingListHandsAPickBackAndSaysWhenThereIsNone) {
    // Built directly rather than from the storyboard scene, and pushed without an opener between
    // it and the first screen.
    auto list = std::make_shared<PayMentModeViewController>();
    list->init();
    std::vector<std::string> picked;
    list->bindPayMentModeWithPy([&picked](const PaymentModelPtr& m) { picked.push_back(m->payment_code); });
    nav = ui::testing::pushOverFirstScreen(*window, list);
    ASSERT_TRUE(runUntil([&] { return list->arr.size() == 4; }));
    EXPECT_EQ(list->title(), "选择支付方式");
    for (int row = 0; row < 4; ++row) {
        auto cell = std::dynamic_pointer_cast<PayMentModeTableViewCell>(list->mainTableView->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame().height(), 80);
        EXPECT_EQ(cell->imageView_->image() != nullptr, row < 3) << row;
        // The label exists on the cell but has no parent view, so it is never drawn.
        EXPECT_EQ(cell->payNameLabel->superview(), nullptr) << "only the picture shows";
    }
    list->mainTableView->tapRowAtIndexPath({0, 1});
    base::RunLoop::main().advance(1.0);
    EXPECT_EQ(picked, std::vector<std::string>{"wxpay"});
    EXPECT_NE(ui::testing::topViewController(), list);

    // An accepted reply with no methods in it, unlike a refusal. A new controller is opened for it
    // because the first one has already loaded its four.
    server.on("member_payment", "payment_list", okReply(base::Value::array()));
    auto empty = std::make_shared<PayMentModeViewController>();
    empty->init();
    nav = ui::testing::pushOverFirstScreen(*window, empty);
    ASSERT_TRUE(runUntil([] { return showsHUD("没有相关支付方式"); }));
}

}  // namespace
}  // namespace kovi::testing
