// The favorites page: pages of favorite goods in the waterfall, a tap opening
// the goods and flipping its tick, edit mode, deleting the ticked goods.

#include "app/catalogue/QivMyLoveViewController.hpp"

#include <gtest/gtest.h>

#include "app/QivCore/BaseModel.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/XXBShopCell.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/ListNotice.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/catalogue/SearchTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Runs the favorites page against a fake server: loading and paging, ticking by tapping, edit mode
// and deleting. openFavorites sets the first page's answer, pushes the page and waits until its
// goods are in dataArray; the other helpers reach the tiles through waterflowView and pick
// requests out by op, because picture requests arrive among them. A tick is the selected flag of a
// goods record, and the tests read it from the list while the tiles draw it. Tapping a tile also
// opens the goods, so the tests have to pop that screen before they can touch the page again.
class QivMyLoveViewControllerTest : public SearchTest {
protected:
    QivMyLoveViewControllerTest() {
        // The member is set before a page exists, because the requests for the list and for
        // deleting carry this key.
        DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"member_name", "linmo"}, {"key", "k15"}}));
        // What a goods opened from a tile asks.
        server.on("paintings", "paintings_info", R"({"state":0,"datas":"该商品已下架"})");
        server.on("member_cart", "cart_list", okList(base::Value::array()));
    }
    // Sets the answer before the page is made, as the page loads on opening. It can be called
    // again within a test: nav then belongs to the newest page.
    std::shared_ptr<QivMyLoveViewController> openFavorites(const base::Value& firstPage) {
        server.on("member_favorites", "favorites_list", okList(firstPage));
        auto page = std::make_shared<QivMyLoveViewController>();
        page->init();
        nav = ui::testing::pushOverFirstScreen(*window, page);
        // An EXPECT, since a function that returns a value can't use ASSERT. A page that failed to
        // load is still returned to the test.
        EXPECT_TRUE(shows(*page, firstPage.size()));
        return page;
    }
    // The list has that many goods and no HUD is left over it.
    bool shows(const QivMyLoveViewController& page, std::size_t count) {
        // Once the condition holds, the comma expression runs the loop until idle and yields true,
        // so layout that follows the new list is done as well. If the wait fails, the loop is not
        // run further and the result is false.
        return runUntil([&] { return page.dataArray.size() == count && ui::testing::hudTexts().empty(); }) &&
               (base::RunLoop::main().runUntilIdle(), true);
    }
    // Only tiles on display have a cell, and they are known after layout, hence layoutIfNeeded
    // first. Gives null for an index that is not displayed and for a cell of another type.
    std::shared_ptr<XXBShopCell> tile(const QivMyLoveViewController& page, int index) {
        page.waterflowView->layoutIfNeeded();
        auto found = page.waterflowView->displayingCells().find(index);
        return found == page.waterflowView->displayingCells().end()
                   ? nullptr
                   : std::dynamic_pointer_cast<XXBShopCell>(found->second);
    }
    // Taps the tile, which opens its goods, and comes back to the page.
    void tapTile(const QivMyLoveViewController& page, int index) {
        // One call flips the tick of that goods once. The goods is read before the tap, to compare
        // it with what the opened screen shows. The pop at the end is needed: otherwise the next
        // tap would meet the goods' screen and not the page.
        auto cell = tile(page, index);
        ASSERT_TRUE(cell) << "tile " << index << " is not on screen";
        const auto goods = cell->goodsModel();
        ASSERT_TRUE(ui::testing::tap(*cell));
        base::RunLoop::main().runUntilIdle();
        auto detail = std::dynamic_pointer_cast<QivPaintDetailViewController>(nav->topViewController());
        ASSERT_TRUE(detail) << "the tile opens the goods";
        EXPECT_EQ(detail->goods, goods);
        nav->popViewControllerAnimated(false);
        base::RunLoop::main().runUntilIdle();
    }
    // The request of that op since the requests were last cleared (pictures aside).
    std::optional<RecordedRequest> sent(std::string_view op) {
        // The result of the wait is dropped on purpose. If no such request came, the lookup after
        // it gives an empty optional, which the tests assert on.
        runUntil([&] { return server.lastRequestFor(op).has_value(); });
        return server.lastRequestFor(op);
    }
    // The ids come out in the order of the list, whatever the order of the taps.
    static std::vector<int> tickedIds(const QivMyLoveViewController& page) {
        std::vector<int> ids;
        for (const auto& goods : page.dataArray) {
            if (goods->selected) ids.push_back(goods->goods_id);
        }
        return ids;
    }
    static std::vector<int> shownIds(const QivMyLoveViewController& page) {
        std::vector<int> ids;
        for (const auto& goods : page.dataArray) ids.push_back(goods->goods_id);
        return ids;
    }
};

// Each step builds on the list and the page counter that the step before it left behind.
TEST_F(QivMyLoveViewControllerTest, PullsReplaceThenAppendPagesAndAFailureKeepsTheList) {
    auto page = openFavorites(goodsPage(1, 4));
    EXPECT_EQ(page->title(), "我喜欢的");
    auto first = server.lastRequestFor("favorites_list");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->formValue("key"), "k15");
    EXPECT_EQ(first->formValue("curpage"), "1");
    EXPECT_EQ(page->curpage(), 1);

    struct Step {
        const char* name;
        bool more;
        std::string reply;
        const char* curpage;
        int counted;  // the page counter after the answer: a failed page is asked again
        std::vector<int> shown;
        std::vector<std::string> huds;
    };
    // The counter moves with every successful answer, even an empty one. From page 1 the pulls ask
    // for 2 and 3, and the counter follows to 3; the failed request for 4 leaves it at 3; a pull
    // down asks for 1 and sets it back to 1.
    const std::vector<Step> steps = {
        {"a pull up appends page 2", true, okList(goodsPage(10, 2)), "2", 2, {1, 2, 3, 4, 10, 11}, {}},
        {"an empty page changes nothing", true, okList(base::Value::array()), "3", 3, {1, 2, 3, 4, 10, 11}, {}},
        {"a failed page keeps the list", true, R"({"state":0,"datas":"请先登录"})", "4", 3, {1, 2, 3, 4, 10, 11},
         {"请先登录"}},
        {"a pull down replaces the list with page 1", false, okList(goodsPage(20, 3)), "1", 1, {20, 21, 22}, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        server.on("member_favorites", "favorites_list", step.reply);
        // Cleared so that the request found below belongs to this step and not to an earlier pull.
        server.clearRequests();
        if (step.more) {
            page->loadMoreData();
        } else {
            page->refreshData();
        }
        auto request = sent("favorites_list");
        ASSERT_TRUE(request);
        // The failure text has to be awaited first. The failed step leaves six goods as before, so
        // the count alone would not tell that its answer has come.
        if (!step.huds.empty()) {
            ASSERT_TRUE(runUntil([&] { return ui::testing::hudTexts() == step.huds; }));
            base::RunLoop::main().advance(2);
        }
        ASSERT_TRUE(shows(*page, step.shown.size()));
        EXPECT_EQ(request->formValue("curpage"), step.curpage);
        EXPECT_EQ(page->curpage(), step.counted);
        EXPECT_EQ(shownIds(*page), step.shown);
        EXPECT_EQ(page->waterflowView->cellFrames().size(), step.shown.size()) << "the waterfall follows the list";
    }
}

TEST_F(QivMyLoveViewControllerTest, TheBackButtonLeavesThePage) {
    auto page = openFavorites(goodsPage(1, 2));
    // Makes sure the page was on top before the tap, so that the last check can't pass on a page
    // that was never shown.
    ASSERT_EQ(nav->topViewController(), page);
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    base::RunLoop::main().runUntilIdle();
    EXPECT_NE(nav->topViewController(), page);
}

TEST_F(QivMyLoveViewControllerTest, ATapOpensTheGoodsAndFlipsItsTickInEitherMode) {
    auto page = openFavorites(goodsPage(1, 4));
    // Done by hand and not with tapTile, to look at more of the opened screen. Index 1 of goods
    // numbered from 1 is the goods with id 2.
    ASSERT_TRUE(ui::testing::tap(*tile(*page, 1)));
    base::RunLoop::main().runUntilIdle();
    auto detail = std::dynamic_pointer_cast<QivPaintDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail) << "the tile opens the goods";
    EXPECT_EQ(detail->goods->goods_id, 2);
    EXPECT_EQ(detail->categoryType, 0);
    EXPECT_EQ(tickedIds(*page), (std::vector<int>{2})) << "outside edit mode too";

    nav->popViewControllerAnimated(false);
    base::RunLoop::main().runUntilIdle();
    // Turning on edit mode keeps the tick that was set before it, so the tile appears already
    // ticked; the second tap below takes the tick away again.
    page->editClicked();
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(tile(*page, 1)->checkView()->isHidden());
    EXPECT_EQ(tile(*page, 1)->checkView()->image(), gfx::Image::named("check.png"))
        << "edit mode shows the tick";
    tapTile(*page, 1);
    EXPECT_TRUE(tickedIds(*page).empty());
    EXPECT_EQ(tile(*page, 1)->checkView()->image(), gfx::Image::named("uncheck.png"));
}

// Goes into edit mode and out again, and compares the tiles' height, the ticks, the footer and the
// button's text on both sides.
TEST_F(QivMyLoveViewControllerTest, EditModeMakesRoomForTheTicksAndClosingUnticksEverything) {
    auto page = openFavorites(goodsPage(1, 4));
    // Taken before edit mode, as the measure for the 20 points added in it and for the return to
    // the old height.
    const double plainHeight = page->waterflowView->cellFrames()[0].height();
    page->editClicked();
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(page->footer->isHidden());
    EXPECT_EQ(page->editButton->titleForState(ui::ControlState::Normal), "关闭");
    EXPECT_DOUBLE_EQ(page->waterflowView->cellFrames()[0].height(), plainHeight + 20) << "room for the tick";

    // Indexes count from 0 and ids from 1. Goods 3 and 1 are ticked once; goods 4 is tapped twice
    // and ends unticked. That leaves 1 and 3.
    tapTile(*page, 2);
    tapTile(*page, 0);
    tapTile(*page, 3);
    tapTile(*page, 3);
    EXPECT_EQ(tickedIds(*page), (std::vector<int>{1, 3}));
    EXPECT_TRUE(tile(*page, 0)->goodsModel()->selected);

    // Sets the ticks and does not flip them: goods 1 and 3 were ticked already and stay so.
    page->selectedBtClicked(true);
    EXPECT_EQ(tickedIds(*page), (std::vector<int>{1, 2, 3, 4}));
    // The page's method was called above without the footer's button, so the footer is set here by
    // hand. Closing edit mode must bring its text back to "全选".
    page->footer->resetView(true);
    // The same call that opened edit mode closes it.
    page->editClicked();
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(tickedIds(*page).empty());
    EXPECT_TRUE(page->footer->isHidden());
    EXPECT_EQ(page->footer->triplable()->text(), "全选");
    EXPECT_EQ(page->editButton->titleForState(ui::ControlState::Normal), "编辑");
    EXPECT_DOUBLE_EQ(page->waterflowView->cellFrames()[0].height(), plainHeight);
    EXPECT_TRUE(tile(*page, 0)->checkView()->isHidden());
}

// Runs each case on a newly opened page of five goods, so that no case sees what an earlier one
// deleted or ticked.
TEST_F(QivMyLoveViewControllerTest, DeleteSendsTheTickedIdsInListOrderAndRemovesThemOnlyWhenTheServerAgrees) {
    struct Case {
        const char* name;
        std::vector<int> taps;
        bool all;  // "全选" before deleting
        std::string reply;
        const char* sent;  // null: nothing is sent
        std::vector<std::string> huds;
        std::vector<int> left;
    };
    // The taps are indexes and the other numbers ids. Taps on 3, 0 and 2 tick goods 4, 1 and 3,
    // which are sent as "1,3,4" and leave 2 and 5. The refused case asks for goods 2 and gets it
    // back in the list.
    const std::vector<Case> cases = {
        {"nothing ticked", {}, false, "", nullptr, {"请选择要删除的作品"}, {1, 2, 3, 4, 5}},
        {"three ticked out of order", {3, 0, 2}, false, R"({"state":1,"datas":"删除收藏成功"})", "1,3,4", {}, {2, 5}},
        {"a refusal keeps the list", {1}, false, R"({"state":0,"datas":"该商品不在收藏中"})", "2",
         {"该商品不在收藏中"}, {1, 2, 3, 4, 5}},
        {"everything", {}, true, R"({"state":1,"datas":"删除收藏成功"})", "1,2,3,4,5", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openFavorites(goodsPage(1, 5));
        page->editClicked();
        base::RunLoop::main().runUntilIdle();
        for (int index : c.taps) tapTile(*page, index);
        if (c.all) {
            // Here the real button is tapped, so its text has to change along with the ticks.
            ASSERT_TRUE(ui::testing::tap(*page->footer->selectedBt()));
            EXPECT_EQ(page->footer->triplable()->text(), "取消全选");
        }
        if (!c.reply.empty()) server.on("member_favorites", "favorites_del", c.reply);
        // Clears the requests of the opened goods and of the case before, so that a favorites_del
        // found later is this case's own.
        server.clearRequests();
        ASSERT_TRUE(ui::testing::tap(*page->footer->deleteBt()));
        if (c.sent) {
            auto request = sent("favorites_del");
            ASSERT_TRUE(request);
            EXPECT_EQ(request->formValue("goods_id"), c.sent);
            EXPECT_EQ(request->formValue("key"), "k15");
        }
        // The text is awaited and left to go before shows is called, because shows does not
        // succeed while a HUD is up.
        if (!c.huds.empty()) {
            ASSERT_TRUE(runUntil([&] { return ui::testing::hudTexts() == c.huds; }));
            base::RunLoop::main().advance(2);
        }
        ASSERT_TRUE(shows(*page, c.left.size()));
        // Looks the request up directly. Going through sent would wait for a request that is not
        // supposed to come.
        if (!c.sent) {
            EXPECT_FALSE(server.lastRequestFor("favorites_del"));
        }
        EXPECT_EQ(shownIds(*page), c.left);
        EXPECT_TRUE(page->edit) << "edit mode stays on";
        // With the list empty, the footer must offer to select everything again and not to undo a
        // selection that no longer exists.
        if (c.all) {
            EXPECT_EQ(page->footer->triplable()->text(), "全选") << "nothing left is ticked";
        }
        nav->popViewControllerAnimated(false);
        base::RunLoop::main().runUntilIdle();
    }
}

TEST_F(QivMyLoveViewControllerTest, AnEmptyOrFailedPageSaysSoAndAPullLoadsItAgain) {
    // Gives the text of the notice over the waterfall, or an empty string when none is shown, so
    // both can be compared in one way.
    auto notice = [](QivMyLoveViewController& page) {
        auto shown = ListNotice::shown(*page.waterflowView);
        return shown ? shown->text() : std::string();
    };
    // Emptied by deleting every goods on it.
    auto page = openFavorites(goodsPage(1, 2));
    EXPECT_EQ(notice(*page), "");
    page->editClicked();
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(ui::testing::tap(*page->footer->selectedBt()));
    server.on("member_favorites", "favorites_del", R"({"state":1,"datas":"删除收藏成功"})");
    ASSERT_TRUE(ui::testing::tap(*page->footer->deleteBt()));
    ASSERT_TRUE(shows(*page, 0));
    EXPECT_EQ(notice(*page), "暂无喜欢的作品");
    // Leaves edit mode before the picture is taken, so the snapshot shows the empty page without
    // the footer.
    page->editClicked();
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(screenMatchesSnapshot("favorites_emptied"));

    struct Step {
        const char* name;
        std::string reply;
        const char* notice;
        std::size_t shown;
    };
    // The order matters. A failure on the empty page must not claim that there are no favorites;
    // goods arriving take the notice away; an empty first page then clears the three goods and
    // brings the other notice back.
    const std::vector<Step> steps = {
        {"a failed load of the empty page", R"({"state":0,"datas":"网络超时，请检查网络"})", "加载失败，下拉重试", 0},
        {"a pull that brings goods", okList(goodsPage(1, 3)), "", 3},
        {"a pull finding none left", okList(base::Value::array()), "暂无喜欢的作品", 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        server.on("member_favorites", "favorites_list", step.reply);
        server.clearRequests();
        // Uses the gesture and not refreshData, which also shows that a list without tiles can
        // still be pulled.
        ASSERT_TRUE(ui::testing::pullDown(*page->waterflowView));
        ASSERT_TRUE(sent("favorites_list"));
        ASSERT_TRUE(runUntil([&] { return notice(*page) == step.notice && page->dataArray.size() == step.shown; }));
        base::RunLoop::main().advance(2);
    }
}

TEST_F(QivMyLoveViewControllerTest, AGoodsWithoutPictureSizeGetsTheFallbackTile) {
    auto goods = goodsPage(1, 2);
    // A tile's height is the cell's width times the picture's height over its width. A width of 0
    // gives no usable ratio, so this goods needs a height found in another way.
    goods[1]["goods_image_width"] = "0";
    auto page = openFavorites(goods);
    const auto& frames = page->waterflowView->cellFrames();
    // The untouched goods keeps its picture's ratio of 400 to 600: a cell 200 wide is 300 high.
    EXPECT_DOUBLE_EQ(frames[0].height(), page->waterflowView->cellWidth() * 600 / 400);
    EXPECT_GT(frames[1].height(), 0) << "no tile too thin to tap";
}

TEST_F(QivMyLoveViewControllerTest, EditModeSnapshotShowsTicksUnderThePictures) {
    auto page = openFavorites(goodsPage(1, 6));
    page->editClicked();
    base::RunLoop::main().runUntilIdle();
    // Ticks two of the six, so that the snapshot has ticked and unticked tiles next to each other.
    tapTile(*page, 0);
    tapTile(*page, 3);
    // The served pictures are 100 points wide; the placeholder is not.
    ASSERT_TRUE(runUntil([&] {
        // Checks only the tiles on display, the ones that can appear in the snapshot. A single one
        // without its served picture keeps the wait going.
        for (const auto& [index, cell] : page->waterflowView->displayingCells()) {
            auto image = std::dynamic_pointer_cast<XXBShopCell>(cell)->imageView()->image();
            if (!image || image->size().width != 100) return false;
        }
        return true;
    }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(screenMatchesSnapshot("favorites_edit"));
}

}  // namespace
}  // namespace kovi::testing
