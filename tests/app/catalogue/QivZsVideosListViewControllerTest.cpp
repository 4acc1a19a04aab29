// A member's video works and its older twin against the fake marketplace:
// what is asked for, how pages fill the grid, what a failure says and what a
// tile opens.

#include "app/catalogue/QivZsVideosListViewController.hpp"

#include <gtest/gtest.h>

#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "tests/app/catalogue/SearchTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivZsVideosListViewControllerTest : public SearchTest {
protected:
    std::shared_ptr<QivZsVideosListViewController> openWorks(int memberId) {
        auto works = std::make_shared<QivZsVideosListViewController>();
        works->init();
        works->member_id = memberId;
        nav = ui::testing::pushOverFirstScreen(*window, works);
        return works;
    }
    std::shared_ptr<QivUserVideoListViewController> openOlder(int memberId) {
        auto works = std::make_shared<QivUserVideoListViewController>();
        works->initWithNick("林墨", memberId);
        nav = ui::testing::pushOverFirstScreen(*window, works);
        return works;
    }
    std::vector<std::string> asked() const {
        std::vector<std::string> pages;
        for (const auto& r : server.requests()) {
            if (r.op() != "friends_videos") continue;
            pages.push_back(r.queryValue("member_id").value_or("-") + "/" + r.queryValue("curpage").value_or("-"));
        }
        return pages;
    }
    // Pulls, then waits for the answer to be handled.
    bool pull(ui::RefreshComponent& pull) {
        pull.beginRefreshing();
        return waitForReplies();
    }
};

TEST_F(QivZsVideosListViewControllerTest, PagesOfTheMembersWorksFillTheGrid) {
    server.on("videos", "videos_info", R"({"state":0,"datas":"该商品不存在"})");
    server.on("friends_home_page", "friends_videos", Reply::of(okList(goodsPage(1, 3))).heldUntilReleased());
    auto works = openWorks(57);
    ASSERT_TRUE(server.waitForRequests(1));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"加载中"}));
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_EQ(works->title(), "视频系列");
    EXPECT_EQ(asked(), (std::vector<std::string>{"57/1"}));
    EXPECT_EQ(works->collectionView->numberOfItemsInSection(0), 3);

    server.on("friends_home_page", "friends_videos", okList(goodsPage(4, 2)));
    ASSERT_TRUE(pull(*works->collectionView->refreshFooter()));
    ASSERT_TRUE(pull(*works->collectionView->refreshFooter()));
    EXPECT_EQ(works->goodsListArr.size(), 7U);
    server.on("friends_home_page", "friends_videos", okList(goodsPage(1, 1)));
    ASSERT_TRUE(pull(*works->collectionView->refreshHeader()));
    EXPECT_EQ(asked(), (std::vector<std::string>{"57/1", "57/2", "57/3", "57/1"}));
    EXPECT_EQ(works->goodsListArr.size(), 1U) << "page 1 again replaces the pages before";

    works->collectionView_didSelectItemAtIndexPath(*works->collectionView, ui::IndexPath::indexPathForItem(0, 0));
    base::RunLoop::main().runUntilIdle();
    auto detail = std::dynamic_pointer_cast<QivPaintDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->categoryType, QivPaintDetailViewController::kVideo);
    EXPECT_EQ(detail->isVedio, 0);
}

TEST_F(QivZsVideosListViewControllerTest, AMemberWithoutWorksShowsAnEmptyGridAndPullsAskOn) {
    server.on("friends_home_page", "friends_videos", okList(base::Value::array()));
    auto works = openWorks(57);
    ASSERT_TRUE(waitForReplies());
    ASSERT_TRUE(pull(*works->collectionView->refreshFooter()));
    EXPECT_EQ(asked(), (std::vector<std::string>{"57/1", "57/2"}));
    EXPECT_EQ(works->collectionView->numberOfItemsInSection(0), 0);
    works->collectionView_didSelectItemAtIndexPath(*works->collectionView, ui::IndexPath::indexPathForItem(0, 0));
    EXPECT_EQ(nav->topViewController(), works) << "an empty grid opens nothing";
}

TEST_F(QivZsVideosListViewControllerTest, TheTwinsDifferInTitleFailureTextAndWhatATileOpens) {
    server.on("videos", "videos_info", R"({"state":0,"datas":"该商品不存在"})");
    // The older twin opens the goods as a painting.
    server.on("paintings", "paintings_info", R"({"state":0,"datas":"该商品不存在"})");
    struct Case {
        const char* twin;
        std::function<std::shared_ptr<QivZsVideosListViewController>()> open;
        const char* title;
        std::vector<std::string> failureTexts;
        int categoryType;
        int isVedio;
    };
    const Case cases[] = {
        {"the works list", [&] { return openWorks(57); }, "视频系列", {}, QivPaintDetailViewController::kVideo, 0},
        {"the older twin", [&] { return std::static_pointer_cast<QivZsVideosListViewController>(openOlder(57)); },
         "林墨的影像", {"会员不存在"}, QivPaintDetailViewController::kPainting, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twin);
        base::RunLoop::main().advance(2);
        server.on("friends_home_page", "friends_videos", R"({"state":0,"datas":"会员不存在"})");
        auto works = c.open();
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(works->title(), c.title);
        EXPECT_EQ(ui::testing::hudTexts(), c.failureTexts);
        EXPECT_EQ(works->collectionView->numberOfItemsInSection(0), 0);

        server.on("friends_home_page", "friends_videos", okList(goodsPage(1, 2)));
        ASSERT_TRUE(pull(*works->collectionView->refreshHeader()));
        ASSERT_EQ(works->goodsListArr.size(), 2U);
        works->collectionView_didSelectItemAtIndexPath(*works->collectionView, ui::IndexPath::indexPathForItem(1, 0));
        base::RunLoop::main().runUntilIdle();
        auto detail = std::dynamic_pointer_cast<QivPaintDetailViewController>(nav->topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->categoryType, c.categoryType);
        EXPECT_EQ(detail->isVedio, c.isVedio);
        ASSERT_TRUE(waitForReplies());
    }
}

TEST_F(QivZsVideosListViewControllerTest, TheWorksGridLooksRight) {
    server.on("friends_home_page", "friends_videos", okList(goodsPage(1, 4)));
    auto works = openWorks(57);
    ASSERT_TRUE(runUntil([&] { return works->goodsListArr.size() == 4; }));
    ASSERT_TRUE(runUntil([&] {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.path.starts_with("/pictures/") ? 1 : 0;
        return n >= 4;
    }));
    runUntil([] { return false; }, 1.0);
    EXPECT_TRUE(screenMatchesSnapshot("video_works"));
}

}  // namespace
}  // namespace kovi::testing
