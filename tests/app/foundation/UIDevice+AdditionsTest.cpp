/*
 * Checks the yes-or-no questions the app asks about its device, such as idiom, screen class,
 * retina and network, and the window it starts with. Tests script the shared Device, Screen,
 * Application and Reachability objects and then call free functions that read them. These objects
 * outlive a test, so the fixture resets the first three before and after each one, and the network
 * test resets Reachability itself.
 */
#include "app/foundation/UIDevice+Additions.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/foundation/UIScreen+Additions.hpp"
#include "app/foundation/UIWindow+Launch.hpp"
#include "platform/net/Reachability.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Screen.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class DeviceFlagsTest : public kovi::testing::AppTest {
protected:
    DeviceFlagsTest() { resetDeviceAndScreen(); }
    ~DeviceFlagsTest() override { resetDeviceAndScreen(); }

    static void resetDeviceAndScreen() {
        ui::Screen::mainScreen().reset();
        ui::Device::currentDevice().reset();
        ui::Application::sharedApplication().reset();
    }

    // Sets what the helpers combine: the idiom, the size in points and the scale that turns points
    // into pixels.
    static void useDevice(ui::UserInterfaceIdiom idiom, gfx::Size points, double scale) {
        ui::Device::currentDevice().setUserInterfaceIdiom(idiom);
        ui::Screen::mainScreen().setSize(points);
        ui::Screen::mainScreen().setScale(scale);
    }
};

TEST_F(DeviceFlagsTest, TheScreenClassFollowsTheIdiomAndTheScreensHeightInPixels) {
    using ui::UserInterfaceIdiom;
    struct Case {
        UserInterfaceIdiom idiom;
        gfx::Size points;
        double scale;
        DeviceResolution expected;
    };
    // On a phone the height in pixels decides, and both limits are exclusive: 480 x 2 = 960 is
    // still Retina, 481 x 2 = 962 is Tall, and 240 x 2 = 480 is still Standard. The pad rows
    // expect PadRetina at either scale.
    const std::vector<Case> cases{
        {UserInterfaceIdiom::Phone, {320, 480}, 1, DeviceResolution::PhoneStandard},
        {UserInterfaceIdiom::Phone, {320, 480}, 2, DeviceResolution::PhoneRetina},  // 960 is not above 960
        {UserInterfaceIdiom::Phone, {320, 481}, 2, DeviceResolution::PhoneTall},
        {UserInterfaceIdiom::Phone, {320, 568}, 2, DeviceResolution::PhoneTall},
        {UserInterfaceIdiom::Phone, {414, 736}, 3, DeviceResolution::PhoneTall},
        {UserInterfaceIdiom::Phone, {320, 240}, 2, DeviceResolution::PhoneStandard},  // 480 exactly
        {UserInterfaceIdiom::Pad, {768, 1024}, 1, DeviceResolution::PadRetina},
        {UserInterfaceIdiom::Pad, {768, 1024}, 2, DeviceResolution::PadRetina},
    };
    for (const auto& c : cases) {
        useDevice(c.idiom, c.points, c.scale);
        SCOPED_TRACE(::testing::Message() << c.points.width << "x" << c.points.height << "@" << c.scale);
        EXPECT_EQ(currentResolution(), c.expected);
        EXPECT_EQ(isRunningOniPhone5(), c.expected == DeviceResolution::PhoneTall);
        EXPECT_EQ(isRunningOnNewiPad(), c.expected == DeviceResolution::PadRetina);
        EXPECT_EQ(isRunningOniPhone(), c.idiom == UserInterfaceIdiom::Phone);
        EXPECT_EQ(isRunningOniPad(), c.idiom == UserInterfaceIdiom::Pad);
    }
}

TEST_F(DeviceFlagsTest, OnlyAScaleOfExactlyTwoIsRetinaAndTheSizeIsInPoints) {
    struct Case {
        double scale;
        bool retina;
    };
    // Scale 3 is expected to be false: the test is for equality with 2, not for a dense screen in
    // general.
    for (const auto& c : std::vector<Case>{{1, false}, {1.5, false}, {2, true}, {3, false}}) {
        useDevice(ui::UserInterfaceIdiom::Phone, {375, 667}, c.scale);
        EXPECT_EQ(isRetina(), c.retina) << c.scale;
        // Stays 375 at every scale tried, though scale 2 means 750 pixels.
        EXPECT_EQ(screenWidth(), 375.0f);
        EXPECT_EQ(screenHeight(), 667.0f);
    }
}

TEST_F(DeviceFlagsTest, TheNetworkIsReachableOnlyWithoutAConnectionToBeMadeFirst) {
    struct Case {
        std::optional<net::ReachabilityFlags> flags;
        bool reachable;
    };
    // The first flag says reachable, the second that a connection is required; only true with
    // false counts as online.
    const std::vector<Case> cases{
        {net::ReachabilityFlags{true, false}, true},
        {net::ReachabilityFlags{false, false}, false},  // airplane mode
        {net::ReachabilityFlags{true, true}, false},    // a connection must first be established
        {std::nullopt, false},                          // the flags cannot be read
    };
    for (const auto& c : cases) {
        net::Reachability::setScriptedFlags(c.flags);
        EXPECT_EQ(isNetworkReachable(), c.reachable);
    }
    // Unscripted, the machine's own interfaces answer, and they can be read.
    net::Reachability::reset();
    // Only the presence of flags is checked, as the machine running the test may be offline.
    EXPECT_TRUE(net::Reachability::flagsForZeroAddress().has_value());
}

TEST_F(DeviceFlagsTest, TheAppWindowIsAWhiteKeyWindowOverTheScreenWithTheLightStatusBar) {
    auto& app = ui::Application::sharedApplication();
    // Hidden beforehand, so that the check below shows appWindow() bringing the status bar back.
    app.setStatusBarHidden(true);
    auto window = appWindow();
    EXPECT_EQ(window->frame(), ui::Screen::mainScreen().bounds());
    EXPECT_EQ(window->backgroundColor(), gfx::Color::white());
    EXPECT_EQ(app.keyWindow(), window);
    EXPECT_FALSE(app.isStatusBarHidden());
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::LightContent);
}

}  // namespace
