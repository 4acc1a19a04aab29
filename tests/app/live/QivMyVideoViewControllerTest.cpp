// The bought videos against the fake marketplace: the rows and their layout
// in and out of the edit mode, what back returns to, reloads, failures, and
// the goods a row opens.

#include "app/live/QivMyVideoViewController.hpp"

#include <gtest/gtest.h>

#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/live/QivMyVideoCell.hpp"
#include "app/live/QivMyVideoDetailViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/ListNotice.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "tests/app/catalogue/SearchTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Drives the bought videos screen against a fake server and checks what the member would see. The
// fixture signs a member in, builds list replies with their pictures, and pushes the screen onto a
// fresh navigation stack that the tests keep in nav. A test registers its reply first, then opens
// the screen, which loads by itself, and then runs the main loop until a reply or a state arrives.
// Later replies for the same action replace earlier ones, so one screen can be led through
// failure, empty list and rows. Cells are read back through the table, while edit mode and taps
// are driven by calling the screen's own handlers.
class QivMyVideoViewControllerTest : public SearchTest {
protected:
    QivMyVideoViewControllerTest() {
        DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"member_name", "linmo"}, {"key", "k15"}}));
    }
    // Builds the rows and also registers a picture for each on the server, so the list can be
    // served with working thumbnails. Row i gets id 301 + i, so bought(3) yields 301, 302 and 303;
    // even rows cost 19.99 and odd ones 29.90. Keep count at 6 or below: the blue channel is 170 -
    // 30 * i, which is 20 at i = 5 and would drop below zero at i = 6.
    base::Value bought(int count) {
        auto list = base::Value::array();
        for (int i = 0; i < count; ++i) {
            const std::string id = std::to_string(301 + i);
            list.push_back({{"goods_id", id},
                            {"goods_name", "山水画技法第" + std::to_string(i + 1) + "讲"},
                            {"goods_price", i % 2 ? "29.90" : "19.99"},
                            {"goods_addtime", "2016-06-2" + std::to_string(i)},
                            {"member_nick", "林墨"},
                            {"is_buy", "1"},
                            {"goods_image", server.baseUrl() + "/pictures/" + id + ".png"}});
            server.onPath("/pictures/" + id + ".png",
                          Reply::of(pngBytes({61, 61}, gfx::Color::fromRGB(120, 150, 170 - 30 * i))).as("image/png"));
        }
        return list;
    }
    // Pushes the list over `under` more screens above the first.
    std::shared_ptr<QivMyVideoViewController> openBought(int backTag = 0, int under = 0) {
        auto screen = std::make_shared<QivMyVideoViewController>();
        screen->init();
        // Set before the push, so the screen has its tag before it is shown or its back button can
        // be tapped.
        screen->backTag = backTag;
        if (under == 0) {
            nav = ui::testing::pushOverFirstScreen(*window, screen);
        } else {
            // With this branch the stack is first screen, middle, list. Going back one screen and
            // going back to the root then end in different places, which the back test depends on.
            auto middle = std::make_shared<ui::ViewController>();
            middle->init();
            middle->setTitle("middle");
            nav = ui::testing::pushOverFirstScreen(*window, middle);
            nav->pushViewController(screen, false);
            base::RunLoop::main().runUntilIdle();
        }
        return screen;
    }
    // Layout runs first because a reload leaves the cells to be made at the next layout pass. The
    // cast gives null when there is no cell at that index or it has another type, so assert the
    // result before reading its labels.
    std::shared_ptr<QivMyVideoCell> row(const QivMyVideoViewController& screen, int index) {
        screen.mTableView->layoutIfNeeded();
        return std::dynamic_pointer_cast<QivMyVideoCell>(
            screen.mTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)));
    }
    // Finds the button by the title it has now. The title changes with the edit mode, so a test
    // that toggles twice should fetch the button once and keep the pointer.
    static std::shared_ptr<ui::Button> editButton(QivMyVideoViewController& screen, const char* title) {
        auto item = screen.rightButtonWithTitle(title);
        return std::dynamic_pointer_cast<ui::Button>(item->customView());
    }
};

TEST_F(QivMyVideoViewControllerTest, RowsShowEachVideoAndMakeRoomForTheTickInEditMode) {
    // Holding the reply back freezes the screen in its loading state, so the progress text and the
    // hidden table can be checked without a race against the server.
    server.on("member_index", "member_buy_videos", Reply::of(okList(bought(2))).heldUntilReleased());
    auto screen = openBought();
    ASSERT_TRUE(server.waitForRequests(1));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"加载中。。。"}));
    EXPECT_TRUE(screen->mTableView->isHidden()) << "nothing shows before the list came";
    EXPECT_EQ(server.lastRequestFor("member_buy_videos")->formValue("key"), "k15");
    server.releaseHeld();
    ASSERT_TRUE(runUntil([&] { return !screen->mTableView->isHidden(); }));
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_EQ(screen->title(), "我的影像");
    ASSERT_EQ(screen->mTableView->numberOfRowsInSection(0), 2);

    auto first = row(*screen, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame().height(), 113);
    EXPECT_EQ(first->nameLable->text(), "山水画技法第1讲");
    EXPECT_EQ(first->authorLable->text(), "作者：林墨");
    EXPECT_EQ(first->publicTimeLable->text(), "发布时间:2016-06-20");
    EXPECT_EQ(first->priceLable->text(), "¥19.99");
    EXPECT_EQ(row(*screen, 1)->priceLable->text(), "¥29.90");

    // Expected geometry for one row state. In edit mode the thumbnail moves right by 24 to clear
    // the tick, and the texts follow it: 20 + 61 + 10 = 91 when showing, 44 + 61 + 10 = 115 when
    // editing. The width shrinks by 48, from 209 to 161, so the right margin grows from 20 to 44
    // as well.
    struct Case {
        bool edit;
        bool ticked;
        double thumbX, textX, textWidth;
        bool tickShown;
    };
    // On a 320-point view.
    const Case cases[] = {
        {false, false, 20, 91, 209, false},
        {true, false, 44, 115, 161, true},
        {true, true, 44, 115, 161, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "editing" : "showing") + (c.ticked ? ", ticked" : ""));
        // The flags are written straight into the screen and its model, so the reload has to come
        // after them: the checks read cells filled from that state.
        screen->edit = c.edit;
        screen->dataArray[0]->selected = c.ticked;
        screen->mTableView->reloadData();
        auto cell = row(*screen, 0);
        ASSERT_TRUE(cell);
        // The row is 113 high, so a 61-point thumbnail is centred at (113 - 61) / 2 = 26.
        EXPECT_EQ(cell->thumbView->frame(), gfx::Rect(c.thumbX, 26, 61, 61));
        for (const auto& line : {cell->nameLable, cell->authorLable, cell->publicTimeLable, cell->priceLable}) {
            EXPECT_EQ(line->frame().minX(), c.textX);
            EXPECT_EQ(line->frame().width(), c.textWidth);
        }
        EXPECT_EQ(cell->selectedView->isHidden(), !c.tickShown);
        // Centred in the same way: (113 - 14) / 2 = 49.5. The frame is checked in the showing
        // state too, so hiding the tick must not move it.
        EXPECT_EQ(cell->selectedView->frame(), gfx::Rect(10, 49.5, 14, 14));
        EXPECT_EQ(cell->selectedView->superview(), cell) << "the tick sits on the cell itself";
        if (c.tickShown) {
            EXPECT_EQ(cell->selectedView->image(), gfx::Image::named(c.ticked ? "check.png" : "uncheck.png"));
        }
    }
}

TEST_F(QivMyVideoViewControllerTest, BackReturnsOneScreenFromTheCounterAndToTheRootOtherwise) {
    server.on("member_index", "member_buy_videos", okList(base::Value::array()));
    struct Case {
        const char* opener;
        int backTag;
        const char* landsOn;
    };
    // Tag 3 is the one case here that goes back a single screen. 7 stands in for tags without a
    // meaning of their own and must behave like 0.
    const Case cases[] = {
        {"the mine page's counter", 3, "middle"},
        {"a purchase or the menu row", 0, "root"},
        {"any other tag", 7, "root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        auto screen = openBought(c.backTag, 1);
        ASSERT_TRUE(waitForReplies());
        // Each round opens a new stack, so its first screen has to be named again before the
        // landing place can be told by title.
        nav->viewControllers().front()->setTitle("root");
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
        // Gives the pop time to finish before the top of the stack is read.
        base::RunLoop::main().advance(1);
        ASSERT_TRUE(nav->topViewController());
        EXPECT_EQ(nav->topViewController()->title(), c.landsOn);
    }
}

TEST_F(QivMyVideoViewControllerTest, TheDetailPageIsTitledWhiteAndGoesBackOneScreen) {
    auto middle = std::make_shared<ui::ViewController>();
    middle->init();
    middle->setTitle("middle");
    // The middle screen lies between the root and the detail page, so a pop to the root would fail
    // the last check.
    nav = ui::testing::pushOverFirstScreen(*window, middle);
    auto detail = std::make_shared<QivMyVideoDetailViewController>();
    detail->init();
    nav->pushViewController(detail, false);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(detail->title(), "影像详细");
    EXPECT_EQ(detail->view()->backgroundColor(), gfx::Color::white());
    EXPECT_TRUE(detail->view()->subviews().empty());
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    base::RunLoop::main().advance(1);
    EXPECT_EQ(nav->topViewController(), middle);
}

TEST_F(QivMyVideoViewControllerTest, AnEmptyListShowsNoRowsAFailureKeepsWhatShowedAndTheNoticeReloads) {
    // A refusal from the marketplace carries its own message, and that text is what the progress
    // view must show. The status 500 further down takes the other path, where the screen supplies
    // a network message itself.
    server.on("member_index", "member_buy_videos", R"({"state":0,"datas":"请登录"})");
    auto screen = openBought();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"请登录"}));
    base::RunLoop::main().advance(1.6);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_FALSE(screen->mTableView->isHidden()) << "a failed first load has nothing to keep and says so";
    auto failed = ListNotice::shown(*screen->mTableView);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), "加载失败，下拉重试");

    server.on("member_index", "member_buy_videos", okList(base::Value::array()));
    // Reloads by notification instead of by a pull. The name is matched as a string, so its
    // spelling has to stay the same here and where the screen listens.
    base::NotificationCenter::defaultCenter().post("refleshAddressListView");
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(screen->mTableView->numberOfRowsInSection(0), 0);
    auto notice = ListNotice::shown(*screen->mTableView);
    ASSERT_TRUE(notice) << "an empty list says so";
    EXPECT_EQ(notice->text(), "暂无购买的视频");

    server.on("member_index", "member_buy_videos", okList(bought(1)));
    screen->mTableView->refreshHeader()->beginRefreshing();
    // Waits on the model itself, since the next check concerns what the filled list shows.
    ASSERT_TRUE(runUntil([&] { return screen->dataArray.size() == 1; }));
    EXPECT_FALSE(ListNotice::shown(*screen->mTableView)) << "rows take the text away";
    // The second kind of failure, now with one row already loaded. Together with the first load
    // above it covers both rules: a failure without rows puts a text in the table, a failure with
    // rows leaves them alone.
    server.on("member_index", "member_buy_videos", "", 500);
    screen->mTableView->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"网络超时，请检查网络"}));
    EXPECT_EQ(screen->mTableView->numberOfRowsInSection(0), 1) << "the list stays as it was";
    EXPECT_FALSE(ListNotice::shown(*screen->mTableView)) << "kept rows need no failed text";
}

TEST_F(QivMyVideoViewControllerTest, ARowOpensItsVideoAndInEditModeTicksIt) {
    server.on("member_index", "member_buy_videos", okList(bought(3)));
    // The refusal carries no goods, so the id checked on the opened page must have come from the
    // tapped row: index 1 gives 301 + 1 = 302.
    server.on("videos", "videos_info", R"({"state":0,"datas":"该商品不存在"})");
    server.on("member_cart", "cart_list", R"({"state":1,"datas":[]})");
    auto screen = openBought();
    ASSERT_TRUE(runUntil([&] { return screen->dataArray.size() == 3; }));
    screen->tableView_didSelectRowAtIndexPath(*screen->mTableView, ui::IndexPath::indexPathForRow(1, 0));
    base::RunLoop::main().runUntilIdle();
    auto detail = std::dynamic_pointer_cast<QivPaintDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->goods->goods_id, 302);
    EXPECT_EQ(detail->categoryType, QivPaintDetailViewController::kVideo);
    EXPECT_EQ(detail->isVedio, 1);
    // The list has to be on top again, because a later check uses the top screen to prove that a
    // tap in edit mode opened nothing.
    nav->popViewControllerAnimated(false);
    base::RunLoop::main().runUntilIdle();

    auto edit = editButton(*screen, "编辑");
    screen->editClicked(*edit);
    EXPECT_TRUE(screen->edit);
    EXPECT_FALSE(screen->footer->isHidden());
    EXPECT_EQ(edit->titleLabel()->text(), "关闭");
    // The table gives up 48 points at the bottom while the footer shows, and gets them back when
    // the edit mode ends.
    EXPECT_EQ(screen->mTableView->frame().height(), screen->view()->bounds().height() - 48);
    // Nothing is ticked yet, so the delete must stop at a message and keep all three rows.
    screen->deleteBtClicked();
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"请选择要删除的作品"}));
    base::RunLoop::main().advance(1.1);
    // Ticks the rows on both sides of the middle one. Removing by a stale index after the first
    // removal would take the wrong row, so the survivor has to be 302.
    screen->tableView_didSelectRowAtIndexPath(*screen->mTableView, ui::IndexPath::indexPathForRow(0, 0));
    screen->tableView_didSelectRowAtIndexPath(*screen->mTableView, ui::IndexPath::indexPathForRow(2, 0));
    EXPECT_EQ(nav->topViewController(), screen) << "a tap ticks instead of opening";
    EXPECT_TRUE(screen->dataArray[0]->selected && !screen->dataArray[1]->selected && screen->dataArray[2]->selected);
    screen->deleteBtClicked();
    // Checked without running the loop in between: the rows leave the list within the call itself.
    ASSERT_EQ(screen->dataArray.size(), 1U);
    EXPECT_EQ(screen->dataArray[0]->goods_id, 302);
    EXPECT_FALSE(server.lastRequestFor("favorites_del")) << "the member's favorites are not touched";

    // Ticks the remaining row through the select-all handler, so that leaving the edit mode has a
    // tick to clear.
    screen->selectedBtClicked(true);
    EXPECT_TRUE(screen->dataArray[0]->selected);
    screen->editClicked(*edit);
    EXPECT_FALSE(screen->edit);
    EXPECT_TRUE(screen->footer->isHidden());
    EXPECT_EQ(edit->titleLabel()->text(), "编辑");
    EXPECT_FALSE(screen->dataArray[0]->selected) << "leaving the edit mode clears every tick";
    EXPECT_EQ(screen->mTableView->frame(), screen->view()->bounds());
}

TEST_F(QivMyVideoViewControllerTest, TheBoughtVideosLookRight) {
    server.on("member_index", "member_buy_videos", okList(bought(3)));
    auto screen = openBought();
    ASSERT_TRUE(runUntil([&] { return screen->dataArray.size() == 3; }));
    // Each row has its own picture path, so three picture requests mean that every thumbnail has
    // been asked for.
    ASSERT_TRUE(runUntil([&] {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.path.starts_with("/pictures/") ? 1 : 0;
        return n >= 3;
    }));
    // A request seen by the server is not yet a picture on the screen. The condition is false on
    // purpose, so the loop runs for the full second and the thumbnails can arrive before the
    // snapshot.
    runUntil([] { return false; }, 1.0);
    EXPECT_TRUE(screenMatchesSnapshot("bought_videos"));
}

}  // namespace
}  // namespace kovi::testing
