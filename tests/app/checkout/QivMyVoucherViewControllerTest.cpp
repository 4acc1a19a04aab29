// The voucher lists against the fake marketplace: all vouchers or those for
// an order, the video vouchers, what each row shows for each kind, picking,
// and what empty and failed loads leave on screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/checkout/QivMyVoucherTableViewCell.hpp"
#include "app/checkout/QivMyVoucherViewController.hpp"
#include "app/checkout/QivVideoVoucherViewController.hpp"
#include "app/model/VoucherModel.hpp"
#include "app/widgets/ListNotice.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Builds one voucher record with id, price and type as strings and the same two dates for each
// voucher, so the row checks can expect fixed date texts.
base::Value voucherTestRecord(int id, const char* title, int price, int type) {
    return {{"voucher_id", std::to_string(id)},       {"voucher_title", title},
            {"voucher_price", std::to_string(price)}, {"voucher_type", std::to_string(type)},
            {"voucher_start_date", "2016-06-01"},     {"voucher_end_date", "2016-12-31"}};
}

std::string voucherTestOk(const base::Value& datas) { return base::Value{{"state", 1}, {"datas", datas}}.dump(); }

class VoucherListTest : public DetailTest {
protected:
    VoucherListTest() { signIn(); }

    // Pushes the screen over a plain first screen and hands it back with its own type. Keeping the
    // stack in nav lets the picking tests see the list close, when one controller is left.
    template <class Screen>
    std::shared_ptr<Screen> show(const std::shared_ptr<Screen>& screen) {
        nav = ui::testing::pushOverFirstScreen(*window, screen);
        return screen;
    }

    // State 0 gives the owned list, and kForOrder the vouchers for an order. The amount of
    // 15000001 fen is 150000.01 yuan, which the order test expects in the request. Both are set
    // before the screen is shown.
    std::shared_ptr<QivMyVoucherViewController> myVouchers(int state = 0) {
        auto screen = std::make_shared<QivMyVoucherViewController>();
        screen->init();
        screen->state = state;
        screen->amount = Money::fromFen(15000001);
        return screen;
    }

    // Waits for exactly this many requests to the operation and for the notices to be something
    // other than the loading text alone. One request too many makes the wait fail, while a result
    // message counts as loaded.
    bool loaded(const std::string& op, std::size_t count) {
        return runUntil([&] {
            std::size_t seen = 0;
            for (const auto& request : server.requests()) seen += request.op() == op ? 1 : 0;
            return seen == count && ui::testing::hudTexts() != std::vector<std::string>{"加载中。。。"};
        });
    }

    // Gives null both when the table has no cell for the row and when the cell is of another
    // class, so callers assert it before reading labels.
    static std::shared_ptr<QivMyVoucherTableViewCell> row(ui::TableView& table, int index) {
        return std::dynamic_pointer_cast<QivMyVoucherTableViewCell>(
            table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)));
    }
};

TEST_F(VoucherListTest, AllOwnedVouchersShowInTheServersOrderAndATapPicksNothing) {
    // The four types 2, 1, 3 and 5 each lead to a different mix of type text and picture in the
    // table of cases below.
    server.on("member_index", "member_voucher_list",
              voucherTestOk({voucherTestRecord(1, "新人通用礼券", 50, 2), voucherTestRecord(2, "影像课程礼券", 10, 1),
                             voucherTestRecord(3, "活动礼券", 5, 3), voucherTestRecord(4, "旧礼券", 8, 5)}));
    auto screen = show(myVouchers());
    EXPECT_EQ(screen->title(), "我的礼券");
    ASSERT_TRUE(loaded("member_voucher_list", 1));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.lastRequestFor("member_voucher_list")->formValue("key"), "k1");
    ASSERT_FALSE(screen->mTableView->isHidden());
    ASSERT_EQ(screen->mTableView->numberOfRowsInSection(0), 4);

    struct Case {
        int index;
        const char* title;
        const char* typeText;
        const char* picture;
    };
    // Types 2 and 1 have a text of their own. Type 3 has none but shares their picture, and type 5
    // has no text and gets voucher4.png.
    const Case cases[] = {{0, "新人通用礼券", "通用券", "liquan_camera.png"},
                          {1, "影像课程礼券", "视频券", "liquan_camera.png"},
                          {2, "活动礼券", "", "liquan_camera.png"},
                          {3, "旧礼券", "", "voucher4.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto cell = row(*screen->mTableView, c.index);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->voucherTitleLable->text(), c.title);
        EXPECT_EQ(cell->voucherCodeLable->text(), c.typeText);
        EXPECT_EQ(cell->typeView->image(), gfx::Image::named(c.picture));
        // The comparison above would also hold if both pictures were missing, so this line makes
        // sure that there is one.
        EXPECT_TRUE(cell->typeView->image()) << "the picture is among the app's own";
        EXPECT_EQ(cell->startDateLable->text(), "发放时间:2016-06-01");
        EXPECT_EQ(cell->endDateLable->text(), "过期时间:2016-12-31");
    }
    auto first = row(*screen->mTableView, 0);
    ASSERT_TRUE(first->priceLable->attributedText());
    // The expected price text uses the full-width sign and ends with a space; both are part of the
    // comparison.
    EXPECT_EQ(first->priceLable->attributedText()->string(), "￥50 ");

    // The delegate method is called directly in place of a tap. For the owned list it must leave
    // the screen on top of the stack.
    screen->tableView_didSelectRowAtIndexPath(*screen->mTableView, ui::IndexPath::indexPathForRow(0, 0));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ui::testing::topViewController(), screen) << "the owned list picks nothing";
    EXPECT_TRUE(screenMatchesSnapshot("vouchers"));
}

TEST_F(VoucherListTest, ARowReusedForAnotherKindShowsOnlyItsOwnKind) {
    // One cell is filled several times without a table, as happens when a table reuses it. The
    // video voucher comes first so that its text would still be visible if a later fill failed to
    // clear it.
    auto row = std::make_shared<QivMyVoucherTableViewCell>();
    row->initWithStyle(ui::TableViewCellStyle::Default, QivMyVoucherTableViewCell::kIdentifier);
    auto& cell = *row;
    cell.refleshData(*makeRecord<VoucherModel>(voucherTestRecord(1, "影像", 10, 1)), 320, 85);
    EXPECT_EQ(cell.voucherCodeLable->text(), "视频券");
    for (int type : {0, 5}) {
        cell.refleshData(*makeRecord<VoucherModel>(voucherTestRecord(2, "其他", 10, type)), 320, 85);
        EXPECT_EQ(cell.voucherCodeLable->text(), "");
        EXPECT_EQ(cell.typeView->image(), gfx::Image::named("voucher4.png"));
    }
    // With 320 and 85 passed in, the picture starts at 250, which is 70 short of 320, and the
    // background is 75 high, 10 less than 85.
    EXPECT_DOUBLE_EQ(cell.typeView->frame().origin.x, 250);
    EXPECT_DOUBLE_EQ(cell.liquanBgView->frame().height(), 75);
}

TEST_F(VoucherListTest, ForAnOrderTheUsableVouchersArePickedAndAnEmptyListSaysSo) {
    server.on("member_buy", "member_availablevoucher_list", voucherTestOk(base::Value::array()));
    VoucherModelPtr picked;
    auto screen = myVouchers(QivMyVoucherViewController::kForOrder);
    // The callback is bound before the screen is shown and stores the voucher in picked, which
    // stays null until a row is chosen.
    screen->bindSelectedVourchWithBlock([&picked](const VoucherModelPtr& v) { picked = v; });
    show(screen);
    ASSERT_TRUE(loaded("member_availablevoucher_list", 1));
    // The amount is sent in yuan with six decimals, so 15000001 fen becomes "150000.010000".
    EXPECT_EQ(server.lastRequestFor("member_availablevoucher_list")->formValue("order_amount"), "150000.010000");
    ASSERT_TRUE(runUntil([] {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), "没有可用礼券") != texts.end();
    }));
    EXPECT_EQ(screen->mTableView->numberOfRowsInSection(0), 0);

    // A pull-down brings the vouchers; a tap hands one back and closes the list.
    server.on("member_buy", "member_availablevoucher_list", voucherTestOk(base::Value::array({voucherTestRecord(7, "满千减百", 100, 2)})));
    base::RunLoop::main().advance(2);
    ASSERT_TRUE(ui::testing::pullDown(*screen->mTableView));
    ASSERT_TRUE(runUntil([&] { return screen->mTableView->numberOfRowsInSection(0) == 1; }));
    // The header must have stopped refreshing by the time the row is there, or the list would look
    // as if it were still loading.
    EXPECT_FALSE(screen->mTableView->refreshHeader()->isRefreshing());
    screen->tableView_didSelectRowAtIndexPath(*screen->mTableView, ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->voucher_price, 100);
    // One controller left means the list has closed itself and the first screen is on top again.
    ASSERT_TRUE(runUntil([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(VoucherListTest, AFailedLoadKeepsWhatShowedAndSaysSoWhenNothingShowed) {
    // The server's own message goes to the notice, while the list itself shows the general text
    // for a failed load. Both are checked.
    server.on("member_index", "member_voucher_list", R"({"state":0,"datas":"请登录"})");
    auto screen = show(myVouchers());
    ASSERT_TRUE(runUntil([] {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), "请登录") != texts.end();
    }));
    EXPECT_FALSE(screen->mTableView->isHidden()) << "a failed first load has nothing to keep and says so";
    auto failed = ListNotice::shown(*screen->mTableView);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), "加载失败，下拉重试");

    server.on("member_index", "member_voucher_list", voucherTestOk(base::Value::array()));
    screen->loadData();
    // A notice from the failed load is already on screen, so waiting for any notice would end at
    // once. The wait has to be for the text of the empty list.
    ASSERT_TRUE(runUntil([&] {
        auto notice = ListNotice::shown(*screen->mTableView);
        return notice && notice->text() == "暂无礼券";
    })) << "an empty list says so";

    server.on("member_index", "member_voucher_list", voucherTestOk(base::Value::array({voucherTestRecord(1, "新人通用礼券", 50, 2)})));
    screen->loadData();
    ASSERT_TRUE(runUntil([&] { return screen->mTableView->numberOfRowsInSection(0) == 1; }));
    EXPECT_FALSE(ListNotice::shown(*screen->mTableView)) << "rows take the text away";
    // This failure has an HTML body and a 502 status instead of an envelope with a message, so the
    // notice must be the app's own network text.
    server.on("member_index", "member_voucher_list", "<html>502</html>", 502);
    base::RunLoop::main().advance(2);
    ASSERT_TRUE(ui::testing::pullDown(*screen->mTableView));
    ASSERT_TRUE(runUntil([] {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), "网络超时，请检查网络") != texts.end();
    }));
    // The row from the last good load must survive the failure, unlike an empty success, which
    // clears the list.
    EXPECT_EQ(screen->mTableView->numberOfRowsInSection(0), 1);
    EXPECT_FALSE(ListNotice::shown(*screen->mTableView)) << "kept rows need no failed text";
    EXPECT_FALSE(screen->mTableView->refreshHeader()->isRefreshing());
}

TEST_F(VoucherListTest, VideoVouchersArePickedAndAnEmptyReloadLeavesNothingToTap) {
    server.on("member_buy", "member_avavideovoucher_list", voucherTestOk(base::Value::array({voucherTestRecord(3, "影像课程礼券", 10, 1)})));
    VoucherModelPtr picked;
    auto screen = std::make_shared<QivVideoVoucherViewController>();
    screen->init();
    // This screen takes its callback as a plain field, where the other list has a bind method.
    screen->videoblock = [&picked](const VoucherModelPtr& v) { picked = v; };
    show(screen);
    EXPECT_EQ(screen->title(), "影像礼券");
    ASSERT_TRUE(runUntil([&] { return screen->mTableView->numberOfRowsInSection(0) == 1; }));

    // An empty success must remove the row already shown. A list that kept it would still offer a
    // voucher the server no longer gives.
    server.on("member_buy", "member_avavideovoucher_list", voucherTestOk(base::Value::array()));
    base::RunLoop::main().advance(2);
    screen->loadData();
    ASSERT_TRUE(runUntil([] {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), "你目前还没有任何影像礼卷") != texts.end();
    }));
    EXPECT_EQ(screen->mTableView->numberOfRowsInSection(0), 0);

    // The voucher comes back after the empty reload, which shows that the list can recover, and
    // the pick is then made from the newly loaded row.
    server.on("member_buy", "member_avavideovoucher_list", voucherTestOk(base::Value::array({voucherTestRecord(3, "影像课程礼券", 10, 1)})));
    base::RunLoop::main().advance(2);
    screen->loadData();
    ASSERT_TRUE(runUntil([&] { return screen->mTableView->numberOfRowsInSection(0) == 1; }));
    screen->tableView_didSelectRowAtIndexPath(*screen->mTableView, ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->voucher_title, "影像课程礼券");
    // As in the list for an order, a pick must both hand over the voucher and close the screen.
    ASSERT_TRUE(runUntil([&] { return nav->viewControllers().size() == 1; }));
}

}  // namespace
}  // namespace kovi::testing
