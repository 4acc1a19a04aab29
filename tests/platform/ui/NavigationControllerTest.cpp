/*
 * Drives a navigation stack through pushes, pops, taps and bar changes, and checks what its
 * screens are told and how the bar and the content are laid out. Many tests put a stack on screen
 * through the fixture's helper, act on it, run the loop so that the transition ends, and then
 * compare the journal of callbacks, the stack, the bar or the view frames with fixed values. Tests
 * that must prepare the bar, the tabs or the first screen before anything shows build the stack
 * themselves. Small controllers that paint the bar or set their title on loading stand in for app
 * screens, and the blur test measures rendered pixels.
 */
#include "platform/ui/NavigationController.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/base/Log.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "tests/platform/ui/ControllerTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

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
        // The first screen's own loading and appearance callbacks arrive by the end of this run;
        // clearing the journal any earlier would leave them in front of the callbacks a test wants
        // to compare.
        runLoop();
        journal->clear();
        return nav;
    }
};

TEST_F(NavigationControllerTest, PushAndPopSendAppearanceCallbacksInThePlatformsOrder) {
    auto a = make("A");
    auto nav = showStack(a);
    auto b = make("B");

    // The push loads B and sends both "will" calls before it returns, while the "did" calls wait
    // for the run loop. The journal is therefore compared twice, the second time with the first
    // three entries still in it.
    nav->pushViewController(b, true);
    EXPECT_EQ(*journal, (Journal{"B viewDidLoad", "A willDisappear", "B willAppear"}));
    runLoop();
    EXPECT_EQ(*journal, (Journal{"B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
    EXPECT_EQ(b->navigationController(), nav);

    journal->clear();
    EXPECT_EQ(nav->popViewControllerAnimated(false), b);
    runLoop();
    // B leaves and A returns without a second "A viewDidLoad": a view that stayed in the stack is
    // not loaded again. The order is the same as for a push, with the leaving screen first in each
    // pair.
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

    // B lies between the top and the root, so it is popped without having been on show. It must be
    // in the returned list, which runs from bottom to top, yet add nothing to the journal.
    auto popped = nav->popToRootViewControllerAnimated(true);
    runLoop();
    EXPECT_EQ(popped, (ui::NavigationController::Controllers{b, c}));
    EXPECT_EQ(*journal, (Journal{"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}));
    EXPECT_EQ(ui::testing::visibleStack(), (ui::NavigationController::Controllers{a}));
}

TEST_F(NavigationControllerTest, PoppingTheRootOrAnEmptyStackDoesNothingAndLogs) {
    std::vector<std::string> lines;
    // The sink keeps a reference to the local `lines`, so it has to be taken off again before the
    // test returns.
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
    // One line comes from popping the empty stack and one from popping the lone root. Building and
    // showing the second stack must log nothing, or the count would be off.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(NavigationControllerTest, PushingOffScreenOnlyChangesTheStack) {
    // This stack is never given to the window, so even an animated push sends no callbacks and
    // loads no view. The bar's items still have to keep pace with the controllers, two for two.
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
    // The back item is set on A, the screen underneath, although B is on show: the back button
    // belongs to the screen it leads to. No loop runs before the next check, so the bar must
    // follow a change to an item already in use.
    a->navigationItem()->setBackBarButtonItem(empty);
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "");

    ASSERT_TRUE(ui::testing::tapBack());
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), a);
    // A is the root again, so there is nothing to go back to and the tap finds no button.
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
    // A left item normally starts 16 points from the edge, so a space of -10 puts the custom view
    // at 16 - 10 = 6. Its height of 33 in the 44-point bar leaves (44 - 33) / 2 = 5.5 above it.
    space->setWidth(-10);
    auto custom = std::make_shared<ui::BarButtonItem>();
    custom->initWithCustomView(ui::makeView<ui::View>({0, 0, 33, 33}));
    a->navigationItem()->setLeftBarButtonItems({space, custom});
    auto nav = showStack(a);

    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    EXPECT_EQ(rightTaps, 1);
    // The negative space pulls the 33-point button towards the edge.
    EXPECT_EQ(custom->customView()->frame(), (gfx::Rect{6, 5.5, 33, 33}));
    // Neither of the left items was given an action, so a tap there has to report that nothing was
    // sent.
    EXPECT_FALSE(ui::testing::tapBarButton(ui::testing::BarSide::Left, 1));
}

TEST_F(NavigationControllerTest, ContentExtendsUnderTranslucentBarsUnlessTheScreenOptsOut) {
    auto a = make("A");
    auto nav = showStack(a);
    // Under a translucent bar the view fills the whole 320 by 568 window. The bar itself starts
    // below the 20-point status bar and ends at 20 + 44 = 64, which is the top edge used by the
    // narrower frames below.
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 0, 320, 568}));
    EXPECT_EQ(nav->navigationBar()->frame(), (gfx::Rect{0, 20, 320, 44}));

    // With no extended edges the view starts under the bar and loses its height: 568 - 64 = 504.
    // The frames in this test are read with no run loop in between, so each setter has to show in
    // the layout at once.
    a->setEdgesForExtendedLayout(ui::RectEdges::None);
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 64, 320, 504}));

    // With the bar gone there is nothing to stay clear of, so the view takes the full window
    // although its extended edges are still None.
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 0, 320, 568}));
    nav->navigationBar()->setHidden(false);
    // An opaque bar pushes the content down to 64 even when all edges are extended; only the
    // opaque-bars flag set further down lets the view go under it again.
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
    // The tab bar is showing here, and the root's view still runs to the bottom of the window
    // behind it.
    EXPECT_EQ(root->view()->frame(), (gfx::Rect{0, 0, 320, 568}));

    // The mine page turns its own flag on around the push, as the screens do.
    root->setHidesBottomBarWhenPushed(true);
    auto detail = make("Detail");
    detail->setEdgesForExtendedLayout(ui::RectEdges::None);
    nav->pushViewController(detail, true);
    // The flag is cleared before the transition has run, yet the tab bar must stay hidden for the
    // detail screen. The choice therefore has to be made at the push, not read again when the push
    // ends.
    root->setHidesBottomBarWhenPushed(false);
    runLoop();
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(detail->view()->frame(), (gfx::Rect{0, 64, 320, 504}));

    // A screen's own assignment in its appearance callbacks comes later and wins.
    tabs->tabBar()->setHidden(false);
    // The view now ends above the tab bar as well: 568 - 64 - 49 = 455, where 49 is the tab bar's
    // height.
    EXPECT_EQ(detail->view()->frame(), (gfx::Rect{0, 64, 320, 455}));

    nav->popViewControllerAnimated(true);
    runLoop();
    // The tab bar was already brought back by hand above, so this checks that the pop leaves it
    // showing.
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

// A screen that paints the bar when it loads and each time it appears, as the
// app's screens do; either step may leave the bar alone.
class BarPaintingController : public ui::ViewController {
public:
    using Paint = std::function<void(ui::NavigationBar&)>;
    BarPaintingController(Paint onLoad, Paint onAppear) : onLoad_(std::move(onLoad)), onAppear_(std::move(onAppear)) {}
    void viewDidLoad() override {
        // Both guards matter: a controller outside a stack has no bar to paint, and calling an
        // empty std::function throws. The view loads once, so this paint is not repeated when the
        // screen is uncovered.
        if (auto nav = navigationController(); nav && onLoad_) onLoad_(*nav->navigationBar());
    }
    void viewWillAppear(bool) override {
        // Runs again on every return to the screen, unlike the paint done on loading.
        if (auto nav = navigationController(); nav && onAppear_) onAppear_(*nav->navigationBar());
    }

private:
    Paint onLoad_;
    Paint onAppear_;
};

std::shared_ptr<BarPaintingController> painter(BarPaintingController::Paint onLoad,
                                               BarPaintingController::Paint onAppear = {}) {
    auto c = std::make_shared<BarPaintingController>(std::move(onLoad), std::move(onAppear));
    c->init();
    return c;
}

TEST_F(NavigationControllerTest, EachScreenHasItsOwnBarLookAndNoneReachesTheNext) {
    const gfx::Color grey = gfx::Color::fromRGB(125, 125, 125);
    const gfx::Color red = gfx::Color::fromRGB(200, 30, 30);
    const gfx::Color teal = gfx::Color::fromRGB(0, 128, 128);
    // Changes three properties at once, so that the checks can tell whether each of them is taken
    // back for the next screen.
    auto paintRed = [&](ui::NavigationBar& bar) {
        bar.setBarTintColor(red);
        bar.setTintColor(gfx::Color::white());
        bar.setTranslucent(false);
    };
    // Sets only the bar's colour; the tint and the translucency stay those of the stack.
    auto paintTeal = [&](ui::NavigationBar& bar) { bar.setBarTintColor(teal); };

    struct Case {
        const char* name;
        bool stackMadeGrey;  // the stack's maker paints the bar before it shows, as modal flows do
        bool paintsOnLoad;   // else the first screen paints in each will-appear
    };
    const Case cases[] = {
        {"light stack, painted on load", false, true},
        {"light stack, painted on appear", false, false},
        {"grey stack, painted on load", true, true},
        {"grey stack, painted on appear", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = c.paintsOnLoad ? painter(paintRed) : painter({}, paintRed);
        auto nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(first);
        // Has to happen before the window takes the stack. Painted now, the grey counts as the
        // stack's own look, which unpainted screens must find; the first screen then covers it
        // with red.
        if (c.stackMadeGrey) nav->navigationBar()->setBarTintColor(grey);
        window->setRootViewController(nav);
        runLoop();
        const auto& bar = *nav->navigationBar();
        ASSERT_EQ(bar.barTintColor(), red);

        // Stays empty for a light stack, meaning that no bar colour is set at all, which is
        // different from a bar painted white.
        std::optional<gfx::Color> stackColour;
        if (c.stackMadeGrey) stackColour = grey;
        // A screen that sets nothing finds the stack's own look, not the first screen's.
        auto plain = painter({});
        nav->pushViewController(plain, true);
        runLoop();
        EXPECT_EQ(bar.barTintColor(), stackColour);
        EXPECT_TRUE(bar.isTranslucent());
        // The first screen made the tint white and the stack's maker touched only the bar's
        // colour, so the default blue is expected in all four cases.
        EXPECT_EQ(bar.tintColor(), gfx::Color(0, 122.0 / 255, 1));
        EXPECT_EQ(plain->view()->frame().minY(), 0) << "content goes under the translucent bar again";

        // One that paints keeps its own colour, and takes it back when uncovered.
        auto tealScreen = painter(paintTeal);
        nav->pushViewController(tealScreen, true);
        runLoop();
        EXPECT_EQ(bar.barTintColor(), teal);
        auto another = painter({});
        nav->pushViewController(another, false);
        runLoop();
        EXPECT_EQ(bar.barTintColor(), stackColour);
        nav->popViewControllerAnimated(false);
        runLoop();
        // The teal screen paints only when it loads, and it is not loaded again here. Its colour
        // can come back only if the stack kept it while the other screen was on top.
        EXPECT_EQ(bar.barTintColor(), teal);

        // Back at the first screen, its look is whole again, whichever way it painted.
        nav->popToRootViewControllerAnimated(true);
        runLoop();
        // In the cases painted on load nothing paints red a second time, so the stack must have
        // kept all three properties. In the others the screen paints again as it appears, and the
        // result has to be the same.
        EXPECT_EQ(bar.barTintColor(), red);
        EXPECT_FALSE(bar.isTranslucent());
        EXPECT_EQ(bar.tintColor(), gfx::Color::white());

        // A screen pushed again after the teal one left starts afresh.
        auto again = painter({});
        nav->pushViewController(again, false);
        runLoop();
        EXPECT_EQ(bar.barTintColor(), stackColour);
    }
}

// The largest step between neighbouring pixels along the rows of `strip`
// (points, of a scale-2 picture): the edges of drawn text are steps of a
// hundred and more; text blurred past reading leaves a few at most.
int sharpestEdge(const gfx::Image& image, const gfx::Rect& strip) {
    int sharpest = 0;
    // The strip is given in points and the image is read in pixels. A strip from y 1 to 63 at
    // scale 2 covers pixel rows 2 to 125, the end row being left out.
    const int scale = static_cast<int>(image.scale());
    for (int y = static_cast<int>(strip.minY()) * scale; y < static_cast<int>(strip.maxY()) * scale; ++y) {
        // Starts one pixel in, so that the left neighbour still lies inside the strip. Only
        // neighbours in the same row are compared; the bar's lower edge, a step between rows, does
        // not count.
        for (int x = static_cast<int>(strip.minX()) * scale + 1; x < static_cast<int>(strip.maxX()) * scale; ++x) {
            gfx::Color a = image.pixelAt(x - 1, y), b = image.pixelAt(x, y);
            // Takes the largest step of any one colour channel, not their sum, so the thresholds
            // in the test are on a scale of 0 to 255.
            sharpest = std::max({sharpest, std::abs(a.r8() - b.r8()), std::abs(a.g8() - b.g8()),
                                 std::abs(a.b8() - b.b8())});
        }
    }
    return sharpest;
}

TEST_F(NavigationControllerTest, ATranslucentBarBlursWhatScrollsUnderItAndAnOpaqueOneHidesIt) {
    // Lines of text scrolled up under the bar and the status bar, beside a red block.
    auto screen = make("");
    auto page = ui::makeView<ui::ScrollView>({0, 0, 320, 568});
    page->setBackgroundColor(gfx::Color::white());
    page->setContentSize({320, 2000});
    // Once the page is scrolled by 100, line i stands at y 24 * i, so the first three lines lie
    // across the status bar and the navigation bar.
    for (int i = 0; i < 40; ++i) {
        auto line = ui::makeView<ui::Label>({10, 100.0 + 24 * i, 200, 24});
        line->setText("一舟油画 下拉刷新 头像");
        page->addSubview(line);
    }
    auto block = ui::makeView<ui::View>({230, 80, 80, 400});
    block->setBackgroundColor(gfx::Color::red());
    page->addSubview(block);
    screen->view()->addSubview(page);
    auto nav = showStack(screen);
    page->setContentOffset({0, 100});
    // Stops at x 220, short of the red block that starts at 230, and at y 63, just above the bar's
    // lower edge at 64. Whatever steps are found come from the text.
    const gfx::Rect textUnderBar{0, 1, 220, 62};
    // Measures the page alone, without the bar over it. Without this the later check for blur
    // would also pass if no text had been drawn in the strip.
    ASSERT_GT(sharpestEdge(*ui::render(*page), textUnderBar), 150) << "the text itself is sharp";

    const gfx::Color grey = gfx::Color::fromRGB(125, 125, 125);
    struct Case {
        const char* name;
        bool translucent;
        std::optional<gfx::Color> tint;
    };
    const Case cases[] = {
        {"translucent, the platform's colour", true, std::nullopt},
        {"translucent grey", true, grey},
        {"opaque grey", false, grey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& bar = *nav->navigationBar();
        bar.setTranslucent(c.translucent);
        bar.setBarTintColor(c.tint);
        if (c.translucent) page->setContentOffset({0, 100});
        auto drawn = ui::render(*window);
        // An opaque bar moves the screen's view down to 64, so none of the page lies behind it;
        // under a translucent one the view starts at the top of the window.
        ASSERT_EQ(page->superview()->frame().minY(), c.translucent ? 0 : 64);
        if (c.translucent) {
            EXPECT_LT(sharpestEdge(*drawn, textUnderBar), 12) << "no text reads through the bar";
            // Colours still come through.
            gfx::Color underBlock = drawn->pixelAt(540, 80);
            // Pixel (540, 80) is point (270, 40), inside the bar and over the red block. A grey
            // has equal red and green, so the surplus of red has to come from the block behind.
            EXPECT_GT(int(underBlock.r8()) - int(underBlock.g8()), 15);
        } else {
            // Zero means that every row of the strip is one flat colour. The pixel checked next is
            // point (20, 40), inside the bar, and must be exactly the tint with nothing mixed in.
            EXPECT_EQ(sharpestEdge(*drawn, textUnderBar), 0);
            EXPECT_EQ(drawn->pixelAt(40, 80), grey);
        }
    }
    // The last case leaves the bar opaque and grey and the content lower down, so all three
    // settings are put back before the snapshot is taken.
    nav->navigationBar()->setTranslucent(true);
    nav->navigationBar()->setBarTintColor(std::nullopt);
    page->setContentOffset({0, 100});
    EXPECT_TRUE(kovi::testing::matchesSnapshot(ui::testing::renderScreen(), "translucent_bar_over_text"));
}

// A screen that gives itself its title and bar items when its view loads, as
// the login and registration screens do, inside a stack made before it shows.
class TitledController : public ui::ViewController {
public:
    // Called once, when the view loads, so it has to be set before the stack shows the screen;
    // left empty, the items stay as they are.
    std::function<void(ui::NavigationItem&)> dress;
    void viewDidLoad() override {
        view()->setBackgroundColor(gfx::Color::white());
        if (dress) dress(*navigationItem());
    }
};

TEST_F(NavigationControllerTest, TitlesCentreOnTheBarAndMoveOnlyAsFarAsTheItemsNeed) {
    auto item = [](double width) {
        auto bar = std::make_shared<ui::BarButtonItem>();
        bar->initWithCustomView(ui::makeView<ui::View>({0, 0, width, 30}));
        return bar;
    };
    auto titleView = [] {
        auto label = ui::makeView<ui::Label>({0, 0, 180, 25});
        label->setText("确认订单");
        label->setTextAlignment(gfx::TextAlignment::Center);
        return label;
    };
    // The title keeps the bar's middle, 160, unless an item is in the way. A left item 130 wide
    // ends at 16 + 130 = 146, so the title starts at 154 and a 34-point title centres at 171. A
    // right item 60 wide starts at 320 - 16 - 60 = 244, so a 180-point view must end at 236 and
    // centres at 146.
    struct Case {
        const char* name;
        double left;   // width of a left item, 0 for none
        double right;  // width of a right item, 0 for none
        bool ownTitleView;
        double centre;  // where the title's middle stands
    };
    // Items stand 16 points in from the edges, the title 8 from an item.
    const Case cases[] = {
        {"no items", 0, 0, false, 160},
        {"a small back item", 12, 0, false, 160},
        {"items on both sides", 12, 68, false, 160},
        {"a wide left item moves the title right", 130, 0, false, 154 + 34 / 2.0},
        {"a title view of its own, with items", 12, 28, true, 160},
        {"a title view pushed left by a wide right item", 12, 60, true, 236 - 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<TitledController>();
        screen->init();
        // Captures the case and the helpers by reference, which holds because the view loads, and
        // this runs, within the same turn of the loop.
        screen->dress = [&](ui::NavigationItem& navItem) {
            navItem.setTitle("登录");
            if (c.left > 0) navItem.setLeftBarButtonItem(item(c.left));
            if (c.right > 0) navItem.setRightBarButtonItem(item(c.right));
            if (c.ownTitleView) navItem.setTitleView(titleView());
        };
        auto nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(screen);
        window->setRootViewController(nav);
        runLoop();
        auto title = nav->navigationBar()->titleView();
        ASSERT_TRUE(title);
        gfx::Rect frame = title->frame();
        EXPECT_NEAR(frame.midX(), c.centre, 0.5);
        EXPECT_NEAR(frame.width(), c.ownTitleView ? 180 : 34, 0.5) << "the title keeps its width";
        // Picks out one row of the table by its widths. If that row is changed, this condition has
        // to change with it, or the snapshot is no longer compared.
        if (c.left == 12 && c.right == 68 && !c.ownTitleView) {
            EXPECT_TRUE(kovi::testing::matchesSnapshot(ui::testing::renderScreen(), "bar_title_centred_with_items"));
        }
        if (c.left == 0 && c.right == 0) {
            EXPECT_TRUE(kovi::testing::matchesSnapshot(ui::testing::renderScreen(), "bar_title_centred"));
        }
    }
}

}  // namespace
