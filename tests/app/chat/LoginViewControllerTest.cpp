// The hand-typed chat login and registration, against a messaging hub inside
// the process, and the setting that lets the screen be made.

#include "app/chat/LoginViewController.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/chat/ShowMessageAlert.hpp"
#include "app/foundation/QivConfig.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class LoginViewControllerTest : public QivTest {
protected:
    LoginViewControllerTest() {
        hub->createAccount("zoe", "secret-pw");
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / "im";
        options.transport = im::InProcessTransport::create(hub);
        client = std::make_shared<im::ImClient>(std::move(options));
        im::ImClient::setShared(client);
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        enable("on");
        base::NotificationCenter::defaultCenter().addObserver(
            observer, "loginStateChange",
            base::bind(observer, [this](int&, const base::Notification& n) { posted.push_back(n.objectValue()); }));
    }
    ~LoginViewControllerTest() override {
        window.reset();
        im::ImClient::resetShared();
    }
    static void enable(const std::string& value) {
        QivConfig config = QivConfig::shared();
        config.set(LoginViewController::kSettingName, value);
        QivConfig::setShared(config);
    }
    std::shared_ptr<LoginViewController> open() {
        auto screen = LoginViewController::screenIfEnabled();
        EXPECT_TRUE(screen);
        ui::testing::pushOverFirstScreen(*window, screen);
        return screen;
    }
    void fill(LoginViewController& screen, const std::string& name, const std::string& password) {
        screen.usernameTextField->setText(name);
        screen.passwordTextField->setText(password);
    }
    static std::vector<std::string> alertTexts() {
        auto alert = ui::testing::presentedAlert();
        if (!alert) return {};
        return {alert->title, alert->message};
    }
    void answer() {
        ASSERT_TRUE(ScreenSteps::waitFor([] { return ui::testing::hudTexts().empty(); }));
    }

    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();
    std::shared_ptr<im::ImClient> client;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<int> observer = std::make_shared<int>();
    std::vector<base::Value> posted;
};

TEST_F(LoginViewControllerTest, TheScreenIsMadeOnlyWhileTheSettingIsOn) {
    for (const char* off : {"", "off", "0", "no"}) {
        enable(off);
        EXPECT_FALSE(LoginViewController::screenIfEnabled()) << off;
    }
    for (const char* on : {"on", "1", "TRUE", "yes"}) {
        enable(on);
        EXPECT_TRUE(LoginViewController::screenIfEnabled()) << on;
    }
}

TEST_F(LoginViewControllerTest, EmptyFieldsAndChineseOnlyNamesStopBeforeAnyRequest) {
    auto screen = open();
    EXPECT_TRUE(screen->passwordTextField->isSecureTextEntry());
    EXPECT_TRUE(screenMatchesSnapshot("chat_login"));
    fill(*screen, "", "secret-pw");
    screen->doLogin();
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示", "请输入用户名和密码"}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    fill(*screen, "张", "secret-pw");
    screen->doRegister();
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"用户名不支持中文", ""}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    EXPECT_FALSE(client->chatManager().isLoggedIn());
    // A name mixing letters and Chinese is the server's to judge.
    fill(*screen, "zoe张", "secret-pw");
    screen->doLogin();
    answer();
    EXPECT_FALSE(client->chatManager().isLoggedIn());
    EXPECT_TRUE(posted.empty());
}

TEST_F(LoginViewControllerTest, EditingTheNameAgainEmptiesThePasswordButNotTheOtherWayRound) {
    auto screen = open();
    fill(*screen, "zoe", "secret-pw");
    ASSERT_TRUE(ui::testing::tap(*screen->passwordTextField));
    EXPECT_EQ(screen->usernameTextField->text(), "zoe");
    ASSERT_TRUE(ui::testing::tap(*screen->usernameTextField));
    EXPECT_EQ(screen->passwordTextField->text(), "");
}

TEST_F(LoginViewControllerTest, ALoginTellsTheAppOnceAndAFailureShowsWhy) {
    auto screen = open();
    fill(*screen, "zoe", "wrong");
    screen->doLogin();
    answer();
    auto failure = ui::testing::presentedAlert();
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->message.empty());
    EXPECT_EQ(failure->buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    EXPECT_TRUE(posted.empty());

    fill(*screen, "zoe", "secret-pw");
    screen->doLogin();
    answer();
    ASSERT_TRUE(client->chatManager().isLoggedIn());
    EXPECT_TRUE(client->chatManager().isAutoLoginEnabled());
    EXPECT_EQ(posted, std::vector<base::Value>{true});
}

TEST_F(LoginViewControllerTest, RegistrationSaysHowItWentAndKeepsNoPassword) {
    auto screen = open();
    struct Case {
        std::string name;
        std::string message;
    };
    for (const Case& c : {Case{"newbie", "注册成功，请登录"}, Case{"zoe", "该用户名已被注册"}}) {
        fill(*screen, c.name, "pw-never-kept");
        screen->doRegister();
        answer();
        EXPECT_EQ(alertTexts(), (std::vector<std::string>{"", c.message})) << c.name;
        ASSERT_TRUE(ui::testing::tapAlertButton(0));
    }
    EXPECT_FALSE(client->chatManager().isLoggedIn());
    fill(*screen, "newbie", "pw-never-kept");
    screen->doLogin();
    answer();
    ASSERT_TRUE(client->chatManager().isLoggedIn());
    // Nothing under the app's home holds the password.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(env.home())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().find("pw-never-kept"), std::string::npos) << entry.path();
    }
}

TEST_F(LoginViewControllerTest, AMessageAlertWithoutTextHasAnEmptyBodyAndOneOkButton) {
    ShowMessageAlert(std::nullopt);
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->message, "");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
}

}  // namespace
}  // namespace kovi::testing
