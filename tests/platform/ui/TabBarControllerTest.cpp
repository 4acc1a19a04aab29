/*
 * Tests a tab bar controller holding three navigation stacks: which tab is selected, who is asked
 * first, which appearance callbacks follow, and how the bar draws itself. GatedTabs acts as its
 * own delegate and can refuse a tap while presenting a login. Each test starts from showTabs,
 * which puts the stacks on screen, lets the run loop settle and empties the journal, so the
 * journal then holds just what the test caused.
 */
#include "platform/ui/TabBarController.hpp"

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/ControllerTestSupport.hpp"

using kovi::testing::ControllerTest;
using kovi::testing::Journal;

namespace {

// A root that gates tab 1 behind a login presented modally, as the app's root does.
class GatedTabs : public ui::TabBarController, public ui::TabBarControllerDelegate {
public:
    // Answers whether a tapped tab may be selected. Refusing leaves the selection alone, so the
    // login has to be presented from here, before returning false.
    bool tabBarController_shouldSelectViewController(ui::TabBarController&,
                                                     const std::shared_ptr<ui::ViewController>& chosen) override {
        ++asked;
        // The choice handed in is the tab's navigation stack, so it is compared with the entry in
        // viewControllers and not with the screen inside.
        if (!loggedIn && chosen == viewControllers()[1]) {
            auto login = std::make_shared<ui::ViewController>();
            login->init();
            login->setTitle("登录");
            auto modal = std::make_shared<ui::NavigationController>();
            modal->initWithRootViewController(login);
            presentViewController(modal, true);
            return false;
        }
        return true;
    }
    // Lets the tests tell a tap, which asks the delegate, from a selection in code, which does
    // not.
    int asked = 0;
    bool loggedIn = false;
};

class TabBarControllerTest : public ControllerTest {
protected:
    std::shared_ptr<GatedTabs> showTabs() {
        auto tabs = std::make_shared<GatedTabs>();
        tabs->init();
        tabs->setDelegate(tabs);
        std::vector<std::shared_ptr<ui::ViewController>> stacks;
        for (const char* name : {"首页", "买卖", "私信"}) {
            auto nav = std::make_shared<ui::NavigationController>();
            nav->initWithRootViewController(make(name));
            stacks.push_back(nav);
        }
        tabs->setViewControllers(stacks);
        window->setRootViewController(tabs);
        // Lets the first appearance finish before the journal is cleared; otherwise its callbacks
        // could turn up in the test's own expectations.
        runLoop();
        journal->clear();
        return tabs;
    }
};

TEST_F(TabBarControllerTest, ShouldSelectNoKeepsTheTabAndTheGatesLoginAppearsModally) {
    auto tabs = showTabs();
    ASSERT_TRUE(ui::testing::tapTab(1));
    runLoop();
    EXPECT_EQ(tabs->asked, 1);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // Only the shown tab hears of the login covering it; the refused tab loads nothing.
    EXPECT_EQ(*journal, (Journal{"首页 willDisappear", "首页 didDisappear"}));
    auto top = ui::testing::topViewController();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->title(), "登录");
    // The tab controller presented the login, so it is the presenter, and not the stack whose
    // screen was showing.
    EXPECT_EQ(top->presentingViewController(), tabs);
    // The covered tabs left the window; only the login shows.
    EXPECT_EQ(ui::testing::visibleTabBarController(), nullptr);
}

TEST_F(TabBarControllerTest, SelectingInCodeDoesNotAskAndSwitchingSendsAppearanceCallbacks) {
    auto tabs = showTabs();
    tabs->setSelectedIndex(1);
    EXPECT_EQ(tabs->asked, 0);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // The second tab loads its view on first being selected, so viewDidLoad comes first. The will
    // callbacks of both screens then precede their did callbacks, the leaving screen ahead of the
    // arriving one.
    EXPECT_EQ(*journal, (Journal{"买卖 viewDidLoad", "首页 willDisappear", "买卖 willAppear", "首页 didDisappear",
                                 "买卖 didAppear"}));
    journal->clear();
    // There are three tabs, so index 7 is out of range and the selection stays where it was.
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 1);

    tabs->loggedIn = true;
    ASSERT_TRUE(ui::testing::tapTab(2));
    EXPECT_EQ(tabs->asked, 1);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(ui::testing::topViewController()->title(), "私信");
}

TEST_F(TabBarControllerTest, TappingTheSelectedTabReturnsItsStackToTheFirstScreen) {
    auto tabs = showTabs();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
    // Makes the stack two screens deep, so a tap on its own tab has something to pop.
    nav->pushViewController(make("详情"), false);
    runLoop();
    ASSERT_TRUE(ui::testing::tapTab(0));
    runLoop();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(TabBarControllerTest, TabsShowTheFirstScreensItemsAndTheStacksBadge) {
    auto tabs = showTabs();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[2]);
    // The badge sits on the stack's item, while the title set below sits on its first screen's
    // item; the bar has to combine the two.
    nav->tabBarItem()->setBadgeValue("3");
    auto item = std::make_shared<ui::TabBarItem>();
    item->initWithTitle("私信", nullptr, nullptr);
    nav->viewControllers().front()->setTabBarItem(item);
    const auto& bar = tabs->tabBar();
    EXPECT_EQ(bar->titleAt(0), "首页");
    EXPECT_EQ(bar->titleAt(2), "私信");
    EXPECT_EQ(bar->badgeAt(2), "3");
    EXPECT_EQ(bar->badgeAt(0), std::nullopt);
    nav->tabBarItem()->setBadgeValue(std::nullopt);
    EXPECT_EQ(bar->badgeAt(2), std::nullopt);
}

TEST_F(TabBarControllerTest, TheSelectedSlotShowsTheIndicatorAndTitlesTakeTheirStatesFont) {
    auto tabs = showTabs();
    const auto& bar = tabs->tabBar();
    gfx::Canvas red({10, 49});
    red.fillRect({0, 0, 10, 49}, gfx::Color::red());
    bar->setSelectionIndicatorImage(red.image());
    for (const auto& stack : tabs->viewControllers()) {
        stack->tabBarItem()->setTitleFont(gfx::Font::system(14), ui::ControlState::Normal);
        stack->tabBarItem()->setTitleFont(gfx::Font::boldSystem(15), ui::ControlState::Selected);
    }
    // Selecting two different slots shows that the indicator moves, and that the first title goes
    // back to its normal font.
    for (int selected : {0, 2}) {
        SCOPED_TRACE(selected);
        tabs->setSelectedIndex(selected);
        runLoop();
        auto drawn = ui::render(*bar);
        for (int slot = 0; slot < 3; ++slot) {
            // The slot's top left corner, clear of its picture and title.
            const gfx::Rect frame = bar->itemFrame(slot);
            // The slot's frame is in points and the picture in pixels, so x is multiplied by the
            // scale; y is given directly in pixels.
            const gfx::Color corner = drawn->pixelAt(int((frame.minX() + 3) * drawn->scale()), 4);
            // Comparing two booleans checks both ways: the selected slot must be red and the
            // others must not be.
            EXPECT_EQ(corner == gfx::Color::red(), slot == selected) << "slot " << slot;
        }
        EXPECT_EQ(ui::testing::findLabel(*bar, "首页")->font(),
                  selected == 0 ? gfx::Font::boldSystem(15) : gfx::Font::system(14));
    }
}

}  // namespace

TEST_F(TabBarControllerTest, AnOpaqueBackgroundImageKeepsTheScreenAboveTheBar) {
    struct Case {
        const char* name;
        double backgroundAlpha;  // < 0: no background image
        std::optional<bool> translucent;  // set before the image, when given
        bool under;               // the screen runs under the bar
    };
    // An opaque picture ends the screen above the bar, and a partly clear one lets it run under.
    // In the last case the explicit translucent setting wins over the opaque picture.
    const Case cases[] = {
        {"the platform's bar", -1, std::nullopt, true},
        {"an opaque picture", 1, std::nullopt, false},
        {"a see-through picture", 0.5, std::nullopt, true},
        {"an opaque picture on a bar set translucent", 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New tabs for each case, so a picture or translucency set earlier cannot carry over.
        auto tabs = showTabs();
        const auto& bar = tabs->tabBar();
        if (c.translucent) bar->setTranslucent(*c.translucent);
        if (c.backgroundAlpha >= 0) {
            gfx::Canvas picture({10, 49});
            picture.fillRect({0, 0, 10, 49}, gfx::Color(0.2, 0.2, 0.2, c.backgroundAlpha));
            bar->setBackgroundImage(picture.image());
        }
        runLoop();
        const auto screen = tabs->selectedViewController()->view();
        // The screen's view is nested, so its bottom edge is converted before being compared with
        // the bar's top. Lying below that top means the screen runs under the bar.
        const double bottom = screen->convertRect_toView(screen->bounds(), nullptr).maxY();
        EXPECT_EQ(bottom > bar->frame().minY(), c.under) << "screen ends at " << bottom;
    }
}
