// Kovi launched through main's own start-up: the guide on the first start,
// the five tabs, the login gate and the push token.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/contacts/ApplyViewController.hpp"
#include "app/contacts/InvitationManager.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/members/QivMainViewController.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/QivGuidePage.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "platform/base/Bundle.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "services/analytics/UsageAnalytics.hpp"
#include "tests/app/shell/ShellTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

std::shared_ptr<QivGuidePage> guide() {
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) return nullptr;
    for (const auto& view : window->subviews()) {
        if (auto page = std::dynamic_pointer_cast<QivGuidePage>(view)) return page;
    }
    return nullptr;
}

}  // namespace

void ShellTest::skipGuide() {
    auto page = guide();
    ASSERT_TRUE(page);
    for (int flip = 0; flip < 3; ++flip) {
        ASSERT_TRUE(ui::testing::flipPage(*page->scrollView));
        base::RunLoop::main().advance(1);
    }
    ASSERT_TRUE(ui::testing::tap(*page->button));
}

namespace {

using KoviLaunchTest = ShellTest;

TEST_F(KoviLaunchTest, FirstLaunchShowsTheGuideOverTheTabsAndASecondLaunchGoesStraightToTheTabs) {
    auto tabs = launch();
    ASSERT_TRUE(tabs);
    auto page = guide();
    ASSERT_TRUE(page) << "the guide covers the first launch";
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey("firstStart"));
    EXPECT_EQ(page->slideImages, AppDelegate::guideImages());
    // Four pages of our own pictures, with their dots centred 30 points above the bottom.
    for (int tag = 1; tag <= 4; ++tag) {
        auto picture = std::dynamic_pointer_cast<ui::ImageView>(page->scrollView->viewWithTag(tag));
        ASSERT_TRUE(picture && picture->image()) << "page " << tag;
    }
    EXPECT_EQ(page->pageControl->frame(), (gfx::Rect{64, 538, 192, 18}));
    // A tap on the first page does nothing.
    ASSERT_TRUE(ui::testing::tap(*ui::Application::sharedApplication().keyWindow(), {160, 300}));
    EXPECT_TRUE(guide());
    skipGuide();
    EXPECT_FALSE(guide()) << "the last page's tap takes the guide away";
    EXPECT_EQ(page->pageControl->currentPage(), 3);
    EXPECT_EQ(root(), tabs);

    ui::Application::sharedApplication().reset();
    auto second = launch();
    ASSERT_TRUE(second);
    EXPECT_FALSE(guide()) << "the guide shows once per installation";
}

TEST_F(KoviLaunchTest, TheRootHasFiveTabsWithTheirTitlesPicturesAndFirstScreens) {
    auto tabs = launch();
    skipGuide();
    ASSERT_EQ(tabs->viewControllers().size(), 5u);
    const std::vector<std::string> titles = {"首页", "买卖", "个人主页", "朋友圈", "私信"};
    // The third tab's first screen is the member's own main page.
    const std::vector<std::string> screenTitles = {"首页", "买卖", "个人主页", "朋友圈", "私信"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tabs->tabBar()->titleAt(i), titles[i]);
        EXPECT_TRUE(tabs->tabBar()->imageAt(i)) << titles[i];
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[i]);
        ASSERT_TRUE(nav);
        ASSERT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_EQ(nav->topViewController()->title(), screenTitles[i]);
    }
    auto firstScreen = [&](int i) {
        return std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[i])->viewControllers().front();
    };
    EXPECT_TRUE(std::dynamic_pointer_cast<QivMainViewController>(firstScreen(2)));
    EXPECT_EQ(tabs->vc5, firstScreen(4));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_FALSE(tabs->tabBar()->badgeAt(4)) << "no badge without unread messages";

    // The home page shows its loading HUD until its page has come.
    ASSERT_TRUE(waitForReplies());
    auto picture = ui::testing::renderScreen();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(matchesSnapshot(*picture, "kovi_root"));
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_EQ(picture->pixelHeight(), 1136);
}

// The codec libraries open when first called (FFmpeg's bring some eighty
// more with them): a start that reaches one pays for them all before the home
// page shows.
TEST_F(KoviLaunchTest, StartingToTheHomePageOpensNoCodecLibrary) {
    const auto codecLibraryOpen = [] {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            for (const char* library :
                 {"libavformat", "libavcodec", "libavutil", "libswscale", "libopencore-amrnb", "libqrencode", "libzbar"}) {
                if (line.find(library) != std::string::npos) return std::string(library);
            }
        }
        return std::string();
    };
    const auto& run = *::testing::UnitTest::GetInstance();
    if (run.successful_test_count() + run.failed_test_count() + run.skipped_test_count() > 0) {
        if (!codecLibraryOpen().empty()) GTEST_SKIP() << "an earlier test of this process opened " << codecLibraryOpen();
    } else {
        ASSERT_EQ(codecLibraryOpen(), "") << "opened before main: linked as usual?";
    }
    kovi::stageDesktopWorld();
    launch();
    skipGuide();
    base::RunLoop::main().advance(3);
    ASSERT_TRUE(ui::testing::renderScreen());
    EXPECT_EQ(codecLibraryOpen(), "") << "opened at start";
}

TEST_F(KoviLaunchTest, ASignedOutChoiceOfATabThatNeedsAMemberPresentsTheLoginAndSelectsTheTabAfterIt) {
    // The mine page of tab 2 asks for the member's counts once it shows.
    server.on("member_index", "member_info", R"({"state":0,"datas":"请登录"})");
    auto tabs = launch();
    skipGuide();
    for (int tab = 1; tab <= 4; ++tab) {
        SCOPED_TRACE(tab);
        DataStore::removeCurMember();
        ASSERT_TRUE(ui::testing::tapTab(tab));
        base::RunLoop::main().runUntilIdle();
        auto login = std::dynamic_pointer_cast<QivLoginViewController>(ui::testing::topViewController());
        ASSERT_TRUE(login) << "the login screen is presented";
        EXPECT_EQ(tabs->selectedIndex(), 0) << "the home tab stays";
        EXPECT_EQ(tabs->selectIndex(), tab);

        int mainViewReloads = 0;
        auto counter = std::make_shared<int>();
        base::NotificationCenter::defaultCenter().addObserver(
            counter, "refleshMainView", [&](const base::Notification&) { ++mainViewReloads; });
        DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"key", "k15"}}));
        login->loginViewDelegate.lock()->loginSuccess();
        EXPECT_EQ(tabs->selectedIndex(), tab);
        EXPECT_EQ(mainViewReloads, tab == 2 ? 1 : 0);
        login->dismissViewControllerAnimated(false);
        base::RunLoop::main().runUntilIdle();
        tabs->setSelectedIndex(0);
    }
}

TEST_F(KoviLaunchTest, WithAMemberThePrivateMessagesTabOpensAndAsksTheConversationListToReload) {
    auto tabs = launch();
    skipGuide();
    DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"key", "k15"}}));
    int reloads = 0;
    auto counter = std::make_shared<int>();
    base::NotificationCenter::defaultCenter().addObserver(counter, "refleshMemberModel",
                                                          [&](const base::Notification&) { ++reloads; });
    ASSERT_TRUE(ui::testing::tapTab(4));
    EXPECT_EQ(tabs->selectedIndex(), 4);
    EXPECT_EQ(reloads, 1);
    ASSERT_TRUE(ui::testing::tapTab(0));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(reloads, 1);
}

TEST_F(KoviLaunchTest, LoggingInToTheChatRefillsThePendingRequestsOfThatUserOnly) {
    ApplyEntity kept;
    kept.applicantUsername = "bob";
    kept.receiverUsername = "me";
    kept.reason = "hi";
    InvitationManager::sharedInstance().addInvitation(kept, "me");
    kept.applicantUsername = "mallory";
    InvitationManager::sharedInstance().addInvitation(kept, "other");
    launch();
    signIn("me");
    auto& center = base::NotificationCenter::defaultCenter();
    const std::vector<std::pair<base::Value, std::vector<std::string>>> cases = {
        {false, {}},  // a logout notice leaves the emptied list alone
        {true, {"bob"}},
    };
    for (const auto& [loggedIn, applicants] : cases) {
        SCOPED_TRACE(loggedIn.dump());
        ApplyViewController::shareController()->clear();
        center.post(base::Notification::withValue("loginStateChange", loggedIn));
        std::vector<std::string> shown;
        for (const auto& e : ApplyViewController::shareController()->dataSource) shown.push_back(e->applicantUsername);
        EXPECT_EQ(shown, applicants);
    }
}

// A member whose chat sign-in was refused when they registered has no chat
// session to resume: the next launch signs them in.
TEST_F(KoviLaunchTest, AKeptMemberWithoutAChatSessionIsSignedInToTheChatAtLaunch) {
    hub->createAccount("kovi_27", "hx-secret-27");
    DataStore::setCurMember(makeRecord<MemberModel>(
        {{"member_id", 27}, {"key", "k27"}, {"HX_userName", "kovi_27"}, {"HX_userPwd", "hx-secret-27"}}));
    auto& chat = im::ImClient::shared().chatManager();
    ASSERT_FALSE(chat.isLoggedIn());
    launch();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return chat.isConnected(); }, 5));
    EXPECT_EQ(chat.loginInfo()->value("username", std::string()), "kovi_27");
    EXPECT_TRUE(DataStore::isLogin());
}

TEST_F(KoviLaunchTest, TheLaunchTurnsTheKeyboardManagerOnWithoutItsToolbar) {
    launch();
    skipGuide();
    auto& manager = ui::KeyboardManager::sharedManager();
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_TRUE(manager.shouldResignOnTouchOutside());
    EXPECT_TRUE(manager.shouldToolbarUsesTextFieldTintColor());
    EXPECT_FALSE(manager.isEnableAutoToolbar());
    auto window = ui::Application::sharedApplication().keyWindow();
    auto field = ui::makeView<ui::TextField>({10, 100, 300, 40});
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ui::Keyboard::shared().frame().height(), ui::Keyboard::kHeight)
        << "no toolbar over the keyboard";
    EXPECT_FALSE(ui::testing::findButton(*window, "完成"));
}

// Only the messaging service's demo build of the app starts the usage analytics.
TEST_F(KoviLaunchTest, TheUsageAnalyticsStartOnlyInTheMessagingDemoBuild) {
    launch();
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::Application::sharedApplication().delegate());
    ASSERT_TRUE(delegate);
    auto& analytics = analytics::UsageAnalytics::shared();
    EXPECT_FALSE(analytics.isStarted()) << "the launch does not start them";
    const std::filesystem::path bundle = env.home() / "bundle";
    std::filesystem::create_directories(bundle);
    base::Bundle::main().setResourcesDirectory(bundle);
    const std::pair<std::string, bool> builds[] = {{"com.kovi.app", false}, {"com.kovi.imdemo", true}};
    for (const auto& [identifier, starts] : builds) {
        SCOPED_TRACE(identifier);
        std::ofstream(bundle / "Info.json") << base::Value{{"CFBundleIdentifier", identifier}}.dump();
        delegate->setupUsageAnalytics();
        EXPECT_EQ(analytics.isStarted(), starts);
    }
    EXPECT_EQ(analytics.appKey(), QivConfig::shared().value("analytics_app_key"));
    EXPECT_EQ(analytics.reportPolicy(), 1);
    EXPECT_EQ(analytics.channelId(), "");
    EXPECT_FALSE(analytics.isLogEnabled());
}

TEST_F(KoviLaunchTest, ThePushTokenIsKeptAsThePushClientIdWithoutBracketsOrSpaces) {
    auto& app = ui::Application::sharedApplication();
    app.setDeviceTokenBytes(std::string("\x1a\x2b\x3c\x4d\x5e\x6f\x70\x81", 8));
    launch();
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(app.delegate());
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->deviceToken, "1a2b3c4d5e6f7081");
    EXPECT_EQ(DataStore::getClientID(), "1a2b3c4d5e6f7081");
}

TEST_F(KoviLaunchTest, ARemoteNotificationShowsItsAlertOnlyWhileTheAppIsActive) {
    auto& app = ui::Application::sharedApplication();
    launch();
    skipGuide();
    app.setApplicationIconBadgeNumber(3);
    app.receiveRemoteNotification({{"aps", {{"alert", "新作品上架"}}}});
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Kovi");
    EXPECT_EQ(alert->message, "新作品上架");
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    ASSERT_TRUE(ui::testing::tapAlertButton(0));

    app.setApplicationIconBadgeNumber(2);
    app.receiveRemoteNotificationInState(ui::ApplicationState::Background, {{"aps", {{"alert", "再看一眼"}}}});
    EXPECT_FALSE(ui::testing::presentedAlert());
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

TEST_F(KoviLaunchTest, ThePrivateChatServerSwitchFillsItsSettingsFromTheConfiguration) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool(true, "identifier_enable");
    defaults.setObject("8443", "identifier_import");
    launch();
    EXPECT_EQ(defaults.stringForKey("identifier_import"), "8443");
    EXPECT_EQ(defaults.stringForKey("identifier_appkey"), QivConfig::shared().value("im_demo_app_key"));
    EXPECT_EQ(defaults.stringForKey("identifier_imserver"), QivConfig::shared().value("im_demo_im_server"));
    EXPECT_EQ(defaults.stringForKey("identifier_restserver"), QivConfig::shared().value("im_demo_rest_server"));
}

}  // namespace
}  // namespace kovi::testing
