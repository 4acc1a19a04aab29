#include "platform/ui/ScreenImage.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class ScreenImageTest : public kovi::testing::AppTest {
protected:
    ~ScreenImageTest() override { ui::testing::resetControllerState(); }

    // The darkest and lightest red in the status bar's middle, where the clock is.
    static std::pair<double, double> clockInk(const gfx::Image& screen) {
        double darkest = 1, lightest = 0;
        for (int x = 130; x < 190; ++x) {
            for (int y = 3; y < 17; ++y) {
                darkest = std::min(darkest, screen.pixelAt(x, y).r());
                lightest = std::max(lightest, screen.pixelAt(x, y).r());
            }
        }
        return {darkest, lightest};
    }
};

TEST_F(ScreenImageTest, TheStatusBarShowsTheTimeInTheStylesInkAndNothingWhenHidden) {
    auto& app = ui::Application::sharedApplication();
    auto plain = ui::renderScreen(1, "12:34");
    EXPECT_EQ(plain->pixelWidth(), 320);
    EXPECT_EQ(plain->pixelHeight(), 568);
    EXPECT_LT(clockInk(*plain).first, 0.3) << "dark clock on the default style";

    app.setStatusBarHidden(true);
    EXPECT_GT(clockInk(*ui::renderScreen(1, "12:34")).first, 0.99) << "nothing drawn while hidden";
    app.setStatusBarHidden(false);

    // White ink on white shows nothing; over a dark window it shows.
    app.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    gfx::Canvas dark({320, 20});
    dark.fillRect({0, 0, 320, 20}, gfx::Color::black());
    ui::drawStatusBar(dark, 320, "12:34", ui::StatusBarStyle::LightContent);
    EXPECT_GT(clockInk(*dark.image()).second, 0.7);
}

TEST_F(ScreenImageTest, TheClockIsTheLocalTimeInHoursAndMinutes) {
    EXPECT_TRUE(std::regex_match(ui::statusBarTime(), std::regex(R"(\d\d:\d\d)")));
}

}  // namespace
