// The art videos by class against the fake marketplace: what the list asks for
// as its tabs, sort panel and pulls change it, which replies reach the grid,
// the tiles' heights, the cart badge and the screens a tap opens.

#include "app/catalogue/QivVideoListViewController.hpp"

#include <gtest/gtest.h>

#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/SelectedClassView.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "tests/app/catalogue/ClassListTestSupport.hpp"
#include "tests/app/catalogue/SearchTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivVideoListViewControllerTest : public SearchTest {
protected:
    std::shared_ptr<QivVideoListViewController> openList() {
        auto list = std::make_shared<QivVideoListViewController>();
        list->init();
        list->gc_id = 2;
        nav = ui::testing::pushOverFirstScreen(*window, list);
        return list;
    }
    static void signIn() {
        DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"member_name", "linmo"}, {"key", "k15"}}));
    }
    std::vector<RecordedRequest> videoRequests() const {
        std::vector<RecordedRequest> found;
        for (const auto& r : server.requests()) {
            if (r.op() == "videos_list") found.push_back(r);
        }
        return found;
    }
    // The n-th page asked for, once its answer has been handled.
    std::string nthAsk(std::size_t n) {
        if (!runUntil([&] { return videoRequests().size() >= n; }) || !waitForReplies()) return "none";
        const auto r = videoRequests()[n - 1];
        return "gc_id=" + r.queryValue("gc_id").value_or("-") + " gc_sort=" + r.queryValue("gc_sort").value_or("-") +
               " curpage=" + r.queryValue("curpage").value_or("-");
    }
    // Runs until `count` pictures were asked for and decoded (off the main thread).
    bool picturesCame(std::size_t count) {
        auto asked = [&] {
            std::size_t n = 0;
            for (const auto& r : server.requests()) n += r.path.starts_with("/pictures/") ? 1 : 0;
            return n;
        };
        if (!runUntil([&] { return asked() >= count; })) return false;
        runUntil([] { return false; }, 1.0);
        return true;
    }
    static std::vector<int> shownIds(const QivVideoListViewController& list) {
        std::vector<int> ids;
        for (const auto& goods : list.goodsListArr) ids.push_back(goods->goods_id);
        return ids;
    }
};

TEST_F(QivVideoListViewControllerTest, TheTabsAndTheSortPanelChooseWhatIsAskedFor) {
    server.on("videos", "videos_list", Reply::of(okList(goodsPage(1, 3))).heldUntilReleased());
    auto list = openList();
    ASSERT_TRUE(server.waitForRequests(1));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ui::ProgressHUD::HUDForView(list->view())) << "a spinner while the first page is out";
    server.releaseHeld();
    EXPECT_EQ(nthAsk(1), "gc_id=2 gc_sort=1 curpage=1");
    EXPECT_FALSE(ui::ProgressHUD::HUDForView(list->view()));
    EXPECT_EQ(videoRequests().size(), 1U);
    EXPECT_EQ(list->selectBtn->titleLabel()->text(), "分类");
    EXPECT_TRUE(list->selectBtnUnderLineView->isHidden()) << "no stripe while nothing is chosen";
    ASSERT_TRUE(runUntil([&] { return list->segmentedControl != nullptr; }));
    EXPECT_EQ(list->titleArr, (std::vector<std::string>{"教学"}));
    EXPECT_EQ(list->segmentedControl->selectedSegmentIndex(), ui::SegmentedControl::NoSegment);
    // The class row sits right under the top bar.
    EXPECT_DOUBLE_EQ(list->segmentedControl->frame().minY(), 64);
    EXPECT_DOUBLE_EQ(list->collectionView->frame().minY(), 104);

    struct Step {
        const char* name;
        std::function<void()> act;
        const char* asked;
        const char* sortTitle;
        int selectedTab;
    };
    const std::vector<Step> steps = {
        {"a tab while all videos show: newest of that class",
         [&] {
             list->segmentedControl->setSelectedSegmentIndex(0);
             list->segmentedControlChangedValue(*list->segmentedControl);
         },
         "gc_id=2001 gc_sort=1 curpage=1", "最新", 0},
        {"a sort keeps the class", [&] { tapTag(*list, 603); }, "gc_id=2001 gc_sort=4 curpage=1", "吐槽", 0},
        {"the tab again keeps the sort",
         [&] { list->segmentedControlChangedValue(*list->segmentedControl); },
         "gc_id=2001 gc_sort=4 curpage=1", "吐槽", 0},
        {"a pull up asks for the next page", [&] { list->collectionView->refreshFooter()->beginRefreshing(); },
         "gc_id=2001 gc_sort=4 curpage=2", "吐槽", 0},
        {"\"全部\" returns to all videos", [&] { tapTag(*list, SelectedClassView::kAllTag); },
         "gc_id=2 gc_sort=1 curpage=1", "全部", ui::SegmentedControl::NoSegment},
        {"a sort with no tab chosen picks the first tab", [&] { tapTag(*list, 601); },
         "gc_id=2001 gc_sort=2 curpage=1", "最热", 0},
        {"a pull down asks for page 1 again", [&] { list->collectionView->refreshHeader()->beginRefreshing(); },
         "gc_id=2001 gc_sort=2 curpage=1", "最热", 0},
    };
    std::size_t n = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(nthAsk(++n), step.asked);
        EXPECT_EQ(list->selectBtn->titleLabel()->text(), step.sortTitle);
        EXPECT_FALSE(list->selectBtnUnderLineView->isHidden()) << "a chosen sort is underlined";
        EXPECT_EQ(list->segmentedControl->selectedSegmentIndex(), step.selectedTab);
    }
}

TEST_F(QivVideoListViewControllerTest, AReplyForTheClassLeftBehindNeverReachesTheGrid) {
    server.on("videos", "videos_list", Reply::of(okList(goodsPage(1, 3))).heldUntilReleased());
    auto list = openList();
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(runUntil([&] { return list->segmentedControl != nullptr; }));
    // A tab chosen before all videos arrived: its page comes first.
    server.on("videos", "videos_list", okList(goodsPage(101, 2)));
    list->segmentedControl->setSelectedSegmentIndex(0);
    list->segmentedControlChangedValue(*list->segmentedControl);
    ASSERT_TRUE(runUntil([&] { return list->goodsListArr.size() == 2; }));
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(shownIds(*list), (std::vector<int>{101, 102}));
    EXPECT_EQ(list->collectionView->numberOfItemsInSection(0), 2);

    // An empty page is counted: the pull after it asks for the page beyond.
    server.on("videos", "videos_list", okList(base::Value::array()));
    list->collectionView->refreshFooter()->beginRefreshing();
    EXPECT_EQ(nthAsk(3), "gc_id=2001 gc_sort=1 curpage=2");
    list->collectionView->refreshFooter()->beginRefreshing();
    EXPECT_EQ(nthAsk(4), "gc_id=2001 gc_sort=1 curpage=3");
    EXPECT_EQ(shownIds(*list), (std::vector<int>{101, 102}));
    // A failed page says nothing, keeps the grid and is asked again.
    server.on("videos", "videos_list", R"({"state":0,"datas":"服务器忙"})");
    list->collectionView->refreshFooter()->beginRefreshing();
    EXPECT_EQ(nthAsk(5), "gc_id=2001 gc_sort=1 curpage=4");
    EXPECT_FALSE(ui::ProgressHUD::HUDForView(list->view()));
    list->collectionView->refreshFooter()->beginRefreshing();
    EXPECT_EQ(nthAsk(6), "gc_id=2001 gc_sort=1 curpage=4");
    EXPECT_EQ(shownIds(*list), (std::vector<int>{101, 102}));
}

TEST_F(QivVideoListViewControllerTest, TheOlderFilterOperationsNarrowAndSortFromTheKeptClassTree) {
    server.on("videos", "videos_list", okList(goodsPage(1, 3)));
    auto list = openList();
    EXPECT_EQ(nthAsk(1), "gc_id=2 gc_sort=1 curpage=1");
    ASSERT_TRUE(runUntil([&] { return list->segmentedControl != nullptr; }));
    ASSERT_TRUE(list->cache.count("categrory"));
    const auto classAsks = [&] {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.op() == "goods_class" ? 1 : 0;
        return n;
    };
    ASSERT_EQ(classAsks(), 1U);
    EXPECT_TRUE(list->bgView->isHidden());

    // The kind button empties the grid and lists the video classes from the kept tree.
    list->onClickKind();
    EXPECT_TRUE(list->goodsListArr.empty());
    EXPECT_EQ(list->collectionView->numberOfItemsInSection(0), 0);
    EXPECT_EQ(list->gc_sort, 0);
    ASSERT_TRUE(list->firstDrop);
    ASSERT_EQ(list->firstDrop->tableArray().size(), 1U);
    EXPECT_EQ(list->firstDrop->tableArray()[0]->gc_name, "教学");
    EXPECT_FALSE(list->bgView->isHidden());
    EXPECT_EQ(classAsks(), 1U) << "the kept tree serves the drop-down";

    // A video class is a final choice: the lists close and that class loads, unsorted.
    base::RunLoop::main().advance(2);  // the list unfolds
    list->view()->layoutIfNeeded();
    ASSERT_TRUE(list->firstDrop->showList());
    ASSERT_TRUE(ui::testing::tapRow(*list->firstDrop->tv(), ui::IndexPath::indexPathForRow(0, 0)));
    EXPECT_EQ(nthAsk(2), "gc_id=2001 gc_sort=0 curpage=1");
    ASSERT_TRUE(list->resaultGoodsClass);
    EXPECT_EQ(list->resaultGoodsClass->gc_name, "教学");
    EXPECT_TRUE(list->bgView->isHidden());
    EXPECT_FALSE(list->firstDrop->showList());

    const std::pair<void (QivVideoListViewController::*)(), const char*> sorts[] = {
        {&QivVideoListViewController::onClickHotest, "gc_id=2001 gc_sort=2 curpage=1"},
        {&QivVideoListViewController::onClickGoodComm, "gc_id=2001 gc_sort=3 curpage=1"},
        {&QivVideoListViewController::onClickTalk, "gc_id=2001 gc_sort=4 curpage=1"},
        {&QivVideoListViewController::onClickNewest, "gc_id=2001 gc_sort=1 curpage=1"},
    };
    std::size_t asked = 2;
    for (const auto& [sort, expected] : sorts) {
        ((*list).*sort)();
        EXPECT_EQ(nthAsk(++asked), expected);
    }

    // Deeper classes open beside the chosen row: second level, then third.
    const auto tree = list->cache["categrory"];
    list->onClickKind();
    list->getGoodsClassModel(tree->gc1[0], *list->firstDrop, 0);
    ASSERT_TRUE(list->secondDrop);
    EXPECT_EQ(list->secondDrop->dropType(), 2);
    EXPECT_EQ(list->secondDrop->tableArray().size(), 2U);
    EXPECT_EQ(list->secondDrop->frame().minX(), list->firstDrop->frame().maxX() + 5);
    list->getThirdGoodsClassModel(tree->gc1[0]->gc2[0], *list->secondDrop, 0);
    ASSERT_TRUE(list->thirdDrop);
    EXPECT_EQ(list->thirdDrop->dropType(), 1);
    EXPECT_EQ(list->thirdDrop->tableArray().size(), 2U);
    // A tap on the cover closes them all and loads nothing.
    const auto before = videoRequests().size();
    ASSERT_TRUE(ui::testing::tap(*list->bgView));
    EXPECT_TRUE(list->bgView->isHidden());
    for (const auto& drop : {list->firstDrop, list->secondDrop, list->thirdDrop}) EXPECT_FALSE(drop->showList());
    EXPECT_TRUE(waitForReplies());
    EXPECT_EQ(videoRequests().size(), before);
}

TEST_F(QivVideoListViewControllerTest, WithoutAKeptTreeTheKindButtonFetchesAndKeepsIt) {
    server.on("goods_class", "goods_class", R"({"state":0,"datas":"服务器忙"})");
    server.on("videos", "videos_list", okList(goodsPage(1, 2)));
    auto list = openList();
    ASSERT_TRUE(waitForReplies());
    EXPECT_FALSE(list->cache.count("categrory"));
    server.on("goods_class", "goods_class", Reply::fixture("app/sandbox/goods_class.json"));
    list->onClickKind();
    ASSERT_TRUE(runUntil([&] { return list->firstDrop != nullptr; }));
    EXPECT_TRUE(list->cache.count("categrory"));
    EXPECT_EQ(list->firstDrop->tableArray().size(), 1U);
}

TEST_F(QivVideoListViewControllerTest, ATileIsItsPictureAtTheColumnWidthAndItsText) {
    server.on("videos", "videos_list", okList(base::Value::array()));
    auto list = openList();
    ASSERT_TRUE(waitForReplies());
    struct Case {
        const char* what;
        int width;
        int height;
        double tile;
    };
    // 320 points wide: columns of (320 - 20) / 2 = 150.
    const Case cases[] = {
        {"twice as high as wide", 150, 300, 350},
        {"a wide still", 640, 360, 360.0 * 150 / 640 + 50},
        {"no height", 150, 0, 150},
        {"no width", 0, 300, 150},
        {"no sizes", 0, 0, 150},
        {"a negative width", -150, 300, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->goodsListArr = {
            makeRecord<GoodsModel>({{"goods_id", 1}, {"goods_image_width", c.width}, {"goods_image_height", c.height}})};
        list->collectionView->reloadData();
        list->collectionView->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(list->collectionView_layout_heightForItemAtIndexPath(
                             *list->collectionView, *list->collectionViewLayout, ui::IndexPath::indexPathForItem(0, 0)),
                         c.tile);
    }
}

TEST_F(QivVideoListViewControllerTest, TheCartBadgeCountsPiecesNotLines) {
    struct Case {
        const char* what;
        bool signedIn;
        const char* cart;
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {"two stores of 2 and 3 pieces", true,
         R"({"state":1,"datas":[{"cart_list":[{"goods_num":"2"}]},{"cart_list":[{"goods_num":"3"}]}]})", true, "5"},
        {"one store of two lines", true, R"({"state":1,"datas":[{"cart_list":[{"goods_num":"1"},{"goods_num":"4"}]}]})",
         true, "5"},
        {"an empty cart", true, R"({"state":1,"datas":[]})", false, "0"},
        {"a failed count keeps what the last one showed", true, R"({"state":0,"datas":"请登录"})", false, "0"},
        {"signed out", false, nullptr, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataStore::removeCurMember();
        if (c.signedIn) signIn();
        server.clearRequests();
        server.on("videos", "videos_list", okList(base::Value::array()));
        if (c.cart) server.on("member_cart", "cart_list", c.cart);
        auto list = openList();
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(server.lastRequestFor("cart_list").has_value(), c.signedIn);
        EXPECT_EQ(!list->tipsLabel->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(list->tipsLabel->text(), c.text);
        }
    }
}

TEST_F(QivVideoListViewControllerTest, ATileOpensTheVideoAndTheCartAsksAVisitorToSignIn) {
    server.on("videos", "videos_list", okList(goodsPage(1, 2)));
    server.on("videos", "videos_info", R"({"state":0,"datas":"该商品不存在"})");
    auto list = openList();
    ASSERT_TRUE(runUntil([&] { return list->goodsListArr.size() == 2; }));
    list->onClickShopCartBtn();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(nav->topViewController(), list) << "no cart for a visitor";
    ASSERT_TRUE(list->presentedViewController()) << "the login";
    list->dismissViewControllerAnimated(false);
    base::RunLoop::main().runUntilIdle();

    list->collectionView_didSelectItemAtIndexPath(*list->collectionView, ui::IndexPath::indexPathForItem(1, 0));
    base::RunLoop::main().runUntilIdle();
    auto detail = std::dynamic_pointer_cast<QivPaintDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->goods->goods_id, 2);
    EXPECT_EQ(detail->categoryType, 1);
    EXPECT_EQ(detail->isVedio, 1);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
}

TEST_F(QivVideoListViewControllerTest, TheListWithTabsAndPanelLooksRight) {
    signIn();
    server.on("member_cart", "cart_list",
              R"({"state":1,"datas":[{"cart_list":[{"goods_num":"2"}]},{"cart_list":[{"goods_num":"1"}]}]})");
    server.on("videos", "videos_list", okList(goodsPage(1, 5)));
    auto list = openList();
    ASSERT_TRUE(runUntil([&] { return list->goodsListArr.size() == 5 && list->segmentedControl; }));
    ASSERT_TRUE(waitForReplies());
    ASSERT_TRUE(picturesCame(5));
    tapTag(*list, 602);
    ASSERT_TRUE(waitForReplies());
    ASSERT_TRUE(ui::testing::tap(*list->selectBtn));
    base::RunLoop::main().advance(0.5);
    EXPECT_TRUE(screenMatchesSnapshot("video_list"));
}

}  // namespace
}  // namespace kovi::testing
