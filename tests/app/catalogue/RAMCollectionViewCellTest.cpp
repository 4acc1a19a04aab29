// The goods tile: its height from the picture's shape at the column width,
// the fallback for goods without a usable size, and reuse.

#include "app/catalogue/RAMCollectionViewCell.hpp"

#include <gtest/gtest.h>

#include "app/QivCore/BaseModel.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Screen.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

namespace kovi::testing {
namespace {

class RAMCollectionViewCellTest : public QivTest {
protected:
    static GoodsModelPtr tileGoods(double width, double height, const std::string& name = "江南春雨",
                                   const std::string& price = "1234.5") {
        return makeRecord<GoodsModel>({{"goods_name", name},
                                       {"member_nick", "林墨"},
                                       {"goods_price", price},
                                       {"goods_image_width", width},
                                       {"goods_image_height", height}});
    }
};

TEST_F(RAMCollectionViewCellTest, TheTileFollowsThePicturesShapeAndFallsBackWithoutOne) {
    struct Case {
        const char* name;
        double width;
        double height;
        double image;
    };
    const Case cases[] = {
        {"400 x 800 on a 320-point screen", 400, 800, 300},
        {"a wide picture", 600, 300, 75},
        {"no height", 400, 0, RAMCollectionViewCell::kFallbackImageHeight},
        {"no width: no division by zero", 0, 800, RAMCollectionViewCell::kFallbackImageHeight},
        {"a negative width", -400, 800, RAMCollectionViewCell::kFallbackImageHeight},
    };
    ASSERT_EQ(ui::Screen::mainScreen().bounds().width(), 320);
    auto cell = ui::makeView<RAMCollectionViewCell>({0, 0, 150, 350});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto goods = tileGoods(c.width, c.height);
        cell->setModel(*goods);
        EXPECT_DOUBLE_EQ(cell->iconImage->frame().height(), c.image);
        EXPECT_DOUBLE_EQ(cell->iconImage->frame().width(), 150);
        EXPECT_DOUBLE_EQ(cell->bgView->frame().height(), c.image + 50);
        EXPECT_DOUBLE_EQ(RAMCollectionViewCell::heightForGoods(*goods, 150), c.image + 50);
        EXPECT_DOUBLE_EQ(cell->titleLabel->frame().minY(), c.image);
    }
}

TEST_F(RAMCollectionViewCellTest, AReusedTileShowsOnlyTheNewGoods) {
    auto cell = ui::makeView<RAMCollectionViewCell>({0, 0, 150, 350});
    cell->setModel(*tileGoods(400, 800));
    EXPECT_EQ(cell->priceLabel->text(), "￥ 1234.50");
    cell->setModel(*makeRecord<GoodsModel>({{"goods_name", "秋山"}, {"goods_price", "88"}}));
    EXPECT_EQ(cell->titleLabel->text(), "秋山");
    EXPECT_EQ(cell->autoLabel->text(), "");
    EXPECT_EQ(cell->priceLabel->text(), "￥ 88.00");
    EXPECT_DOUBLE_EQ(cell->bgView->frame().height(), 150);
}

TEST_F(RAMCollectionViewCellTest, TheTileAsksForTheSmallPictureOnlyWhereItShowsNoMorePixels) {
    struct Case {
        const char* name;
        double scale;
        bool hasSmall;
        bool asksSmall;
    };
    const Case cases[] = {
        {"150 points at 2 pixels each: 300 pixels, more than the small one has", 2, true, false},
        {"150 points at 1 pixel each: the small one covers it", 1, true, true},
        {"no small picture", 1, false, false},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case its own goods, so no picture comes from the downloader's memory.
        const std::string whole = server.baseUrl() + "/pictures/goods/" + std::to_string(++id) + ".jpg";
        const std::string small = server.baseUrl() + "/pictures/goods/" + std::to_string(id) + "_small.jpg";
        ui::Screen::mainScreen().setScale(c.scale);
        auto goods = tileGoods(400, 800);
        goods->goods_image_url = whole;
        goods->goods_image = c.hasSmall ? small : "";
        auto cell = ui::makeView<RAMCollectionViewCell>({0, 0, 150, 350});
        for (const auto& picture : {whole, small}) {
            server.onPath(picture.substr(server.baseUrl().size()),
                          Reply::of(pngBytes({40, 80}, gfx::Color::fromRGB(120, 90, 60))));
        }
        const auto asked = server.requests().size();
        cell->setModel(*goods);
        // The download starts only once the disk cache has been looked in, on a worker.
        ASSERT_TRUE(runUntil([&] { return server.requests().size() > asked; }));
        // Decoded on a worker too.
        EXPECT_TRUE(runUntil([&] { return cell->iconImage->image() != nullptr; })) << "the picture asked for is shown";
        EXPECT_EQ(server.baseUrl() + server.requests().back().path, c.asksSmall ? small : whole);
    }
    ui::Screen::mainScreen().reset();
}

}  // namespace
}  // namespace kovi::testing
