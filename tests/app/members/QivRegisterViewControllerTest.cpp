// Registration driven like a person: the mobile-number filter, the SMS code's
// countdown over its 60 seconds, each check's message in order in both modes,
// and what a registration by mobile number and by e-mail does.

#include <gtest/gtest.h>

#include <string_view>

#include "app/members/QivRegisterViewController.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Label.hpp"
#include "services/im/ChatManager.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"
#include "tests/app/members/AccountScreenTestFixture.hpp"

namespace kovi::testing {
namespace {

using QivRegisterViewControllerTest = AccountScreenTest;

// A button without a title gives an empty string here, so a failed comparison prints text against
// text rather than an empty optional.
std::string codeButtonTitle(const ui::Button& button) { return button.currentTitle().value_or(""); }

// Typing is filtered character by character, while text set from code passes unfiltered until
// editing ends. The two paths need separate checks.
TEST_F(QivRegisterViewControllerTest, TheMobileFieldTakesElevenDigitsAndNothingElse) {
    auto screen = presentAccountFlow<QivRegisterViewController>();
    auto& field = *screen->userField;
    // Of these eight characters the letter, the dash and the space are dropped, which leaves 1, 3,
    // 8, 0, 0. The next call types eight more; six zeros bring the text to eleven digits and both
    // nines are refused.
    ASSERT_TRUE(ui::testing::typeText(field, "13a8-0 0"));
    EXPECT_EQ(field.text(), "13800");
    ASSERT_TRUE(ui::testing::typeText(field, "00000099"));
    EXPECT_EQ(field.text(), "13800000000") << "the twelfth digit is refused";
    EXPECT_EQ(field.keyboardType(), ui::KeyboardType::NumberPad);

    // A longer number put in at once is cut when editing ends.
    field.setText("138000000001234");
    // The field has to be editing before the keyboard closes, since the cut happens at the end of
    // editing. The text set above has 15 digits and its first 11 stay.
    ASSERT_TRUE(field.becomeFirstResponder());
    screen->closeKeyBoard();
    EXPECT_EQ(field.text(), "13800000000");
    // Other fields take anything.
    ASSERT_TRUE(ui::testing::typeText(*screen->codeField, "ab12"));
    EXPECT_EQ(screen->codeField->text(), "ab12");
}

TEST_F(QivRegisterViewControllerTest, TheCodeButtonCountsDownSixtySecondsAfterACodeWasSent) {
    // The reply is held so that the sending message can be read before the answer replaces it.
    server.on("login", "registidentifycode", Reply::of(R"({"state":1,"datas":"验证码已发送"})").heldUntilReleased());
    auto screen = presentAccountFlow<QivRegisterViewController>();
    auto code = screen->codeBt;

    // With no number the tap ends at the message: nothing is sent and the button keeps its plain
    // title.
    tapOn(*code);
    EXPECT_EQ(huds(), std::vector<std::string>{"请输入手机号"});
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(codeButtonTitle(*code), "获取验证码");
    letHudsGo();

    typeInto(*screen->userField, "13912345678");
    tapOn(*code);
    EXPECT_EQ(huds(), std::vector<std::string>{"发送中..."});
    server.releaseHeld();
    // A count above zero marks that the reply has been handled and the countdown has begun; the
    // title checks below start from that moment.
    ASSERT_TRUE(waitFor([&] { return screen->count() > 0; }));
    EXPECT_TRUE(huds().empty());
    EXPECT_EQ(server.lastRequest().form, (net::FormFields{{"username", "13912345678"}}));

    struct Tick {
        double after;  // seconds since the last row
        const char* title;
        bool enabled;
    };
    // The gaps add up: the rows stand at 0, 1, 2, 58, 59, 60 and 65 seconds. At 58 seconds 2
    // remain, at 60 the plain title is back, and the last row shows that nothing ticks on
    // afterwards. A row inserted in between must take its seconds from the gap of the row after
    // it.
    const Tick ticks[] = {
        {0, "60秒后重获验证码", false}, {1, "59秒后重获验证码", false}, {1, "58秒后重获验证码", false},
        {56, "2秒后重获验证码", false}, {1, "1秒后重获验证码", false},  {1, "获取验证码", true},
        {5, "获取验证码", true},
    };
    for (const auto& tick : ticks) {
        base::RunLoop::main().advance(tick.after);
        EXPECT_EQ(codeButtonTitle(*code), tick.title) << tick.after;
        EXPECT_EQ(code->isEnabled(), tick.enabled) << tick.title;
        // The whole title shows on the 100-point button of a 320-point screen, at a readable size.
        const gfx::Font font = code->titleLabel()->font();
        // A bound of the button's width less 4 gives 96 points on a 100-point button. Together
        // with the lower limit of 10 points this lets the font shrink for the longer titles, but
        // not until they are unreadable.
        EXPECT_LE(gfx::TextLayout(tick.title, font).size().width, code->bounds().width() - 4) << tick.title;
        EXPECT_GE(font.pointSize(), 10) << tick.title;
        if (std::string_view(tick.title) == "59秒后重获验证码") {
            EXPECT_TRUE(screenMatchesSnapshot("register_counting"));
        }
    }
    EXPECT_EQ(code->titleLabel()->font().pointSize(), 18) << "the plain title at the button's own size";
    // One request in all: the tap without a number sent none, and neither did the countdown or its
    // end.
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(QivRegisterViewControllerTest, AFailedCodeRequestShowsTheTextAndStartsNoCountdown) {
    server.on("login", "registidentifycode", R"({"state":0,"datas":"该手机号已注册"})");
    auto screen = presentAccountFlow<QivRegisterViewController>();
    typeInto(*screen->userField, "13800000000");
    tapOn(*screen->codeBt);
    // The list must hold the server's text alone, so the wait also covers the sending message
    // going away.
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"该手机号已注册"}; }));
    EXPECT_TRUE(screen->codeBt->isEnabled());
    EXPECT_EQ(codeButtonTitle(*screen->codeBt), "获取验证码");
}

TEST_F(QivRegisterViewControllerTest, TheCountdownStopsWithItsScreen) {
    server.on("login", "registidentifycode", Reply::of(R"({"state":1,"datas":"验证码已发送"})"));
    auto screen = presentAccountFlow<QivRegisterViewController>();
    typeInto(*screen->userField, "13912345678");
    tapOn(*screen->codeBt);
    ASSERT_TRUE(waitFor([&] { return screen->count() > 0; }));
    // A weak pointer watches the screen without holding it. The button is kept by a strong one,
    // because its title is still read after the screen has gone.
    std::weak_ptr<QivRegisterViewController> gone = screen;
    auto code = screen->codeBt;
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    // The test's own reference must be dropped too, or the screen would stay alive whatever the
    // timer does.
    screen.reset();
    base::RunLoop::main().advance(1);
    settle();
    EXPECT_TRUE(gone.expired()) << "the timer does not keep the screen";
    base::RunLoop::main().advance(3);
    // Four seconds have been advanced since the screen was closed, and the title still has its
    // first value: no tick reached the button.
    EXPECT_EQ(codeButtonTitle(*code), "60秒后重获验证码");
}

TEST_F(QivRegisterViewControllerTest, EachCheckShowsItsMessageInOrderInBothModes) {
    auto screen = presentAccountFlow<QivRegisterViewController>();
    struct Case {
        bool mail;
        const char* user;
        const char* code;
        const char* password;
        const char* again;
        const char* message;
    };
    // Each mode's rows fill the form a step further, so the message belongs to the first check
    // that fails. Five characters are too short in either password field, while the six of
    // "secret" pass. "secreT" differs in one capital, which shows that the comparison minds case.
    const Case cases[] = {
        {false, "", "", "", "", "请输入手机号"},
        {false, "13912345678", "", "", "", "请输入验证码"},
        {false, "13912345678", "4821", "", "", "请输入密码"},
        {false, "13912345678", "4821", "secret", "", "再次输入密码不能为空"},
        {false, "13912345678", "4821", "secret", "12345", "密码长度必须大于6位"},
        {false, "13912345678", "4821", "12345", "secret", "密码长度必须大于6位"},
        {false, "13912345678", "4821", "secret", "secreT", "两次输入不一致，需要重新输入"},
        {true, "", "", "", "", "请输入邮箱"},
        {true, "lin@kovi.test", "", "", "", "请输入密码"},
        {true, "lin@kovi.test", "", "secret", "", "再次输入密码不能为空"},
        {true, "lin@kovi.test", "", "12345", "12345", "密码长度必须大于6位"},
        {true, "lin@kovi.test", "", "secret", "secreT", "两次输入不一致，需要重新输入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // One screen serves all rows, so the mode is chosen again each time and the fields are
        // filled over the previous row's values.
        tapOn(c.mail ? *screen->mailBtn : *screen->phoneBtn);
        EXPECT_EQ(screen->mailView->isHidden(), !c.mail);
        EXPECT_EQ(screen->phoneView->isHidden(), c.mail);
        if (c.mail) {
            typeInto(*screen->mailTextF, c.user);
            typeInto(*screen->pwdTextF, c.password);
            typeInto(*screen->confPwdTextF, c.again);
        } else {
            fillPhoneForm(*screen, c.user, c.code, c.password, c.again);
        }
        tapOn(c.mail ? *screen->mailSubmitBtn : *screen->submitBt);
        EXPECT_EQ(huds(), std::vector<std::string>{c.message});
        // The message must be gone before the next row, whose comparison expects its own text and
        // no other.
        letHudsGo();
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(QivRegisterViewControllerTest, AMobileRegistrationSignsTheMemberInAndClosesTheFlow) {
    // The chat account has to exist before the registration is answered. The test after this one
    // leaves it out and ends signed out of chat.
    hub->createAccount("kovi_27", "hx-secret-27");
    server.on("login", "register", Reply::fixture("app/login_register.json").heldUntilReleased());
    QivSocialAccount account;
    account.weixinopenid = "oWx_8f2k";
    account.access_token = "token-wx";
    // The controller is made and initialised by hand so that the social account is in place before
    // the screen is presented.
    auto made = std::make_shared<QivRegisterViewController>();
    made->init();
    made->socialAccount() = account;
    auto screen = presentAccountFlow(made);

    fillPhoneForm(*screen, "13912345678", "482133", "secret", "secret");
    tapOn(*screen->submitBt);
    EXPECT_EQ(huds(), std::vector<std::string>{"提交中..."});
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !screen->presentingViewController(); }));
    EXPECT_TRUE(DataStore::getCurMember());
    EXPECT_TRUE(im::ImClient::shared().chatManager().isLoggedIn()) << "signed in to chat as a login does";
    // The form is compared whole, so an extra or missing field fails too. The openid and the token
    // come from the social account set above; type "0" goes with a mobile number.
    EXPECT_EQ(sentForm("login", "register"), (net::FormFields{{"username", "13912345678"},
                                                          {"captcha", "482133"},
                                                          {"password", "secret"},
                                                          {"password_confirm", "secret"},
                                                          {"client", "ios"},
                                                          {"member_wx_openid", "oWx_8f2k"},
                                                          {"access_token", "token-wx"},
                                                          {"type", "0"}}));
}

TEST_F(QivRegisterViewControllerTest,
       AMobileRegistrationTheChatRefusesStillSignsTheMemberInAndClosesTheFlow) {
    // No chat account is created here, so the chat login has nothing to succeed with, while the
    // registration itself is answered as in the test above.
    server.on("login", "register", Reply::fixture("app/login_register.json"));
    auto screen = presentAccountFlow<QivRegisterViewController>();
    fillPhoneForm(*screen, "13912345678", "482133", "secret", "secret");
    tapOn(*screen->submitBt);
    ASSERT_TRUE(waitFor([&] { return !screen->presentingViewController(); }))
        << "the account exists: no failure is shown and the flow closes";
    EXPECT_TRUE(DataStore::getCurMember());
    EXPECT_FALSE(im::ImClient::shared().chatManager().isLoggedIn());
}

TEST_F(QivRegisterViewControllerTest, AnEmailRegistrationShowsTheAnswerAndClosesLaterSigningNobodyIn) {
    server.on("login", "register", R"({"state":1,"datas":"注册成功，请登录"})");
    auto screen = presentAccountFlow<QivRegisterViewController>();
    tapOn(*screen->mailBtn);
    typeInto(*screen->mailTextF, "lin@kovi.test");
    typeInto(*screen->pwdTextF, "secret");
    typeInto(*screen->confPwdTextF, "secret");
    tapOn(*screen->mailSubmitBtn);
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"注册成功，请登录"}; }));
    // An e-mail registration has no SMS code, yet the captcha field is still sent, empty. The type
    // is "2", and without a social account the openid and token fields are left out.
    const auto form = server.lastRequest().form;
    EXPECT_EQ(form, (net::FormFields{{"username", "lin@kovi.test"},
                                     {"captcha", ""},
                                     {"password", "secret"},
                                     {"password_confirm", "secret"},
                                     {"client", "ios"},
                                     {"type", "2"}}));
    EXPECT_FALSE(DataStore::getCurMember());
    // The two advances bracket the 1.5 second delay: at 1.4 seconds the flow must still be open so
    // that the answer can be read, at 1.6 it must be closed.
    base::RunLoop::main().advance(1.4);
    settle();
    EXPECT_TRUE(screen->presentingViewController());
    base::RunLoop::main().advance(0.2);
    settle();
    EXPECT_FALSE(screen->presentingViewController()) << "closed 1.5 s after the answer";
}

TEST_F(QivRegisterViewControllerTest, SnapshotsEmptyFilledAndByEmail) {
    auto screen = presentAccountFlow<QivRegisterViewController>();
    snapshotForms(*screen, "register");
}

}  // namespace
}  // namespace kovi::testing
