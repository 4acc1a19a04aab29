#pragma once
// Drives controllers headless like a person: which screen is on top, the
// stack it belongs to, the alerts and HUDs showing, tapping tabs, bar buttons,
// the back button and alert buttons (through the window's door, like
// testing::tap), and pictures of the whole screen with the status bar.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Image.hpp"
#include "platform/ui/Forward.hpp"

namespace ui {
class NavigationController;
class TabBarController;
}  // namespace ui

namespace ui::testing {

// From the key window's root through presented screens, selected tabs and
// the tops of navigation stacks: the screen a person sees.
std::shared_ptr<ViewController> topViewController();
// The navigation controller and tab bar controller on the way to it, or null.
std::shared_ptr<NavigationController> visibleNavigationController();
std::shared_ptr<TabBarController> visibleTabBarController();
// The stack of the visible navigation controller, first screen first.
std::vector<std::shared_ptr<ViewController>> visibleStack();
// `screen` pushed (not animated) over a plain first screen of a new navigation
// stack made the root of `window`, as a screen opened from another one is; the
// run loop has settled both.
std::shared_ptr<NavigationController> pushOverFirstScreen(Window& window, const std::shared_ptr<ViewController>& screen);

struct AlertInfo {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // by the index the platform reports
};
// The newest alert or action sheet, or none.
std::optional<AlertInfo> presentedAlert();
std::vector<AlertInfo> presentedAlerts();
// Taps button `index` of the newest alert or sheet. False (and logged) when
// none shows or the index is out of range.
bool tapAlertButton(int index);

// Title and detail lines (non-empty ones) of every showing HUD under the key
// window, back to front.
std::vector<std::string> hudTexts();

// Taps tab `index` of the visible tab bar; false when no tab bar shows.
bool tapTab(int index);
enum class BarSide { Left, Right };
// Taps item `index` (spaces not counted) on that side of the visible navigation bar.
bool tapBarButton(BarSide side, int index = 0);
// Taps the visible navigation bar's back button; false when none shows.
bool tapBack();

// The key window drawn with the status bar over it.
std::shared_ptr<gfx::Image> renderScreen();
bool writeScreenPNG(const std::filesystem::path& path);

// Application, screen, device, alerts, presentations, storyboards, nibs and
// appearance back to their defaults. Each of them also registers its reset
// with base::registerTestReset, so the test environment does this before
// every test; this stays for a test that needs it in the middle.
void resetControllerState();

}  // namespace ui::testing
