// The seller's on-sale lists against the fake marketplace: what each screen
// asks by tab, paging, ticks and select all giving the id list, the three
// confirmations and their batch requests, the footers by state, the tab
// strip, the rows, and replies that arrive too late for the tab in view.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/seller/QivEditGoodsViewController.hpp"
#include "app/seller/QivOnSellClothingViewController.hpp"
#include "app/seller/QivOnSellVideoViewController.hpp"
#include "app/seller/QivPublishSellDrawViewController.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/seller/SellerTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Builds one goods record with the ids, time and price all written as text. goods_commonid is
// 100000 + id, so id 5 carries "100005"; keeping the two ids apart lets a test notice when one is
// sent in place of the other. An empty name becomes 作品 followed by the id.
base::Value onSaleGoods(int id, const std::string& name = "", const char* price = "1200.00") {
    return {{"goods_id", std::to_string(id)},
            {"goods_commonid", std::to_string(100000 + id)},
            {"goods_name", name.empty() ? "作品" + std::to_string(id) : name},
            {"member_nick", "林墨"},
            {"goods_addtime", "1467216000"},
            {"goods_price", price},
            {"goods_image_url", ""}};
}

// Keeps the ids in the order given, since the row order and select all are checked against it.
// With no ids the reply is still a success holding an empty array, which is how the tests play the
// end of the list, as opposed to a refusal.
std::string page(const std::vector<int>& ids) {
    base::Value list = base::Value::array();
    for (int id : ids) list.push_back(onSaleGoods(id));
    return sellerOk(list);
}

// Counts up from the first id: range(100, 10) gives 100 to 109. The paging test uses 100 and 200
// as starts, so the ids of its two pages never overlap.
std::vector<int> range(int from, int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(from + i);
    return ids;
}

// Lists the buttons in the order of the table below, so expected lists must be written in that
// order too. It looks at each button's own hidden flag and not at the footer's: a footer that is
// hidden as a whole can still report onShelves and fourDel.
std::vector<std::string> shownButtons(const OnSellFooterBase& footer) {
    std::vector<std::string> shown;
    const std::pair<const char*, std::shared_ptr<ui::Button>> buttons[] = {
        {"oneDel", footer.oneDelBtn}, {"offShelves", footer.offShelvesBtn},
        {"onShelves", footer.onShelvesBtn}, {"fourDel", footer.fourDelBtn}};
    for (const auto& [name, button] : buttons) {
        if (!button->isHidden()) shown.push_back(name);
    }
    return shown;
}

// Gives each test a stored seller and one ready page per screen. A test that needs something else
// calls server.on again for the same op before the request goes out, and the newer reply is the
// one served.
class OnSellListTest : public SellerTest {
protected:
    // The painting ids 5, 9, 2 are deliberately out of numeric order, so list order, tick order
    // and sorted order can be told apart in the assertions.
    OnSellListTest() {
        storeSeller(1);
        server.on("member_onsell", "member_onsell_paintings", page({5, 9, 2}));
        server.on("member_onsell", "member_onsell_clothes", page({31, 32}));
        server.on("member_onsell", "member_onsell_videos", page({41}));
    }

    // Returns once the first page has arrived and the screen has settled, so callers can read rows
    // at once. The wait is checked with EXPECT because ASSERT needs a function returning void. nav
    // is replaced on each call, so it belongs to the screen opened last.
    template <class List>
    std::shared_ptr<List> open() {
        auto list = ui::makeController<List>();
        nav = ui::testing::pushOverFirstScreen(*window, list);
        EXPECT_TRUE(waitForReplies());
        ScreenSteps::settle();
        return list;
    }
    // Goes through the strip's own button, so the tab change travels the same way as a member's
    // tap. The ASSERT leaves just this helper when the wait fails, and the calling test carries
    // on. It waits for the reply, so it does not suit a reply that is being held.
    void tapTab(QivOnSellListViewController& list, int index) {
        ScreenSteps::tapOn(*list.scroll->buttons().at(static_cast<std::size_t>(index)));
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
    }
    // Reads the ids from the controller's records and not from the cells, so rows that are
    // scrolled out of view are included.
    static std::vector<int> rows(const QivOnSellListViewController& list) {
        std::vector<int> ids;
        for (const auto& g : list.onSellArray) ids.push_back(g->goods_id);
        return ids;
    }
    // The cast yields null when the table hands back no cell or one of another type. The callers
    // here, tick among them, dereference the result unchecked, so the index must name a row the
    // table can supply.
    static std::shared_ptr<OnSellRowBase> row(QivOnSellListViewController& list, int index) {
        return std::dynamic_pointer_cast<OnSellRowBase>(list.tableView->cellForRowAtIndexPath({0, index}));
    }
    void tick(QivOnSellListViewController& list, int index) { ScreenSteps::tapOn(*row(list, index)->checkBtn); }
};

// Opens the three screens in turn, checks the request made on opening, then taps through the tabs
// of each and compares the request type, the footer and the strip's selection after every tap.
TEST_F(OnSellListTest, EachScreenAsksItsTypeByTabAndShowsTheButtonsOfThatState) {
    // buttons is compared even where footerHidden is true, because the footer still receives the
    // state of a tab on which it is not displayed.
    struct Tab {
        int index;
        std::string type;
        bool footerHidden;
        std::vector<std::string> buttons;
    };
    struct Case {
        const char* screen;
        const char* op;
        std::string title;
        std::vector<std::string> titles;
        std::vector<Tab> tabs;
    };
    const std::vector<std::string> four{"待审核", "正在出售", "已经出售", "已经下架"};
    // The type sent is the tab index plus one, as text. The video screen has no 已经出售 tab, so its
    // type "3" means 已经下架 with a visible footer, while on the other two screens "3" is 已经出售 with
    // the footer hidden. The tabs are listed in the order they are tapped, not in strip order.
    const Case cases[] = {
        {"paintings", "member_onsell_paintings", "在售绘画", four,
         {{1, "2", false, {"offShelves"}}, {2, "3", true, {"onShelves", "fourDel"}},
          {3, "4", false, {"onShelves", "fourDel"}}, {0, "1", false, {"oneDel"}}}},
        {"originals", "member_onsell_clothes", "在售原创", four,
         {{2, "3", true, {"onShelves", "fourDel"}}, {3, "4", false, {"onShelves", "fourDel"}},
          {1, "2", false, {"offShelves"}}}},
        {"videos", "member_onsell_videos", "在售视频", {"待审核", "正在出售", "已经下架"},
         {{2, "3", false, {"onShelves", "fourDel"}}, {1, "2", false, {"offShelves"}}, {0, "1", false, {"oneDel"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // Without this, a request left from the previous screen could satisfy the checks and
        // counts below.
        server.clearRequests();
        std::shared_ptr<QivOnSellListViewController> list;
        if (std::string(c.screen) == "paintings") list = open<QivPublishSellDrawViewController>();
        if (std::string(c.screen) == "originals") list = open<QivOnSellClothingViewController>();
        if (std::string(c.screen) == "videos") list = open<QivOnSellVideoViewController>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), c.title);
        EXPECT_EQ(list->scroll->xl_buttonNames(), c.titles);
        EXPECT_TRUE(list->hidesBottomBarWhenPushed());
        // Made and asked before anything is tapped: the review tab's first page.
        auto first = server.lastRequestFor(c.op);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->formValue("key"), "k15");
        EXPECT_EQ(first->formValue("type"), "1");
        EXPECT_EQ(first->formValue("curpage"), "1");
        EXPECT_EQ(shownButtons(*list->footer()), (std::vector<std::string>{"oneDel"}));
        for (const auto& t : c.tabs) {
            SCOPED_TRACE(t.index);
            tapTab(*list, t.index);
            auto asked = server.lastRequestFor(c.op);
            ASSERT_TRUE(asked);
            EXPECT_EQ(asked->formValue("type"), t.type);
            EXPECT_EQ(asked->formValue("curpage"), "1");
            EXPECT_EQ(list->footer()->isHidden(), t.footerHidden);
            EXPECT_EQ(shownButtons(*list->footer()), t.buttons);
            EXPECT_EQ(list->scroll->selectedIndex(), t.index);
        }
        // The selected title tapped again asks again.
        const auto before = server.requestCount();
        // The last entry of tabs is the one the loop left selected: index 0 for paintings and
        // videos, 1 for originals. So this is a tap on the current title and not a tab change.
        tapTab(*list, c.tabs.back().index);
        EXPECT_GT(server.requestCount(), before);
    }
}

// Follows the page counter through two full pages, an empty page, a refusal, a failed reload and
// an empty reload. The counter may move on only when a page brought rows; otherwise the next pull
// would skip goods.
TEST_F(OnSellListTest, PagesComeOneAfterAnotherAndAnEmptyPageSaysSo) {
    server.on("member_onsell", "member_onsell_paintings", page(range(100, 10)));
    auto list = open<QivPublishSellDrawViewController>();
    // page holds the number to ask for next, not the one last shown: page 1 has arrived, so it
    // stands at 2. The next pull sends curpage 2, and the counter then becomes 3.
    EXPECT_EQ(list->page, 2);
    EXPECT_EQ(list->onSellArray.size(), 10u);

    server.on("member_onsell", "member_onsell_paintings", page(range(200, 10)));
    ASSERT_TRUE(ui::testing::pullUp(*list->tableView));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(server.lastRequestFor("member_onsell_paintings")->formValue("curpage"), "2");
    EXPECT_EQ(list->page, 3);
    EXPECT_EQ(list->onSellArray.size(), 20u);

    server.on("member_onsell", "member_onsell_paintings", page({}));
    ASSERT_TRUE(ui::testing::pullUp(*list->tableView));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_TRUE(showsHUD("没有更多数据"));
    EXPECT_EQ(list->page, 3) << "an empty page is asked again next time";
    EXPECT_EQ(list->onSellArray.size(), 20u);
    // Clears the notice before the next step. The same text is expected again further down, and
    // one still on screen would make that later check pass without a new notice.
    ScreenSteps::letHudsGo();

    // A failed page keeps everything, and no page is skipped.
    server.on("member_onsell", "member_onsell_paintings", sellerRefusal("请稍后再试"));
    ASSERT_TRUE(ui::testing::pullUp(*list->tableView));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_TRUE(showsHUD("请稍后再试"));
    EXPECT_EQ(list->page, 3);
    EXPECT_EQ(list->onSellArray.size(), 20u);
    ScreenSteps::letHudsGo();

    // The refusal registered above is still in force, so this reload fails. It asks for page 1
    // again, but the twenty rows may be dropped only once a good reply is in hand.
    ASSERT_TRUE(ui::testing::pullDown(*list->tableView));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(server.lastRequestFor("member_onsell_paintings")->formValue("curpage"), "1");
    EXPECT_TRUE(showsHUD("请稍后再试"));
    EXPECT_EQ(list->onSellArray.size(), 20u) << "a failed reload keeps the rows";
    ScreenSteps::letHudsGo();

    server.on("member_onsell", "member_onsell_paintings", page({}));
    ASSERT_TRUE(ui::testing::pullDown(*list->tableView));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_TRUE(list->onSellArray.empty());
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(showsHUD("没有更多数据"));
    // An empty reload clears the rows, yet page 1 brought nothing, so the counter stays on 1 and
    // the next pull asks for it again.
    EXPECT_EQ(list->page, 1);
}

// selectedIds keeps the order in which rows were ticked, not the order of the list. Label, button
// state and check images must all follow the same ticks, whether they come from single rows or
// from select all.
TEST_F(OnSellListTest, TicksInTheirOrderGiveTheIdListAndSelectAllFollowsThem) {
    auto list = open<QivPublishSellDrawViewController>();
    ASSERT_EQ(rows(*list), (std::vector<int>{5, 9, 2}));
    auto footer = list->footer();
    struct Step {
        std::vector<int> tick;  // rows tapped, in order
        std::string ids;
        const char* label;
    };
    // The steps build on one another. Rows 0, 1 and 2 give "5,9,2"; tapping row 1 again removes 9
    // from the middle and leaves "5,2"; a further tap puts 9 back at the end, giving "5,2,9". The
    // label turns to 取消全选 just when all three rows are ticked.
    const Step steps[] = {
        {{0}, "5", "全选"},
        {{1}, "5,9", "全选"},
        {{2}, "5,9,2", "取消全选"},
        {{1}, "5,2", "全选"},
        {{1}, "5,2,9", "取消全选"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.ids);
        for (int r : s.tick) tick(*list, r);
        EXPECT_EQ(list->selectedIds(), s.ids);
        EXPECT_EQ(footer->allGoodsLabel->text(), s.label);
        // The expected flag is derived from the label, which ties the two together: the button is
        // selected exactly while its label offers to untick.
        EXPECT_EQ(footer->allGoodsBtn->isSelected(), std::string(s.label) == "取消全选");
    }
    EXPECT_EQ(row(*list, 1)->checkStateImageView->image(), gfx::Image::named("onSellcheck"));

    ScreenSteps::tapOn(*footer->allGoodsBtn);  // all ticked: unticks all
    EXPECT_EQ(list->selectedIds(), "");
    EXPECT_EQ(footer->allGoodsLabel->text(), "全选");
    EXPECT_EQ(row(*list, 0)->checkStateImageView->image(), gfx::Image::named("onSelluncheck"));
    tick(*list, 2);
    ScreenSteps::tapOn(*footer->allGoodsBtn);
    EXPECT_EQ(list->selectedIds(), "2,5,9") << "the ticked one stays first, the others follow in list order";
    EXPECT_EQ(footer->allGoodsLabel->text(), "取消全选");
    EXPECT_EQ(footer->checkImageView->image(), gfx::Image::named("onSellcheck"));

    // A next page comes unticked; what was ticked stays ticked and in the list.
    server.on("member_onsell", "member_onsell_paintings", page({77}));
    ASSERT_TRUE(ui::testing::pullUp(*list->tableView));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(rows(*list), (std::vector<int>{5, 9, 2, 77}));
    EXPECT_EQ(list->selectedIds(), "2,5,9");
    EXPECT_FALSE(list->onSellArray[3]->selected);
    // Three of four rows are ticked now that 77 has arrived, so the footer must leave its
    // all-selected state although no tick was changed.
    EXPECT_EQ(footer->allGoodsLabel->text(), "全选");
    EXPECT_FALSE(footer->allGoodsBtn->isSelected());
    // The pull upward moved the list, so it is put back to the top to give the snapshot the same
    // position on each run.
    list->tableView->setContentOffset({0, 0});
    ScreenSteps::settle();
    ASSERT_TRUE(screenMatchesSnapshot("seller_on_sale_paintings"));
}

// Runs the four batch buttons on one controller, each from tab change to reload. The confirmation
// is first cancelled and then accepted, with the same ticks in place for both.
TEST_F(OnSellListTest, EachBatchActionAsksFirstThenSendsTheTickedIdsAndReloadsTheTab) {
    struct Case {
        int tab;
        // A pointer to member lets the table name a button before any footer exists; it is applied
        // to the footer of the open list further down.
        std::shared_ptr<ui::Button> OnSellFooterBase::*button;
        const char* message;
        const char* op;
        const char* done;
    };
    // Both delete buttons send the same op from different tabs. Tab 2 has no case, as its footer
    // is hidden.
    const Case cases[] = {
        {0, &OnSellFooterBase::oneDelBtn, "您确定要删除该商品吗?", "member_toexamine_del", "删除成功"},
        {1, &OnSellFooterBase::offShelvesBtn, "您确定要下架该商品吗?", "member_pulloff_shelves", "下架成功"},
        {3, &OnSellFooterBase::onShelvesBtn, "您确定要上架该商品吗?", "member_pullon_shelves", "上架成功"},
        {3, &OnSellFooterBase::fourDelBtn, "您确定要删除该商品吗?", "member_toexamine_del", "删除成功"},
    };
    auto list = open<QivPublishSellDrawViewController>();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " on tab " + std::to_string(c.tab));
        tapTab(*list, c.tab);
        ScreenSteps::letHudsGo();
        // Row 2 is ticked before row 0, so the ids must go out as "2,5". List order would give
        // "5,2", which makes the goods_id check also a check of the order.
        tick(*list, 2);
        tick(*list, 0);
        server.clearRequests();
        // get() is needed because std::shared_ptr has no ->* operator of its own.
        ScreenSteps::tapOn(*(list->footer().get()->*c.button));
        auto alert = ui::testing::presentedAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "提示");
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
        ASSERT_TRUE(ui::testing::tapAlertButton(0));
        ScreenSteps::settle();
        EXPECT_EQ(server.requestCount(), 0u) << "取消 sends nothing";

        server.on("member_onsell", c.op, sellerOk("ok"));
        // The reload's reply is held back so that its spinner and request can be examined while it
        // is still out. It holds just id 9, the one left after 2 and 5 were acted on.
        server.on("member_onsell", "member_onsell_paintings", Reply::of(page({9})).heldUntilReleased());
        ScreenSteps::tapOn(*(list->footer().get()->*c.button));
        ASSERT_TRUE(ui::testing::tapAlertButton(1));
        // Two requests are due: the action, then the reload the screen starts by itself once the
        // action succeeds. Since the reload is being held, the test counts requests instead of
        // waiting for replies.
        ASSERT_TRUE(ScreenSteps::waitFor([&] { return server.requestCount() >= 2; }));
        auto sent = server.lastRequestFor(c.op);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->formValue("goods_id"), "2,5");
        EXPECT_EQ(sent->formValue("key"), "k15");
        auto reload = server.lastRequestFor("member_onsell_paintings");
        ASSERT_TRUE(reload);
        EXPECT_EQ(reload->formValue("curpage"), "1");
        EXPECT_EQ(reload->formValue("type"), std::to_string(c.tab + 1));
        // The complete list of notices is compared, so a second one standing beside the spinner
        // would fail the check as well.
        EXPECT_EQ(ScreenSteps::huds(), (std::vector<std::string>{"请求数据中"})) << "the reload's spinner takes over";
        server.releaseHeld();
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        EXPECT_EQ(rows(*list), (std::vector<int>{9}));
        EXPECT_EQ(list->selectedIds(), "") << "the reload empties the selection";
        // Puts the three rows back, because the next case ticks rows 2 and 0 and those must exist.
        // Holding is switched on again after this round's release, so that the next held reload
        // waits too.
        server.on("member_onsell", "member_onsell_paintings", page({5, 9, 2}));
        server.holdAgain();
        ScreenSteps::letHudsGo();
    }

    // A refused action keeps the rows and the ticks; nothing ticked sends an empty list.
    tapTab(*list, 1);
    tick(*list, 1);
    server.on("member_onsell", "member_pulloff_shelves", sellerRefusal("只能下架正在出售的商品"));
    ScreenSteps::tapOn(*list->footer()->offShelvesBtn);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_TRUE(showsHUD("只能下架正在出售的商品"));
    EXPECT_EQ(list->selectedIds(), "9");
    ScreenSteps::letHudsGo();
    // Row 1 is ticked already, so this tap unticks it and leaves the selection empty for the
    // second send. The refusal registered above still answers it.
    tick(*list, 1);
    server.clearRequests();
    ScreenSteps::tapOn(*list->footer()->offShelvesBtn);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server.lastRequestFor("member_pulloff_shelves")->formValue("goods_id"), "");
}

// Covers three clashes between requests: two tab changes whose replies come back in the wrong
// order, a tab change that fails, and a next page asked for during a reload.
TEST_F(OnSellListTest, AReplyForATabLeftBehindNeverShowsAndAFailedTabChangeKeepsTheTabInView) {
    auto list = open<QivPublishSellDrawViewController>();
    // The spinner covers the strip while a tab loads, so the strip's report
    // comes straight from it here.
    server.on("member_onsell", "member_onsell_paintings", Reply::of(page({61, 62})).after(0.4));
    const auto sent = server.requestCount();
    list->selectTab(1);
    // The first request must have reached the server before its reply is replaced below; otherwise
    // tab 1 could be answered with id 81 as well, and there would be no late reply to test.
    ASSERT_TRUE(server.waitForRequests(sent + 1));
    server.on("member_onsell", "member_onsell_paintings", page({81}));
    // This reply comes at once, ahead of the delayed one for tab 1. When 61 and 62 arrive
    // afterwards they belong to a tab no longer wanted, and the rows must stay at 81.
    list->selectTab(3);
    ASSERT_TRUE(server.waitForRequests(sent + 2));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(rows(*list), (std::vector<int>{81}));
    // Tab index 3 is state 4. Both values are checked after the late reply, since either one
    // slipping back to 2 would pair the rows with the wrong tab.
    EXPECT_EQ(list->state, 4);
    EXPECT_EQ(list->shownState(), 4);
    ScreenSteps::letHudsGo();

    // The tab asked for cannot be read: the rows and their tab stay.
    server.on("member_onsell", "member_onsell_paintings", "", 502);
    // Ticked before the failing tab change, so that the check on selectedIds further down shows
    // the selection surviving along with the rows.
    tick(*list, 0);
    tapTab(*list, 1);
    EXPECT_TRUE(showsHUD("网络超时，请检查网络"));
    EXPECT_EQ(rows(*list), (std::vector<int>{81}));
    EXPECT_EQ(list->state, 4);
    // The tap moved the strip to 1, so the failure has to move it back to 3; otherwise the title
    // would no longer match the rows and footer below it.
    EXPECT_EQ(list->scroll->selectedIndex(), 3);
    EXPECT_EQ(shownButtons(*list->footer()), (std::vector<std::string>{"onShelves", "fourDel"}));
    EXPECT_EQ(list->selectedIds(), "81");

    // A next page is not asked while a reload is out.
    server.on("member_onsell", "member_onsell_paintings", Reply::of(page({91})).heldUntilReleased());
    ScreenSteps::letHudsGo();
    const auto before = server.requestCount();
    // The two pull handlers are called directly, one while the other's request is held. A next
    // page added during a reload would be appended to rows that are about to be replaced.
    list->pullDownOnSellRequest();
    ASSERT_TRUE(server.waitForRequests(before + 1));
    list->pullUpOnSellRequest();
    // Gives a wrongly sent second request the chance to go out before the count is compared.
    ScreenSteps::settle();
    EXPECT_EQ(server.requestCount(), before + 1);
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(rows(*list), (std::vector<int>{91}));
}

// Checks a cell built by hand without a table, then the edit button and the return from the
// editing page on each of the three screens.
TEST_F(OnSellListTest, ARowShowsItsGoodsAndEditOpensTheEditingPageOfItsKind) {
    struct Case {
        const char* price;
        const char* shown;
    };
    // Prices arrive as text with any number of decimals and are shown with two: "1200" becomes
    // ￥1200.00 and "0.5" becomes ￥0.50.
    const Case prices[] = {{"1200", "￥1200.00"}, {"0.5", "￥0.50"}, {"19.99", "￥19.99"}};
    for (const auto& p : prices) {
        auto goods = makeRecord<GoodsModel>(onSaleGoods(7, "江南春雨", p.price));
        // One of the three records is ticked, so both check images are covered.
        goods->selected = std::string(p.price) == "0.5";
        auto cell = std::make_shared<QivOnSellDrawTableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, OnSellRowBase::kIdentifier);
        cell->bindGoodsModelWithGm(goods);
        EXPECT_EQ(cell->priceLabel->text(), p.shown);
        EXPECT_EQ(cell->titleLabel->text(), "江南春雨");
        EXPECT_EQ(cell->authorLabel->text(), "作者:林墨");
        // The record's 1467216000 seconds fall on 16:00 of 29 June 2016 in UTC, so the text shown
        // is local time eight hours ahead.
        EXPECT_EQ(cell->publishTimeLabel->text(), "发布时间:2016.06.30 00:00:00");
        EXPECT_EQ(cell->checkBtn->isSelected(), goods->selected);
        EXPECT_EQ(cell->checkStateImageView->image(),
                  gfx::Image::named(goods->selected ? "onSellcheck" : "onSelluncheck"));
        // Never bound: taps do nothing.
        cell->checkBtnClick();
        cell->editBtnClick();
    }

    // pType does not follow the order of the screens here: paintings are 0, videos 1 and originals
    // 2. The editing page sends this number on.
    struct Screen {
        const char* name;
        int pType;
    };
    for (const auto& s : {Screen{"paintings", 0}, Screen{"originals", 2}, Screen{"videos", 1}}) {
        SCOPED_TRACE(s.name);
        std::shared_ptr<QivOnSellListViewController> list;
        if (s.pType == 0) list = open<QivPublishSellDrawViewController>();
        if (s.pType == 2) list = open<QivOnSellClothingViewController>();
        if (s.pType == 1) list = open<QivOnSellVideoViewController>();
        const auto before = server.requestCount();
        ASSERT_TRUE(ui::testing::tapRow(*list->tableView, {0, 0}));
        ScreenSteps::settle();
        EXPECT_EQ(nav->topViewController(), list) << "a tap on the row itself does nothing";
        ScreenSteps::tapOn(*row(*list, 0)->editBtn);
        auto edit = std::dynamic_pointer_cast<QivEditGoodsViewController>(nav->topViewController());
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->pType, s.pType);
        // Compares pointers: the editing page gets the very record of the list, not a copy of it.
        EXPECT_EQ(edit->gm, list->onSellArray[0]);
        ASSERT_TRUE(waitForReplies());
        auto asked = server.requests().back();
        // The page is addressed by goods_commonid and not by goods_id. For the first painting, id
        // 5, that is 100005.
        EXPECT_EQ(asked.queryValue("commonid"), std::to_string(list->onSellArray[0]->goods_commonid));
        back();
        ASSERT_TRUE(waitForReplies());
        // One of the two requests is the editing page itself and the other is the reload on
        // return. A third would mean the list had loaded twice.
        EXPECT_EQ(server.requestCount(), before + 2) << "coming back reloads the tab once: the goods may have changed";
        const auto reload = server.requests().back();
        EXPECT_TRUE(reload.op().starts_with("member_onsell_")) << reload.op();
        EXPECT_EQ(reload.formValue("curpage").value_or(""), "1");
    }
}

// The line under the strip follows every tap, however many come.
TEST_F(OnSellListTest, TheLineStaysUnderTheTappedTitleThroughManySwitches) {
    // Four titles share 320 points, so each is 80 wide and the line for index 3 belongs at x 240.
    // The strip stands alone in the window, with no list behind it.
    auto strip = LKScrollView::scrollWithFrame({0, 0, 320, 50}, {"待审核", "正在出售", "已经出售", "已经下架"}, 111);
    window->addSubview(strip);
    // The run goes both ways and has 2 twice in a row, so an offset added to the previous
    // position, rather than worked out from the index, would show up.
    for (int index : {2, 1, 3, 0, 2, 2, 3, 1}) {
        ScreenSteps::tapOn(*strip->buttons()[static_cast<std::size_t>(index)]);
        // Lets the slide run its full time, since the frame is compared exactly and would be off
        // in mid-animation.
        base::RunLoop::main().advance(LKScrollView::kSlideSeconds);
        ScreenSteps::settle();
        EXPECT_EQ(strip->view2()->frame(), gfx::Rect(80.0 * index, 43, 80, 2)) << "after a tap on " << index;
        EXPECT_EQ(strip->selectedIndex(), index);
    }
}

// Feeds each footer a sequence of states and looks at the buttons left at the end, so what an
// earlier state showed has to be undone or kept correctly by the next.
TEST_F(OnSellListTest, TheFootersShowTheButtonsOfEachStateTheirOwnWay) {
    struct Case {
        std::vector<int> states;
        std::vector<std::string> paintings;
        std::vector<std::string> videos;
    };
    // The video footer has no state 4: after 1, 2, 4 it still shows offShelves from state 2, while
    // the other two show onShelves and fourDel. States none of them knows, such as 0 and 5, leave
    // the buttons of the state before.
    const Case cases[] = {
        {{1}, {"oneDel"}, {"oneDel"}},
        {{2}, {"offShelves"}, {"offShelves"}},
        {{1, 2, 4}, {"onShelves", "fourDel"}, {"offShelves"}},
        {{2, 3}, {"onShelves", "fourDel"}, {"onShelves", "fourDel"}},
        {{1, 0}, {"oneDel"}, {"oneDel"}},
        {{2, 5}, {"offShelves"}, {"offShelves"}},
    };
    for (const auto& c : cases) {
        auto paintings = std::make_shared<OnSellFooterView>();
        paintings->init();
        auto originals = std::make_shared<QivFooterView>();
        originals->init();
        auto videos = std::make_shared<QivOnSellVideoFooterView>();
        videos->init();
        for (int s : c.states) {
            paintings->setState(s);
            originals->setState(s);
            videos->setState(s);
        }
        EXPECT_EQ(shownButtons(*paintings), c.paintings);
        EXPECT_EQ(shownButtons(*originals), c.paintings);
        EXPECT_EQ(shownButtons(*videos), c.videos);
    }
    // Both delete buttons report the one delete; unbound buttons do nothing.
    auto footer = std::make_shared<OnSellFooterView>();
    footer->init();
    footer->oneDelBtnClick();
    footer->allGoodsBtnClick();
    int deletes = 0, all = 0;
    footer->bindDelBtnClickBlockWithBlock([&] { ++deletes; });
    footer->bindAllGoodsBtnClickBlockWithBlock([&] { ++all; });
    footer->oneDelBtnClick();
    footer->fourDelBtnClick();
    footer->allGoodsBtnClick();
    footer->offShelvesBtnClick();
    // One from each delete button. The click made before binding counts for nothing, and the
    // unbound off-shelves click adds nothing either.
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(all, 1);
}

// Takes the strip through layout, a tap, redrawing, new titles and following a pager, checking
// after each that line, selected index and callbacks agree.
TEST_F(OnSellListTest, TheStripLaysOutEqualTitlesAndSlidesItsLineToTheTappedOne) {
    auto strip = LKScrollView::scrollWithFrame({0, 0, 320, 50}, {"待审核", "正在出售", "已经出售", "已经下架"}, 111);
    window->addSubview(strip);
    std::vector<std::string> heard;
    // Both callbacks write into one list, so their order is checked too: the index callback comes
    // first, then the one with the title. Each tap adds two entries.
    strip->selectOrderEventClick = [&](int index) { heard.push_back("order " + std::to_string(index)); };
    strip->selectedBlock = [&](const std::string& title, int index) {
        heard.push_back(title + " " + std::to_string(index));
    };
    ASSERT_EQ(strip->buttons().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(strip->buttons()[static_cast<std::size_t>(i)]->frame(), gfx::Rect(80.0 * i, 0, 80, 45));
    }
    EXPECT_EQ(strip->scroll1()->frame(), gfx::Rect(0, 0, 320, 45)) << "45 high in a view of 50";
    EXPECT_EQ(strip->view2()->frame(), gfx::Rect(0, 43, 80, 2));
    EXPECT_EQ(strip->selectedIndex(), 0);

    ScreenSteps::tapOn(*strip->buttons()[2]);
    base::RunLoop::main().advance(LKScrollView::kSlideSeconds);
    ScreenSteps::settle();
    // The line is moved by a transform of 2 × 80 = 160 and not by a new frame origin, so going
    // back to the first title is simply the identity transform.
    EXPECT_EQ(strip->view2()->transform(), gfx::AffineTransform::makeTranslation(160, 0));
    EXPECT_EQ(strip->view2()->frame().origin.y, 43);
    EXPECT_EQ(heard, (std::vector<std::string>{"order 2", "已经出售 2"}));
    EXPECT_EQ(strip->selectedIndex(), 2);
    ScreenSteps::tapOn(*strip->buttons()[2]);
    EXPECT_EQ(heard.size(), 4u) << "the selected title tapped again reports again";

    // Drawn again, it keeps the title the member chose.
    ui::render(*strip);
    ui::render(*strip);
    EXPECT_EQ(strip->selectedIndex(), 2);

    // New titles start over, quietly.
    strip->setXl_buttonNames({"待审核", "正在出售", "已经下架"});
    EXPECT_EQ(strip->buttons().size(), 3u);
    EXPECT_EQ(strip->selectedIndex(), 0);
    EXPECT_EQ(strip->view2()->transform(), gfx::AffineTransform());
    EXPECT_EQ(heard.size(), 4u);

    // Following a pager of three pages that comes to rest between two selects none.
    auto pager = ui::makeView<ui::ScrollView>({0, 0, 320, 200});
    pager->setContentSize({960, 200});
    pager->setContentOffset({320, 0});
    strip->scrollViewWillBeginDragging(*pager);
    pager->setContentOffset({640, 0});
    strip->scrollViewDidScroll(*pager);
    // With three titles each is 320 / 3 wide, so offset 640, the pager's third page, puts the line
    // at 2 × 320 / 3, about 213.3.
    EXPECT_EQ(strip->view2()->transform(), gfx::AffineTransform::makeTranslation(640.0 / 3, 0));
    // 500 / 320 is about 1.56, which is no whole page, so no title may claim the selection and the
    // index becomes -1.
    pager->setContentOffset({500, 0});
    strip->scrollViewDidEndDecelerating(*pager);
    EXPECT_EQ(strip->selectedIndex(), -1);
    strip->setXl_buttonNames({"待审核", "正在出售", "已经出售", "已经下架"});
    pager->setContentOffset({640, 0});
    strip->scrollViewDidEndDecelerating(*pager);
    EXPECT_EQ(strip->selectedIndex(), 2) << "at rest on page 3 of 4";
}

}  // namespace
}  // namespace kovi::testing
