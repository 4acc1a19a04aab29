// The image waterfall: where each tile goes (the shorter column, the first on
// a tie), the content height, the lines under each kind of goods, more tiles
// appended under those shown, and a tap reaching the delegate.

#include "app/widgets/ImageWaterView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/model/GoodsModel.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

namespace kovi::testing {
namespace {

using ImageWaterViewTest = WidgetUiTest;

// Only the ratio of the two sizes counts for the layout: 100 x 50 and 200 x 100 both make an
// 82-point tile.
std::shared_ptr<ImageInfo> info(float width, float height) {
    auto made = std::make_shared<ImageInfo>();
    made->initWithDictionary({{"thumbURL", ""}, {"width", width}, {"height", height}});
    return made;
}

std::vector<GoodsModelPtr> goodsList(std::size_t count) {
    std::vector<GoodsModelPtr> list;
    for (std::size_t i = 0; i < count; ++i) {
        list.push_back(makeRecord<GoodsModel>({{"goods_id", static_cast<int>(i + 1)},
                                               {"goods_name", "画" + std::to_string(i + 1)},
                                               {"member_nick", "墨林"},
                                               {"goods_price", "3800.5"},
                                               {"goods_image_width", "60"},
                                               {"goods_image_height", "45.5"},
                                               {"goods_video_time", "03:20"}}));
    }
    return list;
}

// The tile placed `number`th, whichever column holds it.
std::shared_ptr<SelfImageVIew> tileNumbered(const ImageWaterView& water, int number) {
    // Both columns are searched because a tile's column follows from the heights of those before
    // it. The cast keeps a subview of another kind with the same tag from being taken; null means
    // no tile has that number.
    for (int column = 0; column < 2; ++column) {
        for (const auto& view : water.column(column)->subviews()) {
            auto tile = std::dynamic_pointer_cast<SelfImageVIew>(view);
            if (tile && tile->tag() == number) return tile;
        }
    }
    return nullptr;
}

// Keeps the goods id rather than the tile's number, so the test also sees which goods the tile was
// given.
struct Tapped : ImageWaterViewDelegate {
    void onClickImage(SelfImageVIew& tile) override { tiles.push_back(tile.goodsModel->goods_id); }
    std::vector<int> tiles;
};

TEST_F(ImageWaterViewTest, ImageInfoReadsItsKeysAndDescribesItself) {
    ImageInfo read;
    read.initWithDictionary({{"thumbURL", "http://127.0.0.1/a.jpg"}, {"width", 300}, {"height", 200.5}});
    EXPECT_EQ(read.description(), "thumbURL:http://127.0.0.1/a.jpg width:300.000000 height:200.500000");
    ImageInfo odd;
    // Values of the wrong type and a missing key are read as empty or zero instead of failing: the
    // number 7 gives no address, "wide" and the absent height give 0.
    odd.initWithDictionary({{"thumbURL", 7}, {"width", "wide"}});
    EXPECT_EQ(odd.description(), "thumbURL: width:0.000000 height:0.000000");
}

TEST_F(ImageWaterViewTest, EachTileGoesUnderTheShorterColumnTheFirstOnATie) {
    // Tiles are 160 wide, their pictures 156: a square picture makes a 160-point tile.
    const double w = 156;
    struct Tile {
        std::shared_ptr<ImageInfo> picture;
        int column;
        double y;
    };
    // A sized tile's height is 156 times height over width, plus 4. The columns grow 160/0,
    // 160/82, 160/242, 354/242 and end at 354/324, and each tile goes to the lower of the two
    // before it.
    const std::vector<Tile> tiles = {
        {info(100, 100), 0, 0},                  // first: the first column
        {info(100, 50), 1, 0},                   // 160 vs 0: the second
        {info(100, 100), 1, w / 2 + 4},          // 160 vs 82: still the second
        {info(0, 0), 0, 160},                    // 160 vs 242: the first; no size: 194 high
        {info(200, 100), 1, w / 2 + 4 + 160},    // 354 vs 242
    };
    std::vector<std::shared_ptr<ImageInfo>> pictures;
    for (const auto& t : tiles) pictures.push_back(t.picture);
    auto water = std::make_shared<ImageWaterView>();
    water->initWithDataArray(pictures, {0, 0, 320, 480}, goodsList(tiles.size()), 1);
    window->addSubview(water);

    for (std::size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        // Tags count the tiles in the order they were placed, across both columns, so entry i of
        // the table is tile i.
        auto tile = tileNumbered(*water, static_cast<int>(i));
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->superview(), water->column(tiles[i].column));
        EXPECT_DOUBLE_EQ(tile->frame().origin.y, tiles[i].y);
        EXPECT_DOUBLE_EQ(tile->frame().size.width, 160);
    }
    const double first = 160 + 194;
    const double second = (w / 2 + 4) + 160 + (w / 2 + 4);
    EXPECT_DOUBLE_EQ(water->column(0)->frame().size.height, first);
    EXPECT_DOUBLE_EQ(water->column(1)->frame().size.height, second);
    // The scroll height follows the taller column, 354 here against 324.
    EXPECT_DOUBLE_EQ(water->contentSize().height, std::max(first, second));

    // More tiles go under those shown; starting over empties the columns.
    water->loadNextPage({info(100, 100)});
    // Five goods were given, so the sixth picture has none and the count stays at five.
    EXPECT_EQ(water->column(0)->subviews().size() + water->column(1)->subviews().size(), 5u)
        << "a picture without its goods makes no tile";
    water->goodsArr = goodsList(6);
    water->loadNextPage({});
    // Two square pictures on emptied columns tie at 0 and so fall one in each, 160 high. Had the
    // old tiles stayed, the counts would be above one.
    water->refreshView({info(100, 100), info(100, 100)});
    EXPECT_EQ(water->column(0)->subviews().size(), 1u);
    EXPECT_EQ(water->column(1)->subviews().size(), 1u);
    EXPECT_DOUBLE_EQ(water->contentSize().height, 160);
}

TEST_F(ImageWaterViewTest, TheLinesUnderATileFollowTheKindOfGoodsAndATapReachesTheDelegate) {
    struct Case {
        int type;
        std::vector<std::string> lines;
    };
    // The third line changes with the type: size, running time or creation time, the last a bare
    // label as goodsList supplies no such value. Type 2 also shows a download line in place of the
    // price.
    const Case cases[] = {
        {1, {"名称:画1", "作者:墨林", "尺寸:60.00,45.50", "¥3800.50"}},
        {2, {"名称:画1", "作者:墨林", "时长:03:20", "下载次数"}},
        {3, {"名称:画1", "作者:墨林", "创作时间:", "¥3800.50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto water = std::make_shared<ImageWaterView>();
        water->initWithDataArray({info(100, 100), info(100, 100)}, {0, 0, 320, 480}, goodsList(2), c.type);
        auto tile = tileNumbered(*water, 0);
        ASSERT_TRUE(tile);
        std::vector<std::string> shown;
        for (const auto& line : tile->lines()) shown.push_back(line->text());
        EXPECT_EQ(shown, c.lines);
    }

    auto water = std::make_shared<ImageWaterView>();
    water->initWithDataArray({info(100, 100), info(100, 100)}, {0, 0, 320, 480}, goodsList(2), 1);
    window->addSubview(water);
    auto listener = std::make_shared<Tapped>();
    water->waterDelegate = listener;
    runLoop();
    // The second tile is tapped before the first, so the ids must come as 2 and 1. Two square
    // pictures stand side by side at the top, both within the 480-point view.
    ASSERT_TRUE(ui::testing::tap(*tileNumbered(*water, 1)));
    ASSERT_TRUE(ui::testing::tap(*tileNumbered(*water, 0)));
    EXPECT_EQ(listener->tiles, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace kovi::testing
