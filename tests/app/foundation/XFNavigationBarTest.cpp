#include "app/foundation/XFNavigationBar.hpp"

#include <cstdlib>
#include <memory>

#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "tests/app/foundation/FoundationTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

class XFNavigationBarTest : public kovi::testing::FoundationUiTest {
protected:
    std::shared_ptr<XFNavigationBar> barOnScreen() {
        auto bar = ui::makeView<XFNavigationBar>({0, 20, 320, 44});
        auto item = std::make_shared<ui::NavigationItem>();
        setNavTitle(*item, "艺术圈");
        bar->pushNavigationItem(item);
        window->addSubview(bar);
        return bar;
    }
};

TEST_F(XFNavigationBarTest, NoColoursMakeAnEmptyLayerAndLeaveTheTintAlone) {
    auto bar = barOnScreen();
    bar->setBarTintColor(gfx::Color::red());
    EXPECT_FALSE(bar->gradientLayer());
    bar->setBarTintGradientColors(std::nullopt);
    ASSERT_TRUE(bar->gradientLayer());
    EXPECT_TRUE(bar->gradientLayer()->colors.empty());
    EXPECT_EQ(bar->barTintColor(), gfx::Color::red());
}

TEST_F(XFNavigationBarTest, TheOpacityIsDecidedByTranslucencyAtTheFirstCallOnly) {
    for (bool translucent : {true, false}) {
        auto bar = barOnScreen();
        bar->setTranslucent(translucent);
        bar->setBarTintGradientColors(std::vector<gfx::Color>{gfx::Color::orange(), gfx::Color::red()});
        bar->setTranslucent(!translucent);
        bar->setBarTintGradientColors(std::vector<gfx::Color>{gfx::Color::blue()});
        EXPECT_EQ(bar->gradientLayer()->opacity, translucent ? 0.5 : 1.0);
        EXPECT_EQ(bar->gradientLayer()->colors, std::vector<gfx::Color>{gfx::Color::blue()});
        EXPECT_EQ(bar->barTintColor(), gfx::Color::clear());
    }
}

TEST_F(XFNavigationBarTest, TheGradientReachesUpUnderTheStatusBar) {
    auto bar = barOnScreen();
    bar->setTranslucent(false);
    const auto top = gfx::Color::fromRGB(236, 83, 48);
    const auto bottom = gfx::Color::fromRGB(48, 176, 161);
    bar->setBarTintGradientColors(std::vector<gfx::Color>{top, bottom});
    auto screen = ui::render(*window);
    ASSERT_TRUE(matchesSnapshot(*screen, "xf_navigation_bar_gradient"));

    // Near the top of the status bar the first colour, near the bar's bottom the last.
    auto near = [](gfx::Color a, gfx::Color b) {
        return std::abs(a.r8() - b.r8()) < 12 && std::abs(a.g8() - b.g8()) < 12 && std::abs(a.b8() - b.b8()) < 12;
    };
    EXPECT_TRUE(near(screen->pixelAt(10, 2), top));
    EXPECT_TRUE(near(screen->pixelAt(10, 124), bottom));
    // Below the bar the window shows.
    EXPECT_EQ(screen->pixelAt(10, 140), gfx::Color::white());
}

}  // namespace
