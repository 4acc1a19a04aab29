/*
 * Checks how an icon tile places its picture and title, what it does without a picture or a frame,
 * and that a row of tiles draws, renames and counts taps correctly. Filling a tile sets picture,
 * text and layout in one call, using the frame the tile has at that moment, so the frame comes
 * first. The pictures come from the fixture's bundle folder.
 */
#include "app/foundation/IconButton.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/testing/Driver.hpp"
#include "tests/app/foundation/FoundationTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

class IconButtonTest : public kovi::testing::FoundationUiTest {};

TEST_F(IconButtonTest, TheIconSitsNearTheTopAndTheTitleTwentyPointsAboveTheBottom) {
    struct Case {
        gfx::Rect frame;
        gfx::Size icon;
    };
    // The second frame starts at (10, 10) to show that the tile's own origin does not enter the
    // layout: its icon centre is (32, 30) and its title centre (32, 80). The two 5s passed below
    // do not move the icon either.
    for (const Case& c : {Case{{0, 0, 80, 80}, {30, 30}}, Case{{10, 10, 64, 100}, {24, 20}}}) {
        auto tile = ui::makeView<IconButton>(c.frame);
        tile->refleshDataWithIconNamed("mine_cart", "购物车", 5, 5, float(c.icon.width), float(c.icon.height));
        EXPECT_EQ(tile->iconView()->bounds().size, c.icon);
        EXPECT_EQ(tile->iconView()->center(), gfx::Point(c.frame.width() / 2, 30));
        EXPECT_TRUE(tile->iconView()->image());
        // The title is as large as the whole tile but centred 20 above the bottom, so in an
        // 80-point tile it runs from 20 to 100, past the lower edge.
        EXPECT_EQ(tile->nameLable()->bounds().size, c.frame.size);
        EXPECT_EQ(tile->nameLable()->center(), gfx::Point(c.frame.width() / 2, c.frame.height() - 20));
        EXPECT_EQ(tile->nameLable()->text(), "购物车");
        EXPECT_EQ(tile->nameLable()->numberOfLines(), 0);
    }
    auto fixed = ui::makeView<IconButton>({0, 0, 80, 90});
    // Without a size the icon is 48 square and its centre is at 35, not 30: x is (80 - 48) / 2 =
    // 16 and y is 35 - 24 = 11.
    fixed->refleshDataWithIconNamed("mine_cart", "购物车", 0, 0);
    EXPECT_EQ(fixed->iconView()->frame(), gfx::Rect(16, 11, 48, 48));
}

TEST_F(IconButtonTest, AMissingIconOrFrameStillPlacesWhatItCan) {
    auto tile = ui::makeView<IconButton>({0, 0, 80, 80});
    tile->refleshDataWithIconNamed("no_such_picture", "订单", 0, 0, 30, 30);
    EXPECT_FALSE(tile->iconView()->image());
    EXPECT_EQ(tile->nameLable()->center(), gfx::Point(40, 60));

    // With no frame the width is 0, so the icon is centred on x = 0 and a 30-point picture starts
    // at -15. Its y still comes from the fixed centre: 30 - 15 = 15.
    auto early = ui::makeView<IconButton>();
    early->refleshDataWithIconNamed("mine_cart", "订单", 0, 0, 30, 30);
    EXPECT_EQ(early->nameLable()->bounds().size, gfx::Size(0, 0));
    EXPECT_EQ(early->iconView()->frame(), gfx::Rect(-15, 15, 30, 30));
}

TEST_F(IconButtonTest, ARowOfTilesDrawsTakesTapsAndShowsNewCounts) {
    const std::vector<std::pair<std::string, std::string>> tiles = {
        {"mine_cart", "购物车"}, {"mine_likes", "喜欢"}, {"mine_orders", "订单"}, {"mine_cart", "一个很长的名字也会换行"}};
    auto row = ui::makeView({0, 64, 320, 90});
    row->setBackgroundColor(gfx::Color::white());
    window->addSubview(row);
    std::vector<std::shared_ptr<IconButton>> buttons;
    // One counter for each tile, sized before the loop because the actions keep a reference to the
    // vector. Each action copies i, since the loop variable moves on.
    std::vector<int> taps(tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        auto tile = ui::makeView<IconButton>({80.0 * double(i), 0, 80, 90});
        tile->refleshDataWithIconNamed(tiles[i].first, tiles[i].second, 0, 0, 30, 30);
        tile->nameLable()->setFont(gfx::Font::system(13));
        tile->addAction([&taps, i] { ++taps[i]; }, ui::ControlEvents::TouchUpInside);
        row->addSubview(tile);
        buttons.push_back(tile);
    }
    // Renamed before the row is rendered, so the snapshot holds the new counts as well as the long
    // name that has to wrap.
    buttons[2]->updateOrderName("订单(3)");
    buttons[1]->updateName("喜欢(12)");
    ASSERT_TRUE(matchesSnapshot(*ui::render(*row), "icon_buttons"));

    // A tap on the title or the icon reaches the tile's own action.
    EXPECT_TRUE(ui::testing::tap(*buttons[2]->nameLable()));
    EXPECT_TRUE(ui::testing::tap(*buttons[0]->iconView()));
    // The tile at index 2 was tapped on its title and the one at 0 on its icon; each counts once
    // and the others stay at zero.
    EXPECT_EQ(taps, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_TRUE(ui::testing::findLabel(*row, "订单(3)"));
    EXPECT_TRUE(ui::testing::findLabel(*row, "喜欢(12)"));
}

}  // namespace
