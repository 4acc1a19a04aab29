// Paying placed orders against the sandbox with the app's own payment
// handles and the payment stand-ins: the sandbox signs Alipay orders with its
// merchant key (checked by the Alipay stand-in with the app's public key),
// prepares WeChat Pay and UnionPay payments, refuses what is not the member's
// to pay, and marks a pay number paid when the member's payment succeeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/KoviStart.hpp"
#include "app/checkout/FirmOrderViewController.hpp"
#include "app/checkout/PayMentWayViewController.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/foundation/QivPresenter.hpp"
#include "app/foundation/QivUiPresenter.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/orders/QivBuyerOrderFooterView.hpp"
#include "app/orders/QivBuyerOrderMangeViewController.hpp"
#include "app/orders/QivPublishOrderDetailViewController.hpp"
#include "app/payments/AlipayHandle.hpp"
#include "app/payments/WXHandle.hpp"
#include "app/payments/YLHandle.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/orders/OrderTabView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "services/im/transport/HubServer.hpp"
#include "services/pay/AlipayService.hpp"
#include "services/pay/PaymentScript.hpp"
#include "services/pay/WeChatApi.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

// How the member's payments end, for the app's stand-ins and the sandbox alike.
constexpr const char* kSandboxPaymentScript = "unionpay = cancel 0.5; alipay = success 0.5; wechat = success 0.5";

// Keeps the results in the order they arrive. The first test hands one listener to both WXHandle
// and YLHandle and tells their answers apart by count: one result means WeChat Pay has reported,
// two mean UnionPay has as well.
class SandboxPaymentListener : public pay::UnionPayDelegate {
public:
    void onPaymentResult(const std::string& result) override { results.push_back(result); }
    std::vector<std::string> results;
};

class SandboxPaymentTest : public MemberTest {
protected:
    // The hub server starts here because startSandbox() hands its port to the child process, so
    // the port has to exist before a test body launches anything. The hub gets its administrator
    // secret before it starts listening.
    SandboxPaymentTest() {
        hub->setAdministratorSecret(sandboxHubSecret());
        hubServer.start();
        dataDir = env.home() / "sandbox";
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        ui::Application::sharedApplication().setDelegate(appDelegate);
        pay::WeChatApi::shared().registerApp("wxkovisandbox");
        EXPECT_TRUE(pay::PaymentScript::shared().configure(kSandboxPaymentScript));
    }

    // `script`: how the sandbox, standing in for the payment services' own
    // servers, sees the member's payments end.
    std::unique_ptr<ChildProcess> startSandbox(const char* script = kSandboxPaymentScript) {
        std::unique_ptr<ChildProcess> sandbox;
        // Each launch uses the same data directory, which is how a second sandbox finds the state
        // that an earlier one stored and placeOrders() then edited.
        const auto origin = launchSandbox(sandbox, {.data = dataDir,
                                                    .hubPort = hubServer.port(),
                                                    .settings = {{"KOVI_PAYMENT_SCRIPT", script}}});
        if (!origin.empty()) {
            // The app checks orders with the default public key, the sandbox's own.
            EXPECT_TRUE(pay::AlipayService::defaultService().setPublicKey(QivConfig::shared().value("alipay_public_key")));
        }
        return sandbox;
    }

    // Reads what the sandbox has stored under dataDir, not anything held in the test process, so
    // each call shows the state as it is at that moment.
    base::Value readState() const { return storedSandboxState(dataDir); }

    // Signs the sample member in, then places unpaid orders for it (and one
    // for another member) as the buying step leaves them.
    void placeOrders() {
        {
            // The block lets go of this first sandbox before state.json is rewritten below. It is
            // needed just to create the stored state and to learn the member's id and key; the
            // test then starts another one, which begins from the edited file.
            auto sandbox = startSandbox();
            MemberOutcome<MemberModelPtr> login;
            MemberModel::loginWithusername("linmo", "kovi2016", "ios", login.start(), login.success(), login.failure());
            ASSERT_TRUE(runUntil([&] { return login.done(); }));
            ASSERT_TRUE(login.result) << (login.error ? login.error->domain : "");
            member = *login.result;
        }
        auto state = readState();
        ASSERT_TRUE(state.is_object());
        const std::string me = std::to_string(member->member_id);
        // Amounts are stored as text in yuan with two decimals, while the app's calls take fen:
        // "12.50" here answers to 1250 there. Every payment starts as "unpaid".
        auto payment = [](const char* paySn, const std::string& memberId, const char* due) {
            return base::Value{{"pay_sn", paySn}, {"member_id", memberId}, {"api_pay_amount", due}, {"state", "unpaid"}};
        };
        // Replaces the whole list, so these four pay numbers are the only ones the next sandbox
        // knows. P1 to P3 belong to the signed-in member and P4 to member 99999. A number such as
        // P9 is therefore unknown to it.
        state["payments"] = base::Value{payment("P1", me, "150000.01"), payment("P2", me, "0.99"),
                                        payment("P3", me, "12.50"), payment("P4", "99999", "1.00")};
        // Only P1 gets an order behind it, in state "10". The first test uses it to see that a
        // successful payment moves the order on to "20" as well as marking the pay number paid.
        state["orders"] = base::Value{{{"order_sn", "O1"}, {"pay_sn", "P1"}, {"buyer_id", me}, {"order_state", "10"}}};
        std::ofstream out(dataDir / "state.json", std::ios::binary | std::ios::trunc);
        out << state.dump();
    }

    // Looks the pay number up in freshly read state. An unknown number gives an empty string,
    // which equals neither "paid" nor "unpaid", so a missing record fails either expectation.
    std::string paymentState(const char* paySn) const {
        const auto state = readState();
        for (const auto& p : state["payments"]) {
            if (p.value("pay_sn", "") == paySn) return p.value("state", "");
        }
        return "";
    }

    // Runs until a payment app has the payment, lets the member pay, and waits for `heard`.
    bool payInTheApp(const std::function<bool()>& heard) {
        // The first wait ends as soon as the payment has got somewhere: the result is already in,
        // Alipay or WeChat holds a pending payment, or another screen has come up over
        // payingScreen. Its own result is dropped on purpose, because the last wait decides
        // whether the payment was heard of.
        runUntil([&] {
            return heard() || pay::AlipayService::defaultService().pendingCount() > 0 ||
                   pay::WeChatApi::shared().pendingCount() > 0 || ui::testing::topViewController() != payingScreen;
        });
        // The scripted outcomes come after 0.5 s, so moving the main loop on by 1.0 s is enough to
        // let the one under way fall due.
        base::RunLoop::main().advance(1.0);
        return runUntil(heard);
    }

    // The member's chat account opens at login, as in the app.
    im::HubServer hubServer{hub};
    // Shared by every sandbox a test starts, and the place where readState() looks.
    std::filesystem::path dataDir;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<AppDelegate> appDelegate = std::make_shared<AppDelegate>();
    std::shared_ptr<SandboxPaymentListener> listener = std::make_shared<SandboxPaymentListener>();
    // The screen the payment is started from. It has to be the top screen before payInTheApp() is
    // called; otherwise the check for a changed top screen holds at once and the first wait ends
    // before the payment has begun.
    std::shared_ptr<ui::ViewController> payingScreen;
    // Filled in by placeOrders(), or by the login in the test that does not use it. Its key goes
    // with the requests the tests make themselves.
    MemberModelPtr member;
};

TEST_F(SandboxPaymentTest, EachMethodPaysTheMembersOrderAndOnlySuccessMarksItPaid) {
    // An ASSERT inside placeOrders() leaves only that function. This wrapper stops the test too,
    // so it does not go on with a null member or with unedited state.
    ASSERT_NO_FATAL_FAILURE(placeOrders());
    auto sandbox = startSandbox();
    // A bare controller is enough here, since the payment handles are called directly. It serves
    // as the top screen that payInTheApp() compares against, and as the controller handed to
    // YLHandle.
    payingScreen = std::make_shared<ui::ViewController>();
    payingScreen->init();
    window->setRootViewController(payingScreen);
    base::RunLoop::main().runUntilIdle();

    MemberOutcome<std::vector<PaymentModelPtr>> methods;
    PaymentModel::payment_listWithKey(member->key, methods.start(), methods.success(), methods.failure());
    ASSERT_TRUE(runUntil([&] { return methods.done(); }));
    ASSERT_TRUE(methods.result);
    std::vector<std::string> codes;
    for (const auto& m : *methods.result) codes.push_back(m->payment_code);
    // Compares the order as well as the codes. The last test relies on the same order when it
    // picks WeChat Pay as the second row.
    EXPECT_EQ(codes, (std::vector<std::string>{"alipay", "wxpay", "ylpay"}));

    // An existing order by Alipay under its order number.
    std::string alipay;
    // 15000001 fen is 150000.01 yuan, exactly what P1 has stored as due. The callback fills
    // `alipay`, and the wait below ends once that is no longer empty.
    AlipayHandle::PayOrderWithPay_sn("P1", "O1", Money::fromFen(15000001), "千里江山", "千里江山",
                                     [&alipay](const std::string& result) { alipay = result; });
    ASSERT_TRUE(payInTheApp([&] { return !alipay.empty(); }));
    EXPECT_EQ(alipay, "success");
    EXPECT_EQ(paymentState("P1"), "paid");
    // Paying P1 also carries its order from "10" to "20". P2 and P3 have no order, so for them
    // only the payment's own state is checked.
    EXPECT_EQ(readState()["orders"][0].value("order_state", ""), "20");

    WXHandle::wxHanleWithpay_sn("P2", "小品", Money::fromFen(99), listener);
    ASSERT_TRUE(payInTheApp([&] { return listener->results.size() == 1; }));
    EXPECT_EQ(listener->results.back(), "success");
    EXPECT_EQ(paymentState("P2"), "paid");

    // The script cancels UnionPay payments. The listener still hears of it, as its second result,
    // but the pay number has to stay unpaid: an outcome other than success must not mark it.
    YLHandle::ylHanleWithpay_sn("P3", "春山", Money::fromFen(1250), payingScreen, listener);
    ASSERT_TRUE(payInTheApp([&] { return listener->results.size() == 2; }));
    EXPECT_EQ(listener->results.back(), "cancel");
    EXPECT_EQ(paymentState("P3"), "unpaid");
}

TEST_F(SandboxPaymentTest, RefusesWhatIsNotTheMembersToPay) {
    ASSERT_NO_FATAL_FAILURE(placeOrders());
    auto sandbox = startSandbox();
    // An empty `refusal` means that the request is expected to be accepted.
    struct Case {
        const char* paySn;
        long long fen;
        const char* refusal;
    };
    // The rows run in order against one sandbox, and the last depends on the one before it: P2 is
    // accepted first, and the same request is then refused as already paid. For P3, due 12.50,
    // 1249 is one fen short and 125000 is a hundred times too much. P4, another member's, gets the
    // same answer as P9, which does not exist.
    const Case cases[] = {
        {"P3", 1249, "支付金额有误"}, {"P3", 125000, "支付金额有误"}, {"P4", 100, "订单不存在"},
        {"P9", 100, "订单不存在"},    {"P2", 99, ""},                 {"P2", 99, "订单已支付"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paySn).append(" ").append(std::to_string(c.fen)));
        MemberOutcome<PaymentModelPtr> prepared;
        PaymentModel::WXPaymentSignatureWithkey(member->key, "小品", c.paySn, c.fen, prepared.start(),
                                                prepared.success(), prepared.failure());
        ASSERT_TRUE(runUntil([&] { return prepared.done(); }));
        // Tests the first character, so the empty string takes the branch that expects a prepared
        // payment.
        if (*c.refusal) {
            ASSERT_TRUE(prepared.error);
            EXPECT_EQ(prepared.error->domain, c.refusal);
        } else {
            ASSERT_TRUE(prepared.result);
            EXPECT_FALSE((*prepared.result)->prepayid.empty());
            EXPECT_EQ((*prepared.result)->sign.size(), 32U);
        }
    }
    // An order text that is not key="value" pairs is not signed.
    MemberOutcome<PaymentModelPtr> signedOrder;
    PaymentModel::CreatePaymentSignatureWithKey(member->key, "bm90IGFuIG9yZGVy", signedOrder.start(),
                                                signedOrder.success(), signedOrder.failure());
    ASSERT_TRUE(runUntil([&] { return signedOrder.done(); }));
    ASSERT_TRUE(signedOrder.error);
    EXPECT_EQ(signedOrder.error->domain, "订单信息有误");
}

// The member buys a painting with part of the balance and the payment does
// not go through, by Alipay or UnionPay, failed or given up: the confirmation
// leads to "未付款", where the order waits with what is left to pay and the
// outcome is told over it. Paid from there by WeChat Pay, it is paid for that
// amount, and its detail then says how it was paid and what the balance covered.
TEST_F(SandboxPaymentTest, AnOrderNotPaidByAlipayOrUnionPayIsPaidLaterFromTheUnpaidOrdersByWeChatPay) {
    // This script goes to the sandbox and stays the same for all four rounds. The outcome on the
    // app's side changes from round to round and is pushed inside the loop. In the sandbox,
    // neither Alipay nor UnionPay ever succeeds here, so each order is still unpaid when WeChat
    // Pay is used.
    auto sandbox = startSandbox("alipay = fail 0.5; unionpay = cancel 0.5; wechat = success 0.5");
    kovi::registerScreens();
    QivPresenter::install(std::make_shared<QivUiPresenter>());
    MemberOutcome<MemberModelPtr> login;
    MemberModel::loginWithusername("linmo", "kovi2016", "ios", login.start(), login.success(), login.failure());
    ASSERT_TRUE(runUntil([&] { return login.done(); }));
    ASSERT_TRUE(login.result);
    member = *login.result;
    DataStore::setCurMember(member);

    struct Case {
        const char* code;
        const char* name;
        pay::PaymentService service;
        pay::PaymentOutcome outcome;
        const char* text;
    };
    using pay::PaymentOutcome;
    using pay::PaymentService;
    // Alipay tells a failed payment and a cancelled one with the same text, while UnionPay has a
    // separate text for a payment given up.
    const Case cases[] = {
        {"alipay", "支付宝", PaymentService::Alipay, PaymentOutcome::Failure, "支付失败"},
        {"alipay", "支付宝", PaymentService::Alipay, PaymentOutcome::Cancel, "支付失败"},
        {"ylpay", "银联支付", PaymentService::UnionPay, PaymentOutcome::Failure, "支付失败"},
        {"ylpay", "银联支付", PaymentService::UnionPay, PaymentOutcome::Cancel, "用户放弃支付"},
    };
    // Declared outside the loop because the check of the order's detail, after the last round,
    // goes on with that round's navigation and order.
    std::shared_ptr<ui::NavigationController> nav;
    OrderModelPtr unpaid;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        MemberOutcome<OrderModelPtr> preview;
        // The text is a goods id and a quantity, here one piece of goods 20540. The confirmation
        // below is given the same text and the same 0, so that it commits what was previewed.
        CartModel::buy_step1WithKey(member->key, 0, "20540|1", preview.start(), preview.success(), preview.failure());
        ASSERT_TRUE(runUntil([&] { return preview.done(); }));
        ASSERT_TRUE(preview.result);
        auto confirmation = std::dynamic_pointer_cast<FirmOrderViewController>(
            ui::Storyboard::named("FirmOrderStoryboard").instantiate("CommitOrder"));
        ASSERT_TRUE(confirmation);
        confirmation->bindDataWithMom(*preview.result);
        confirmation->totalString = "20540|1";
        confirmation->ifcart = 0;
        nav = ui::testing::pushOverFirstScreen(*window, confirmation);
        ASSERT_TRUE(runUntil([&] { return confirmation->amountAll->text() == "27.99元"; }));
        // The goods come to 27.99, so 10 from the balance leaves 27.99 - 10.00 = 17.99 to pay, the
        // 1799 fen expected of the unpaid order further down.
        ASSERT_TRUE(ui::testing::typeText(*confirmation->useBalancetextF, "10"));
        confirmation->useBalancetextF->resignFirstResponder();
        ASSERT_TRUE(ui::testing::typeText(*confirmation->paymentPswtextF, "201606"));
        confirmation->paymentPswtextF->resignFirstResponder();
        auto method = std::make_shared<PaymentModel>();
        method->payment_code = c.code;
        method->payment_name = c.name;
        confirmation->payMentPicked(method);
        // Has to come before commitOrder(), which starts the payment. The script set in the
        // constructor lets Alipay succeed, so without this outcome the Alipay rounds would not
        // fail as they should.
        pay::PaymentScript::shared().push(c.service, c.outcome, 0.5);
        // Set before committing, so that payInTheApp() can notice when another screen takes the
        // confirmation's place.
        payingScreen = confirmation;
        confirmation->commitOrder();
        // Compares the whole list of messages, so a second message beside the expected one would
        // fail the round too.
        ASSERT_TRUE(payInTheApp([&] { return ScreenSteps::huds() == std::vector<std::string>{c.text}; }));

        // A new list of the orders awaiting payment, the new order first.
        auto list = std::dynamic_pointer_cast<QivBuyerOrderMangeViewController>(ui::testing::topViewController());
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->hidesBottomBarWhenPushed());
        // 10 is the same number that unpaid orders carry as their order_state.
        EXPECT_EQ(list->state, 10);
        ASSERT_TRUE(ScreenSteps::waitFor([&] { return !list->orders().empty(); }));
        // Alipay's text stays 3 s, taking the taps meanwhile.
        base::RunLoop::main().advance(1.5);
        ScreenSteps::letHudsGo();
        unpaid = list->orders().front();
        // The pay number ties the first row to the order placed in this round; earlier rounds
        // bought the same goods for the same amount, so name and price alone would not tell them
        // apart.
        EXPECT_EQ(unpaid->pay_sn, confirmation->placedOrder()->pay_sn);
        EXPECT_EQ(unpaid->extend_order_goods.front()->goods_name, "雪夜归舟");
        EXPECT_EQ(unpaid->api_pay_amount, Money::fromFen(1799)) << "what is left after 10.00 of balance";

        list->tableView()->scrollRectToVisible(list->tableView()->rectForFooterInSection(0), false);
        ScreenSteps::settle();
        auto pay = ui::testing::findButton(*list->orderFooter(0), "付款");
        ASSERT_TRUE(pay);
        ScreenSteps::tapOn(*pay);
        auto picker = std::dynamic_pointer_cast<PayMentWayViewController>(ui::testing::topViewController());
        ASSERT_TRUE(picker);
        // The methods arrive after the picker has opened, so the row can be tapped only once all
        // three are there. Row 1 is checked to be WeChat Pay before it is tapped.
        ASSERT_TRUE(ScreenSteps::waitFor([&] { return picker->arr.size() == 3; }));
        ASSERT_EQ(picker->arr[1]->payment_code, "wxpay");
        payingScreen = picker;
        ASSERT_TRUE(ui::testing::tapRow(*picker->mainTableView, {0, 1}));
        // A successful payment takes the member back to the first screen, so the wait is for a
        // navigation stack of one.
        ASSERT_TRUE(payInTheApp([&] { return nav->viewControllers().size() == 1; }));
        EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"支付成功"});

        const auto state = readState();
        // Points into `state`, which therefore has to stay alive and unchanged while `kept` is in
        // use.
        const base::Value* kept = nullptr;
        for (const auto& order : state["orders"]) {
            if (order.value("order_sn", "") == unpaid->order_sn) kept = &order;
        }
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->value("order_state", ""), "20");
        EXPECT_EQ(kept->value("payment_name", ""), "微信支付");
        // The balance part was settled when the order was placed. Paying the rest by another
        // method has to leave it at 10.00, while payment_name changes to the method that worked.
        EXPECT_EQ(kept->value("pd_amount", ""), "10.00");
        // Clears the success message, since the next round compares the full list of messages with
        // its own single text.
        ScreenSteps::letHudsGo();
    }

    // The detail of the last order paid, from "待发货".
    auto paidList = std::make_shared<QivBuyerOrderMangeViewController>();
    paidList->init();
    nav->pushViewController(paidList, false);
    // The sample order still waiting for payment fills the first tab.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return !paidList->orders().empty(); }));
    ScreenSteps::letHudsGo();
    ScreenSteps::tapOn(*paidList->tabView()->tabAt(1));
    // The orders of the first tab may still be in the list just after the tap, so a list that is
    // merely not empty proves nothing. The wait also asks for the number of the order just paid.
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        return !paidList->orders().empty() && paidList->orders().front()->order_sn == unpaid->order_sn;
    }));
    ASSERT_TRUE(ui::testing::tapRow(*paidList->tableView(), {0, 0}));
    ScreenSteps::settle();
    auto detail = std::dynamic_pointer_cast<QivPublishOrderDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    EXPECT_TRUE(ui::testing::findLabel(*detail->view(), "支付方式:微信支付"));
    EXPECT_TRUE(ui::testing::findLabel(*detail->view(), "使用余额:10.00"));
    EXPECT_FALSE(detail->payOrderBtn) << "a paid order offers no payment";
}

}  // namespace
}  // namespace kovi::testing
