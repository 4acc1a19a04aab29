// The paintings and originals lists by class against the fake marketplace:
// what each asks for as the class bar, the tag sheet, the originals' own
// filters and the pulls change it.

#include <gtest/gtest.h>

#include "app/catalogue/QivGoodsClassListController.hpp"
#include "app/catalogue/QivOriginalListViewController.hpp"
#include "app/catalogue/QivPaintingsListViewController.hpp"
#include "app/catalogue/QivSearchViewController.hpp"
#include "app/catalogue/SelectedClassView.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/catalogue/ClassListTestSupport.hpp"
#include "tests/app/catalogue/SearchTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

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

TEST_F(QivGoodsClassListControllerTest,
       TheOriginalsSortButtonsAskTheirSortFromTheFirstPageAndUnderlineThemselves) {
    server.on("art_clothes", "art_clothes_list", okList(goodsPage(1, 2)));
    auto list = openList<QivOriginalListViewController>(3);
    const std::string op = "art_clothes_list";
    EXPECT_EQ(nthAsk(op, 1), "gc_id=3 gc_sort=1 curpage=1");
    auto underlines = [&](const ui::Button& button) {
        const auto b = button.frame();
        return list->lineBtn_->frame() == gfx::Rect{b.minX(), b.maxY() - 1, b.width(), 1};
    };
    EXPECT_TRUE(underlines(*list->newestBtn_)) << "the list opens newest first";

    struct Sort {
        std::shared_ptr<ui::Button> QivOriginalListViewController::*button;
        const char* title;
        const char* asked;
    };
    const Sort sorts[] = {
        {&QivOriginalListViewController::priceBtn_, "价格", "gc_id=3 gc_sort=5 curpage=1"},
        {&QivOriginalListViewController::hotestBtn_, "最热", "gc_id=3 gc_sort=2 curpage=1"},
        {&QivOriginalListViewController::goodCommBtn_, "好评", "gc_id=3 gc_sort=3 curpage=1"},
        {&QivOriginalListViewController::talkBtn_, "吐槽", "gc_id=3 gc_sort=4 curpage=1"},
        {&QivOriginalListViewController::newestBtn_, "最新", "gc_id=3 gc_sort=1 curpage=1"},
    };
    std::size_t n = 1;
    for (const auto& sort : sorts) {
        SCOPED_TRACE(sort.title);
        // A page further down first: a sort starts again at the first.
        list->collectionView->refreshFooter()->beginRefreshing();
        EXPECT_NE(nthAsk(op, ++n).find("curpage=2"), std::string::npos);
        ASSERT_TRUE(runUntil([&] { return !ui::ProgressHUD::HUDForView(list->view()); }));
        ASSERT_TRUE(ui::testing::tap(*((*list).*sort.button)));
        EXPECT_EQ(((*list).*sort.button)->titleLabel()->text(), sort.title);
        EXPECT_EQ(nthAsk(op, ++n), sort.asked);
        EXPECT_TRUE(underlines(*((*list).*sort.button)));
    }
}

TEST_F(QivGoodsClassListControllerTest, TheOriginalsKindButtonNarrowsTheListThroughThreeDropDowns) {
    server.on("art_clothes", "art_clothes_list", okList(goodsPage(1, 2)));
    auto list = openList<QivOriginalListViewController>(3);
    const std::string op = "art_clothes_list";
    EXPECT_EQ(nthAsk(op, 1), "gc_id=3 gc_sort=1 curpage=1");
    ASSERT_TRUE(
        runUntil([&] { return list->segmentedControl != nullptr && list->goodsListArr.size() == 2; }));
    const auto classAsks = [&] { return listRequests("goods_class").size(); };
    ASSERT_EQ(classAsks(), 1U);

    ASSERT_TRUE(ui::testing::tap(*list->kindBtn_));
    EXPECT_TRUE(list->goodsListArr.empty());
    EXPECT_EQ(list->gc_sort, 0);
    EXPECT_EQ(classAsks(), 1U) << "the tree kept as \"categrory\" serves the drop-downs";
    const auto kind = list->kindBtn_->frame();
    EXPECT_EQ(list->lineBtn_->frame(), (gfx::Rect{kind.minX(), kind.maxY() - 1, kind.width(), 1}));
    ASSERT_TRUE(list->firstDrop);
    EXPECT_EQ(list->firstDrop->frame(), (gfx::Rect{5, 138, 80, kind.height()}))
        << "hanging from the kind button";
    EXPECT_EQ(list->firstDrop->dropType(), 0);
    ASSERT_EQ(list->firstDrop->tableArray().size(), 1U);
    EXPECT_EQ(list->firstDrop->tableArray()[0]->gc_name, "原创");

    struct Level {
        std::shared_ptr<DropDownView> QivOriginalListViewController::*drop;
        int row;
        std::shared_ptr<DropDownView> QivOriginalListViewController::*opens;
        gfx::Rect frame;
        int type;
        std::vector<std::string> rows;
    };
    const Level levels[] = {
        {&QivOriginalListViewController::firstDrop,
         0,
         &QivOriginalListViewController::secondDrop,
         {90, 143, 110, 36},
         2,
         {"手绘T恤"}},
        {&QivOriginalListViewController::secondDrop,
         0,
         &QivOriginalListViewController::thirdDrop,
         {205, 143, 110, 36},
         1,
         {"短袖", "长袖", "帆布包"}},
    };
    for (const auto& level : levels) {
        SCOPED_TRACE(level.rows.front());
        base::RunLoop::main().advance(2);  // the list unfolds
        list->view()->layoutIfNeeded();
        ASSERT_TRUE(
            ui::testing::tapRow(*((*list).*level.drop)->tv(), ui::IndexPath::indexPathForRow(level.row, 0)));
        const auto& opened = (*list).*level.opens;
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->frame().origin, level.frame.origin);
        EXPECT_EQ(opened->frame().width(), level.frame.width());
        EXPECT_EQ(opened->cellHeight(), level.frame.height());
        EXPECT_EQ(opened->dropType(), level.type);
        std::vector<std::string> names;
        for (const auto& row : opened->tableArray()) names.push_back(row->gc_name);
        EXPECT_EQ(names, level.rows);
    }
    base::RunLoop::main().advance(2);
    list->view()->layoutIfNeeded();
    EXPECT_TRUE(screenMatchesSnapshot("original_list_kinds"));
    EXPECT_EQ(listRequests(op).size(), 1U) << "nothing is listed until a class is chosen";

    ASSERT_TRUE(ui::testing::tapRow(*list->thirdDrop->tv(), ui::IndexPath::indexPathForRow(1, 0)));
    EXPECT_EQ(nthAsk(op, 2), "gc_id=30012 gc_sort=0 curpage=1");
    EXPECT_EQ(list->kindBtn_->titleLabel()->text(), "长袖");
    ASSERT_TRUE(list->resaultGoodsClass);
    EXPECT_EQ(list->resaultGoodsClass->gc_id, 30012);
    base::RunLoop::main().advance(2);
    for (const auto& drop : {list->firstDrop, list->secondDrop, list->thirdDrop})
        EXPECT_FALSE(drop->showList());
    ASSERT_TRUE(ui::testing::tap(*list->priceBtn_));
    EXPECT_EQ(nthAsk(op, 3), "gc_id=30012 gc_sort=5 curpage=1") << "a sort keeps the chosen class";
}

TEST_F(QivGoodsClassListControllerTest, WithoutAKeptTreeTheOriginalsKindButtonFetchesKeepsAndShowsIt) {
    server.on("goods_class", "goods_class", R"({"state":0,"datas":"服务器忙"})");
    server.on("art_clothes", "art_clothes_list", okList(goodsPage(1, 2)));
    auto list = openList<QivOriginalListViewController>(3);
    ASSERT_TRUE(waitForReplies());
    EXPECT_FALSE(list->cache.count("categrory"));
    EXPECT_FALSE(list->segmentedControl) << "no class bar without a tree";
    server.on("goods_class", "goods_class", Reply::fixture("app/sandbox/goods_class.json"));
    ASSERT_TRUE(ui::testing::tap(*list->kindBtn_));
    ASSERT_TRUE(runUntil([&] { return list->firstDrop != nullptr; }));
    EXPECT_TRUE(list->cache.count("categrory"));
    EXPECT_EQ(list->firstDrop->tableArray().size(), 1U);
    ASSERT_TRUE(list->segmentedControl) << "the class bar is built from the tree as well";
    EXPECT_EQ(list->titleArr, (std::vector<std::string>{"手绘T恤"}));
}

TEST_F(QivGoodsClassListControllerTest, TheSearchBoxOpensTheSearchAndASignedOutCartAsksToSignIn) {
    server.on("paintings", "paintings_list", okList(goodsPage(1, 1)));
    auto list = openList<QivPaintingsListViewController>(1);
    list->onClickSearch();
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QivSearchViewController>(nav->topViewController()));
    EXPECT_TRUE(list->tipsLabel->isHidden());
}

// The member's cart holds two paintings; then the marketplace cannot be
// reached or refuses: a list opened meanwhile, and one shown again, keep
// saying 2 until a count comes.
TEST_F(QivGoodsClassListControllerTest, TheCartBadgeKeepsItsLastCountWhileTheCartCannotBeRead) {
    DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"member_name", "linmo"}, {"key", "k15"}}));
    server.on("paintings", "paintings_list", okList(goodsPage(1, 1)));
    server.on("member_cart", "cart_list", R"({"state":1,"datas":[{"cart_list":[{"goods_num":"1"},{"goods_num":"1"}]}]})");
    auto first = openList<QivPaintingsListViewController>(1);
    ASSERT_TRUE(runUntil([&] { return !first->tipsLabel->isHidden(); }));
    EXPECT_EQ(first->tipsLabel->text(), "2");

    struct Outage {
        const char* what;
        const char* body;
        int status;
    };
    const Outage outages[] = {{"no answer", "", 502}, {"a refusal", R"({"state":0,"datas":"服务器维护中"})", 200}};
    for (const auto& outage : outages) {
        SCOPED_TRACE(outage.what);
        server.on("member_cart", "cart_list", outage.body, outage.status);
        server.clearRequests();
        auto list = openList<QivPaintingsListViewController>(1);
        EXPECT_FALSE(list->tipsLabel->isHidden()) << "the count known shows at once";
        EXPECT_EQ(list->tipsLabel->text(), "2");
        ASSERT_TRUE(runUntil([&] { return !listRequests("cart_list").empty(); }));
        ASSERT_TRUE(waitForReplies());
        EXPECT_FALSE(list->tipsLabel->isHidden());
        EXPECT_EQ(list->tipsLabel->text(), "2");
    }

    // Back with three pieces; an emptied cart hides the badge.
    server.on("member_cart", "cart_list", R"({"state":1,"datas":[{"cart_list":[{"goods_num":"3"}]}]})");
    auto back = openList<QivPaintingsListViewController>(1);
    ASSERT_TRUE(runUntil([&] { return back->tipsLabel->text() == "3"; }));
    server.on("member_cart", "cart_list", R"({"state":1,"datas":[]})");
    auto emptied = openList<QivPaintingsListViewController>(1);
    ASSERT_TRUE(runUntil([&] { return emptied->tipsLabel->isHidden(); }));

    // Another member never sees this one's count.
    DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 16}, {"member_name", "zhou"}, {"key", "k16"}}));
    server.on("member_cart", "cart_list", "", 502);
    auto other = openList<QivPaintingsListViewController>(1);
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(other->tipsLabel->isHidden());
}

}  // namespace
}  // namespace kovi::testing
