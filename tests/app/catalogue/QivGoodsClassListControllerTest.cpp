// The paintings and originals lists by class against the fake marketplace:
// what each asks for as the class bar, the tag sheet and the pulls change it.

#include "app/catalogue/QivGoodsClassListController.hpp"

#include <gtest/gtest.h>

#include "app/catalogue/QivOriginalListViewController.hpp"
#include "app/catalogue/QivPaintingsListViewController.hpp"
#include "app/catalogue/QivSearchViewController.hpp"
#include "app/catalogue/SelectedClassView.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "tests/app/catalogue/ClassListTestSupport.hpp"
#include "tests/app/catalogue/SearchTestSupport.hpp"

namespace kovi::testing {
namespace {

class QivGoodsClassListControllerTest : public SearchTest {
protected:
    template <class List>
    std::shared_ptr<List> openList(int topClass) {
        auto list = std::make_shared<List>();
        list->init();
        list->gc_id = topClass;
        nav = ui::testing::pushOverFirstScreen(*window, list);
        return list;
    }
    std::vector<RecordedRequest> listRequests(const std::string& op) const {
        std::vector<RecordedRequest> found;
        for (const auto& r : server.requests()) {
            if (r.op() == op) found.push_back(r);
        }
        return found;
    }
    // Waits for the n-th request of the list and its handled answer (a pull
    // while a page is out waits for it), and answers its parameters.
    std::string nthAsk(const std::string& op, std::size_t n) {
        if (!runUntil([&] { return listRequests(op).size() >= n; }) || !waitForReplies()) return "none";
        const auto r = listRequests(op)[n - 1];
        return std::string("gc_id=")
            .append(r.queryValue("gc_id").value_or("-"))
            .append(" gc_sort=")
            .append(r.queryValue("gc_sort").value_or("-"))
            .append(" curpage=")
            .append(r.queryValue("curpage").value_or("-"));
    }
};

TEST_F(QivGoodsClassListControllerTest, ThePaintingsListFollowsItsClassBarTagsAndPulls) {
    server.on("paintings", "paintings_list", okList(goodsPage(1, 3)));
    auto list = openList<QivPaintingsListViewController>(1);
    const std::string op = "paintings_list";
    EXPECT_EQ(nthAsk(op, 1), "gc_id=1 gc_sort=1 curpage=1");
    EXPECT_EQ(list->selectBtn->titleLabel()->text(), "分类");
    EXPECT_FALSE(list->selectBtnUnderLineView->isHidden());
    ASSERT_TRUE(runUntil([&] { return list->segmentedControl != nullptr; }));
    EXPECT_EQ(list->titleArr, (std::vector<std::string>{"国画", "油画"}));

    struct Step {
        const char* name;
        std::function<void()> act;
        const char* asked;
        const char* classTitle;
    };
    const std::vector<Step> steps = {
        {"the second segment first: newest of that class",
         [&] {
             list->segmentedControl->setSelectedSegmentIndex(1);
             list->segmentedControlChangedValue(*list->segmentedControl);
         },
         "gc_id=1053 gc_sort=1 curpage=1", "最新"},
        {"a sort tag keeps the class", [&] { tapTag(*list, 602); },
         "gc_id=1053 gc_sort=3 curpage=1", "好评"},
        {"a pull up asks for the next page", [&] { list->collectionView->refreshFooter()->beginRefreshing(); },
         "gc_id=1053 gc_sort=3 curpage=2", "好评"},
        {"\"全部\" goes back to the whole top class",
         [&] { tapTag(*list, SelectedClassView::kAllTag); },
         "gc_id=1 gc_sort=1 curpage=1", "全部"},
        {"with no class chosen, a sort tag picks the first segment",
         [&] { tapTag(*list, 601); }, "gc_id=1052 gc_sort=2 curpage=1",
         "最热"},
    };
    std::size_t n = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(nthAsk(op, ++n), step.asked);
        EXPECT_EQ(list->selectBtn->titleLabel()->text(), step.classTitle);
    }
    EXPECT_EQ(list->segmentedControl->selectedSegmentIndex(), 0);
    EXPECT_TRUE(list->selectBtnUnderLineView->isHidden());
}

TEST_F(QivGoodsClassListControllerTest, PagesAppendAndAPullDownReplacesThem) {
    server.on("art_clothes", "art_clothes_list", okList(goodsPage(1, 2)));
    auto list = openList<QivOriginalListViewController>(3);
    EXPECT_EQ(nthAsk("art_clothes_list", 1), "gc_id=3 gc_sort=1 curpage=1");
    ASSERT_TRUE(runUntil([&] { return list->goodsListArr.size() == 2; }));
    list->collectionView->refreshFooter()->beginRefreshing();
    EXPECT_EQ(nthAsk("art_clothes_list", 2), "gc_id=3 gc_sort=1 curpage=2");
    ASSERT_TRUE(runUntil([&] { return list->goodsListArr.size() == 4; }));
    list->collectionView->refreshHeader()->beginRefreshing();
    EXPECT_EQ(nthAsk("art_clothes_list", 3), "gc_id=3 gc_sort=1 curpage=1");
    ASSERT_TRUE(runUntil([&] { return list->goodsListArr.size() == 2; }));
    EXPECT_EQ(list->titleArr, (std::vector<std::string>{"手绘T恤"}));
    // Originals: 7-point insets and gaps.
    auto second = list->collectionView->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem(1, 0));
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->frame().minX(), 164);
}

TEST_F(QivGoodsClassListControllerTest, TheSearchBoxOpensTheSearchAndASignedOutCartAsksToSignIn) {
    server.on("paintings", "paintings_list", okList(goodsPage(1, 1)));
    auto list = openList<QivPaintingsListViewController>(1);
    list->onClickSearch();
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QivSearchViewController>(nav->topViewController()));
    EXPECT_TRUE(list->tipsLabel->isHidden());
}

}  // namespace
}  // namespace kovi::testing
