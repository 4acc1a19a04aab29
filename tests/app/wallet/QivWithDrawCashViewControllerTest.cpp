// The stand-alone withdrawal: its checks in order, what each method sends, a
// quiet close after the server took it, and leaving by the back button.

#include <gtest/gtest.h>

#include "app/wallet/QivWithDrawCashViewController.hpp"
#include "tests/app/wallet/WalletTestFixture.hpp"

namespace kovi::testing {
namespace {

class QivWithDrawCashViewControllerTest : public WalletTest {
protected:
    std::shared_ptr<QivWithDrawCashViewController> pushScreen() { return pushNew<QivWithDrawCashViewController>(); }
    static void fill(QivWithDrawCashViewController& screen, const std::string& amount, const std::string& name,
                     const std::string& account, const std::string& card) {
        typeInto(*screen.balanceField, amount);
        typeInto(*screen.nameTextF, name);
        typeInto(*screen.banckTextF, account);
        typeInto(*screen.numTextF, card);
    }
};

TEST_F(QivWithDrawCashViewControllerTest, EachCheckShowsItsMessageInOrderAndSendsNothing) {
    auto screen = pushScreen();
    EXPECT_EQ(screen->title(), "提现");
    EXPECT_EQ(screen->balanceLable->attributedText()->string(), "可用余额:￥1024.50");
    struct Case {
        bool card;
        const char* amount;
        const char* name;
        const char* account;
        const char* number;
        const char* message;
    };
    const Case cases[] = {
        {false, "", "林", "acct", "", "请输入提现金额"},
        {false, "0", "林", "acct", "", "提现金额必须大于0"},
        {false, "010", "林", "acct", "", "请输入正确的提现金额"},
        {false, "10", "", "acct", "", "请输入姓名"},
        {false, "10", "林", "", "", "请输支付宝账号"},
        {true, "10", "林", "", "", "请输开户行"},
        {true, "10", "林", "建行", "", "请输入银行卡号"},
        {true, "1024.51", "林", "建行", "6222", "您的余额不足"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        tapOn(c.card ? *screen->bankBtn : *screen->alpayBtn);
        fill(*screen, c.amount, c.name, c.account, c.number);
        tapOn(*screen->submitBt);
        EXPECT_EQ(huds(), std::vector<std::string>{c.message});
        letHudsGo();
    }
    EXPECT_EQ(sentCount("pd_cash_add"), 0u);
}

TEST_F(QivWithDrawCashViewControllerTest, TheBankCardSendsTheOpeningBankAndNoAlipayAccount) {
    server.on("member_index", "pd_cash_add", R"({"state":0,"datas":"提现申请过于频繁"})");
    auto screen = pushScreen();
    typeInto(*screen->banckTextF, "lin@alipay");
    tapOn(*screen->bankBtn);
    EXPECT_EQ(screen->bankLabel->text(), "开户行");
    EXPECT_FALSE(screen->numTextF->isHidden());
    EXPECT_DOUBLE_EQ(screen->submitBt->frame().origin.y, screen->numTextF->frame().maxY() + 34);
    fill(*screen, "88.8", "林", "建行北三环支行", "6222081");
    tapOn(*screen->submitBt);
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"提现申请过于频繁"}; }));
    EXPECT_EQ(sentForm("pd_cash_add"),
              (net::FormFields{{"key", "k1"}, {"pdc_amount", "88.800000"}, {"pdc_zhifubao", ""}, {"pdc_weixin", ""},
                               {"pdc_type", "2"}, {"pdc_bank_name", "建行北三环支行"}, {"pdc_bank_no", "6222081"},
                               {"pdc_bank_user", "林"}}));
    EXPECT_TRUE(shown(*screen));
}

TEST_F(QivWithDrawCashViewControllerTest, ASuccessfulRequestClosesTheScreenQuietlyAfterAMoment) {
    server.on("member_index", "pd_cash_add", Reply::of(R"({"state":1,"datas":"成功"})").heldUntilReleased());
    auto screen = pushScreen();
    fill(*screen, "100", "林", "lin@alipay", "");
    tapOn(*screen->submitBt);
    EXPECT_EQ(huds(), std::vector<std::string>{"提交中..."});
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return huds().empty(); }));
    EXPECT_EQ(sentForm("pd_cash_add")[2], (std::pair<std::string, std::string>{"pdc_zhifubao", "lin@alipay"}));
    EXPECT_TRUE(shown(*screen));
    base::RunLoop::main().advance(1.5);
    settle();
    EXPECT_FALSE(shown(*screen));
}

TEST_F(QivWithDrawCashViewControllerTest, TheBackButtonClosesTheKeyboardAndTheScreen) {
    auto screen = pushScreen();
    ASSERT_TRUE(ui::testing::typeText(*screen->balanceField, "5"));
    ASSERT_TRUE(screen->balanceField->isFirstResponder());
    screen->backButtonClicked();
    settle();
    EXPECT_FALSE(screen->balanceField->isFirstResponder());
    EXPECT_FALSE(shown(*screen));
}

TEST_F(QivWithDrawCashViewControllerTest, SnapshotsAlipayAndBankCard) {
    auto screen = pushScreen();
    snapshot("withdraw_cash_alipay");
    tapOn(*screen->bankBtn);
    fill(*screen, "100", "林", "建行北三环支行", "6222081");
    screen->closeKeyBoard();
    for (const auto& field : {screen->nameTextF, screen->banckTextF, screen->numTextF}) field->resignFirstResponder();
    settle();
    snapshot("withdraw_cash_bank");
}

}  // namespace
}  // namespace kovi::testing
