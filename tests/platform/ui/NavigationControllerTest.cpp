#include "platform/ui/NavigationController.hpp"

#include "platform/base/Log.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "tests/platform/ui/ControllerTestSupport.hpp"

using kovi::testing::ControllerTest;
using kovi::testing::Journal;

namespace {

class NavigationControllerTest : public ControllerTest {
protected:
    // A stack with `first` at the bottom, on screen as the window's root.
    std::shared_ptr<ui::NavigationController> showStack(const std::shared_ptr<ui::ViewController>& first) {
        auto nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(first);
        window->setRootViewController(nav);
        runLoop();
        journal->clear();
        return nav;
    }
};

TEST_F(NavigationControllerTest, PushAndPopSendAppearanceCallbacksInThePlatformsOrder) {
    auto a = make("A");
    auto nav = showStack(a);
    auto b = make("B");

    nav->pushViewController(b, true);
    EXPECT_EQ(*journal, (Journal{"B viewDidLoad", "A willDisappear", "B willAppear"}));
    runLoop();
    EXPECT_EQ(*journal, (Journal{"B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
    EXPECT_EQ(b->navigationController(), nav);

    journal->clear();
    EXPECT_EQ(nav->popViewControllerAnimated(false), b);
    runLoop();
    EXPECT_EQ(*journal, (Journal{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(nav->viewControllers(), (ui::NavigationController::Controllers{a}));
    EXPECT_EQ(ui::testing::topViewController(), a);
}

TEST_F(NavigationControllerTest, PopToRootSendsCallbacksOnlyToTheScreensOnShow) {
    auto a = make("A");
    auto nav = showStack(a);
    auto b = make("B");
    auto c = make("C");
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);  // finishes the first push at once
    runLoop();
    journal->clear();

    auto popped = nav->popToRootViewControllerAnimated(true);
    runLoop();
    EXPECT_EQ(popped, (ui::NavigationController::Controllers{b, c}));
    EXPECT_EQ(*journal, (Journal{"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}));
    EXPECT_EQ(ui::testing::visibleStack(), (ui::NavigationController::Controllers{a}));
}

TEST_F(NavigationControllerTest, PoppingTheRootOrAnEmptyStackDoesNothingAndLogs) {
    std::vector<std::string> lines;
    base::setLogSink([&](base::LogLevel, const std::string& line) { lines.push_back(line); });
    auto empty = std::make_shared<ui::NavigationController>();
    empty->init();
    EXPECT_EQ(empty->popViewControllerAnimated(true), nullptr);
    auto a = make("A");
    auto nav = showStack(a);
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    runLoop();
    base::setLogSink(nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(NavigationControllerTest, PushingOffScreenOnlyChangesTheStack) {
    auto nav = std::make_shared<ui::NavigationController>();
    nav->initWithRootViewController(make("A"));
    nav->pushViewController(make("B"), true);
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->navigationBar()->items().size(), 2u);
}

TEST_F(NavigationControllerTest, BackButtonShowsThePreviousBackItemAndPops) {
    auto a = make("首页");
    auto nav = showStack(a);
    auto b = make("详情");
    nav->pushViewController(b, false);
    runLoop();
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "首页");
    EXPECT_EQ(nav->navigationBar()->titleText(), "详情");

    auto empty = std::make_shared<ui::BarButtonItem>();
    empty->initWithTitle("", ui::BarButtonItemStyle::Plain);
    a->navigationItem()->setBackBarButtonItem(empty);
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "");

    ASSERT_TRUE(ui::testing::tapBack());
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), a);
    EXPECT_FALSE(ui::testing::tapBack());
}

TEST_F(NavigationControllerTest, BarButtonsSendTheirActionsAndCustomViewsKeepTheirPlace) {
    auto a = make("A");
    int rightTaps = 0;
    auto right = std::make_shared<ui::BarButtonItem>();
    right->initWithTitle("完成", ui::BarButtonItemStyle::Done, [&](ui::BarButtonItem&) { ++rightTaps; });
    a->navigationItem()->setRightBarButtonItem(right);
    auto space = std::make_shared<ui::BarButtonItem>();
    space->initWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(-10);
    auto custom = std::make_shared<ui::BarButtonItem>();
    custom->initWithCustomView(ui::makeView<ui::View>({0, 0, 33, 33}));
    a->navigationItem()->setLeftBarButtonItems({space, custom});
    auto nav = showStack(a);

    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    EXPECT_EQ(rightTaps, 1);
    // The negative space pulls the 33-point button towards the edge.
    EXPECT_EQ(custom->customView()->frame(), (gfx::Rect{6, 5.5, 33, 33}));
    EXPECT_FALSE(ui::testing::tapBarButton(ui::testing::BarSide::Left, 1));
}

TEST_F(NavigationControllerTest, ContentExtendsUnderTranslucentBarsUnlessTheScreenOptsOut) {
    auto a = make("A");
    auto nav = showStack(a);
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 0, 320, 568}));
    EXPECT_EQ(nav->navigationBar()->frame(), (gfx::Rect{0, 20, 320, 44}));

    a->setEdgesForExtendedLayout(ui::RectEdges::None);
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 64, 320, 504}));

    nav->setNavigationBarHidden(true);
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 0, 320, 568}));
    nav->navigationBar()->setHidden(false);
    nav->navigationBar()->setTranslucent(false);
    a->setEdgesForExtendedLayout(ui::RectEdges::All);
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 64, 320, 504}));
    a->setExtendedLayoutIncludesOpaqueBars(true);
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 0, 320, 568}));
}

TEST_F(NavigationControllerTest, TabBarHidesWhileAnyScreenInTheStackAsksForIt) {
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->init();
    auto nav = std::make_shared<ui::NavigationController>();
    auto root = make("Mine");
    nav->initWithRootViewController(root);
    auto other = std::make_shared<ui::NavigationController>();
    other->initWithRootViewController(make("Home"));
    tabs->setViewControllers({nav, other});
    window->setRootViewController(tabs);
    runLoop();
    ASSERT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(root->view()->frame(), (gfx::Rect{0, 0, 320, 568}));

    // The mine page turns its own flag on around the push, as the screens do.
    root->setHidesBottomBarWhenPushed(true);
    auto detail = make("Detail");
    detail->setEdgesForExtendedLayout(ui::RectEdges::None);
    nav->pushViewController(detail, true);
    root->setHidesBottomBarWhenPushed(false);
    runLoop();
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(detail->view()->frame(), (gfx::Rect{0, 64, 320, 504}));

    // A screen's own assignment in its appearance callbacks comes later and wins.
    tabs->tabBar()->setHidden(false);
    EXPECT_EQ(detail->view()->frame(), (gfx::Rect{0, 64, 320, 455}));

    nav->popViewControllerAnimated(true);
    runLoop();
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

}  // namespace
