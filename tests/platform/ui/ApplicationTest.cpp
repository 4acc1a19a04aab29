/*
 * Drives the shared application object through launch, background and return, and checks what it
 * reports, records and draws. A test delegate builds the window and tabs during launch; the tests
 * then reach those tabs through the delegate and compare its calls, and the posted notifications,
 * as whole ordered lists, so a missing, extra or swapped call fails. Further tests cover opened
 * addresses, local notifications, teardown at exit, version comparison and the proximity sensor.
 * The application, the device and the notification centre are shared by the process, so observers
 * are removed and the device version is reset at the end of the tests that touch them.
 */
#include "platform/ui/Application.hpp"

#include <cstdlib>
#include <memory>

#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "tests/platform/ui/ControllerTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

using kovi::testing::ControllerTest;
using kovi::testing::Journal;

namespace {

using kovi::testing::matchesSnapshot;
using kovi::testing::screenMatchesSnapshot;

// The canvas is 25 by 25 points at scale 2. The disc starts at 1 and is 23 wide, so it ends at 24
// and leaves a one-point margin on each side.
std::shared_ptr<gfx::Image> tabIcon(const gfx::Color& color) {
    gfx::Canvas canvas({25, 25}, 2);
    canvas.fillEllipse({1, 1, 23, 23}, color);
    return canvas.image();
}

// Builds the window and a root of tabs holding navigation stacks, and notes
// every life-cycle call it hears.
class TestDelegate : public ui::ApplicationDelegate {
public:
    // Notes "launch" before it builds anything, so that entry precedes whatever the window or the
    // tabs set off. The window becomes key while still empty and gets its root only after the tabs
    // are filled and styled.
    bool application_didFinishLaunchingWithOptions(ui::Application& app, const base::Value&) override {
        calls.push_back("launch");
        window_ = ui::makeView<ui::Window>(ui::Screen::mainScreen().bounds());
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
        tabs = std::make_shared<ui::TabBarController>();
        tabs->init();
        std::vector<std::shared_ptr<ui::ViewController>> stacks;
        const std::vector<std::pair<std::string, gfx::Color>> names = {
            {"首页", gfx::Color::fromRGB(94, 185, 192)}, {"买卖", gfx::Color::orange()},
            {"个人主页", gfx::Color::purple()}, {"朋友圈", gfx::Color::green()}, {"私信", gfx::Color::blue()}};
        // One navigation stack per tab, each with its own root. The title and the tab item are
        // given to that root, not to the stack around it; the test later sets the badge through
        // the stack's tabBarItem().
        for (const auto& [name, color] : names) {
            auto first = std::make_shared<ui::ViewController>();
            first->init();
            first->view()->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
            first->setTitle(name);
            auto item = std::make_shared<ui::TabBarItem>();
            item->initWithTitle(name, tabIcon(color.withAlpha(0.5)), tabIcon(color));
            first->setTabBarItem(item);
            auto nav = std::make_shared<ui::NavigationController>();
            nav->initWithRootViewController(first);
            stacks.push_back(nav);
        }
        tabs->setViewControllers(stacks);
        ui::TabBarItem::appearance().setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
        tabs->tabBar()->setBarTintColor(gfx::Color::white());
        window_->setRootViewController(tabs);
        // The answer comes back through the device-token callback below; the test reads the token
        // only after it has run the loop.
        app.registerForRemoteNotifications();
        return true;
    }
    void applicationDidBecomeActive(ui::Application&) override { calls.push_back("active"); }
    void applicationWillResignActive(ui::Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(ui::Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(ui::Application& app) override {
        calls.push_back("foreground");
        // The test sets the badge to 3 before going to the background; the 0 it expects on return
        // comes from this call.
        app.setApplicationIconBadgeNumber(0);
    }
    void application_didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&,
                                                                      const ui::DeviceToken& token) override {
        // The parameter hides the field of the same name, so the field needs "this->".
        this->token = token.description();
    }
    std::shared_ptr<ui::Window> window() const override { return window_; }

    // The test reads these three fields directly; the window is reached through window(), which
    // the application can call as well.
    Journal calls;
    std::string token;
    std::shared_ptr<ui::TabBarController> tabs;

private:
    std::shared_ptr<ui::Window> window_;
};

using ApplicationTest = ControllerTest;

TEST_F(ApplicationTest, RunsThroughItsLifeWithAKeyWindowOfTabsAndDrawsTheWholeScreen) {
    Journal notifications;
    // The number is never read: the object only gives the observer an identity, and its address is
    // what removeObserver() is handed at the end.
    auto observer = std::make_shared<int>(0);
    for (const char* name : {ui::Application::kDidBecomeActiveNotification, ui::Application::kDidEnterBackgroundNotification,
                             ui::Application::kWillEnterForegroundNotification}) {
        // The blocks write into a local journal by reference, so the last line of the test removes
        // them while that journal still exists.
        base::NotificationCenter::defaultCenter().addObserver(
            observer, name, [&](const base::Notification& n) { notifications.push_back(n.name()); });
    }
    auto delegate = std::make_shared<TestDelegate>();
    auto& app = ui::Application::sharedApplication();
    ASSERT_TRUE(app.launch(delegate));
    runLoop();
    EXPECT_EQ(app.applicationState(), ui::ApplicationState::Active);
    EXPECT_EQ(app.keyWindow(), delegate->window());
    EXPECT_EQ(delegate->token.front(), '<');
    // Two angle brackets, 64 hex digits for 32 bytes, and a space between groups of four bytes: 32
    // / 4 = 8 groups, so 7 spaces, 73 characters in all.
    EXPECT_EQ(delegate->token.size(), 2u + 64u + 7u);

    // A small stack inside the first tab.
    auto tabs = delegate->tabs;
    // The tabs hand back a plain view controller; the cast recovers the navigation stack that the
    // delegate wrapped around the first tab's root.
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
    auto detail = std::make_shared<ui::ViewController>();
    detail->init();
    detail->setTitle("作品详情");
    detail->view()->setBackgroundColor(gfx::Color::white());
    nav->pushViewController(detail, true);
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), detail);
    // The tab's own root and the detail screen pushed onto it.
    EXPECT_EQ(ui::testing::visibleStack().size(), 2u);

    // A badge other than 0, so that the clearing on return can be seen.
    app.setApplicationIconBadgeNumber(3);
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), ui::ApplicationState::Background);
    app.enterForeground();
    EXPECT_EQ(app.applicationState(), ui::ApplicationState::Active);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    // Launch leads straight to "active" with no "foreground"; the return gives "foreground" first
    // and then "active". The notifications below follow the same order, but have no entry for
    // resigning because that one is not observed here.
    EXPECT_EQ(delegate->calls, (Journal{"launch", "active", "resign", "background", "foreground", "active"}));
    EXPECT_EQ(notifications, (Journal{ui::Application::kDidBecomeActiveNotification,
                                      ui::Application::kDidEnterBackgroundNotification,
                                      ui::Application::kWillEnterForegroundNotification,
                                      ui::Application::kDidBecomeActiveNotification}));

    // Index 4 is the last of the five tabs. The badge is set on the item after the bar was built,
    // and the check on badgeAt(4) makes sure that the bar follows.
    tabs->viewControllers()[4]->tabBarItem()->setBadgeValue("2");
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("Kovi", "您有一条新消息", {}, std::nullopt, {"确定"});
    alert->show();

    auto screen = ui::testing::renderScreen();
    ASSERT_TRUE(screen);
    // 320 by 568 points at two pixels per point: 320 * 2 = 640 and 568 * 2 = 1136.
    EXPECT_EQ(screen->pixelWidth(), 640);
    EXPECT_EQ(screen->pixelHeight(), 1136);
    EXPECT_EQ(tabs->tabBar()->badgeAt(4), "2");
    // This compares the image rendered above while the alert is up; the second snapshot is taken
    // after the alert's only listed button, index 0, has been tapped.
    EXPECT_TRUE(matchesSnapshot(*screen, "application_tabs_alert"));
    EXPECT_TRUE(ui::testing::tapAlertButton(0));
    EXPECT_TRUE(screenMatchesSnapshot("application_tabs"));
    base::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(ApplicationTest, RecordsWhatItWouldHandToTheSystem) {
    auto& app = ui::Application::sharedApplication();
    EXPECT_TRUE(app.openURL("tel://10086"));
    // A string that is refused must also leave no trace: the list below holds the accepted address
    // alone.
    EXPECT_FALSE(app.openURL("no address"));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"tel://10086"}));
    ui::LocalNotification reminder;
    reminder.alertBody = "提醒";
    // Scheduling first gives the cancel call something to remove, so the empty list below means
    // more than a list that was never filled.
    app.scheduleLocalNotification(reminder);
    app.cancelAllLocalNotifications();
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    app.setStatusBarHidden(true);
    EXPECT_EQ(app.statusBarFrame().height(), 0);
    // Five bytes show the grouping: the first four form one group and the fifth a short group of
    // its own, with no padding.
    EXPECT_EQ(ui::DeviceToken{std::string("\x1a\x2b\x3c\x4d\x5e", 5)}.description(), "<1a2b3c4d 5e>");
}

// At exit the application goes with the other statics, and the screens it
// holds go with it. A screen that stops observing as it goes must still find
// the notification centre, even when the centre was first used after the
// application was made. Runs in a fresh process so that the order of first use
// is this test's own; a sanitizer build reports the freed centre otherwise.
TEST(ApplicationExitTest, ScreensTornDownAtExitStillReachTheNotificationCentre) {
    // This style starts the test binary again for the child instead of only forking, so statics
    // already made by earlier tests are not carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of statics, which is the moment under test. The delegate is
    // passed as a temporary, so the block itself keeps no reference to it.
    EXPECT_EXIT(
        {
            struct Observing : ui::ApplicationDelegate {
                // Registering inside launch makes this the centre's first use in the test, after
                // sharedApplication() has returned. Statics go in reverse order of construction,
                // so this is the order that puts the centre at risk.
                bool application_didFinishLaunchingWithOptions(ui::Application&, const base::Value&) override {
                    base::NotificationCenter::defaultCenter().addObserver(this, "KoviExitProbe",
                                                                          [](const base::Notification&) {});
                    return true;
                }
                ~Observing() override { base::NotificationCenter::defaultCenter().removeObserver(this); }
            };
            ui::Application::sharedApplication().launch(std::make_shared<Observing>());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DeviceTest, VersionsCompareAsNumbers) {
    auto& device = ui::Device::currentDevice();
    // The device is shared, so the test starts from the default version and puts it back at the
    // end.
    device.reset();
    EXPECT_EQ(device.systemVersion(), "8.4");
    EXPECT_DOUBLE_EQ(device.systemVersionNumber(), 8.4);
        // Parts are compared one by one: 8 equals 8, then 4 is less than 10, so 8.4 is the older
        // one. Read as decimals, 8.10 would be 8.1 and the answer would turn round.
        EXPECT_LT(device.compareSystemVersion("8.10"), 0);
    EXPECT_GT(device.compareSystemVersion("7.0"), 0);
    // A missing part counts as 0.
    EXPECT_EQ(ui::Device::compareVersions("8.0", "8"), 0);
    device.setSystemVersion("10.3.1");
    // Only the first two parts make up the number: 10.3.1 gives 10.3.
    EXPECT_DOUBLE_EQ(device.systemVersionNumber(), 10.3);
    // As text "10" would sort before "9"; as numbers it comes after.
    EXPECT_GT(device.compareSystemVersion("9.9"), 0);
    device.reset();
}

}  // namespace

namespace {

TEST_F(ApplicationTest, TheProximitySensorReportsOnlyWhileMonitored) {
    auto& device = ui::Device::currentDevice();
    int changes = 0;
    auto observer = std::make_shared<int>(0);
    base::NotificationCenter::defaultCenter().addObserver(observer, ui::Device::kProximityStateDidChangeNotification,
                                                          [&](const base::Notification&) { ++changes; });
    // A report that arrives before monitoring is switched on must leave no state behind and post
    // nothing.
    device.sensorReportsProximity(true);
    EXPECT_FALSE(device.proximityState());
    device.setProximityMonitoringEnabled(true);
    device.sensorReportsProximity(true);
    EXPECT_TRUE(device.proximityState());
    device.setProximityMonitoringEnabled(false);
    EXPECT_FALSE(device.proximityState());
    // One change when the monitored sensor reports true, and one when switching monitoring off
    // drops the state back to false. The first, unmonitored report adds none.
    EXPECT_EQ(changes, 2);
    base::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

}  // namespace
