/*
 * Checks the navigation bar helpers at two levels. The first tests work on a bare NavigationItem
 * or a single factory-made item and read back the title label, the bar items and the ui::Button
 * held as a custom view. The last one puts the same kind of items under a NavigationController in
 * the window, so that layout, drawing and taps pass through a real bar and end in the callbacks
 * given to setItemWithType.
 */
#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"

#include <memory>
#include <vector>

#include "app/foundation/XFBarButtonItem.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/foundation/FoundationTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace {

using kovi::testing::screenMatchesSnapshot;

class XFBarButtonItemTest : public kovi::testing::FoundationUiTest {};

TEST_F(XFBarButtonItemTest, TheNavTitleIsACentredLabelOf180PointsWhateverItsLength) {
    ui::NavigationItem item;
    // The titles differ widely in length yet must give the same frame, which shows that the size
    // is fixed and not measured from the text.
    for (const char* title : {"订单", "一个非常非常非常非常非常长的标题文字"}) {
        setNavTitle(item, title);
        auto label = std::dynamic_pointer_cast<ui::Label>(item.titleView());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->frame(), gfx::Rect(0, 0, 180, 25));
        EXPECT_EQ(label->text(), title);
        EXPECT_EQ(label->tag(), kNavTitleLabelTag);
        EXPECT_EQ(label->font(), gfx::Font::boldSystem(20));
        EXPECT_EQ(label->textColor(), gfx::Color::white());
        EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::Center);
    }
    setNavTitle(item, "购物车", gfx::Color::black(), 17);
    // The title view is fetched again after the second setNavTitle call. The colour and size
    // passed there replace the defaults checked above, white and 20 points, while the font stays
    // bold.
    auto label = std::dynamic_pointer_cast<ui::Label>(item.titleView());
    EXPECT_EQ(label->font(), gfx::Font::boldSystem(17));
    EXPECT_EQ(label->textColor(), gfx::Color::black());
}

TEST_F(XFBarButtonItemTest, AnImageButtonGoesToItsSideAfterASpacePullingItToTheEdge) {
    struct Case {
        const char* version;
        XFBarButtonItemType type;
        // True where a fixed space must stand before the button: version 8.4 gives two items, 6.1
        // gives the button alone.
        bool spaced;
    };
    for (const Case& c : {Case{"8.4", XFBarButtonItemType::Left, true}, Case{"8.4", XFBarButtonItemType::Right, true},
                          Case{"6.1", XFBarButtonItemType::Left, false},
                          Case{"6.1", XFBarButtonItemType::Right, false}}) {
        ui::Device::currentDevice().setSystemVersion(c.version);
        ui::NavigationItem item;
        setItemWithType(item, c.type, {}, "share", "", "");
        const bool left = c.type == XFBarButtonItemType::Left;
        const auto& items = left ? item.leftBarButtonItems() : item.rightBarButtonItems();
        // The other side must stay empty, so an item filed under the wrong type fails here first.
        EXPECT_TRUE((left ? item.rightBarButtonItems() : item.leftBarButtonItems()).empty());
        // This has to be an assertion that ends the test, since items[0] and items.back() below
        // would be invalid on an empty list.
        ASSERT_EQ(items.size(), c.spaced ? 2u : 1u) << c.version;
        if (c.spaced) {
            EXPECT_EQ(items[0]->systemItem(), ui::BarButtonSystemItem::FixedSpace);
            EXPECT_EQ(items[0]->width(), -10);
        }
        // The button is the last item with or without the space, so back() finds it in both cases.
        auto button = std::dynamic_pointer_cast<ui::Button>(items.back()->customView());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame().size, gfx::Size(33, 33));
        EXPECT_TRUE(button->imageForState(ui::ControlState::Normal));
    }
}

TEST_F(XFBarButtonItemTest, TheFactoryKeepsImageNamesAndAMissingPictureLeavesTheButtonTappable) {
    int taps = 0;
    auto item = XFBarButtonItem::buttonItemWithTarget([&] { ++taps; }, "share", "no_such_picture", "");
    EXPECT_EQ(item->normalImage(), "share");
    EXPECT_EQ(item->highlightedImage(), "no_such_picture");
    // The state without a picture of its own shows the normal one.
    EXPECT_EQ(item->button()->imageForState(ui::ControlState::Highlighted),
              item->button()->imageForState(ui::ControlState::Normal));
    // The button joins the window first, so the simulated tap goes to a view that is on screen.
    window->addSubview(item->button());
    EXPECT_TRUE(ui::testing::tap(*item->button()));
    EXPECT_EQ(taps, 1);
}

TEST_F(XFBarButtonItemTest, TapsOnTheBarsImageButtonsReachTheirActions) {
    int shares = 0;
    int backs = 0;
    auto screen = std::make_shared<ui::ViewController>();
    screen->init();
    screen->view()->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    setNavTitle(*screen->navigationItem(), "确认订单");
    setItemWithType(*screen->navigationItem(), XFBarButtonItemType::Left, [&] { ++backs; }, "Item_nar_back",
                    "Item_narck", "Item_nar_back");
    setItemWithType(*screen->navigationItem(), XFBarButtonItemType::Right, [&] { ++shares; }, "share", "", "");
    auto nav = std::make_shared<ui::NavigationController>();
    nav->initWithRootViewController(screen);
    nav->navigationBar()->setBarTintColor(gfx::Color::fromRGB(94, 185, 192));
    window->setRootViewController(nav);
    runLoop();

    // Right item: 10 points nearer the edge than the bar's margin of 16.
    ASSERT_EQ(nav->navigationBar()->rightItemViews().size(), 1u);
    // The window is 320 points wide, and 16 - 10 leaves a gap of 6, so the right edge lies at 320
    // - 6 = 314.
    EXPECT_EQ(nav->navigationBar()->rightItemViews()[0]->frame().maxX(), 314);
    ASSERT_TRUE(screenMatchesSnapshot("xf_navigation_bar"));

    EXPECT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    EXPECT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(backs, 1);
}

}  // namespace
