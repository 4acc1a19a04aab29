// Setting the pay password: the account typed by the member, each check in
// order, the SMS code countdown on the run loop's clock, the new password sent
// with the session key and never shown, the server's word on a wrong account.

#include <gtest/gtest.h>

#include "app/wallet/QivChangePayPwdViewController.hpp"
#include "tests/app/wallet/WalletTestFixture.hpp"

namespace kovi::testing {
namespace {

// Drives the pay-password screen through its own fields and buttons and judges it by the hints on
// display, the button titles and the forms the fake server received. A test registers the server's
// reply, pushes the screen, types with fill or typeInto, taps, and then waits for a hint or for
// the screen to close. Replies marked as held stay back until releaseHeld, which keeps the
// progress hint in view long enough to check. The countdown moves when a test advances the main
// run loop's clock, so no test sits through a real minute.
class QivChangePayPwdViewControllerTest : public WalletTest {
protected:
    std::shared_ptr<QivChangePayPwdViewController> pushScreen() { return pushNew<QivChangePayPwdViewController>(); }
    // The account comes last so that it can be left out, yet it is typed first. Passing "" for it
    // overrides the default number and leaves the account missing.
    static void fill(QivChangePayPwdViewController& screen, const std::string& code, const std::string& password,
                     const std::string& again, const std::string& account = "13912345678") {
        typeInto(*screen.userField, account);
        typeInto(*screen.codeField, code);
        typeInto(*screen.pwdField, password);
        typeInto(*screen.confpwdField, again);
    }
};

TEST_F(QivChangePayPwdViewControllerTest, TheMemberTypesTheAccountIntoAnEmptyField) {
    auto screen = pushScreen();
    EXPECT_EQ(screen->title(), "修改支付密码");
    EXPECT_EQ(screen->userField->text(), "");
    EXPECT_EQ(screen->userField->placeholder(), "输入手机号或邮箱");
    EXPECT_TRUE(ui::testing::typeText(*screen->userField, "lin@kovi.test"));
    EXPECT_EQ(screen->userField->text(), "lin@kovi.test");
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
    // The first row leaves everything empty and still gets the account message, so that check
    // comes before the others. The second fills all but the account. The last pair differs in one
    // capital letter, which shows that the passwords are compared with case.
    const Case cases[] = {
        {"", "", "", "请输入手机号"},
        {"4821", "pay-1", "pay-1", "请输入手机号"},
        {"", "pay-1", "pay-1", "请输入验证码"},
        {"4821", "", "pay-1", "请输入重置支付密码"},
        {"4821", "pay-1", "", "再次输入密码不能为空"},
        {"4821", "Pay-1", "pay-1", "两次输入不一致，需要重新输入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Comparing with a std::string compares the characters; two const char pointers would
        // compare addresses.
        const bool noAccount = c.message == std::string("请输入手机号");
        fill(*screen, c.code, c.password, c.again, noAccount ? "" : "13912345678");
        tapOn(*screen->submitBt);
        EXPECT_EQ(huds(), std::vector<std::string>{c.message});
        // The same screen serves all rows and huds() is compared as a whole list, so a hint left
        // over from one row would fail the next.
        letHudsGo();
    }
    EXPECT_EQ(sentCount("set_paypwd"), 0u);
}

TEST_F(QivChangePayPwdViewControllerTest, WithTheAccountEmptyBothButtonsAskForItAndSendNothing) {
    auto screen = pushScreen();
    for (const auto& button : {screen->codeBt, screen->submitBt}) {
        // Code and passwords are valid here, so the empty account is the sole reason for the hint
        // from either button.
        fill(*screen, "4821", "pay-1", "pay-1", "");
        tapOn(*button);
        EXPECT_EQ(huds(), std::vector<std::string>{"请输入手机号"});
        base::RunLoop::main().advance(1);
        EXPECT_TRUE(huds().empty()) << "the hint shows for a second";
        EXPECT_TRUE(shown(*screen));
    }
    // The counts are unsigned, so a sum of zero means that neither request was sent.
    EXPECT_EQ(sentCount("forgetidentifycode") + sentCount("set_paypwd"), 0u);
}

TEST_F(QivChangePayPwdViewControllerTest, ACodeRequestCountsDownSixtySecondsOnTheClock) {
    // Holding the reply makes the sending hint observable; otherwise the answer might replace it
    // before the check.
    server.on("login", "forgetidentifycode", Reply::of(R"({"state":1,"datas":"验证码已发送"})").heldUntilReleased());
    auto screen = pushScreen();
    typeInto(*screen->userField, "lin@kovi.test");
    tapOn(*screen->codeBt);
    EXPECT_EQ(huds(), std::vector<std::string>{"发送中..."});
    server.releaseHeld();
    // Comparing the whole list also proves that the sending hint has gone by the time the success
    // text shows.
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"验证码已发送"}; }));
    EXPECT_EQ(sentForm("forgetidentifycode"), (net::FormFields{{"username", "lin@kovi.test"}})) << "as typed";
    // The count starts at 60 when the reply arrives. One second gives 59, another 58 give 1 with
    // the button still disabled, and the sixtieth brings back the title and enables the button.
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
    typeInto(*screen->userField, "13900000000");
    tapOn(*screen->codeBt);
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"该手机号未注册"}; }));
    // The countdown depends on a successful reply, so after a refusal the member can ask for a
    // code again at once.
    EXPECT_TRUE(screen->codeBt->isEnabled());
    EXPECT_EQ(screen->codeBt->currentTitle(), "获取验证码");
}

TEST_F(QivChangePayPwdViewControllerTest, APasswordIsSentAsTypedAndTheScreenClosesSilently) {
    server.on("member_index", "set_paypwd", Reply::of(R"({"state":1,"datas":"设置支付密码成功"})").heldUntilReleased());
    auto screen = pushScreen();
    // A single space as password shows two things: it does not count as empty, and it reaches the
    // server untrimmed.
    fill(*screen, "482133", " ", " ");
    tapOn(*screen->submitBt);
    EXPECT_EQ(huds(), std::vector<std::string>{"提交中。。。"});
    server.releaseHeld();
    // Success has no text to wait for, so the closing of the screen is the signal that the reply
    // was handled.
    ASSERT_TRUE(waitFor([&] { return !shown(*screen); }));
    EXPECT_TRUE(huds().empty()) << "no success text";
    EXPECT_EQ(sentForm("set_paypwd"), (net::FormFields{{"key", "k1"},
                                                       {"username", "13912345678"},
                                                       {"captcha", "482133"},
                                                       {"paypwd", " "},
                                                       {"confirm_paypwd", " "}}));
}

TEST_F(QivChangePayPwdViewControllerTest, ARefusalShowsTheServersTextAndKeepsTheEntries) {
    // The server takes only an account bound to the member whose key goes with it.
    struct Case {
        const char* account;
        const char* refusal;
    };
    const Case cases[] = {
        {"13900000000", "请使用绑定的手机号或邮箱"},
        {"13912345678", "验证码错误"},
    };
    auto screen = pushScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        // The reply is registered anew for each row. The refusal is pasted into the JSON
        // unescaped, so a text with a quote or a backslash would break it.
        server.on("member_index", "set_paypwd", std::string(R"({"state":0,"datas":")") + c.refusal + "\"}");
        fill(*screen, "000000", "pay-1", "pay-1", c.account);
        tapOn(*screen->submitBt);
        ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{c.refusal}; }));
        auto sent = server.lastRequestFor("set_paypwd");
        // Stops the test before a missing request is dereferenced below.
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->formValue("username"), c.account);
        EXPECT_TRUE(shown(*screen));
        EXPECT_EQ(screen->userField->text(), c.account);
        EXPECT_EQ(screen->codeField->text(), "000000");
        EXPECT_EQ(screen->pwdField->text(), "pay-1");
        letHudsGo();
    }
}

TEST_F(QivChangePayPwdViewControllerTest, SnapshotsEmptyAndCountingDown) {
    server.on("login", "forgetidentifycode", R"({"state":1,"datas":"验证码已发送"})");
    auto screen = pushScreen();
    snapshot("paypwd_empty");
    typeInto(*screen->userField, "13912345678");
    tapOn(*screen->codeBt);
    // The disabled button is the sign that the countdown has begun, so the second picture cannot
    // be taken too early.
    ASSERT_TRUE(waitFor([&] { return !screen->codeBt->isEnabled(); }));
    // Retypes the same default account along with the code and passwords, so the picture shows a
    // filled form.
    fill(*screen, "482133", "pay-27", "pay-27");
    screen->closeKeyBoard();
    letHudsGo();
    snapshot("paypwd_counting");
}

}  // namespace
}  // namespace kovi::testing
