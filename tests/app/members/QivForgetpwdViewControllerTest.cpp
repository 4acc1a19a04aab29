// The forgotten password driven like a person: each check of the mobile form
// in order, the e-mail form checked alone, the SMS countdown, and what a reset
// by code and a reset mail do.

#include <gtest/gtest.h>

#include "app/members/QivForgetpwdViewController.hpp"
#include "tests/app/members/AccountScreenTestFixture.hpp"

namespace kovi::testing {
namespace {

using QivForgetpwdViewControllerTest = AccountScreenTest;

// Each row leaves the form wrong at a later point than the row before, so the message shown tells
// which check stopped the submission.
TEST_F(QivForgetpwdViewControllerTest, EachCheckOfTheMobileFormShowsItsMessageInOrder) {
    auto screen = presentAccountFlow<QivForgetpwdViewController>();
    EXPECT_EQ(screen->title(), "忘记密码");
    struct Case {
        const char* user;
        const char* code;
        const char* password;
        const char* again;
        const char* message;
    };
    // The order is phone number, code, new password, repeated password, length, equality.
    // "secret-1" repeated as "secret" differs and is also too short, and the length message wins,
    // so equality is judged last.
    const Case cases[] = {
        {"", "482133", "secret-1", "secret-1", "请输入手机号"},
        {"13800000000", "", "secret-1", "secret-1", "请输入验证码"},
        {"13800000000", "482133", "", "", "请输入重置密码"},
        {"13800000000", "482133", "secret-1", "", "再次输入密码不能为空"},
        {"13800000000", "482133", "secret", "secret", "密码长度必须大于6位"},  // six are too few here
        {"13800000000", "482133", "secret-1", "secret", "密码长度必须大于6位"},
        {"13800000000", "482133", "secret-1", "secret-2", "两次输入不一致，需要重新输入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fillPhoneForm(*screen, c.user, c.code, c.password, c.again);
        tapOn(*screen->submitBt);
        EXPECT_EQ(huds(), std::vector<std::string>{c.message});
        // Lets the message disappear first, because the next row expects exactly one text on the
        // screen.
        letHudsGo();
    }
    // Counts requests of every kind, so a refused form may not reach the server in any way.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(QivForgetpwdViewControllerTest, ASevenCharacterResetIsSentAndClosesTheScreenAtOnce) {
    server.on("login", "forgetidentifycode", R"({"state":1,"datas":"验证码已发送"})");
    // Held back so that the progress text is still on the screen when it is read.
    server.on("member_pwd", "forget_pwd", Reply::of(R"({"state":1,"datas":"密码修改成功"})").heldUntilReleased());
    auto screen = presentAccountFlow<QivForgetpwdViewController>();
    typeInto(*screen->userField, "13800000000");
    tapOn(*screen->codeBt);
    // The countdown starts at 60 after the code request, and the button's title carries the same
    // number.
    ASSERT_TRUE(waitFor([&] { return screen->count() == 60; }));
    EXPECT_EQ(screen->codeBt->currentTitle(), std::optional<std::string>("60秒后重获验证码"));
    EXPECT_EQ(server.lastRequest().op(), "forgetidentifycode");

    typeInto(*screen->codeField, "482133");
    typeInto(*screen->pwdField, "secret7");
    typeInto(*screen->confpwdField, "secret7");
    tapOn(*screen->submitBt);
    EXPECT_EQ(huds(), std::vector<std::string>{"提交中..."});
    server.releaseHeld();
    // A dismissed screen has no presenting controller. The success text must not be up at that
    // moment, unlike in the e-mail form, which shows its answer first.
    ASSERT_TRUE(waitFor([&] { return !screen->presentingViewController(); }));
    EXPECT_TRUE(huds().empty()) << "the success text is not shown";
    // Comparing the whole form also shows that no session key is sent: the phone number and the
    // code stand for the member.
    EXPECT_EQ(server.lastRequest().form, (net::FormFields{{"username", "13800000000"},
                                                          {"captcha", "482133"},
                                                          {"password", "secret7"},
                                                          {"confirm_password", "secret7"}}));
}

TEST_F(QivForgetpwdViewControllerTest, TheEmailFormIsCheckedAloneAndClosesAfterShowingTheAnswer) {
    server.on("login", "find_password", R"({"state":1,"datas":"重置密码的邮件已发出，请查收"})");
    auto screen = presentAccountFlow<QivForgetpwdViewController>();
    typeInto(*screen->userField, "13800000000");  // a filled mobile form plays no part
    // Switches from the mobile form to the e-mail form, which has its own field and submit button.
    tapOn(*screen->mailBtn);
    EXPECT_TRUE(screen->phoneView->isHidden());
    tapOn(*screen->mailSubmitBtn);
    EXPECT_EQ(huds(), std::vector<std::string>{"请输入邮箱账号"});
    // The phone number typed above must neither satisfy the check for the e-mail address nor cause
    // a request.
    EXPECT_EQ(server.requestCount(), 0u);
    letHudsGo();

    typeInto(*screen->mailTextF, "lin@kovi.test");
    tapOn(*screen->mailSubmitBtn);
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"重置密码的邮件已发出，请查收"}; }));
    EXPECT_EQ(server.lastRequest().form, (net::FormFields{{"member_name", "lin@kovi.test"}}));
    // The answer is shown for a while before the screen closes, so the clock is moved past that
    // time by hand.
    base::RunLoop::main().advance(1.5);
    settle();
    EXPECT_FALSE(screen->presentingViewController());
}

TEST_F(QivForgetpwdViewControllerTest, ARefusedResetShowsTheServersTextAndKeepsTheEntries) {
    server.on("member_pwd", "forget_pwd", R"({"state":0,"datas":"验证码错误"})");
    auto screen = presentAccountFlow<QivForgetpwdViewController>();
    fillPhoneForm(*screen, "13800000000", "000000", "secret7", "secret7");
    tapOn(*screen->submitBt);
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"验证码错误"}; }));
    // Still presented, and with the code kept, so the member can correct it without typing
    // everything again.
    EXPECT_TRUE(screen->presentingViewController());
    EXPECT_EQ(screen->codeField->text(), "000000");
}

// Leaves with a number already typed, so that closing is shown neither to ask for a code nor to
// submit the form.
TEST_F(QivForgetpwdViewControllerTest, TheBackButtonClosesWithoutSendingAnything) {
    auto screen = presentAccountFlow<QivForgetpwdViewController>();
    typeInto(*screen->userField, "13800000000");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    settle();
    EXPECT_FALSE(screen->presentingViewController());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(QivForgetpwdViewControllerTest, SnapshotsEmptyFilledAndByEmail) {
    auto screen = presentAccountFlow<QivForgetpwdViewController>();
    snapshotForms(*screen, "forgetpwd");
}

}  // namespace
}  // namespace kovi::testing
