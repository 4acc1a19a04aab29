// The results grid: the search's first page shown at once, re-sorting and
// paging through the same search, the tiles in the waterfall, opening a goods.

#include "app/catalogue/QivPaintCollectionViewController.hpp"

#include <gtest/gtest.h>

#include "app/QivCore/BaseModel.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/RAMCollectionViewCell.hpp"
#include "app/model/ActivityModel.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "tests/app/catalogue/SearchTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivPaintCollectionViewControllerTest : public SearchTest {
protected:
    std::shared_ptr<QivPaintCollectionViewController> openGrid(const base::Value& firstPage) {
        auto grid = std::make_shared<QivPaintCollectionViewController>();
        grid->init();
        for (const auto& goods : firstPage) grid->goodList.push_back(makeRecord<GoodsModel>(goods));
        grid->categoryType = 0;
        grid->key_words = "山水";
        grid->gc_id = 1052;
        grid->goods_price_low = "100";
        grid->goods_price_up = "5000元";
        grid->city_id = 175;
        grid->time_begin = "1420041600";
        nav = ui::testing::pushOverFirstScreen(*window, grid);
        return grid;
    }
    std::size_t searches() const {
        std::size_t count = 0;
        for (const auto& r : server.requests()) count += r.op() == "search_goods_list" ? 1 : 0;
        return count;
    }
    RecordedRequest lastSearch() const {
        RecordedRequest last;
        for (const auto& r : server.requests()) {
            if (r.op() == "search_goods_list") last = r;
        }
        return last;
    }
    // Waits for the search with that sort and page to have been sent and answered.
    bool searched(std::size_t count) {
        return runUntil([&] { return searches() >= count; }) && waitForReplies();
    }
};

TEST_F(QivPaintCollectionViewControllerTest, TheFirstPageShowsAtOnceAndTheTilesFallIntoTheShorterColumn) {
    auto grid = openGrid(goodsPage(1, 4));
    EXPECT_EQ(searches(), 0u);
    EXPECT_EQ(grid->title(), "绘画");
    EXPECT_TRUE(grid->sortButtons[0]->isSelected());
    // Column width (320 - 20) / 2 = 150; pictures 400 wide, 600 and 300 high.
    struct Place {
        double x;
        double y;
        double height;
    };
    const Place places[] = {{7, 5, 275}, {164, 5, 162.5}, {164, 174.5, 275}, {7, 287, 162.5}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto cell = grid->collectionView->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem(i, 0));
        ASSERT_TRUE(cell);
        EXPECT_DOUBLE_EQ(cell->frame().minX(), places[i].x);
        EXPECT_DOUBLE_EQ(cell->frame().minY(), places[i].y);
        EXPECT_DOUBLE_EQ(cell->frame().height(), places[i].height);
    }
}

TEST_F(QivPaintCollectionViewControllerTest, PagingAndReSortingAskForTheSameSearch) {
    server.on("home_page", "search_goods_list", okList(goodsPage(10, 2)));
    auto grid = openGrid(goodsPage(1, 4));
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* sort;
        const char* page;
        std::size_t shown;
    };
    const std::vector<Step> steps = {
        {"a pull up asks for page 2 and appends", [&] { grid->collectionView->refreshFooter()->beginRefreshing(); },
         "1", "2", 6},
        {"another pull up asks for page 3", [&] { grid->collectionView->refreshFooter()->beginRefreshing(); }, "1",
         "3", 8},
        {"\"最热\" asks for its page 1 and replaces the list", [&] { ui::testing::tap(*grid->sortButtons[1]); }, "2",
         "1", 2},
        {"a pull down keeps the sort", [&] { grid->collectionView->refreshHeader()->beginRefreshing(); }, "2", "1",
         2},
    };
    std::size_t sent = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_TRUE(searched(++sent));
        const auto request = lastSearch();
        EXPECT_EQ(request.queryValue("sort_id"), step.sort);
        EXPECT_EQ(request.queryValue("curpage"), step.page);
        EXPECT_EQ(request.queryValue("key_words"), "山水");
        EXPECT_EQ(request.queryValue("gc_id"), "1052");
        EXPECT_EQ(request.queryValue("goods_price_low"), "100.000000");
        EXPECT_EQ(request.queryValue("goods_price_up"), "5000.000000");
        EXPECT_EQ(request.queryValue("city_id"), "175");
        EXPECT_EQ(request.queryValue("time_begin"), "1420041600");
        EXPECT_EQ(request.queryValue("time_end"), std::nullopt);
        EXPECT_TRUE(runUntil([&] { return grid->goodList.size() == step.shown; }));
    }
    EXPECT_TRUE(grid->sortButtons[1]->isSelected());
    EXPECT_FALSE(grid->sortButtons[0]->isSelected());

    // An empty page changes nothing, and the next pull up asks for the page after it.
    server.on("home_page", "search_goods_list", okList(base::Value::array()));
    grid->collectionView->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(searched(++sent));
    EXPECT_EQ(grid->goodList.size(), 2u);
    grid->collectionView->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(searched(++sent));
    EXPECT_EQ(lastSearch().queryValue("curpage"), "3");
}

TEST_F(QivPaintCollectionViewControllerTest, ATileOpensItsGoods) {
    // Only the arrival matters here, not what the detail loads.
    server.on("paintings", "paintings_info", Reply::of(R"({"state":0,"datas":"该商品不存在"})"));
    auto grid = openGrid(goodsPage(1, 2));
    grid->collectionView->tapItemAtIndexPath(ui::IndexPath::indexPathForItem(1, 0));
    base::RunLoop::main().runUntilIdle();
    auto detail = std::dynamic_pointer_cast<QivPaintDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->goods->goods_id, 2);
    EXPECT_EQ(detail->categoryType, 0);
}

// An exhibition's works that cannot be had: the refusal over the grid itself,
// for a second and a half, and the grid stays empty.
TEST_F(QivPaintCollectionViewControllerTest, AnExhibitionsWorksThatFailSayWhyOverTheGridForASecondAndAHalf) {
    server.on("exhibition", "exhibition_goodslist", R"({"state":0,"datas":"展览已下线"})");
    auto grid = std::make_shared<QivPaintCollectionViewController>();
    grid->init();
    grid->categoryType = QivPaintCollectionViewController::kExhibitionCategory;
    grid->activityModel = makeRecord<ActivityModel>(base::Value{{"activity_id", "7"}});
    nav = ui::testing::pushOverFirstScreen(*window, grid);
    ASSERT_TRUE(runUntil([&] { return server.lastRequestFor("exhibition_goodslist").has_value(); }));
    ASSERT_TRUE(waitForReplies());
    auto shown = [&] {
        auto hud = ui::ProgressHUD::HUDForView(grid->view());
        return hud && !hud->isHidden() && hud->detailsLabelText() == "展览已下线";
    };
    EXPECT_TRUE(shown());
    EXPECT_EQ(ui::testing::hudTexts(), std::vector<std::string>{"展览已下线"}) << "nowhere else";
    EXPECT_TRUE(grid->goodList.empty());
    base::RunLoop::main().advance(1.4);
    EXPECT_TRUE(shown());
    base::RunLoop::main().advance(0.2);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
}

TEST_F(QivPaintCollectionViewControllerTest, TheGridDrawsItsPictures) {
    openGrid(goodsPage(1, 6));
    ASSERT_TRUE(runUntil([&] {
        std::size_t pictures = 0;
        for (const auto& r : server.requests()) pictures += r.path.starts_with("/pictures/") ? 1 : 0;
        return pictures >= 4;
    }));
    base::RunLoop::main().runUntil([] { return false; }, 1.0);
    EXPECT_TRUE(screenMatchesSnapshot("search_results_grid"));
}

}  // namespace
}  // namespace kovi::testing
