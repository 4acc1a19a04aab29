// The login screen driven like a person: the checks before anything is sent,
// a login that signs the member in and closes the flow, a refused one, and
// the QQ login that leads to the account linking.

#include <gtest/gtest.h>

#include "app/members/AuthorizeViewController.hpp"
#include "app/members/QivForgetpwdViewController.hpp"
#include "app/members/QivRegisterViewController.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "services/im/ChatManager.hpp"
#include "services/share/AccessToken.hpp"
#include "services/share/ShareService.hpp"
#include "tests/app/members/AccountScreenTestFixture.hpp"

namespace kovi::testing {
namespace {

class QivLoginViewControllerTest : public AccountScreenTest {
protected:
    // The login screen as the login gate shows it when tab 3 is chosen signed out.
    std::shared_ptr<QivLoginViewController> openFromGate() {
        tabs = launchToTabs();
        EXPECT_TRUE(ui::testing::tapTab(3));
        settle();
        auto login = std::dynamic_pointer_cast<QivLoginViewController>(ui::testing::topViewController());
        EXPECT_TRUE(login) << "the gate shows the login screen";
        return login;
    }

    void fill(QivLoginViewController& login, const std::string& account, const std::string& password) {
        typeInto(*login.userField, account);
        typeInto(*login.pwdField, password);
    }

    std::shared_ptr<QivRootViewController> tabs;
};

TEST_F(QivLoginViewControllerTest, EachCheckShowsItsMessageForASecondAndSendsNothing) {
    auto login = openFromGate();
    ASSERT_TRUE(login);
    struct Case {
        const char* account;
        const char* password;
        const char* message;
    };
    const Case cases[] = {
        {"", "", "请输入手机号或邮箱"},
        {"", "secret-1", "请输入手机号或邮箱"},
        {"linmo", "", "请输入密码"},
        {"linmo", "12345", "密码长度必须大于6位"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account).append(" / ").append(c.password));
        fill(*login, c.account, c.password);
        tapOn(*login->loginBt);
        EXPECT_EQ(huds(), std::vector<std::string>{c.message});
        base::RunLoop::main().advance(1);
        settle();
        EXPECT_TRUE(huds().empty()) << "an input problem shows for one second";
    }
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(login->userField->isFirstResponder()) << "the keyboard closes on a tap of 登录";
}

TEST_F(QivLoginViewControllerTest, ASuccessfulLoginStoresTheMemberTellsTheGateAndClosesTheFlow) {
    hub->createAccount("kovi_15", "hx-secret-15");
    server.on("login", "index", Reply::fixture("app/login_index.json").heldUntilReleased());
    auto login = openFromGate();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->pwdField->isSecureTextEntry());
    int mineReloads = 0;
    auto owner = std::make_shared<int>(0);
    base::NotificationCenter::defaultCenter().addObserver(owner, "refleshMineView",
                                                          [&](const base::Notification&) { ++mineReloads; });

    fill(*login, "linmo", "123456");  // six characters are enough
    tapOn(*login->loginBt);
    EXPECT_EQ(huds(), std::vector<std::string>{"登录中。。。"});
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !ui::testing::topViewController() || !login->presentingViewController(); }));

    ASSERT_TRUE(DataStore::getCurMember());
    EXPECT_EQ(DataStore::getCurMember()->member_name, "linmo");
    EXPECT_EQ(DataStore::curMemberKey(), "3f9c2e1a7b5d4e60");
    EXPECT_EQ(mineReloads, 1);
    EXPECT_EQ(tabs->selectedIndex(), 3) << "the gate lets the chosen tab through";
    EXPECT_FALSE(tabs->presentedViewController()) << "the login flow is gone";
    EXPECT_TRUE(waitFor([&] { return huds().empty(); })) << "the spinner goes with the flow";
    EXPECT_EQ(sentForm("login", "index"),
              (net::FormFields{{"username", "linmo"}, {"password", "123456"}, {"client", "ios"}}));
}

TEST_F(QivLoginViewControllerTest, ALoginPushedOverAScreenWithoutTabBarLeavesTheTabBarHidden) {
    hub->createAccount("kovi_15", "hx-secret-15");
    server.on("login", "index", Reply::fixture("app/login_index.json"));
    tabs = launchToTabs();
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
    ASSERT_TRUE(home);
    // A goods detail sends a visitor to the login screen on its own stack.
    auto detail = std::make_shared<ui::ViewController>();
    detail->init();
    detail->setHidesBottomBarWhenPushed(true);
    home->pushViewController(detail, false);
    auto login = std::make_shared<QivLoginViewController>();
    login->init();
    home->pushViewController(login, false);
    settle();

    fill(*login, "linmo", "123456");
    tapOn(*login->loginBt);
    ASSERT_TRUE(waitFor([&] { return home->topViewController() == detail; }));
    settle();
    EXPECT_TRUE(DataStore::getCurMember());
    EXPECT_TRUE(tabs->tabBar()->isHidden()) << "the detail's buttons stay uncovered";

    home->popToRootViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(QivLoginViewControllerTest, ARefusedLoginShowsTheServersTextAndStaysOpen) {
    server.on("login", "index", R"({"state":0,"datas":"用户名或密码错误"})");
    auto login = openFromGate();
    ASSERT_TRUE(login);
    fill(*login, "linmo", "not-the-password");
    tapOn(*login->loginBt);
    ASSERT_TRUE(waitFor([&] { return huds() == std::vector<std::string>{"用户名或密码错误"}; }));
    EXPECT_FALSE(DataStore::getCurMember());
    EXPECT_EQ(ui::testing::topViewController(), login);
    base::RunLoop::main().advance(1.4);
    settle();
    EXPECT_FALSE(huds().empty()) << "a refusal shows for 1.5 s";
    base::RunLoop::main().advance(0.2);
    settle();
    EXPECT_TRUE(huds().empty());
}

TEST_F(QivLoginViewControllerTest, AQQAccountOfNoMemberLeadsToTheLinkingWithItsIdsAndToken) {
    server.on("login", "third_party_login", R"({"state":0,"datas":"请输入用户信息与第三方信息绑定"})");
    auto login = openFromGate();
    ASSERT_TRUE(login);
    ASSERT_TRUE(login->otherLoginView);
    share::ShareService::shared().setAccount("qq", {"QQ-openid-7", "墨迹", {}});

    tapOn(*login->otherLoginView->qqBt);
    base::RunLoop::main().advance(share::ShareService::kLoginDelay);
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<AuthorizeViewController>(ui::testing::topViewController()) != nullptr; }));
    auto refusal = ui::ProgressHUD::HUDForView(login->view());
    ASSERT_TRUE(refusal) << "the refusal shows on the login screen as the linking comes in";
    EXPECT_EQ(refusal->detailsLabelText(), "请输入用户信息与第三方信息绑定");
    base::RunLoop::main().advance(0.5);  // the push ends
    settle();

    const auto sent = server.lastRequest();
    const std::string token = sent.formValue("access_token").value_or("");
    EXPECT_TRUE(share::isAccessTokenFor(token, share::ShareService::shared().configuration().appKey, "qq", "QQ-openid-7"));
    EXPECT_EQ(sent.form, (net::FormFields{{"username", ""},
                                          {"password", ""},
                                          {"client", "ios"},
                                          {"member_qqopenid", "QQ-openid-7"},
                                          {"member_qqinfo", "墨迹"},
                                          {"member_wx_openid", ""},
                                          {"member_sinaopenid", ""},
                                          {"member_sinainfo", ""},
                                          {"access_token", token}}));
    auto linking = std::dynamic_pointer_cast<AuthorizeViewController>(ui::testing::topViewController());
    EXPECT_EQ(linking->qqopenid, std::optional<std::string>("QQ-openid-7"));
    EXPECT_EQ(linking->qqinfo, std::optional<std::string>("墨迹"));
    EXPECT_EQ(linking->weixinopenid, std::nullopt) << "only the refused platform goes on";
    EXPECT_EQ(linking->access_token, std::optional<std::string>(token));

    // Back on the login screen the ids stay, so 注册 carries them.
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    base::RunLoop::main().advance(0.5);
    settle();
    ASSERT_EQ(ui::testing::topViewController(), login);
    letHudsGo();
    tapOn(*login->registerBt);
    auto registration = std::dynamic_pointer_cast<QivRegisterViewController>(ui::testing::topViewController());
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->qqopenid, std::optional<std::string>("QQ-openid-7"));
    EXPECT_EQ(registration->access_token, std::optional<std::string>(token));
}

TEST_F(QivLoginViewControllerTest, ACancelledPlatformLoginChangesNothing) {
    auto login = openFromGate();
    ASSERT_TRUE(login);
    share::ShareService::shared().scriptNextLogin(share::LoginOutcome::Cancel);
    tapOn(*login->otherLoginView->weixinBt);
    base::RunLoop::main().advance(share::ShareService::kLoginDelay);
    settle();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(login->weixinopenid, std::nullopt);
    EXPECT_EQ(ui::testing::topViewController(), login);
}

TEST_F(QivLoginViewControllerTest, TheForgottenPasswordLinkOpensItsOwnFlow) {
    auto login = openFromGate();
    ASSERT_TRUE(login);
    tapOn(*login->forgetpwdBt);
    auto forget = std::dynamic_pointer_cast<QivForgetpwdViewController>(ui::testing::topViewController());
    ASSERT_TRUE(forget);
    EXPECT_EQ(forget->presentingViewController(), login->navigationController());
}

TEST_F(QivLoginViewControllerTest, ARegistrationByMobileClosesTheLoginSignedInToChatAndMessagesArrive) {
    hub->createAccount("kovi_27", "hx-secret-27");
    server.on("login", "register", Reply::fixture("app/login_register.json"));
    server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
    auto login = openFromGate();
    ASSERT_TRUE(login);
    int mineReloads = 0;
    auto owner = std::make_shared<int>(0);
    base::NotificationCenter::defaultCenter().addObserver(owner, "refleshMineView",
                                                          [&](const base::Notification&) { ++mineReloads; });

    tapOn(*login->registerBt);
    auto registration = std::dynamic_pointer_cast<QivRegisterViewController>(ui::testing::topViewController());
    ASSERT_TRUE(registration);
    fillPhoneForm(*registration, "13912345678", "482133", "secret", "secret");
    tapOn(*registration->submitBt);
    ASSERT_TRUE(waitFor([&] { return !tabs->presentedViewController(); })) << "registration and login both close";
    settle();
    ASSERT_TRUE(DataStore::getCurMember());
    EXPECT_EQ(DataStore::curMemberId(), 27);
    EXPECT_EQ(mineReloads, 1);
    EXPECT_EQ(tabs->selectedIndex(), 3) << "the tab the visitor chose";
    EXPECT_TRUE(waitFor([&] { return huds().empty(); })) << "the spinner goes with the flow";
    ASSERT_TRUE(im::ImClient::shared().chatManager().isLoggedIn());

    // Another member writes to the new one: the "私信" tab shows it.
    auto& friendDevice = other("kovi_41");
    send(friendDevice, "kovi_27", "欢迎来到Kovi");
    ASSERT_TRUE(runUntil([&] { return tabs->tabBar()->badgeAt(4) == std::optional<std::string>("1"); }));
}

TEST_F(QivLoginViewControllerTest, AfterAPasswordResetTheLoginHoldsTheAccountAndSaysItWorked) {
    server.on("member_pwd", "forget_pwd", R"({"state":1,"datas":"1"})");
    auto login = openFromGate();
    ASSERT_TRUE(login);
    typeInto(*login->pwdField, "old-password");
    tapOn(*login->forgetpwdBt);
    auto forget = std::dynamic_pointer_cast<QivForgetpwdViewController>(ui::testing::topViewController());
    ASSERT_TRUE(forget);
    fillPhoneForm(*forget, "13912345678", "482133", "new-secret", "new-secret");
    tapOn(*forget->submitBt);
    ASSERT_TRUE(waitFor([&] { return !forget->presentingViewController(); }));
    settle();
    EXPECT_EQ(ui::testing::topViewController(), login);
    EXPECT_EQ(login->userField->text(), "13912345678");
    EXPECT_EQ(login->pwdField->text(), "") << "the old password is not kept";
    EXPECT_EQ(huds(), std::vector<std::string>{"密码修改成功"});
    EXPECT_FALSE(DataStore::getCurMember());
}

TEST_F(QivLoginViewControllerTest, SnapshotsEmptyAndFilled) {
    auto login = openFromGate();
    ASSERT_TRUE(login);
    snapshot("login_empty");
    fill(*login, "13800000000", "secret-27");
    login->closeKeyBoard();
    settle();
    snapshot("login_filled");
}

}  // namespace
}  // namespace kovi::testing
