/*
 * Checks the base screen's life cycle and its navigation bar helpers. A recording subclass writes
 * down each hook as init() runs it, which makes visible that loadData is tied to the loading of
 * the view and not to a fixed place in the sequence. The other tests put such screens in a
 * NavigationController, let the run loop settle, and then read the bar, compare pictures or tap to
 * see which screen ends up on top.
 */
#include "app/foundation/XFBaseViewController.hpp"

#include <memory>
#include <string>
#include <vector>

#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/foundation/FoundationTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using Journal = std::vector<std::string>;

// Notes each hook; builds into its view inside createViews unless told not to.
class JournalScreen : public XFBaseViewController {
public:
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    // Decides when loadData runs. The first call of view() loads the view, so true puts loadData
    // inside createViews, and false delays it until the screen is shown.
    bool touchesViewInCreateViews = true;
    bool backButton = false;
    // Asks for a hidden bar from inside init(), at a time when the screen belongs to no navigation
    // stack.
    bool hideBarEarly = false;
    std::string name = "订单";

protected:
    void createFields() override { journal->push_back("createFields"); }
    void createViews() override {
        journal->push_back("createViews");
        // Setting the title touches only the navigation item and doesn't load the view; otherwise
        // loadData would be noted here even with touchesViewInCreateViews off.
        setNavTitle(*navigationItem(), name);
        if (backButton) addBackBarButtonItem();
        if (hideBarEarly) setNavBarHidden(true);
        if (touchesViewInCreateViews) view()->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
        // A second entry marks the end of the hook, so the journal can show whether loadData ran
        // within it or after it.
        journal->push_back("createViews done");
    }
    void createEvents() override { journal->push_back("createEvents"); }
    void loadData() override { journal->push_back("loadData"); }
};

class XFBaseViewControllerTest : public kovi::testing::FoundationUiTest {
protected:
    // Name and back button must be set before init(), because createViews reads them during that
    // call. Later changes to these fields would have no effect on the bar.
    std::shared_ptr<JournalScreen> screen(const std::string& name, bool backButton = false) {
        auto s = std::make_shared<JournalScreen>();
        s->name = name;
        s->backButton = backButton;
        s->init();
        return s;
    }
    // Makes the given screen the root of a new stack in the window and runs the loop, so the bar
    // is ready to be read on return.
    std::shared_ptr<ui::NavigationController> showStack(const std::shared_ptr<ui::ViewController>& first) {
        auto nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(first);
        nav->navigationBar()->setBarTintColor(gfx::Color::fromRGB(94, 185, 192));
        window->setRootViewController(nav);
        runLoop();
        return nav;
    }
};

TEST_F(XFBaseViewControllerTest, InitRunsTheHooksOnceInOrderWithTheViewLoadingInsideCreateViews) {
    auto s = screen("订单");
    EXPECT_EQ(*s->journal, (Journal{"createFields", "createViews", "loadData", "createViews done", "createEvents"}));
    // Content starts below the bars.
    EXPECT_EQ(s->edgesForExtendedLayout(), ui::RectEdges::None);
    EXPECT_FALSE(s->automaticallyAdjustsScrollViewInsets());
    EXPECT_FALSE(s->extendedLayoutIncludesOpaqueBars());

    showStack(s);
    EXPECT_EQ(s->journal->size(), 5u);  // showing it runs nothing again
}

TEST_F(XFBaseViewControllerTest, AScreenThatLeavesItsViewAloneLoadsItsDataWhenFirstShown) {
    auto s = std::make_shared<JournalScreen>();
    // This has to precede init(), which is why the screen is built by hand here instead of through
    // screen().
    s->touchesViewInCreateViews = false;
    s->init();
    EXPECT_EQ(*s->journal, (Journal{"createFields", "createViews", "createViews done", "createEvents"}));
    showStack(s);
    EXPECT_EQ(s->journal->back(), "loadData");
}

TEST_F(XFBaseViewControllerTest, OnVersionSixTheLayoutFlagsKeepThePlatformsDefaults) {
    // The version is set before the screen is made, since init() is where the layout flags would
    // be changed.
    ui::Device::currentDevice().setSystemVersion("6.1");
    auto s = screen("订单");
    EXPECT_EQ(s->edgesForExtendedLayout(), ui::RectEdges::All);
    EXPECT_TRUE(s->automaticallyAdjustsScrollViewInsets());
    // The same five entries as on later versions: only the flags depend on the version, not the
    // hooks.
    EXPECT_EQ(s->journal->size(), 5u);
}

TEST_F(XFBaseViewControllerTest, TheScreenPushedNextShowsABackButtonWithoutTextThatPops) {
    auto first = screen("我的订单");
    auto nav = showStack(first);
    auto second = screen("订单详情");
    nav->pushViewController(second, true);
    runLoop();

    // The first screen has a title, yet the button must carry no text. The check after it makes
    // sure that the button itself is still there.
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "");
    ASSERT_TRUE(nav->navigationBar()->backButton());
    ASSERT_TRUE(matchesSnapshot(*ui::testing::renderScreen(), "xf_base_textless_back"));

    EXPECT_TRUE(ui::testing::tapBack());
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), first);
}

TEST_F(XFBaseViewControllerTest, TheImageBackButtonTakesTheLeftOfTheBarAndPopsTheScreen) {
    auto first = screen("我的订单");
    auto nav = showStack(first);
    auto second = screen("订单详情", true);
    nav->pushViewController(second, true);
    runLoop();

    const auto& bar = *nav->navigationBar();
    // The custom left item takes the place of the platform's back button, so the bar must not show
    // both.
    EXPECT_FALSE(bar.backButton());
    ASSERT_EQ(bar.leftItemViews().size(), 1u);
    auto button = std::dynamic_pointer_cast<ui::Button>(bar.leftItemViews()[0]);
    ASSERT_TRUE(button);
    // 33 points square, 10 points nearer the edge than the bar's own margin.
    EXPECT_EQ(button->frame(), gfx::Rect(6, 5.5, 33, 33));
    EXPECT_TRUE(button->imageForState(ui::ControlState::Normal));
    // The pressed state must have a picture of its own; a name that failed to load would show the
    // normal one again.
    EXPECT_NE(button->imageForState(ui::ControlState::Highlighted), button->imageForState(ui::ControlState::Normal));
    ASSERT_TRUE(matchesSnapshot(*ui::testing::renderScreen(), "xf_base_image_back"));

    EXPECT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), first);
    // The count shows that the second screen was popped, not covered by another copy of the first.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(XFBaseViewControllerTest, BarOperationsActOnlyOnceTheScreenIsInAStack) {
    auto early = std::make_shared<JournalScreen>();
    early->hideBarEarly = true;
    early->init();
    auto nav = showStack(early);
    // The request made during init() had no stack to act on, and it isn't kept for later: the bar
    // stays visible once the screen is shown.
    EXPECT_FALSE(nav->navigationBar()->isHidden());

    early->setNavBarHidden(true);
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    early->setNavBarHidden(false);

    early->setNavBarTintColor(gfx::Color::red());
    EXPECT_EQ(nav->navigationBar()->barTintColor(), gfx::Color::red());
    early->setNavBarTitleColor();
    const auto& attributes = nav->navigationBar()->titleTextAttributes();
    EXPECT_EQ(attributes.textColor, gfx::Color::white());
    // The font is optional, so its presence is asserted before it is dereferenced below.
    ASSERT_TRUE(attributes.font);
    EXPECT_EQ(attributes.font->face(), gfx::FontFace::LatinSansBold);
}

TEST_F(XFBaseViewControllerTest, AnEmptyLeftItemHidesTheBackButtonAndDoesNothingWhenTapped) {
    auto first = screen("我的订单");
    auto nav = showStack(first);
    auto second = screen("订单详情");
    // Called after init() and before the push, so the empty item is already in place when the bar
    // first shows this screen.
    second->setBackBarButtonItemNil();
    nav->pushViewController(second, true);
    runLoop();

    const auto& bar = *nav->navigationBar();
    EXPECT_FALSE(bar.backButton());
    ASSERT_EQ(bar.leftItemViews().size(), 1u);
    EXPECT_EQ(bar.leftItemViews()[0]->frame().size, gfx::Size(33, 33));
    // The tap does reach an item, so the unchanged top screen below shows that its action is empty
    // and not that the tap missed.
    EXPECT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), second);
}

}  // namespace
