// A placeholder never strands the member: whatever the screen below hid, it
// shows the navigation bar with a way back, and the tab bar where its stack
// shows it.

#include "app/widgets/QivPlaceholderViewController.hpp"

#include <gtest/gtest.h>

#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace kovi::testing {
namespace {

// A screen that draws its own header: it hides both bars while it shows.
class BarlessScreen : public ui::ViewController {
public:
    void viewWillAppear(bool) override {
        if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
        if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
    }
};

using QivPlaceholderViewControllerTest = UiTest;

TEST_F(QivPlaceholderViewControllerTest, ItShowsTheBarsItsStackShowsAndItsBackButtonLeads) {
    struct Case {
        const char* what;
        bool hidesBottomBar;
    };
    const Case cases[] = {{"pushed keeping the tab bar", false}, {"pushed hiding the tab bar", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto below = std::make_shared<BarlessScreen>();
        below->init();
        auto nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(below);
        auto tabs = std::make_shared<ui::TabBarController>();
        tabs->init();
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        runLoop();
        ASSERT_TRUE(nav->isNavigationBarHidden());
        ASSERT_TRUE(tabs->tabBar()->isHidden());

        auto placeholder = QivPlaceholderViewController::make("OrderDetailViewController", "订单详情");
        placeholder->setHidesBottomBarWhenPushed(c.hidesBottomBar);
        nav->pushViewController(placeholder, false);
        runLoop();
        EXPECT_EQ(nav->topViewController(), placeholder);
        EXPECT_FALSE(nav->isNavigationBarHidden());
        EXPECT_EQ(tabs->tabBar()->isHidden(), c.hidesBottomBar);
        EXPECT_TRUE(ui::testing::findLabel(*placeholder->view(), "订单详情\n即将开放"));

        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
        runLoop();
        EXPECT_EQ(nav->topViewController(), below);
    }
}

}  // namespace
}  // namespace kovi::testing
