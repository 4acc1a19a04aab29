// Linking a platform account: the screen a refused WeChat login opens, its two
// roads (registration and the linking login) carrying the platform id and its
// token, and the whole login flow closing once a member is stored.

#include <gtest/gtest.h>

#include "app/members/AuthorizeViewController.hpp"
#include "app/members/QivRegisterViewController.hpp"
#include "platform/ui/Label.hpp"
#include "services/share/ShareService.hpp"
#include "tests/app/members/AccountScreenTestFixture.hpp"

namespace kovi::testing {
namespace {

class AuthorizeViewControllerTest : public AccountScreenTest {
protected:
    // The linking screen as a refused WeChat login opens it from the login gate.
    std::shared_ptr<AuthorizeViewController> openFromWeChatLogin() {
        server.on("login", "third_party_login", R"({"state":0,"datas":"请输入用户信息与第三方信息绑定"})");
        tabs = launchToTabs();
        EXPECT_TRUE(ui::testing::tapTab(1));
        settle();
        auto login = std::dynamic_pointer_cast<QivLoginViewController>(ui::testing::topViewController());
        EXPECT_TRUE(login && login->otherLoginView);
        if (!login || !login->otherLoginView) return nullptr;
        share::ShareService::shared().setAccount("wxsession", {"oWx_8f2k", "", {}});
        tapOn(*login->otherLoginView->weixinBt);
        base::RunLoop::main().advance(share::ShareService::kLoginDelay);
        waitFor([] { return std::dynamic_pointer_cast<AuthorizeViewController>(ui::testing::topViewController()) != nullptr; });
        letHudsGo();
        return std::dynamic_pointer_cast<AuthorizeViewController>(ui::testing::topViewController());
    }

    std::shared_ptr<QivRootViewController> tabs;
};

TEST_F(AuthorizeViewControllerTest, QuickRegistrationCarriesOnlyTheWeChatId) {
    auto linking = openFromWeChatLogin();
    ASSERT_TRUE(linking);
    EXPECT_TRUE(ui::testing::findLabel(*linking->view(), "为了给您更好的服务,请关联一个Kovi账号"));
    tapOn(*linking->registerBtn);
    auto registration = std::dynamic_pointer_cast<QivRegisterViewController>(ui::testing::topViewController());
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->weixinopenid, std::optional<std::string>("oWx_8f2k"));
    EXPECT_EQ(registration->qqopenid, std::nullopt);
    EXPECT_EQ(registration->sinaopenid, std::nullopt);
    EXPECT_TRUE(registration->access_token);
}

TEST_F(AuthorizeViewControllerTest, ALinkingLoginSendsTheIdsWithTheAccountAndClosesTheWholeFlow) {
    hub->createAccount("kovi_15", "hx-secret-15");
    auto linking = openFromWeChatLogin();
    ASSERT_TRUE(linking);
    const auto token = linking->access_token;
    ASSERT_TRUE(token);

    tapOn(*linking->bindBtn);
    auto login = std::dynamic_pointer_cast<QivLoginViewController>(ui::testing::topViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->loginOther, QivLoginViewController::kLinkingMode);
    EXPECT_FALSE(login->otherLoginView) << "no platform buttons while linking";
    EXPECT_FALSE(ui::testing::findLabel(*login->view(), "社交账号登陆"));
    snapshot("login_linking");

    server.on("login", "third_party_login", Reply::fixture("app/login_index.json"));
    typeInto(*login->userField, "linmo");
    typeInto(*login->pwdField, "123456");
    tapOn(*login->loginBt);
    ASSERT_TRUE(waitFor([&] { return !tabs->presentedViewController(); }));
    EXPECT_TRUE(DataStore::getCurMember());
    EXPECT_EQ(login->loginOther, 0);
    EXPECT_EQ(sentForm("login", "third_party_login"), (net::FormFields{{"username", "linmo"},
                                                          {"password", "123456"},
                                                          {"client", "ios"},
                                                          {"member_wx_openid", "oWx_8f2k"},
                                                          {"access_token", *token}}));
}

TEST_F(AuthorizeViewControllerTest, Snapshot) {
    auto linking = openFromWeChatLogin();
    ASSERT_TRUE(linking);
    snapshot("authorize");
}

}  // namespace
}  // namespace kovi::testing
