// A member's paintings and originals grids against the fake marketplace: what
// each asks for, the tile heights, paging that moves on only when a page has
// come, a silent failure, and what a tile opens.

#include "app/catalogue/QivZsPaintListViewController.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/QivZsClothiesCollectionViewController.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "tests/app/catalogue/SearchTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

struct GridKind {
    const char* op;
    const char* title;
    int categoryType;
    std::function<std::shared_ptr<QivMemberWorksGrid>()> make;
};

const GridKind kGridKinds[] = {
    {"friends_paintings", "绘画系列", QivPaintDetailViewController::kPainting,
     [] { return std::make_shared<QivZsPaintListViewController>(); }},
    {"friends_clothes", "原创系列", QivPaintDetailViewController::kOriginal,
     [] { return std::make_shared<QivZsClothiesCollectionViewController>(); }},
};

class QivZsPaintListViewControllerTest : public SearchTest {
protected:
    QivZsPaintListViewControllerTest() {
        server.on("paintings", "paintings_info", R"({"state":0,"datas":"该商品不存在"})");
        server.on("goods", "goods_info", R"({"state":0,"datas":"该商品不存在"})");
    }
    std::shared_ptr<QivMemberWorksGrid> openGrid(const GridKind& kind, int memberId) {
        auto grid = kind.make();
        grid->init();
        grid->setMember_id(memberId);
        nav = ui::testing::pushOverFirstScreen(*window, grid);
        return grid;
    }
    // "member/type/page" of each request of the grid's operation.
    std::vector<std::string> asked(const char* op) const {
        std::vector<std::string> pages;
        for (const auto& r : server.requests()) {
            if (r.op() != op) continue;
            pages.push_back(r.queryValue("member_id").value_or("-") + "/" + r.queryValue("type").value_or("-") + "/" +
                            r.queryValue("curpage").value_or("-"));
        }
        return pages;
    }
    bool pull(ui::RefreshComponent& pull) {
        pull.beginRefreshing();
        return waitForReplies();
    }
    static bool spinning(QivMemberWorksGrid& grid) {
        for (const auto& hud : ui::ProgressHUD::allHUDsForView(grid.view())) {
            if (hud->isShowing()) return true;
        }
        return false;
    }
};

// Each kind in a fresh stack: a detail left open by another kind would
// still be answering while the next grid loads.
class QivZsPaintListKindTest : public QivZsPaintListViewControllerTest,
                               public ::testing::WithParamInterface<GridKind> {};

TEST_P(QivZsPaintListKindTest, AsksForItsKindAndOpensATileAsThatKind) {
    const GridKind& kind = GetParam();
    server.on("friends_home_page", kind.op, Reply::of(okList(goodsPage(1, 3))).heldUntilReleased());
    auto grid = openGrid(kind, 57);
    ASSERT_TRUE(server.waitForRequests(1));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(spinning(*grid)) << "a spinner while the page is out";
    EXPECT_TRUE(ui::testing::hudTexts().empty()) << "the spinner carries no text";
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());
    EXPECT_FALSE(spinning(*grid));
    EXPECT_EQ(grid->title(), kind.title);
    EXPECT_EQ(asked(kind.op), (std::vector<std::string>{"57/1/1"}));
    EXPECT_EQ(grid->collectionView->numberOfItemsInSection(0), 3);
    EXPECT_EQ(grid->view()->backgroundColor(), gfx::Color::fromRGB(242, 242, 242));

    grid->collectionView_didSelectItemAtIndexPath(*grid->collectionView, ui::IndexPath::indexPathForItem(2, 0));
    base::RunLoop::main().runUntilIdle();
    auto detail = std::dynamic_pointer_cast<QivPaintDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->categoryType, kind.categoryType);
    EXPECT_EQ(detail->goods, grid->goodsListArr[2]) << "exactly the tapped record";
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    ASSERT_TRUE(waitForReplies());
}

INSTANTIATE_TEST_SUITE_P(Grids, QivZsPaintListKindTest, ::testing::ValuesIn(kGridKinds));

TEST_F(QivZsPaintListViewControllerTest, TileHeightsFollowThePictureAtTheColumnWidth) {
    // A 320-point screen: columns of (320 - 20) / 2 = 150 points, 50 for the texts.
    struct Case {
        const char* width;
        const char* height;
        double itemHeight;
    };
    const Case cases[] = {
        {"1000", "500", 125}, {"400", "600", 275}, {"0", "500", 150},
        {"500", "0", 150},    {"", "", 150},       {"-400", "600", 150},
    };
    auto list = base::Value::array();
    for (const auto& c : cases) {
        auto record = goodsRecord(static_cast<int>(list.size()) + 1, 1, 1);
        record["goods_image_width"] = c.width;
        record["goods_image_height"] = c.height;
        record.erase("goods_image_url");  // sizes only: no picture to fetch
        list.push_back(record);
    }
    server.on("friends_home_page", "friends_paintings", okList(list));
    auto grid = openGrid(kGridKinds[0], 57);
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(grid->goodsListArr.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_DOUBLE_EQ(grid->collectionView_layout_heightForItemAtIndexPath(
                             *grid->collectionView, *grid->collectionViewLayout,
                             ui::IndexPath::indexPathForItem(static_cast<int>(i), 0)),
                         cases[i].itemHeight)
            << cases[i].width << " x " << cases[i].height;
    }
}

TEST_F(QivZsPaintListViewControllerTest, PagesMoveOnOnlyWhenAPageComesAndRefreshStartsOver) {
    server.on("friends_home_page", "friends_clothes", okList(goodsPage(1, 4)));
    auto grid = openGrid(kGridKinds[1], 61);
    ASSERT_TRUE(waitForReplies());
    auto& footer = *grid->collectionView->refreshFooter();

    server.on("friends_home_page", "friends_clothes", okList(goodsPage(5, 2)));
    ASSERT_TRUE(pull(footer));
    server.on("friends_home_page", "friends_clothes", okList(base::Value::array()));
    ASSERT_TRUE(pull(footer));
    EXPECT_EQ(grid->goodsListArr.size(), 6u) << "an empty page adds nothing";

    // A page that fails is asked again by the next pull, silently.
    server.on("friends_home_page", "friends_clothes", R"({"state":0,"datas":"服务器忙"})");
    ASSERT_TRUE(pull(footer));
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_FALSE(spinning(*grid));
    server.on("friends_home_page", "friends_clothes", "not json");
    ASSERT_TRUE(pull(footer));
    EXPECT_EQ(grid->goodsListArr.size(), 6u) << "a failure keeps the grid";
    server.on("friends_home_page", "friends_clothes", okList(goodsPage(7, 1)));
    ASSERT_TRUE(pull(footer));
    EXPECT_EQ(grid->goodsListArr.size(), 7u);
    EXPECT_EQ(asked("friends_clothes"),
              (std::vector<std::string>{"61/1/1", "61/1/2", "61/1/3", "61/1/4", "61/1/4", "61/1/4"}));

    server.clearRequests();
    server.on("friends_home_page", "friends_clothes", okList(goodsPage(20, 2)));
    ASSERT_TRUE(pull(*grid->collectionView->refreshHeader()));
    EXPECT_EQ(asked("friends_clothes"), (std::vector<std::string>{"61/1/1"}));
    ASSERT_EQ(grid->goodsListArr.size(), 2u) << "page 1 again replaces the pages before";
    EXPECT_EQ(grid->goodsListArr[0]->goods_id, 20);

    server.on("friends_home_page", "friends_clothes", okList(base::Value::array()));
    ASSERT_TRUE(pull(*grid->collectionView->refreshHeader()));
    EXPECT_EQ(grid->collectionView->numberOfItemsInSection(0), 0) << "an empty first page empties the grid";
    grid->collectionView_didSelectItemAtIndexPath(*grid->collectionView, ui::IndexPath::indexPathForItem(0, 0));
    EXPECT_EQ(nav->topViewController(), grid) << "an empty grid opens nothing";
}

TEST_F(QivZsPaintListViewControllerTest, ThePaintingsGridLooksRight) {
    server.on("friends_home_page", "friends_paintings", okList(goodsPage(1, 5)));
    auto grid = openGrid(kGridKinds[0], 57);
    ASSERT_TRUE(runUntil([&] { return grid->goodsListArr.size() == 5; }));
    ASSERT_TRUE(runUntil([&] {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.path.starts_with("/pictures/") ? 1 : 0;
        return n >= 5;
    }));
    runUntil([] { return false; }, 1.0);
    EXPECT_TRUE(screenMatchesSnapshot("member_paintings"));
}

}  // namespace
}  // namespace kovi::testing
