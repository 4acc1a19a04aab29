// The wallet against the fake marketplace and the payment stand-ins: its tabs,
// each recharge package by each method with what it sends and how the payment
// ends, the balances read again after a payment, withdrawals, exchanges and
// the exchange of every received dorlo.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/wallet/QivWithDrawAndExchargeViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/Label.hpp"
#include "tests/app/wallet/WalletTestFixture.hpp"

namespace kovi::testing {
namespace {

using Wallet = QivWithDrawAndExchargeViewController;

// Runs the wallet screen against a fake server and scripted payment services, checking the hints,
// the submitted forms, the labels and the stored member. A test registers replies first, opens the
// wallet through the screen directory, acts on one tab, and then waits for the outcome. Payments
// finish on the run loop's clock, so a test that needs a delayed result advances it. The derived
// fixtures add the withdrawal form and a table of balance-changing actions, which the last two
// tests run through the same checks. The stored member is shared state that outlives a wallet,
// which is why some tests sign in again.
class WalletScreenTest : public WalletTest {
protected:
    // Unless a test pushes another outcome, an Alipay payment succeeds half a second after it
    // starts, measured on the run loop's clock.
    WalletScreenTest() { pay::PaymentScript::shared().setStanding(pay::PaymentService::Alipay, pay::PaymentOutcome::Success, 0.5); }

    // 0 opens the withdraw tab and 1 the recharge tab. The directory hands back a more general
    // controller, so the cast is what gives tests access to the wallet's own views.
    std::shared_ptr<Wallet> openWallet(int selectRecharge = 0) {
        return push(std::dynamic_pointer_cast<Wallet>(ScreenDirectory::shared().wallet(selectRecharge)));
    }
    static bool visible(const ui::View& view) { return ui::testing::isVisible(view); }
    // A failed ASSERT in this void helper leaves the helper but not the calling test, which then
    // goes on without a chosen row. The same holds for other ASSERTs inside helpers and lambdas.
    static void chooseRow(QivDorloView& table, int row) {
        auto cell = table.tableView->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        tapOn(*cell);
    }
    // 1 is Alipay, 2 the bank card and any other number WeChat. The withdraw and recharge panels
    // have a selector of the same type, so this serves both.
    static void chooseMethod(QivWithDrawMiddleView& selector, int type) {
        tapOn(type == 1 ? *selector.alpayBtn : type == 2 ? *selector.bankBtn : *selector.weixinBtn);
    }
    static MemberModelPtr stored() { return DataStore::getCurMember(); }
    // Sets what the next reading of the member returns, so call it before the action that triggers
    // the reading. The defaults repeat the 12 received Dorlo and the 1024.50 balance that the
    // tests start with, which leaves the available count as the one thing that differs.
    void serveMemberInfo(int available, const std::string& received = "12", const std::string& balance = "1024.50") {
        server.on("member_index", "member_info",
                  okReply({{"member_id", "15"}, {"key", "k1"}, {"member_mobile", "13912345678"},
                           {"available_predeposit", balance}, {"member_ava_dorlo", std::to_string(available)},
                           {"member_rec_dorlo", received}}));
    }
};

TEST_F(WalletScreenTest, TheMinePageOpensItOnTheWithdrawTabAndTheLiveRoomOnRecharge) {
    auto fromMine = push(ScreenDirectory::shared().wallet(0));
    // The cast checks that the directory's entry really is this wallet class.
    auto wallet = std::dynamic_pointer_cast<Wallet>(fromMine);
    ASSERT_TRUE(wallet);
    EXPECT_TRUE(wallet->hidesBottomBarWhenPushed());
    EXPECT_TRUE(wallet->withdrawBtn->isSelected());
    EXPECT_TRUE(visible(*wallet->withDrawHeaderView));
    EXPECT_FALSE(visible(*wallet->rechargeView));
    EXPECT_EQ(wallet->withDrawHeaderView->dorloCountLabel->text(), "12");
    // 12 received Dorlo are worth ¥0.96, which is 0.08 for one.
    EXPECT_EQ(wallet->withDrawHeaderView->priceLabel->text(), "¥ 0.96");

    // This second wallet is pushed while the first is still open; the argument alone decides which
    // tab it starts on.
    auto fromRoom = openWallet(1);
    EXPECT_TRUE(fromRoom->rechargeBtn->isSelected());
    EXPECT_TRUE(visible(*fromRoom->rechargeView));
    EXPECT_FALSE(visible(*fromRoom->scrollView));
    EXPECT_EQ(fromRoom->rechargeDorloView->dorloLabel->text(), "300 Dorlo");
    EXPECT_EQ(fromRoom->rechargeMiddleView->balanceLable->attributedText()->string(), "可用余额:￥1024.50");
}

// The recharge and exchange tabs count two different Dorlo (the member's
// own, and those received as gifts): each count says which it is, and
// neither is called "余额", the money balance shown beside them.
TEST_F(WalletScreenTest, EachDorloCountSaysWhichDorloItCounts) {
    auto wallet = openWallet();
    tapOn(*wallet->rechargeBtn);
    EXPECT_EQ(wallet->rechargeDorloView->titleLabel->text(), "可用");
    EXPECT_EQ(wallet->rechargeDorloView->dorloLabel->text(), "300 Dorlo");
    tapOn(*wallet->exchangeBtn);
    EXPECT_EQ(wallet->exchangeDorloView->titleLabel->text(), "收到");
    EXPECT_EQ(wallet->exchangeDorloView->dorloLabel->text(), "12 Dorlo");
    for (const auto& table : {wallet->rechargeDorloView, wallet->exchangeDorloView}) {
        const auto title = table->titleLabel->frame();
        // A label narrower than its fitting size would cut its text off, so the frame must be at
        // least that wide.
        EXPECT_GE(title.width(), table->titleLabel->sizeThatFits({200, 50}).width) << "the title reads whole";
        EXPECT_LE(title.maxX(), table->dorloLabel->frame().minX()) << "and ends before the count";
    }
}

TEST_F(WalletScreenTest, EachTabShowsItsOwnPanelOnly) {
    auto wallet = openWallet();
    // A pointer to member names the button without needing a wallet, so one loop can tap it and
    // then ask the same button whether it is selected.
    struct Case {
        std::shared_ptr<ui::Button> Wallet::*tab;
        int shown;
    };
    // The withdraw tab goes last because the wallet opens on it: tapped first, it would pass even
    // if the tap did nothing. Here its panel has to come back after being hidden twice.
    for (const auto& c : {Case{&Wallet::exchangeBtn, 3}, Case{&Wallet::rechargeBtn, 2}, Case{&Wallet::withdrawBtn, 1}}) {
        tapOn(*((*wallet).*(c.tab)));
        // Comparing visibility with the expected number checks both directions at once: the chosen
        // panel shows and the other two are hidden.
        EXPECT_EQ(visible(*wallet->scrollView), c.shown == 1);
        EXPECT_EQ(visible(*wallet->rechargeView), c.shown == 2);
        EXPECT_EQ(visible(*wallet->exchangeDorloView), c.shown == 3);
        EXPECT_TRUE(((*wallet).*(c.tab))->isSelected());
    }
    tapOn(*wallet->exchangeBtn);
    EXPECT_EQ(wallet->exchangeDorloView->dorloLabel->text(), "12 Dorlo");
}

TEST_F(WalletScreenTest, ARechargeWithoutAPackageAsksForOneAndSendsNothing) {
    auto wallet = openWallet(1);
    // Opening the recharge tab selects no package by itself, so confirming right away must ask for
    // one.
    tapOn(*wallet->confirmRechargeBtn);
    EXPECT_EQ(huds(), std::vector<std::string>{"请选择充值金额"});
    EXPECT_EQ(sentCount("dorlo_add"), 0u);
}

TEST_F(WalletScreenTest, EachPackageByEachMethodSendsItsPriceAndCode) {
    // A refusal keeps the wallet open, so one wallet can go through all nine combinations and no
    // payment is started.
    server.on("member_dorlo", "dorlo_add", R"({"state":0,"datas":"充值暂停"})");
    auto wallet = openWallet(1);
    const char* prices[] = {"10", "50", "100"};
    const char* codes[] = {"alipay", "ylpay", "wxpay"};
    for (int method = 1; method <= 3; ++method) {
        // The method is chosen once and must survive the three recharges that follow it.
        chooseMethod(*wallet->rechargeMiddleView, method);
        for (int row = 0; row < 3; ++row) {
            // Methods count from 1 and rows from 0, hence the shift for the code: method 3 with
            // row 2 stands for "wxpay" and "100".
            SCOPED_TRACE(std::string(codes[method - 1]).append(" ").append(prices[row]));
            chooseRow(*wallet->rechargeDorloView, row);
            tapOn(*wallet->confirmRechargeBtn);
            ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"充值暂停"}; }));
            EXPECT_EQ(sentForm("dorlo_add"), (net::FormFields{{"key", "k1"},
                                                               {"member_add_dorlo", prices[row]},
                                                               {"dlr_payment_code", codes[method - 1]}}));
            letHudsGo();
        }
    }
    EXPECT_TRUE(shown(*wallet)) << "a refused recharge leaves the wallet open";
}

TEST_F(WalletScreenTest, AFailedRechargeRequestShowsItsSpinnerThenTheError) {
    // The reply is held so that the spinner can be checked before the refusal takes its place.
    server.on("member_dorlo", "dorlo_add", Reply::of(R"({"state":0,"datas":"充值暂停"})").heldUntilReleased());
    auto wallet = openWallet(1);
    chooseRow(*wallet->rechargeDorloView, 1);
    tapOn(*wallet->confirmRechargeBtn);
    EXPECT_EQ(huds(), std::vector<std::string>{"提交中..."});
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"充值暂停"}; }));
    // A refused request brings no order, so nothing may be waiting at the payment service.
    EXPECT_TRUE(pay::AlipayService::defaultService().pendingCount() == 0);
}

TEST_F(WalletScreenTest, AnAlipayRechargePaysTheSignedOrderThenReadsTheBalancesAgain) {
    server.on("member_dorlo", "dorlo_add", okReply(signedAlipayOrder(
                                               "out_trade_no=\"D100\"&subject=\"260 Dorlo\"&total_fee=\"50.00\"")));
    // The member starts with 300 Dorlo and the order is for 260, so the server reports 560
    // afterwards.
    serveMemberInfo(560);
    auto wallet = openWallet(1);
    chooseRow(*wallet->rechargeDorloView, 1);
    tapOn(*wallet->confirmRechargeBtn);
    // The half second counts from the start of the payment, which needs the server's order first.
    // Advancing the clock before the payment is pending would leave it unfinished.
    ASSERT_TRUE(waitFor([&] { return pay::AlipayService::defaultService().pendingCount() == 1; }));
    base::RunLoop::main().advance(0.5);
    ASSERT_TRUE(waitFor([&] { return !shown(*wallet); }));
    EXPECT_EQ(huds(), std::vector<std::string>{"支付成功"});
    // The wallet has closed by now, so the new count is looked for in the stored member and not in
    // a label.
    ASSERT_TRUE(waitFor([&] { return stored()->member_ava_dorlo == 560; }));
    EXPECT_EQ(sentForm("member_info"), (net::FormFields{{"key", "k1"}}));
}

TEST_F(WalletScreenTest, AnAbandonedAlipayPaymentReportsFailureAndReadsNothing) {
    // A pushed outcome takes precedence over the standing success set in the fixture's
    // constructor.
    pay::PaymentScript::shared().push(pay::PaymentService::Alipay, pay::PaymentOutcome::Cancel);
    server.on("member_dorlo", "dorlo_add", okReply(signedAlipayOrder("out_trade_no=\"D101\"")));
    auto wallet = openWallet(1);
    chooseRow(*wallet->rechargeDorloView, 0);
    tapOn(*wallet->confirmRechargeBtn);
    ASSERT_TRUE(waitFor([&] { return !shown(*wallet); }));
    // Alipay reports a cancelled payment with the general failure text, whereas UnionPay has a
    // text of its own for it.
    EXPECT_EQ(huds(), std::vector<std::string>{"支付失败"});
    EXPECT_EQ(sentCount("member_info"), 0u);
}

TEST_F(WalletScreenTest, UnionPayOutcomesShowTheirTextsAndCloseTheWallet) {
    // For UnionPay the reply carries a bare string in "datas", not an object of fields as WeChat
    // gets.
    server.on("member_dorlo", "dorlo_add", R"({"state":1,"datas":"201608011234"})");
    // The number need not match the package bought. It has to differ from the starting 300, so
    // that finding 350 proves the member was read again.
    serveMemberInfo(350);
    struct Case {
        pay::PaymentOutcome outcome;
        const char* text;
        bool reread;
    };
    for (const auto& c : {Case{pay::PaymentOutcome::Success, "支付成功", true},
                          Case{pay::PaymentOutcome::Failure, "支付失败", false},
                          Case{pay::PaymentOutcome::Cancel, "用户放弃支付", false}}) {
        SCOPED_TRACE(c.text);
        // Without this, the member_info request of the successful round would still be counted in
        // the failed and cancelled rounds, which expect none.
        server.clearRequests();
        pay::PaymentScript::shared().push(pay::PaymentService::UnionPay, c.outcome);
        // Each outcome closes the wallet, so every round needs a new one with its method and
        // package chosen again.
        auto wallet = openWallet(1);
        chooseMethod(*wallet->rechargeMiddleView, 2);
        chooseRow(*wallet->rechargeDorloView, 2);
        tapOn(*wallet->confirmRechargeBtn);
        ASSERT_TRUE(waitFor([&] { return !shown(*wallet); }));
        EXPECT_EQ(huds(), std::vector<std::string>{c.text});
        if (c.reread) {
            EXPECT_TRUE(waitFor([&] { return stored()->member_ava_dorlo == 350; }));
        } else {
            EXPECT_EQ(sentCount("member_info"), 0u);
        }
        letHudsGo();
    }
}

TEST_F(WalletScreenTest, AWeChatPaymentGetsTheServersFieldsAndItsOutcomeComesBack) {
    server.on("member_dorlo", "dorlo_add",
              okReply({{"partnerid", "1900000109"}, {"prepayid", "wx201608011234"}, {"noncestr", "5K8264ILTKCH16CQ"},
                       {"timestamp", "1470000000"}, {"sign", "C380BEC2BFD727A4B6845133519F3AD6"}}));
    serveMemberInfo(860);
    // The outcome is scripted before the recharge is confirmed, so it is in place when the
    // server's fields start the payment.
    pay::PaymentScript::shared().push(pay::PaymentService::WeChat, pay::PaymentOutcome::Success);
    auto wallet = openWallet(1);
    chooseMethod(*wallet->rechargeMiddleView, 3);
    chooseRow(*wallet->rechargeDorloView, 2);
    tapOn(*wallet->confirmRechargeBtn);
    ASSERT_TRUE(waitFor([&] { return !shown(*wallet); }));
    EXPECT_EQ(huds(), std::vector<std::string>{"支付成功"});
    // Reading the member again takes another request after the wallet has closed, so the new count
    // is waited for.
    EXPECT_TRUE(waitFor([&] { return stored()->member_ava_dorlo == 860; }));
}

// ---- withdrawing ----

class WalletWithdrawTest : public WalletScreenTest {
protected:
    // The account goes into banckTextF whatever the method: an Alipay account, a WeChat account or
    // the name of the bank. The card number matters for the bank method alone.
    static void fill(QivWithDrawBottomView& form, const std::string& amount, const std::string& name,
                     const std::string& account, const std::string& card) {
        typeInto(*form.balanceField, amount);
        typeInto(*form.nameTextF, name);
        typeInto(*form.banckTextF, account);
        typeInto(*form.numTextF, card);
    }
    // Scrolls down to the confirm button, as a person would, and taps it.
    static void submit(Wallet& wallet) {
        auto& scroll = *wallet.scrollView;
        // The furthest offset is the content height less the visible height: content of 900 in a
        // view of 600 scrolls by 300. The confirm button sits down there, and a tap needs it on
        // screen.
        scroll.setContentOffset({0, scroll.contentSize().height - scroll.bounds().size.height});
        settle();
        tapOn(*wallet.withDrawBottomView->submitBt);
    }
};

TEST_F(WalletWithdrawTest, EachCheckShowsItsMessageInOrderAndSendsNothing) {
    auto wallet = openWallet();
    struct Case {
        int type;
        const char* amount;
        const char* name;
        const char* account;
        const char* card;
        const char* message;
    };
    // The empty first row shows that the amount is checked before the name. A lone "." counts as
    // zero, not as malformed, while needless leading zeros are refused. An empty account field
    // gives a different message for each method. The last amount is 0.01 above the 1024.50
    // balance, the smallest excess there can be.
    const Case cases[] = {
        {1, "", "", "", "", "请输入提现金额"},
        {1, "0.00", "林", "lin@alipay", "", "提现金额必须大于0"},
        {1, ".", "林", "lin@alipay", "", "提现金额必须大于0"},
        // Once taken as 10.00.
        {1, "010", "林", "lin@alipay", "", "请输入正确的提现金额"},
        {1, "00.50", "林", "lin@alipay", "", "请输入正确的提现金额"},
        {1, "10", "", "lin@alipay", "", "请输入姓名或昵称"},
        {1, "10", "林", "", "", "请输支付宝账号"},
        {3, "10", "林", "", "", "请输入微信账号"},
        {2, "10", "林", "", "", "请输开户行"},
        {2, "10", "林", "建行北三环支行", "", "请输入银行卡号"},
        {1, "1024.51", "林", "lin@alipay", "", "您的余额不足"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The method comes first because it decides which account the form asks for.
        chooseMethod(*wallet->withDrawMiddleView, c.type);
        fill(*wallet->withDrawBottomView, c.amount, c.name, c.account, c.card);
        submit(*wallet);
        EXPECT_EQ(huds(), std::vector<std::string>{c.message});
        letHudsGo();
    }
    EXPECT_EQ(sentCount("pd_cash_add"), 0u);
}

TEST_F(WalletWithdrawTest, EachMethodSendsItsAccountUnderItsOwnParameter) {
    // The refusal keeps the wallet open and the balance untouched, so the same full amount can be
    // requested three times.
    server.on("member_index", "pd_cash_add", R"({"state":0,"datas":"提现申请过于频繁"})");
    auto wallet = openWallet();
    struct Case {
        int type;
        net::FormFields sent;
    };
    // The typed "1024.50" goes out with six decimals. It equals the whole balance, so withdrawing
    // everything is allowed. All eight parameters are sent for each method, with those of the
    // other methods left empty.
    const Case cases[] = {
        {1,
         {{"key", "k1"}, {"pdc_amount", "1024.500000"}, {"pdc_zhifubao", "acct"}, {"pdc_weixin", ""},
          {"pdc_type", "1"}, {"pdc_bank_name", ""}, {"pdc_bank_no", ""}, {"pdc_bank_user", "林"}}},
        {2,
         {{"key", "k1"}, {"pdc_amount", "1024.500000"}, {"pdc_zhifubao", ""}, {"pdc_weixin", ""},
          {"pdc_type", "2"}, {"pdc_bank_name", "acct"}, {"pdc_bank_no", "6222"}, {"pdc_bank_user", "林"}}},
        {3,
         {{"key", "k1"}, {"pdc_amount", "1024.500000"}, {"pdc_zhifubao", ""}, {"pdc_weixin", "acct"},
          {"pdc_type", "3"}, {"pdc_bank_name", ""}, {"pdc_bank_no", ""}, {"pdc_bank_user", "林"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        chooseMethod(*wallet->withDrawMiddleView, c.type);
        // The card number is typed for all three methods, which proves that it is dropped unless
        // the bank method is chosen.
        fill(*wallet->withDrawBottomView, "1024.50", "林", "acct", "6222");
        submit(*wallet);
        ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"提现申请过于频繁"}; }));
        EXPECT_EQ(sentForm("pd_cash_add"), c.sent);
        EXPECT_EQ(wallet->withDrawBottomView->banckTextF->text(), "acct") << "a refusal keeps the form";
        letHudsGo();
    }
}

TEST_F(WalletWithdrawTest, ASuccessfulWithdrawalEmptiesTheFormAndClosesLater) {
    server.on("member_index", "pd_cash_add", Reply::of(R"({"state":1,"datas":"成功"})").heldUntilReleased());
    serveMemberInfo(300);  // the wallet reads the member again after the withdrawal
    auto wallet = openWallet();
    fill(*wallet->withDrawBottomView, "12.5", "林", "lin@alipay", "");
    submit(*wallet);
    EXPECT_EQ(huds(), std::vector<std::string>{"提交中..."});
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"提现成功"}; }));
    for (const auto& field : {wallet->withDrawBottomView->balanceField, wallet->withDrawBottomView->nameTextF,
                              wallet->withDrawBottomView->banckTextF, wallet->withDrawBottomView->numTextF}) {
        EXPECT_EQ(field->text(), "");
    }
    // The form is emptied at once, but the wallet stays until the clock moves, leaving time to
    // read the success text. After 1.5 seconds it has closed.
    EXPECT_TRUE(shown(*wallet));
    base::RunLoop::main().advance(1.5);
    settle();
    EXPECT_FALSE(shown(*wallet));
}

// ---- exchanging ----

TEST_F(WalletScreenTest, AnExchangeRowNeedsThatManyReceivedDorlo) {
    // Signs in with no balance, no available Dorlo and 500 received. This has to happen before the
    // wallet opens and shows the counts.
    signIn("0.00", 0, 500);
    auto wallet = openWallet();
    tapOn(*wallet->exchangeBtn);
    // This row costs more than the 500 received, so the hint comes up in place of the question.
    chooseRow(*wallet->exchangeDorloView, 2);
    EXPECT_EQ(huds(), std::vector<std::string>{"您的Dorlo数不足"});
    EXPECT_FALSE(ui::testing::presentedAlert());
    letHudsGo();
    // This row costs exactly 500, so having just enough is sufficient.
    chooseRow(*wallet->exchangeDorloView, 1);
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "您将兑换进行Dorlo兑换");
    // Button 0 declines and button 1 accepts, here and in the other exchange questions.
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    settle();
    EXPECT_EQ(sentCount("dorlo_exchange"), 0u) << "否 does nothing";
}

TEST_F(WalletScreenTest, AnAcceptedExchangeShowsTheNewCounts) {
    signIn("0.00", 0, 500);
    // The exchange reply and the later reading of the member carry the same counts, so the labels
    // stay put whichever of the two was handled last.
    server.on("member_dorlo", "dorlo_exchange",
              okReply({{"member_rec_dorlo", "0"}, {"member_ava_dorlo", "300"}, {"available_predeposit", "0.00"}}));
    serveMemberInfo(300, "0", "0.00");  // the wallet reads the member again after the exchange
    auto wallet = openWallet();
    tapOn(*wallet->exchangeBtn);
    chooseRow(*wallet->exchangeDorloView, 1);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    settle();
    ASSERT_TRUE(waitFor([&] { return wallet->exchangeDorloView->dorloLabel->text() == "0 Dorlo"; }));
    EXPECT_EQ(sentForm("dorlo_exchange"), (net::FormFields{{"key", "k1"}, {"member_exchange_dorlo", "500"}}));
    // The exchange was made on another tab, yet the count in the withdraw header must follow as
    // well.
    EXPECT_EQ(wallet->withDrawHeaderView->dorloCountLabel->text(), "0");
    EXPECT_EQ(stored()->member_ava_dorlo, 300);
}

TEST_F(WalletScreenTest, ExchangingAllReceivedDorloAsksFirstThenCreditsTheBalance) {
    // The 12 received Dorlo at 0.08 each make 0.96, and 1024.50 plus 0.96 is the 1025.46 returned
    // here.
    server.on("member_dorlo", "dorlo_tixian",
              okReply({{"member_rec_dorlo", "0"}, {"member_ava_dorlo", "300"}, {"available_predeposit", "1025.46"}}));
    serveMemberInfo(300, "0", "1025.46");  // the wallet reads the member again after the exchange
    auto wallet = openWallet();
    // This rechargeBtn belongs to the withdraw header and turns the received Dorlo into money
    // balance; it starts no recharge.
    tapOn(*wallet->withDrawHeaderView->rechargeBtn);
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "您确定要将收到的Dorlo换成余额？");
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    settle();
    ASSERT_TRUE(waitFor([&] { return wallet->withDrawHeaderView->dorloCountLabel->text() == "0"; }));
    // The whole received count goes out, since this button offers no choice of amount.
    EXPECT_EQ(sentForm("dorlo_tixian"), (net::FormFields{{"key", "k1"}, {"member_rec_dorlo", "12"}}));
    EXPECT_EQ(wallet->withDrawHeaderView->priceLabel->text(), "¥ 0.00");
    EXPECT_EQ(wallet->withDrawMiddleView->balanceLable->attributedText()->string(), "可用余额:￥1025.46");
}

TEST_F(WalletScreenTest, WithNothingReceivedTheExchangeAllButtonSaysSo) {
    // With zero received there is nothing to convert, so the hint replaces the question and no
    // alert may open.
    signIn("0.00", 0, 0);
    auto wallet = openWallet();
    tapOn(*wallet->withDrawHeaderView->rechargeBtn);
    EXPECT_EQ(huds(), std::vector<std::string>{"您没有需要兑换的Dorlo"});
    EXPECT_FALSE(ui::testing::presentedAlert());
}

TEST_F(WalletScreenTest, SnapshotsOfEachTab) {
    auto wallet = openWallet();
    chooseMethod(*wallet->withDrawMiddleView, 2);
    typeInto(*wallet->withDrawBottomView->balanceField, "100");
    // The keyboard opened by typing is closed and the screen left to settle before the picture is
    // taken.
    wallet->withDrawBottomView->closeKeyBoard();
    settle();
    snapshot("wallet_withdraw");
    tapOn(*wallet->rechargeBtn);
    chooseRow(*wallet->rechargeDorloView, 1);
    chooseMethod(*wallet->rechargeMiddleView, 3);
    snapshot("wallet_recharge");
    tapOn(*wallet->exchangeBtn);
    snapshot("wallet_exchange");
}

}  // namespace
}  // namespace kovi::testing

namespace kovi::testing {
namespace {

// What the member does in the wallet that changes a balance.
struct WalletAction {
    const char* what;
    // The server operation the action calls. The tests use it to register replies, to count
    // requests and to tell the actions apart.
    const char* op;
    // Works on a freshly opened wallet and goes as far as the confirming tap, without waiting for
    // the server's reply. The caller does the waiting.
    std::function<void(WalletWithdrawTest&, Wallet&)> act;
};

class WalletAfterwardsTest : public WalletWithdrawTest {
protected:
    // The lambdas are written inside a member function, which lets them call the protected helpers
    // of the base fixtures.
    std::vector<WalletAction> actions() {
        return {
            {"withdrawal", "pd_cash_add",
             [](WalletWithdrawTest&, Wallet& wallet) {
                 fill(*wallet.withDrawBottomView, "12.5", "林", "lin@alipay", "");
                 submit(wallet);
             }},
            {"exchange", "dorlo_exchange",
             [](WalletWithdrawTest&, Wallet& wallet) {
                 tapOn(*wallet.exchangeBtn);
                 // The first row must be affordable or no question appears to be accepted. Both
                 // tests sign in with 200 received Dorlo for this.
                 chooseRow(*wallet.exchangeDorloView, 0);
                 ASSERT_TRUE(ui::testing::tapAlertButton(1));
             }},
            {"exchange of all received", "dorlo_tixian",
             [](WalletWithdrawTest&, Wallet& wallet) {
                 tapOn(*wallet.withDrawHeaderView->rechargeBtn);
                 ASSERT_TRUE(ui::testing::tapAlertButton(1));
             }},
            {"recharge", "dorlo_add",
             [](WalletWithdrawTest&, Wallet& wallet) {
                 tapOn(*wallet.rechargeBtn);
                 chooseRow(*wallet.rechargeDorloView, 0);
                 tapOn(*wallet.confirmRechargeBtn);
             }},
        };
    }
    // The two exchange replies carry the received count alone. New values for the balance and the
    // available Dorlo can therefore come only from reading the member again.
    void serveActions() {
        server.on("member_index", "pd_cash_add", R"({"state":1,"datas":"成功"})");
        server.on("member_dorlo", "dorlo_exchange", okReply({{"member_rec_dorlo", "0"}}));
        server.on("member_dorlo", "dorlo_tixian", okReply({{"member_rec_dorlo", "0"}}));
        server.on("member_dorlo", "dorlo_add", okReply(signedAlipayOrder("out_trade_no=\"D102\"")));
    }
};

TEST_F(WalletAfterwardsTest, EachBalanceChangeReadsTheMemberAgainAndShowsIt) {
    signIn("1024.50", 300, 200);
    serveActions();
    for (const auto& action : actions()) {
        SCOPED_TRACE(action.what);
        server.clearRequests();
        // These values differ from the signed-in 1024.50, 300 and 200, so a label or field that
        // was not refreshed is noticed.
        server.on("member_index", "member_info",
                  okReply({{"member_id", "15"}, {"key", "k1"}, {"member_mobile", "13912345678"},
                           {"available_predeposit", "900.25"}, {"member_ava_dorlo", "777"},
                           {"member_rec_dorlo", "3"}}));
        auto wallet = openWallet();
        action.act(*this, *wallet);
        if (action.op == std::string("dorlo_add")) {
            // The payment starts only once the server's signed order arrived.
            ASSERT_TRUE(waitFor([&] { return pay::AlipayService::defaultService().pendingCount() == 1; }));
        }
        // Slightly more than the half second an Alipay payment takes, so the recharge completes
        // too.
        base::RunLoop::main().advance(0.6);
        ASSERT_TRUE(waitFor([&] { return stored()->member_ava_dorlo == 777; }));
        EXPECT_EQ(sentForm("member_info"), (net::FormFields{{"key", "k1"}}));
        // 90025 fen is the 900.25 of the reply, compared as an exact amount.
        EXPECT_EQ(stored()->available_predeposit, Money::fromFen(90025));
        // A finished recharge closes the wallet, so the labels are checked when the wallet is
        // still open; the stored member is checked in any case.
        if (shown(*wallet)) {
            settle();
            EXPECT_EQ(wallet->withDrawHeaderView->dorloCountLabel->text(), "3");
            EXPECT_EQ(wallet->rechargeDorloView->dorloLabel->text(), "777 Dorlo");
            EXPECT_EQ(wallet->exchangeDorloView->dorloLabel->text(), "3 Dorlo");
        }
        // Lets the delayed closing after a withdrawal and any remaining hints run out, so they
        // cannot reach into the next action.
        base::RunLoop::main().advance(3);
        settle();
        // Puts the starting counts back. Otherwise the 777 stored in this round would satisfy the
        // next round's wait before anything was read.
        signIn("1024.50", 300, 200);
    }
}

TEST_F(WalletAfterwardsTest, ADoubleTapSendsOneRequest) {
    signIn("1024.50", 300, 200);
    for (const auto& action : actions()) {
        SCOPED_TRACE(action.what);
        server.clearRequests();
        // The previous round ended by releasing the held replies, so holding has to be switched on
        // again for this one.
        server.holdAgain();
        // The withdrawal is served under "member_index" and the other three under "member_dorlo".
        // The refusal leaves the counts as they were, so no new sign-in is needed between rounds.
        server.on(action.op == std::string("pd_cash_add") ? "member_index" : "member_dorlo", action.op,
                  Reply::of(R"({"state":0,"datas":"稍后再试"})").heldUntilReleased());
        auto wallet = openWallet();
        action.act(*this, *wallet);
        // Gives the first request time to go out, so the second tap meets a wallet that is already
        // waiting for its reply.
        settle();
        // The second tap while the first request is out. The spinner may
        // swallow it before the question is asked; if asked, it is confirmed.
        if (action.op == std::string("pd_cash_add")) {
            // The action has already scrolled down to the button, so it can be tapped directly.
            tapOn(*wallet->withDrawBottomView->submitBt);
        } else if (action.op == std::string("dorlo_exchange")) {
            chooseRow(*wallet->exchangeDorloView, 0);
            if (ui::testing::presentedAlert()) {
                ASSERT_TRUE(ui::testing::tapAlertButton(1));
            }
        } else if (action.op == std::string("dorlo_tixian")) {
            tapOn(*wallet->withDrawHeaderView->rechargeBtn);
            if (ui::testing::presentedAlert()) {
                ASSERT_TRUE(ui::testing::tapAlertButton(1));
            }
        } else {
            tapOn(*wallet->confirmRechargeBtn);
        }
        settle();
        // Released only after the second tap; an earlier reply would end the first request, and a
        // second one would then be legitimate.
        server.releaseHeld();
        ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"稍后再试"}; }));
        // The requests were cleared at the start of the round, so this count covers both taps of
        // this action and nothing else.
        EXPECT_EQ(sentCount(action.op), 1U);
        letHudsGo();
    }
}

}  // namespace
}  // namespace kovi::testing
