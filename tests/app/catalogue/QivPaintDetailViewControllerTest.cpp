// The goods detail against the fake marketplace: loading by category, the
// header's layout, the action bar, the presale countdown on the test clock,
// buying (refused during the presale, into the cart, at once, through the
// specification sheet for originals) and pictures of two details.

#include "app/catalogue/QivPaintDetailViewController.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/catalogue/SpecSelectView.hpp"
#include "app/checkout/FirmOrderViewController.hpp"
#include "app/checkout/QIVCartViewController.hpp"
#include "app/checkout/QivVideoDownLoadViewController.hpp"
#include "app/members/QivUserMainViewController.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/widgets/myButton.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PhotoBrowser.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

using QivPaintDetailTest = DetailTest;
using Screen = QivPaintDetailViewController;

// Opens the goods detail in a navigation stack, feeds it records from a fake server and acts on it
// through taps, pulls and the test clock. A test sets the server's answers first, opens a goods id
// in a category, waits until the record is loaded, and then checks labels, frames, requests sent
// or the screen on top. Badges and pictures arrive by requests of their own, so tests that need
// them wait for more than the load. HUDs and countdowns move with the run loop's clock, which is
// why time is advanced by hand between steps.
std::string detailLabelText(ui::View& root, const std::string& text) {
    auto label = ui::testing::findLabel(root, text);
    return label ? label->text() : "<missing " + text + ">";
}

// Gives null both when no button has the title and when the button found is not a myButton, so a
// test can use it to check that a button exists as well as to tap it.
std::shared_ptr<myButton> detailButton(Screen& detail, const std::string& title) {
    return std::dynamic_pointer_cast<myButton>(ui::testing::findButton(*detail.view(), title));
}

// Keeps one entry for each matching request, so the size is the number of times the operation was
// sent: two buy_step1 requests give two entries, none gives an empty list. Unlike the last
// request, it is not disturbed by other traffic.
std::vector<std::string> detailRequestsOf(const FakeMarketServer& server, const std::string& op) {
    std::vector<std::string> found;
    for (const auto& request : server.requests()) {
        if (request.op() == op) found.push_back(request.op());
    }
    return found;
}

TEST_F(QivPaintDetailTest, EachCategoryAsksForItsOwnDetailAndShowsItsOwnFactsAndButtons) {
    // One category's expectations: the request it must send, then the title, label texts and
    // button titles it must show.
    struct Case {
        int category;
        const char* act;
        const char* op;
        const char* title;
        std::vector<std::string> labels;
        std::vector<std::string> buttons;
    };
    const std::vector<Case> cases = {
        {0, "paintings", "paintings_info", "绘画详情", {"材质: 宣纸", "尺寸: 68cm×136cm", "距离开售：预售结束"},
         {"立即购买", "加入购物车"}},
        {1, "videos", "videos_info", "影像详情", {}, {"立即下载"}},
        {2, "goods", "goods_info", "原创详情", {"库存: 12", "已售: 3", "距离开售：预售结束"}, {"立即购买", "加入购物车"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The cases share one server, so the requests of the previous category are dropped before
        // the next detail opens.
        server.clearRequests();
        // The same record is served under each category's own address, so differences in labels
        // and buttons come from the category and not from the data.
        serveDetail(c.act, c.op, goodsRecord(1234));
        auto detail = open(1234, c.category);
        ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
        auto request = server.lastRequest();
        EXPECT_EQ(request.act(), c.act);
        EXPECT_EQ(request.op(), c.op);
        EXPECT_EQ(request.queryValue("goods_id"), "1234");
        EXPECT_EQ(request.queryValue("member_id"), "0") << "nobody is signed in";
        EXPECT_EQ(detail->title(), c.title);
        EXPECT_EQ(detail->resaultGoods()->goods_name, "江南春雨");
        EXPECT_EQ(detail->goods, detail->resaultGoods()) << "the loaded record replaces the one given";
        // Compares the text with itself as found on screen, so that a label that is not there
        // fails with a message naming the missing text.
        for (const auto& text : c.labels) EXPECT_EQ(detailLabelText(*detail->view(), text), text);
        for (const auto& title : c.buttons) EXPECT_TRUE(detailButton(*detail, title)) << title;
        EXPECT_TRUE(ui::testing::findLabel(*detail->view(), "¥3800.00"));
        EXPECT_TRUE(ui::testing::findLabel(*detail->view(), "作品简介:"));
    }
}

TEST_F(QivPaintDetailTest, AnUnknownCategoryAsksForNothingAndIsTitledOnlyAsAnExhibitionWork) {
    // The category is 3 both times; what differs is the fourth argument of open, and with it the
    // title.
    for (int intoHome : {0, 1}) {
        auto detail = open(1234, 3, 0, intoHome);
        // Work queued by opening the screen runs first, so a request sent a little later would
        // still be counted by the check below.
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(server.requestCount(), 0u);
        EXPECT_FALSE(loaded(*detail));
        EXPECT_EQ(detail->title(), intoHome == 1 ? "展览作品详情" : "");
    }
}

TEST_F(QivPaintDetailTest, ARefusedDetailSaysSoAndLoadsAgainWhenPulledDown) {
    server.on("paintings", "paintings_info", R"({"state":0,"datas":"该商品不存在"})");
    auto detail = open(99, 0);
    // The server's own words are awaited in the HUD, because loaded stays false after a refusal
    // and could not signal that the reply has come.
    ASSERT_TRUE(runUntil([] {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), "该商品不存在") != texts.end();
    }));
    EXPECT_FALSE(loaded(*detail));
    // The table has to exist even without a record, since it carries both the failure text and the
    // pull that loads again.
    ASSERT_TRUE(detail->tableView());
    auto failed = std::dynamic_pointer_cast<ui::Label>(detail->tableView()->backgroundView());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), "加载失败，下拉重试");
    // The HUD is given time to go, so the snapshot shows the failure text without it.
    base::RunLoop::main().advance(2);
    EXPECT_TRUE(screenMatchesSnapshot("goods_detail_failed"));

    // The good answer replaces the refusal before the pull, because the pull sends the request at
    // once.
    serveDetail("paintings", "paintings_info", goodsRecord(99));
    ASSERT_TRUE(ui::testing::pullDown(*detail->tableView()));
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
    // The failure text lies behind the rows as the table's background, so a successful load has to
    // take it away.
    EXPECT_FALSE(detail->tableView()->backgroundView());
    EXPECT_TRUE(ui::testing::findLabel(*detail->view(), "江南春雨"));
}

TEST_F(QivPaintDetailTest, TheCartBadgeShowsTheCartsCountAfterEachAddAndHidesWhileItIsUnknown) {
    // The replies list stores, each with a cart_list of lines, and the badge adds up the goods_num
    // of the lines. The numbers are sent as strings: 2 and 4 make the 6 and 3 and 4 the 7 expected
    // below.
    const std::string empty = okReply(base::Value::array());
    const std::string one = okReply({{{"cart_list", {{{"goods_num", "1"}}}}}});
    const std::string six = okReply({{{"cart_list", {{{"goods_num", "2"}}, {{"goods_num", "4"}}}}}});
    const std::string seven = okReply({{{"cart_list", {{{"goods_num", "3"}}, {{"goods_num", "4"}}}}}});
    const std::string refused = R"({"state":0,"datas":"请登录"})";
    struct Case {
        const char* what;
        // What the server answers for the cart when the detail opens, and what it answers once the
        // piece has been added.
        std::string cartBefore;
        std::string cartAfter;
        const char* before;  // the badge's text, or null when hidden
        const char* after;
    } cases[] = {
        // First: no count of the member's cart is known yet.
        {"a cart that cannot be read", refused, refused, nullptr, nullptr},
        {"the first piece into an empty cart", empty, one, nullptr, "1"},
        {"one more piece", six, seven, "6", "7"},
        // The count known, with the piece just added, stays.
        {"a cart that cannot be read after the add", six, refused, "6", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        signIn();
        server.on("member_cart", "cart_list", c.cartBefore);
        server.on("member_cart", "cart_add", okReply("成功添加购物车"));
        serveDetail("paintings", "paintings_info", goodsRecord(1234));
        auto detail = open(1234, 0);
        ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
        // The cart's count comes by a request of its own, so a loaded record does not yet mean
        // that the badge is set.
        ASSERT_TRUE(waitForReplies());
        auto badge = detail->tipsLabel();
        EXPECT_EQ(badge->isHidden(), c.before == nullptr);
        if (c.before) {
            EXPECT_EQ(badge->text(), c.before);
        }

        // The cart's new content is set before the tap, because the detail reads the count again
        // after the add. In the last case that reading is refused: the known 6 plus the piece
        // added gives 7, and 7 must stay.
        server.on("member_cart", "cart_list", c.cartAfter);
        server.clearRequests();
        ASSERT_TRUE(ui::testing::tap(*detailButton(*detail, "加入购物车")));
        // The requests were cleared just before the tap, so this cart_list is the reading that
        // follows the add, not the one made on opening.
        ASSERT_TRUE(runUntil([&] { return server.lastRequestFor("cart_list").has_value(); }));
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(badge->isHidden(), c.after == nullptr);
        if (c.after) {
            EXPECT_EQ(badge->text(), c.after);
        }
        nav->popToRootViewControllerAnimated(false);
        base::RunLoop::main().advance(2);
    }
}

TEST_F(QivPaintDetailTest, BuyingAtOnceIgnoresTapsWhileItsFirstStepIsOut) {
    signIn();
    // The reply is held back to keep the first step under way for as long as the test needs to tap
    // again.
    server.on("member_buy", "buy_step1", Reply::of(okReply({{"freight_hash", "fh1"}})).heldUntilReleased());
    serveDetail("paintings", "paintings_info", goodsRecord(1234));
    auto detail = open(1234, 0);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
    auto buy = detailButton(*detail, "立即购买");
    ASSERT_TRUE(ui::testing::tap(*buy));
    ASSERT_TRUE(runUntil([&] { return detailRequestsOf(server, "buy_step1").size() == 1; }));
    EXPECT_TRUE(detail->buyingNow());
    // The tap helper succeeds because the tap reaches the button; that it has no effect shows in
    // the request count below.
    ASSERT_TRUE(ui::testing::tap(*buy));
    ASSERT_TRUE(ui::testing::tap(*buy));
    // Anything the extra taps might have queued runs while the first reply is still held, so a
    // second request would be recorded before the release.
    base::RunLoop::main().runUntilIdle();
    server.releaseHeld();
    ASSERT_TRUE(runUntil([] { return std::dynamic_pointer_cast<FirmOrderViewController>(ui::testing::topViewController()) != nullptr; }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(detailRequestsOf(server, "buy_step1").size(), 1u);
    int confirmations = 0;
    // Looks through the whole navigation stack, since a second confirmation could lie under the
    // one on top.
    for (const auto& screen : nav->viewControllers()) {
        confirmations += std::dynamic_pointer_cast<FirmOrderViewController>(screen) ? 1 : 0;
    }
    EXPECT_EQ(confirmations, 1);
    EXPECT_FALSE(detail->buyingNow()) << "a later tap buys again";
}

TEST_F(QivPaintDetailTest, TheHeaderStacksSellerActionBarAndGoodsSectionUnderAnEmptyColumn) {
    auto record = goodsRecord(1234);
    record["seller_info"]["member_nick"] = "";
    record["seller_info"]["member_is_vip"] = "0";
    serveDetail("paintings", "paintings_info", record);
    auto detail = open(1234, 0);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
    auto& header = *detail->tableViewHeader();
    EXPECT_TRUE(ui::testing::findLabel(header, "molin")) << "an empty nick shows the login name";
    EXPECT_TRUE(ui::testing::findLabel(header, "杭州市"));
    EXPECT_EQ(detail->imageColumn()->frame(), (gfx::Rect{0, 80, 320, 1})) << "no pictures: one point high";
    auto bar = header.viewWithTag(Screen::kActionBarTag);
    ASSERT_TRUE(bar);
    // The column starts at 80 and is 1 high, so the bar starts at 81. It ends at 131, and the
    // goods section follows 10 points below, at 141.
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 81, 320, 50}));
    EXPECT_EQ(header.viewWithTag(Screen::kGoodsSectionTag)->frame().origin.y, 141);
    // On a 320-point screen the buttons are 58.75 apart.
    const double xs[] = {30, 88.75, 147.5, 206.25, 265};
    // The first four counters are a word followed by the record's number; the fifth, the favorite,
    // has no number.
    const char* counters[] = {"转发4", "分享9", "赞27", "踩1", "  喜欢"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(detail->actionButton(i)->frame().origin.x, xs[i]);
        EXPECT_EQ(detail->actionCounter(i)->text(), counters[i]);
    }
    EXPECT_DOUBLE_EQ(header.frame().size.height, detail->tablHeatherMaxH());
    // Compares addresses: the table must show this very header view, not another of the same
    // height.
    EXPECT_EQ(detail->tableView()->tableHeaderView().get(), &header);
}

TEST_F(QivPaintDetailTest, PicturesAreStackedInTheOrderTheyArrive) {
    // The third picture comes first, then the first, then the second.
    server.onPath("/pic/0.png", Reply::of(pngBytes({300, 200}, gfx::Color::fromRGB(236, 83, 48))).heldUntilReleased());
    // This picture waits for the release and then 1.5 seconds more, so the first picture is sure
    // to arrive before it.
    server.onPath("/pic/1.png",
                  Reply::of(pngBytes({100, 200}, gfx::Color::fromRGB(53, 187, 176))).heldUntilReleased().after(1.5));
    server.onPath("/pic/2.png", Reply::of(pngBytes({200, 200}, gfx::Color::fromRGB(48, 120, 236))));
    auto record = goodsRecord(1234);
    record["time_tobegin"] = "00:00:09";
    for (int i = 0; i < 3; ++i) record["images"].push_back(server.baseUrl() + "/pic/" + std::to_string(i) + ".png");
    serveDetail("paintings", "paintings_info", record);
    auto detail = open(1234, 0);
    // With two pictures held, a count of one means that the third has been placed without waiting
    // for those before it.
    ASSERT_TRUE(runUntil([&] { return loaded(*detail) && detail->headerImageViews().size() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(runUntil([&] { return detail->headerImageViews().size() == 2; }));
    // The position in the list tells when a picture came, while the tag tells which picture it is:
    // kFirstImageTag plus its index in the record.
    EXPECT_EQ(detail->headerImageViews()[1]->tag(), Screen::kFirstImageTag) << "the first came second";
    ASSERT_TRUE(runUntil([&] { return detail->headerImageViews().size() == 3; }));
    auto views = detail->headerImageViews();
    // The 320-point screen less a margin of 18 on both sides.
    const double width = 284;
    struct Stacked {
        int image;
        double height;
    };
    // Heights keep the proportions at a width of 284: 200 by 200 gives 284, 300 by 200 gives about
    // 189.33 and 100 by 200 gives 568.
    const Stacked stacked[] = {{2, width}, {0, width * 200 / 300}, {1, width * 200 / 100}};
    double top = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(views[i]->tag(), Screen::kFirstImageTag + stacked[i].image);
        EXPECT_DOUBLE_EQ(views[i]->frame().origin.y, top);
        EXPECT_DOUBLE_EQ(views[i]->frame().size.height, stacked[i].height);
        EXPECT_DOUBLE_EQ(views[i]->frame().origin.x, 18);
        // A gap of 10 follows each picture, the last one too. The tops are 0, 294 and about
        // 493.33, and the column ends at about 1071.33, which puts the action bar at about
        // 1151.33.
        top += stacked[i].height + 10;
    }
    EXPECT_DOUBLE_EQ(detail->imageColumn()->frame().size.height, top);
    EXPECT_DOUBLE_EQ(detail->tableViewHeader()->viewWithTag(Screen::kActionBarTag)->frame().origin.y, 80 + top);
    // Three rebuilds of the header leave one countdown: one second, one step.
    base::RunLoop::main().advance(1);
    EXPECT_EQ(detail->timeLabel()->text(), "距离开售：00:00:09");
    base::RunLoop::main().advance(1);
    EXPECT_EQ(detail->timeLabel()->text(), "距离开售：00:00:08");
}

TEST_F(QivPaintDetailTest, ATappedPictureOpensTheGoodsPicturesFullScreenFromTheFirst) {
    // The two pictures differ in height, 200 against 150, so that the browser's images can be told
    // apart by their size.
    server.onPath("/pic/wide.png", Reply::of(pngBytes({300, 200}, gfx::Color::fromRGB(236, 83, 48))));
    server.onPath("/pic/low.png", Reply::of(pngBytes({300, 150}, gfx::Color::fromRGB(53, 187, 176))));
    auto record = goodsRecord(1234);
    record["images"].push_back(server.baseUrl() + "/pic/wide.png");
    record["images"].push_back(server.baseUrl() + "/pic/low.png");
    serveDetail("paintings", "paintings_info", record);
    auto detail = open(1234, 0);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail) && detail->headerImageViews().size() == 2; }));
    base::RunLoop::main().advance(1);

    // The second picture is tapped; the browser starts at the first all the same.
    ASSERT_TRUE(ui::testing::tap(*detail->headerImageViews()[1]));
    base::RunLoop::main().advance(1);
    auto browser = std::dynamic_pointer_cast<ui::PhotoBrowser>(ui::testing::topViewController());
    ASSERT_TRUE(browser) << "the photo browser is on top";
    EXPECT_EQ(browser->photoCount(), 2u);
    EXPECT_EQ(browser->currentIndex(), 0u);
    EXPECT_EQ(browser->pageLabel()->text(), "1/2");
    // The browser opens before its images are there, so both pages are awaited. Page 0 must get
    // the wide picture and page 1 the low one, which also checks their order.
    ASSERT_TRUE(runUntil([&] {
        return browser->imageViewAt(0)->image() && browser->imageViewAt(0)->image()->size() == gfx::Size(300, 200) &&
               browser->imageViewAt(1)->image() && browser->imageViewAt(1)->image()->size() == gfx::Size(300, 150);
    })) << "the goods' own pictures, through the image downloader";

    // Turning the page must move both the index and the page label; the index counts from 0 and
    // the label from 1.
    ASSERT_TRUE(ui::testing::flipPage(*browser->pager(), 1));
    base::RunLoop::main().advance(1);
    EXPECT_EQ(browser->currentIndex(), 1u);
    EXPECT_EQ(browser->pageLabel()->text(), "2/2");
    EXPECT_TRUE(screenMatchesSnapshot("goods_detail_photo_browser"));

    ASSERT_TRUE(ui::testing::tap(*browser->backButton()));
    base::RunLoop::main().advance(1);
    // The same detail object must be on top again, not a new screen for the same goods.
    EXPECT_EQ(ui::testing::topViewController(), detail) << "back on the detail";
}

TEST_F(QivPaintDetailTest, TheCountdownTicksBothFormsToTheEndOnTheRunLoopClock) {
    struct Case {
        const char* timeToBegin;
        std::vector<std::string> texts;  // before the first second, then after each second
    };
    // The first tick shows the starting time and the later ones count down, so 00:00:02 needs
    // three seconds to end: 02, 01, over. A minute borrows to 59 seconds. In the form with days,
    // 1天 00:00:00 is followed by 0天 23:59:59, and the end comes after the last second of day 0.
    const std::vector<Case> cases = {
        {"", {"距离开售：预售结束", "距离开售：预售结束"}},
        {"00:00:02", {"距离开售:", "距离开售：00:00:02", "距离开售：00:00:01", "距离开售：预售结束"}},
        {"00:01:00", {"距离开售:", "距离开售：00:01:00", "距离开售：00:00:59"}},
        {"1天00:00:01", {"距离开售:", "距离开售：1天 00:00:01", "距离开售：1天 00:00:00", "距离开售：0天 23:59:59"}},
        {"0天00:00:01", {"距离开售:", "距离开售：0天 00:00:01", "距离开售：预售结束"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeToBegin);
        auto record = goodsRecord(1234);
        record["time_tobegin"] = c.timeToBegin;
        serveDetail("paintings", "paintings_info", record);
        auto detail = open(1234, 0);
        ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
        EXPECT_EQ(detail->timeLabel()->tag(), Screen::kCountdownTag);
        // Each text is checked before the clock moves, so index 0 is the label before any tick and
        // index 2 is the label after two seconds.
        for (std::size_t second = 0; second < c.texts.size(); ++second) {
            EXPECT_EQ(detail->timeLabel()->text(), c.texts[second]) << "after " << second << " s";
            base::RunLoop::main().advance(1);
        }
        // The last expected text also decides the controller's state: a presale that is over has
        // stopped its countdown, and the others must still be running after one more second.
        const bool over = c.texts.back() == "距离开售：预售结束";
        EXPECT_EQ(detail->presaleOver(), over);
        EXPECT_EQ(detail->countdownRunning(), !over);
    }
}

// No countdown runs for a video: its label keeps the text it was made with.
TEST_F(QivPaintDetailTest, AVideosDetailKeepsItsCountdownLabelAndRunsNoCountdown) {
    for (const char* timeToBegin : {"00:00:05", ""}) {
        SCOPED_TRACE(timeToBegin);
        auto record = goodsRecord(1234);
        record["time_tobegin"] = timeToBegin;
        serveDetail("videos", "videos_info", record);
        auto detail = open(1234, 1);
        ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
        // Three seconds are enough for a running countdown to have changed the label, as its first
        // tick after one second already would.
        base::RunLoop::main().advance(3);
        EXPECT_FALSE(detail->countdownRunning());
        ASSERT_TRUE(detail->timeLabel());
        EXPECT_TRUE(ui::testing::isVisible(*detail->timeLabel()));
        EXPECT_EQ(detail->timeLabel()->text(), "距离开售:");
        EXPECT_EQ(detail->timeLabel()->tag(), Screen::kCountdownTag);
        EXPECT_TRUE(detailButton(*detail, "立即下载"));
    }
}

// Run to its end on the clock, a presale of a day and a second opens on its
// second: the label never skips a second, so it is not minutes early.
TEST_F(QivPaintDetailTest, ADayLongPresaleEndsOnItsLastSecond) {
    auto record = goodsRecord(1234);
    record["time_tobegin"] = "1天00:00:01";
    serveDetail("paintings", "paintings_info", record);
    auto detail = open(1234, 0);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
    // A day and a second are 86401 seconds. The first tick shows the full time, so after 86401
    // ticks 86400 have been counted off and one second is left; tick 86402 ends the presale.
    base::RunLoop::main().advance(86401);
    EXPECT_EQ(detail->timeLabel()->text(), "距离开售：0天 00:00:01");
    EXPECT_FALSE(detail->presaleOver());
    base::RunLoop::main().advance(1);
    EXPECT_EQ(detail->timeLabel()->text(), "距离开售：预售结束");
    EXPECT_TRUE(detail->presaleOver());
}

TEST_F(QivPaintDetailTest, TheCountdownDoesNotKeepALeftScreenAlive) {
    auto record = goodsRecord(1234);
    record["time_tobegin"] = "2天00:00:05";
    serveDetail("paintings", "paintings_info", record);
    std::weak_ptr<Screen> weak;
    {
        auto detail = open(1234, 0);
        ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
        // The check below means something only if a countdown is running when the screen is left.
        ASSERT_TRUE(detail->countdownRunning());
        weak = detail;
        // Popping takes the screen off the navigation stack, and the end of this block drops the
        // test's own pointer. After that only something like a timer's callback could still hold
        // the controller.
        nav->popViewControllerAnimated(false);
    }
    base::RunLoop::main().runUntilIdle();
    // The clock passes two more ticks, so the countdown has the chance to run without its screen
    // before the pointer is checked.
    base::RunLoop::main().advance(2);
    EXPECT_TRUE(weak.expired());
}

TEST_F(QivPaintDetailTest, BuyingDuringThePresaleIsRefusedWithAnAlertAndSendsNothing) {
    signIn();
    auto record = goodsRecord(1234);
    record["time_tobegin"] = "00:10:00";
    // Both ways of buying are covered: a painting goes straight to its request, while an original
    // would open the specification sheet first.
    for (int category : {0, 2}) {
        SCOPED_TRACE(category);
        serveDetail(category == 0 ? "paintings" : "goods", category == 0 ? "paintings_info" : "goods_info", record);
        auto detail = open(1234, category);
        ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
        for (const char* title : {"加入购物车", "立即购买"}) {
            ASSERT_TRUE(ui::testing::tap(*detailButton(*detail, title)));
            auto alert = ui::testing::presentedAlert();
            ASSERT_TRUE(alert) << title;
            EXPECT_EQ(alert->title, "温馨提示");
            EXPECT_EQ(alert->message, "您选择的商品在预售期内,暂时不能购买!");
            EXPECT_EQ(alert->buttons, std::vector<std::string>{"好的"});
            // Closes the alert before the next button is tapped, so the alert found there belongs
            // to that button.
            ASSERT_TRUE(ui::testing::tapAlertButton(0));
        }
        base::RunLoop::main().runUntilIdle();
        // The requests are not cleared in this test, so these checks cover both buttons and the
        // categories tried so far.
        EXPECT_TRUE(detailRequestsOf(server, "cart_add").empty());
        EXPECT_TRUE(detailRequestsOf(server, "buy_step1").empty());
        EXPECT_FALSE(SpecSelectView::current()) << "no sheet during the presale";
    }
}

TEST_F(QivPaintDetailTest, AddingAPaintingToTheCartSendsOneAndCountsItOnTheBadge) {
    signIn();
    server.on("member_cart", "cart_list",
              okReply({{{"cart_list", {{{"goods_num", "1"}}, {{"goods_num", "2"}}}}}, {{"cart_list", {{{"goods_num", "3"}}}}}}));
    server.on("member_cart", "cart_add", okReply("成功添加购物车"));
    serveDetail("paintings", "paintings_info", goodsRecord(1234));
    auto detail = open(1234, 0);
    // Waits for the text of the badge as well as the record, because the starting count of 6 has
    // to be there before the add can be seen to make 7.
    ASSERT_TRUE(runUntil([&] { return loaded(*detail) && detail->tipsLabel()->text() == "6"; }));
    EXPECT_FALSE(detail->tipsLabel()->isHidden()) << "two stores holding 1, 2 and 3 pieces";
    // The cart holds the new piece once it is added: the count read again after
    // the add must agree with the one shown at once, or the badge flickers back.
    server.on("member_cart", "cart_list",
              okReply({{{"cart_list", {{{"goods_num", "1"}}, {{"goods_num", "2"}}}}}, {{"cart_list", {{{"goods_num", "4"}}}}}}));
    ASSERT_TRUE(ui::testing::tap(*detailButton(*detail, "加入购物车")));
    ASSERT_TRUE(runUntil([&] { return detail->tipsLabel()->text() == "7"; }));
    // The cart is read again after the add, so the last request of all may be a cart_list; the add
    // is looked up by its operation.
    auto added = server.lastRequestFor("cart_add");
    ASSERT_TRUE(added);
    const auto& request = *added;
    EXPECT_EQ(request.formValue("key"), "k1");
    EXPECT_EQ(request.formValue("goods_id"), "1234");
    EXPECT_EQ(request.formValue("quantity"), "1");
    auto texts = ui::testing::hudTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "加入成功"), texts.end());
}

TEST_F(QivPaintDetailTest, BuyingAPaintingAtOnceSendsItsCartLineAndOpensTheConfirmationWithIt) {
    signIn();
    server.on("member_buy", "buy_step1", okReply({{"freight_hash", "fh1"}}));
    serveDetail("paintings", "paintings_info", goodsRecord(1234));
    auto detail = open(1234, 0);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
    ASSERT_TRUE(ui::testing::tap(*detailButton(*detail, "立即购买")));
    ASSERT_TRUE(runUntil([] { return std::dynamic_pointer_cast<FirmOrderViewController>(ui::testing::topViewController()) != nullptr; }));
    // The detail's pictures may still be loading: find the step among them.
    auto step = server.lastRequestFor("buy_step1");
    ASSERT_TRUE(step);
    const auto& request = *step;
    EXPECT_EQ(request.formValue("key"), "k1");
    EXPECT_EQ(request.formValue("ifcart"), "0");
    // The line sent is the goods id, a bar and the quantity: one piece of goods 1234 gives 1234|1.
    EXPECT_EQ(request.formValue("cart_id"), "1234|1");
    auto confirmation = std::dynamic_pointer_cast<FirmOrderViewController>(ui::testing::topViewController());
    // The confirmation receives the same line and the same ifcart as the first step was sent, so
    // both speak of the same purchase.
    EXPECT_EQ(confirmation->totalString, "1234|1");
    EXPECT_EQ(confirmation->ifcart, 0);
    ASSERT_TRUE(confirmation->preview());
    EXPECT_TRUE(confirmation->hidesBottomBarWhenPushed());
}

TEST_F(QivPaintDetailTest, AnOriginalIsBoughtAsTheGoodsAndQuantityChosenOnTheSheet) {
    signIn();
    server.onPath(std::string(SpecSelectView::kProductPagePath), Reply::of("<html><body><p>尺码 颜色</p></body></html>"));
    server.on("member_buy", "buy_step1", okReply({{"freight_hash", "fh1"}}));
    server.on("member_cart", "cart_add", okReply("成功添加购物车"));
    serveDetail("goods", "goods_info", goodsRecord(1234));
    auto detail = open(1234, 2);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));

    // One button's path through the sheet: the operation it must send and the form field that must
    // name the goods chosen.
    struct Case {
        const char* button;
        const char* op;
        const char* field;
        const char* expected;
    };
    // Goods 1240 in three pieces: buying at once packs both into cart_id as 1240|3, while the cart
    // takes the id alone and the quantity in a field of its own.
    const Case cases[] = {{"立即购买", "buy_step1", "cart_id", "1240|3"}, {"加入购物车", "cart_add", "goods_id", "1240"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(ui::testing::tap(*detailButton(*detail, c.button)));
        auto sheet = SpecSelectView::current();
        ASSERT_TRUE(sheet && sheet->superview());
        // The sheet's page has to finish loading before a link on it is followed, so the first
        // address can be checked and the next load is clearly another one.
        ASSERT_TRUE(runUntil([&] { return sheet->mainWebView->request() && !sheet->mainWebView->isLoading(); }));
        EXPECT_EQ(sheet->mainWebView->request()->URL, SpecSelectView::productPageAddress(1234));
        // The member picks another size on the page: its address names another goods.
        sheet->mainWebView->activateLink(SpecSelectView::productPageAddress(1240));
        // Waits for the new address and the end of its loading, because the sheet is confirmed
        // with the goods that the page's address names.
        ASSERT_TRUE(runUntil([&] {
            return sheet->mainWebView->request()->URL == SpecSelectView::productPageAddress(1240) &&
                   !sheet->mainWebView->isLoading();
        }));
        // The backspace names no field, so typing nothing into buyNumText comes first to make it
        // the one being edited. Clearing it before the 3 is typed leaves the quantity at 3.
        ASSERT_TRUE(ui::testing::typeText(*sheet->buyNumText, ""));
        ASSERT_TRUE(ui::testing::pressBackspace());
        ASSERT_TRUE(ui::testing::typeText(*sheet->buyNumText, "3"));
        // The sheet's page loads are dropped here, so the single request awaited after confirming
        // is the purchase or the add.
        server.clearRequests();
        ASSERT_TRUE(ui::testing::tap(*sheet->selectButton));
        EXPECT_FALSE(sheet->superview()) << "confirming closes the sheet";
        ASSERT_TRUE(server.waitForRequests(1));
        auto request = server.lastRequest();
        EXPECT_EQ(request.op(), c.op);
        EXPECT_EQ(request.formValue(c.field), c.expected);
        if (std::string(c.op) == "cart_add") {
            EXPECT_EQ(request.formValue("quantity"), "3");
        }
        // Adding to the cart stays on the detail, so there is no screen to wait for; buying at
        // once has to put the confirmation on top.
        ASSERT_TRUE(runUntil([&] { return std::string(c.op) == "cart_add" ||
                                         ui::testing::topViewController() != detail; }));
        // Returns to the same detail, since the second case taps its button there.
        if (ui::testing::topViewController() != detail) nav->popToViewController(detail, false);
        // The confirmation asked for an address in a HUD over the window: let it go.
        base::RunLoop::main().advance(1.5);
    }
}

TEST_F(QivPaintDetailTest, SignedOutTheCartAndTheBuyingButtonsOpenTheLoginScreen) {
    serveDetail("paintings", "paintings_info", goodsRecord(1234));
    auto detail = open(1234, 0);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
    EXPECT_TRUE(detail->tipsLabel()->isHidden());
    // The cart button is the right one in the navigation bar.
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QivLoginViewController>(ui::testing::topViewController()));
    // Back to the detail, so that the next login screen can only come from the buying button.
    nav->popToViewController(detail, false);
    ASSERT_TRUE(ui::testing::tap(*detailButton(*detail, "加入购物车")));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QivLoginViewController>(ui::testing::topViewController()));
    EXPECT_TRUE(detailRequestsOf(server, "cart_add").empty());
}

TEST_F(QivPaintDetailTest, SignedInTheCartButtonOpensACartScreenAndTheAvatarTheSellersPage) {
    signIn();
    serveDetail("paintings", "paintings_info", goodsRecord(1234));
    auto detail = open(1234, 0);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QIVCartViewController>(ui::testing::topViewController()));
    nav->popToViewController(detail, false);
    // The seller is the member signed in: their own page, read by the session.
    serveDetail("friends_home_page", "friends_home", {{"member_id", "15"}, {"member_nick", "墨林"}});
    server.on("member_index", "member_traces", okReply(base::Value::array()));
    // Opens the seller's page by the controller's own method, without a tap on the avatar.
    detail->intoUser();
    base::RunLoop::main().runUntilIdle();
    auto page = std::dynamic_pointer_cast<QivUserMainViewController>(ui::testing::topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->memberId(), 15);
    ASSERT_TRUE(waitForReplies());
    ASSERT_TRUE(runUntil([&] { return server.lastRequestFor("member_traces").has_value(); }));
    // The home page is asked for by the member's id, the traces by the session key, as the two
    // requests carry different fields.
    EXPECT_EQ(server.lastRequestFor("friends_home")->queryValue("member_id"), "15");
    EXPECT_EQ(server.lastRequestFor("member_traces")->formValue("key"), "k1");
    // The last replies are let in before the test ends, so none is left to arrive after it.
    ASSERT_TRUE(waitForReplies());
}

TEST_F(QivPaintDetailTest, PraiseShowsTheRecordsCountPlusOneAndForwardingCountsEachTime) {
    server.on("member_index", "member_attitudes", okReply("操作成功"));
    server.on("member_index", "member_traces_goods", okReply("转发成功"));
    serveDetail("paintings", "paintings_info", goodsRecord(1234));
    auto detail = open(1234, 0);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
    // The second round shows that the counter is worked out from the record and does not add up:
    // 27 plus one is 28 both times, not 29.
    for (int round = 0; round < 2; ++round) {
        server.clearRequests();
        ASSERT_TRUE(ui::testing::tap(*detail->actionButton(2)));
        ASSERT_TRUE(runUntil([&] {
            auto texts = ui::testing::hudTexts();
            return std::find(texts.begin(), texts.end(), "成功加赞") != texts.end();
        }));
        EXPECT_EQ(detail->actionCounter(2)->text(), "赞28");
        auto request = server.lastRequest();
        EXPECT_EQ(request.formValue("is_praise"), "1");
        EXPECT_EQ(request.formValue("goods_id"), "1234");
        EXPECT_EQ(request.formValue("key").value_or(""), "") << "signed out, no key goes";
        EXPECT_EQ(detail->actionButton(2)->backgroundImageForState(ui::ControlState::Normal),
                  gfx::Image::named("tuiao10"));
        // Without this the second round would find the first round's HUD and go on before its own
        // reply had come.
        base::RunLoop::main().advance(2);  // the HUD goes
    }
    // Forwarding does add up: from the record's 4 it goes to 5 in round 1 and 6 in round 2. It
    // asks first, and button 1 of the alert is the one that goes ahead.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(ui::testing::tap(*detail->actionButton(0)));
        auto alert = ui::testing::presentedAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, "确定转发到朋友圈");
        ASSERT_TRUE(ui::testing::tapAlertButton(1));
        const auto expected = "转发" + std::to_string(4 + round);
        ASSERT_TRUE(runUntil([&] { return detail->actionCounter(0)->text() == expected; }));
        base::RunLoop::main().advance(2);
    }
}

TEST_F(QivPaintDetailTest, TheFavoriteStartsFromTheRecordAndGoesBackWhenTheServerRefuses) {
    signIn();
    auto record = goodsRecord(1234);
    record["is_favorites"] = true;
    serveDetail("paintings", "paintings_info", record);
    server.on("member_favorites", "favorites_del", R"({"state":0,"datas":"删除失败"})");
    server.on("member_favorites", "favorites_add", okReply("添加收藏成功"));
    auto detail = open(1234, 0);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
    // The picture on the button tells the state: tuiao9 for a favorite, heart for goods that are
    // not one.
    EXPECT_EQ(detail->actionButton(4)->backgroundImageForState(ui::ControlState::Normal), gfx::Image::named("tuiao9"));
    // Already a favorite: the tap removes it, the server refuses, it stays one.
    for (int round = 0; round < 2; ++round) {
        server.clearRequests();
        ASSERT_TRUE(ui::testing::tap(*detail->actionButton(4)));
        ASSERT_TRUE(runUntil([] {
            auto texts = ui::testing::hudTexts();
            return std::find(texts.begin(), texts.end(), "删除失败") != texts.end();
        }));
        EXPECT_EQ(server.lastRequest().op(), "favorites_del");
        EXPECT_EQ(server.lastRequest().formValue("goods_id"), "1234");
        EXPECT_EQ(detail->actionButton(4)->backgroundImageForState(ui::ControlState::Normal),
                  gfx::Image::named("tuiao9"));
        base::RunLoop::main().advance(2);
    }
    // Now the server accepts the removal, so the same tap has to end with the other picture, and
    // the tap after it has to add the goods again.
    server.on("member_favorites", "favorites_del", okReply("删除收藏成功"));
    ASSERT_TRUE(ui::testing::tap(*detail->actionButton(4)));
    ASSERT_TRUE(runUntil([&] {
        return detail->actionButton(4)->backgroundImageForState(ui::ControlState::Normal) == gfx::Image::named("heart");
    }));
    base::RunLoop::main().advance(2);
    ASSERT_TRUE(ui::testing::tap(*detail->actionButton(4)));
    ASSERT_TRUE(runUntil([&] { return server.lastRequest().op() == "favorites_add"; }));
}

TEST_F(QivPaintDetailTest, AVideoIsWatchedWhenOwnedAndCheckedOutOtherwise) {
    signIn();
    auto owned = goodsRecord(1234);
    // A video already bought shows 观看 in place of 立即下载, and its button opens no checkout.
    owned["is_buy"] = "1";
    owned["goods_realUrl"] = "";
    serveDetail("videos", "videos_info", owned);
    auto detail = open(1234, 1);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
    ASSERT_TRUE(ui::testing::tap(*detailButton(*detail, "观看")));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ui::testing::topViewController(), detail) << "no address, nothing to play";

    serveDetail("videos", "videos_info", goodsRecord(1235));
    server.on("member_index", "member_info", okReply({{"member_id", "15"}, {"available_predeposit", "0.00"}}));
    auto other = open(1235, 1);
    ASSERT_TRUE(runUntil([&] { return loaded(*other); }));
    ASSERT_TRUE(ui::testing::tap(*detailButton(*other, "立即下载")));
    base::RunLoop::main().runUntilIdle();
    auto checkout = std::dynamic_pointer_cast<QivVideoDownLoadViewController>(ui::testing::topViewController());
    ASSERT_TRUE(checkout);
    // The checkout is handed the detail's loaded record itself, not another with the same id.
    EXPECT_EQ(checkout->goods, other->resaultGoods());
}

TEST_F(QivPaintDetailTest, GoodsFromAVideoListShowTheirFramesInAStripOf432PointFrames) {
    auto record = goodsRecord(1234);
    for (int i = 0; i < 3; ++i) {
        // A video's frames are objects holding an address, unlike the plain addresses in images.
        record["goods_images"].push_back({{"goods_image_url", server.baseUrl() + "/frame.png"}});
    }
    server.onPath("/frame.png", Reply::of(pngBytes({432, 300}, gfx::Color::fromRGB(53, 187, 176))));
    serveDetail("videos", "videos_info", record);
    // The third argument of open marks goods that come from a video list; the same record opened
    // with 0 below gets no strip.
    auto detail = open(1234, 1, 1);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail); }));
    auto strip = detail->videoFrames();
    ASSERT_TRUE(strip);
    EXPECT_DOUBLE_EQ(strip->frame().size.width, 432);
    EXPECT_DOUBLE_EQ(strip->frame().size.height, 300);
    // Three frames of 432 take 1296 points, and the content reaches 92 points past them, to 1388.
    EXPECT_EQ(strip->contentSize(), (gfx::Size{1388, 300}));
    ASSERT_EQ(strip->subviews().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The frames stand side by side without gaps, at 0, 432 and 864.
        EXPECT_EQ(strip->subviews()[i]->frame(), (gfx::Rect{432.0 * i, 0, 432, 300})) << i;
    }

    auto plain = open(1234, 1, 0);
    ASSERT_TRUE(runUntil([&] { return loaded(*plain); }));
    EXPECT_FALSE(plain->videoFrames()) << "only goods opened from a video list";
}

TEST_F(QivPaintDetailTest, PicturesOfAPaintingsAndAVideosDetail) {
    std::filesystem::create_directories("snapshots");
    server.onPath("/pic/painting.png", Reply::of(pngBytes({300, 200}, gfx::Color::fromRGB(236, 83, 48))));
    server.onPath("/pic/frame.png", Reply::of(pngBytes({432, 300}, gfx::Color::fromRGB(53, 187, 176))));
    signIn();
    server.on("member_cart", "cart_list", okReply({{{"cart_list", {{{"goods_num", "2"}}}}}}));

    auto painting = goodsRecord(1234);
    painting["images"].push_back(server.baseUrl() + "/pic/painting.png");
    painting["time_tobegin"] = "1天02:03:04";
    painting["praise_state"] = "1";
    serveDetail("paintings", "paintings_info", painting);
    // The record, its picture and the cart's count arrive separately, and the snapshot needs the
    // three of them.
    auto detail = open(1234, 0);
    ASSERT_TRUE(runUntil([&] { return loaded(*detail) && detail->headerImageViews().size() == 1 &&
                                      detail->tipsLabel()->text() == "2"; }));
    // One second brings the first tick, so the label shows the presale's time instead of the text
    // it is made with.
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(screenMatchesSnapshot("goods_detail_painting"));

    auto video = goodsRecord(1300);
    video["goods_name"] = "山水之间";
    video["goods_jingle"] = "四季的山水，一镜到底的影像。";
    video["goods_images"] = {{{"goods_image_url", server.baseUrl() + "/pic/frame.png"}},
                             {{"goods_image_url", server.baseUrl() + "/pic/frame.png"}}};
    serveDetail("videos", "videos_info", video);
    auto videoDetail = open(1300, 1, 1);
    // The strip is checked before its first subview is read, as it does not exist until the record
    // is loaded. The width of 432 shows that the frame's own picture has arrived.
    ASSERT_TRUE(runUntil([&] {
        if (!loaded(*videoDetail) || !videoDetail->videoFrames()) return false;
        auto frame = std::dynamic_pointer_cast<ui::ImageView>(videoDetail->videoFrames()->subviews()[0]);
        return frame && frame->image() && frame->image()->size().width == 432;
    }));
    ASSERT_TRUE(screenMatchesSnapshot("goods_detail_video"));
}

}  // namespace
}  // namespace kovi::testing
