// Changing the login password driven like a person, on the stack of the tab
// it is pushed onto: each check in order, the change sent with the session
// key, a refusal shown, and the keyboard closed by a tap beside the fields.

#include <gtest/gtest.h>

#include "app/members/QivChangePwdViewController.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "tests/app/members/AccountScreenTestFixture.hpp"

namespace kovi::testing {
namespace {

// Pushes the password screen onto the selected tab's navigation stack with a signed-in session,
// then types and taps as a member would. Outcomes are read from the HUD texts, the requests the
// stubbed server received, and whether the screen is still on its stack. The screen is created and
// pushed anew for each test, and the server's reply is registered before the tap on submit that
// needs it.
class QivChangePwdViewControllerTest : public AccountScreenTest {
protected:
    std::shared_ptr<QivChangePwdViewController> pushScreen() {
        auto tabs = launchToTabs();
        // Signing in as "me" gives the session key "key-me", which the sent form has to carry.
        signIn("me");
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
        EXPECT_TRUE(stack);
        auto screen = std::make_shared<QivChangePwdViewController>();
        screen->init();
        // Set before the push, because the navigation controller looks at this flag while pushing.
        screen->setHidesBottomBarWhenPushed(true);
        // EXPECT_TRUE records a failure but does not stop, so a null stack still has to be kept
        // from being used.
        if (stack) stack->pushViewController(screen, true);
        settle();
        return screen;
    }
    // Every field is typed into on each call, even with an empty text. The table of checks relies
    // on this replacing what the previous row left behind.
    void fill(QivChangePwdViewController& screen, const std::string& old, const std::string& fresh,
              const std::string& again) {
        typeInto(*screen.oldpwdField, old);
        typeInto(*screen.pwdField, fresh);
        typeInto(*screen.confpwdField, again);
    }
};

TEST_F(QivChangePwdViewControllerTest, EachCheckShowsItsMessageInOrderAndSendsNothing) {
    auto screen = pushScreen();
    EXPECT_EQ(screen->title(), "修改登录密码");
    struct Case {
        const char* old;
        const char* fresh;
        const char* again;
        const char* message;
    };
    // The rows fix the order of the checks: old password, new one, confirmation, length, equality.
    // "secret" has six characters and is refused, as more than six are needed. The pair "secret-1"
    // and "secret" also differs, yet gets the length message, so both lengths are judged before
    // the two are compared.
    const Case cases[] = {
        {"", "", "", "请输入旧密码"},
        {"", "secret-1", "secret-1", "请输入旧密码"},
        {"old-one", "", "", "请输入新密码"},
        {"old-one", "secret-1", "", "请输入确认密码"},
        {"old-one", "secret", "secret", "密码长度必须大于6位"},
        {"old-one", "secret-1", "secret", "密码长度必须大于6位"},
        {"old-one", "secret-1", "secret-2", "新密码和确认密码不一致，需要重新输入"},
        {"old-one", "secret-1", "secret-1 ", "新密码和确认密码不一致，需要重新输入"},  // taken as typed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fill(*screen, c.old, c.fresh, c.again);
        tapOn(*screen->submitBt);
        EXPECT_EQ(huds(), std::vector<std::string>{c.message});
        // The message must be gone before the next row, or two texts would be read at once.
        letHudsGo();
    }
    EXPECT_EQ(sentCount("modify_pwd"), 0u);
}

TEST_F(QivChangePwdViewControllerTest, AChangeIsSentWithTheSessionKeyAndPopsTheScreen) {
    // Holding the reply back keeps the request under way, so the progress text can be read before
    // the answer arrives.
    server.on("member_index", "modify_pwd", Reply::of(R"({"state":1,"datas":"密码修改成功"})").heldUntilReleased());
    auto screen = pushScreen();
    for (const auto& field : {screen->oldpwdField, screen->pwdField, screen->confpwdField}) {
        EXPECT_TRUE(field->isSecureTextEntry());
    }
    // Seven characters is the shortest new password the length check lets through.
    fill(*screen, "old-one", "secret7", "secret7");
    tapOn(*screen->submitBt);
    EXPECT_EQ(huds(), std::vector<std::string>{"提交中。。。"});
    server.releaseHeld();
    // A screen taken off its stack has no navigation controller, which is how the pop is
    // recognised.
    ASSERT_TRUE(waitFor([&] { return !screen->navigationController(); }));
    EXPECT_TRUE(huds().empty()) << "the success text is not shown";
    // The form is compared as a whole, so an extra or missing field fails too. The old password
    // travels as userpwd and the new one as password.
    EXPECT_EQ(sentForm("member_index", "modify_pwd"), (net::FormFields{{"key", "key-me"},
                                                          {"userpwd", "old-one"},
                                                          {"password", "secret7"},
                                                          {"confirm_password", "secret7"}}));
    EXPECT_EQ(DataStore::curMemberKey(), "key-me") << "the session stays";
}

TEST_F(QivChangePwdViewControllerTest, ARefusalShowsTheServersTextAndKeepsTheEntries) {
    server.on("member_index", "modify_pwd", R"({"state":0,"datas":"当前密码错误"})");
    auto screen = pushScreen();
    fill(*screen, "wrong-one", "secret7", "secret7");
    tapOn(*screen->submitBt);
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"当前密码错误"}; }));
    // Still on the stack, so the member can correct the entry and submit again.
    EXPECT_TRUE(screen->navigationController());
    EXPECT_EQ(screen->oldpwdField->text(), "wrong-one");
}

TEST_F(QivChangePwdViewControllerTest, ATapBesideTheFieldsClosesTheKeyboard) {
    auto screen = pushScreen();
    ASSERT_TRUE(ui::testing::typeText(*screen->pwdField, "abc"));
    // Without the focus in place first, the check after the tap would pass even if the tap did
    // nothing.
    ASSERT_TRUE(screen->pwdField->isFirstResponder());
    auto window = screen->view()->window();
    ASSERT_TRUE(window);
    // The tap is given in window coordinates, so the point chosen in the screen's own view is
    // converted first.
    ASSERT_TRUE(ui::testing::tap(*window, screen->view()->convertPoint_toView({160, 400}, nullptr)));
    settle();
    EXPECT_FALSE(screen->pwdField->isFirstResponder());
}

TEST_F(QivChangePwdViewControllerTest, SnapshotsEmptyAndFilled) {
    auto screen = pushScreen();
    snapshot("changepwd_empty");
    fill(*screen, "old-one", "secret-27", "secret-27");
    // Typing leaves a field focused; closing the keyboard keeps it out of the picture.
    screen->closeKeyBoard();
    settle();
    snapshot("changepwd_filled");
}

}  // namespace
}  // namespace kovi::testing
