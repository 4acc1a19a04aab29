// Setting the pay password: the member's own account shown and fixed, each
// check in order, the SMS code countdown on the run loop's clock, the new
// password sent with the session key and never shown.

#include <gtest/gtest.h>

#include "app/wallet/QivChangePayPwdViewController.hpp"
#include "tests/app/wallet/WalletTestFixture.hpp"

namespace kovi::testing {
namespace {

class QivChangePayPwdViewControllerTest : public WalletTest {
protected:
    std::shared_ptr<QivChangePayPwdViewController> pushScreen() { return pushNew<QivChangePayPwdViewController>(); }
    static void fill(QivChangePayPwdViewController& screen, const std::string& code, const std::string& password,
                     const std::string& again) {
        typeInto(*screen.codeField, code);
        typeInto(*screen.pwdField, password);
        typeInto(*screen.confpwdField, again);
    }
};

TEST_F(QivChangePayPwdViewControllerTest, ShowsTheMembersAccountWhichCannotBeEdited) {
    auto screen = pushScreen();
    EXPECT_EQ(screen->title(), "修改支付密码");
    EXPECT_EQ(screen->userField->text(), "13912345678");
    EXPECT_FALSE(ui::testing::typeText(*screen->userField, "139"));
    EXPECT_EQ(screen->userField->text(), "13912345678");
    for (const auto& field : {screen->pwdField, screen->confpwdField}) {
        EXPECT_TRUE(field->isSecureTextEntry());
    }
}

TEST_F(QivChangePayPwdViewControllerTest, EachCheckShowsItsMessageInOrderAndSendsNothing) {
    auto screen = pushScreen();
    struct Case {
        const char* code;
        const char* password;
        const char* again;
        const char* message;
    };
    const Case cases[] = {
        {"", "", "", "请输入验证码"},
        {"", "pay-1", "pay-1", "请输入验证码"},
        {"4821", "", "pay-1", "请输入重置支付密码"},
        {"4821", "pay-1", "", "再次输入密码不能为空"},
        {"4821", "Pay-1", "pay-1", "两次输入不一致，需要重新输入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fill(*screen, c.code, c.password, c.again);
        tapOn(*screen->submitBt);
        EXPECT_EQ(huds(), std::vector<std::string>{c.message});
        letHudsGo();
    }
    EXPECT_EQ(sentCount("set_paypwd"), 0u);
}

TEST_F(QivChangePayPwdViewControllerTest, TheAccountIsTheBoundMobileElseTheBoundEmail) {
    struct Case {
        const char* mobile;
        int mobileBound;
        const char* email;
        int emailBound;
        const char* account;
    };
    const Case cases[] = {
        {"13912345678", 1, "", 0, "13912345678"},
        {"13912345678", 1, "lin@kovi.test", 1, "13912345678"},
        {"13912345678", 0, "lin@kovi.test", 1, "lin@kovi.test"},
        {"", 0, "lin@kovi.test", 1, "lin@kovi.test"},
        {"", 1, "lin@kovi.test", 1, "lin@kovi.test"},
        {"13912345678", 0, "lin@kovi.test", 0, ""},
        {"", 1, "", 1, ""},
        {"", 0, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mobile) + "/" + std::to_string(c.mobileBound) + " " + c.email + "/" +
                     std::to_string(c.emailBound));
        auto member = makeRecord<MemberModel>({{"member_id", 15},
                                               {"key", "k1"},
                                               {"member_name", "buyer"},
                                               {"member_mobile", c.mobile},
                                               {"member_mobile_bind", c.mobileBound},
                                               {"member_email", c.email},
                                               {"member_email_bind", c.emailBound}});
        EXPECT_EQ(QivChangePayPwdViewController::memberAccount(member.get()), c.account);
        DataStore::setCurMember(member);
        EXPECT_EQ(pushScreen()->userField->text(), c.account);
    }
}

TEST_F(QivChangePayPwdViewControllerTest, WithoutABoundAccountBothButtonsSaySoAndOfferNoWayThatLeadsNowhere) {
    DataStore::setCurMember(makeRecord<MemberModel>(
        {{"member_id", 15}, {"key", "k1"}, {"member_name", "buyer"}, {"member_mobile", "13912345678"}}));
    auto screen = pushScreen();
    EXPECT_EQ(screen->userField->text(), "");
    for (const auto& button : {screen->codeBt, screen->submitBt}) {
        fill(*screen, "4821", "pay-1", "pay-1");
        tapOn(*button);
        auto alert = ui::testing::presentedAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, "请先绑定手机号或邮箱");
        // Nothing in the app binds an account, so nothing offers to.
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"确定"}));
        ASSERT_TRUE(ui::testing::tapAlertButton(0));
        settle();
        EXPECT_TRUE(shown(*screen));
        EXPECT_FALSE(ui::testing::presentedAlert());
    }
    EXPECT_EQ(sentCount("forgetidentifycode") + sentCount("set_paypwd"), 0u);
}

TEST_F(QivChangePayPwdViewControllerTest, ACodeRequestCountsDownSixtySecondsOnTheClock) {
    server.on("login", "forgetidentifycode", Reply::of(R"({"state":1,"datas":"验证码已发送"})").heldUntilReleased());
    auto screen = pushScreen();
    tapOn(*screen->codeBt);
    EXPECT_EQ(huds(), std::vector<std::string>{"发送中..."});
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"验证码已发送"}; }));
    EXPECT_EQ(sentForm("forgetidentifycode"), (net::FormFields{{"username", "13912345678"}}));
    EXPECT_EQ(screen->codeBt->currentTitle(), "60秒后重获验证码");
    EXPECT_FALSE(screen->codeBt->isEnabled());
    base::RunLoop::main().advance(1);
    EXPECT_EQ(screen->codeBt->currentTitle(), "59秒后重获验证码");
    base::RunLoop::main().advance(58);
    EXPECT_EQ(screen->codeBt->currentTitle(), "1秒后重获验证码");
    EXPECT_FALSE(screen->codeBt->isEnabled());
    base::RunLoop::main().advance(1);
    EXPECT_EQ(screen->codeBt->currentTitle(), "获取验证码");
    EXPECT_TRUE(screen->codeBt->isEnabled());
    EXPECT_EQ(screen->count(), 0);
}

TEST_F(QivChangePayPwdViewControllerTest, AFailedCodeRequestShowsWhyAndStartsNoCountdown) {
    server.on("login", "forgetidentifycode", R"({"state":0,"datas":"该手机号未注册"})");
    auto screen = pushScreen();
    tapOn(*screen->codeBt);
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"该手机号未注册"}; }));
    EXPECT_TRUE(screen->codeBt->isEnabled());
    EXPECT_EQ(screen->codeBt->currentTitle(), "获取验证码");
}

TEST_F(QivChangePayPwdViewControllerTest, APasswordIsSentAsTypedAndTheScreenClosesSilently) {
    server.on("member_index", "set_paypwd", Reply::of(R"({"state":1,"datas":"设置支付密码成功"})").heldUntilReleased());
    auto screen = pushScreen();
    fill(*screen, "482133", " ", " ");
    tapOn(*screen->submitBt);
    EXPECT_EQ(huds(), std::vector<std::string>{"提交中。。。"});
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !shown(*screen); }));
    EXPECT_TRUE(huds().empty()) << "no success text";
    EXPECT_EQ(sentForm("set_paypwd"), (net::FormFields{{"key", "k1"},
                                                       {"username", "13912345678"},
                                                       {"captcha", "482133"},
                                                       {"paypwd", " "},
                                                       {"confirm_paypwd", " "}}));
}

TEST_F(QivChangePayPwdViewControllerTest, ARefusalShowsTheServersTextAndKeepsTheEntries) {
    server.on("member_index", "set_paypwd", R"({"state":0,"datas":"验证码错误"})");
    auto screen = pushScreen();
    fill(*screen, "000000", "pay-1", "pay-1");
    tapOn(*screen->submitBt);
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"验证码错误"}; }));
    EXPECT_TRUE(shown(*screen));
    EXPECT_EQ(screen->codeField->text(), "000000");
    EXPECT_EQ(screen->pwdField->text(), "pay-1");
}

TEST_F(QivChangePayPwdViewControllerTest, SnapshotsEmptyAndCountingDown) {
    server.on("login", "forgetidentifycode", R"({"state":1,"datas":"验证码已发送"})");
    auto screen = pushScreen();
    snapshot("paypwd_empty");
    tapOn(*screen->codeBt);
    ASSERT_TRUE(waitFor([&] { return !screen->codeBt->isEnabled(); }));
    fill(*screen, "482133", "pay-27", "pay-27");
    screen->closeKeyBoard();
    letHudsGo();
    snapshot("paypwd_counting");
}

}  // namespace
}  // namespace kovi::testing
