// The art-circle feed: its pages and row heights, each kind of post with its
// texts, pictures, buttons and comment lines, the comment and reply input,
// the actions on a post and the header's scan.

#include "app/feed/QivArtCirclesViewController.hpp"

#include <gtest/gtest.h>

#include "app/widgets/QivArticleCommentTableViewCell2.hpp"

#include "app/feed/ArtCirclesCell.hpp"
#include "app/feed/QivArtCircleHeaderView.hpp"
#include "app/feed/QivArticleCommentTableViewCell1.hpp"
#include "app/widgets/QivCommentBottomViewController.hpp"
#include "app/widgets/QivCommentLineCellView.hpp"
#include "app/feed/QivDynamicCommentViewController.hpp"
#include "app/feed/RealeasActivityViewController.hpp"
#include "app/KoviStart.hpp"
#include "app/live/PublishVideoPlayViewController.hpp"
#include "app/members/MemberPageController.hpp"
#include "app/members/QivAddFriendsViewController.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/widgets/AutoHorizontalGalleryView.hpp"
#include "app/widgets/AutoSizeLabel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/QRCode.hpp"
#include "platform/media/QRReaderController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PhotoBrowser.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/share/ShareService.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Fixture for the feed against a scripted server. Replies are registered per operation before the
// action that asks for them, the tests then wait for the replies, and the checks read the feed's
// data, its cells, the requests the server saw and the messages on screen.
class QivArtCirclesViewControllerTest : public FeedTest {
protected:
    // The first page is registered before the push, since opening the feed already asks for it.
    // The wait ends when the table shows and no message is left, so a test starts from an empty
    // message list. It is an EXPECT because gtest's ASSERT macros can't be used in a function that
    // returns a value.
    std::shared_ptr<QivArtCirclesViewController> openFeed(const std::string& firstPage) {
        server.on("member_index", "member_friends_trace", firstPage);
        auto feed = std::make_shared<QivArtCirclesViewController>();
        feed->init();
        pushOverFirst(feed);
        EXPECT_TRUE(ScreenSteps::waitFor([&] { return !feed->mTableView()->isHidden() && ui::testing::hudTexts().empty(); }));
        return feed;
    }
    // A row outside the visible part has no cell in the table, so the data source is asked to
    // build one; such a cell is bound to the post but isn't part of the table. The result is null
    // if the cell is of another class, so callers that need a clear failure check it first.
    std::shared_ptr<QivArticleCommentTableViewCell1> cellAt(QivArtCirclesViewController& feed, int row) {
        const auto path = ui::IndexPath::indexPathForRow(row, 0);
        auto cell = feed.mTableView()->cellForRowAtIndexPath(path);
        if (!cell) cell = feed.tableView_cellForRowAtIndexPath(*feed.mTableView(), path);
        return std::dynamic_pointer_cast<QivArticleCommentTableViewCell1>(cell);
    }
    // Collects the comment lines as they are shown, so the expected strings contain the name and
    // the colon as well as the text.
    static std::vector<std::string> lineTexts(const QivCommentBottomViewController& list) {
        std::vector<std::string> texts;
        for (const auto& line : list.lines()) texts.push_back(line->contentLabel()->text());
        return texts;
    }
    // Registers a small PNG under the name and returns its address. The same name gives the same
    // address again, so a test can call this a second time to build the value it compares with.
    std::string picture(const std::string& name) {
        server.onPath("/p/" + name, Reply::of(pngBytes({90, 60}, gfx::Color::fromRGB(120, 160, 140))).as("image/png"));
        return server.baseUrl() + "/p/" + name;
    }
};

// The signed-in member is 15, so only the posts written by 15, the first and the last, may offer
// deletion. The second number given to post() sets the kind: 7 reads as a shared link, 8 as a
// collected work, 9 as a forward.
TEST_F(QivArtCirclesViewControllerTest, EachKindOfPostBindsItsTextsPicturesButtonsAndLines) {
    signInAs(15);
    auto own = post(1, 6, 15, "新作完成");
    // Two pictures but only one in the smaller size: the strip has to pair them by position and
    // fall back to the full one for the second.
    own["trace_images"] = {picture("a.png"), picture("b.png")};
    own["trace_images_360"] = {picture("a360.png")};
    own["trace_comments"] = comments(2);
    auto link = post(2, 7, 16, "");
    // The post has no text of its own, so the name of the goods becomes its content and the goods
    // picture its single strip picture. The next post has goods without a picture, and its strip
    // stays hidden.
    link["goods_info"] = {{"goods_id", "20540"}, {"goods_name", "雪夜归舟"}, {"gc_id_1", "1"},
                          {"goods_image_url", picture("g.png")}};
    auto kept = post(3, 8, 17, "");
    kept["goods_info"] = {{"goods_id", "20533"}, {"goods_name", "荷塘清趣"}, {"gc_id_1", "0"}};
    auto forward = post(4, 9, 16, "转来的画");
    forward["trace_originalmembername"] = "林墨";
    // Four comments are one more than the three lines a row shows, so this is the row with the
    // show-all button. The ended show below has exactly three and must not have it.
    forward["trace_comments"] = comments(4);
    auto live = post(5, 6, 17, "今晚直播");
    // "1" marks a running show and "2" an ended one; the two give different state texts in the
    // live block, and without the field the block is hidden.
    live["is_live"] = "1";
    live["live_watch_number"] = "0";
    auto ended = post(6, 6, 15, "昨晚的直播");
    ended["is_live"] = "2";
    ended["trace_comments"] = comments(3);
    auto feed = openFeed(page({own, link, kept, forward, live, ended}));
    ASSERT_EQ(feed->dataArray().size(), 6u);

    struct Case {
        int row;
        const char* content;
        const char* oprate;
        const char* forwardFrom;  // nullptr: the line is hidden
        std::size_t pictures;     // 0: the strip is hidden
        const char* liveState;    // nullptr: the live block is hidden
        bool deletable;
        std::vector<std::string> lines;
        bool showAll;
    };
    // Each row differs from the others in at least one optional part, so a part that wrongly stays
    // visible or hidden fails on the row concerned.
    const Case cases[] = {
        {0, "新作完成", "", nullptr, 2, nullptr, true, {"友0:第0条", "友1:第1条"}, false},
        {1, "雪夜归舟", "分享了一个链接", "转发来自艺术平台", 1, nullptr, false, {}, false},
        {2, "荷塘清趣", "收藏了一个作品", nullptr, 0, nullptr, false, {}, false},
        {3, "转来的画", "", "转发来自林墨", 0, nullptr, false, {"友0:第0条", "友1:第1条", "友2:第2条"}, true},
        {4, "今晚直播", "", nullptr, 0, "正在直播...", false, {}, false},
        {5, "昨晚的直播", "", nullptr, 0, "直播已结束", true, {"友0:第0条", "友1:第1条", "友2:第2条"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        auto cell = cellAt(*feed, c.row);
        ASSERT_TRUE(cell);
        const auto& body = *cell->bottomVC();
        EXPECT_EQ(body.contentLabel()->text(), c.content);
        EXPECT_EQ(cell->oprateLabel()->text(), c.oprate);
        // Text is compared only where the line is meant to show; a hidden label may hold whatever
        // the last binding left in it.
        EXPECT_EQ(body.forwardFromView()->isHidden(), c.forwardFrom == nullptr);
        if (c.forwardFrom) {
            EXPECT_EQ(body.forwardFromLabel()->text(), c.forwardFrom);
        }
        EXPECT_EQ(body.imagesView()->isHidden(), c.pictures == 0);
        if (c.pictures) {
            EXPECT_EQ(body.gallery()->imageViews().size(), c.pictures);
        }
        EXPECT_EQ(body.zhiboView()->isHidden(), c.liveState == nullptr);
        if (c.liveState) {
            EXPECT_EQ(body.zhiboStateLabel()->text(), c.liveState);
        }
        EXPECT_EQ(body.delBtn()->isHidden(), !c.deletable);
        EXPECT_TRUE(body.forwardBtn()->isHidden()) << "the feed forwards from the author row";
        EXPECT_EQ(lineTexts(*body.commentBottonVC()), c.lines);
        EXPECT_EQ(!body.commentBottonVC()->moreBtn()->isHidden(), c.showAll);
        // The row is as high as the stack it shows.
        EXPECT_DOUBLE_EQ(feed->dataArray()[c.row]->TabelCellHeight, static_cast<int>(cell->calculatHeight()));
        EXPECT_DOUBLE_EQ(cell->mainLinerView()->frame().height(),
                         QivArticleCommentTableViewCell1::kAuthorHeight + body.stack()->frame().height());
    }
    // The strip takes the full picture where the smaller list has none.
    EXPECT_EQ(QivCommentCellBottomViewController::stripPictures(*feed->dataArray()[0]),
              (std::vector<std::string>{picture("a360.png"), picture("b.png")}));
    // The delete button starts 1 point after the time and the share button overlaps it by 5. On a
    // post by someone else there is no delete button, and share moves up to 5 points after the
    // time.
    auto ownRow = cellAt(*feed, 0)->bottomVC();
    EXPECT_DOUBLE_EQ(ownRow->delBtn()->frame().origin.x, ownRow->timeLabel()->frame().width() + 1);
    EXPECT_DOUBLE_EQ(ownRow->shareBtn()->frame().origin.x, ownRow->delBtn()->frame().maxX() - 5);
    auto otherRow = cellAt(*feed, 1)->bottomVC();
    EXPECT_DOUBLE_EQ(otherRow->shareBtn()->frame().origin.x, otherRow->timeLabel()->frame().width() + 5);
    // "删除" reads as far from the time as "分享" does on another member's post.
    ownRow->delBtn()->layoutIfNeeded();
    // The titles' frames are set during layout, so both buttons are laid out before the gaps are
    // measured.
    otherRow->shareBtn()->layoutIfNeeded();
    // Measures from the end of the time to where the title starts, not to the button's edge. The
    // buttons begin at 1 and 5 points, yet the titles have to line up, so the delete title sits 4
    // points further inside its button.
    const auto titleGap = [](const QivCommentCellBottomViewController& body, ui::Button& button) {
        const double titleX = button.frame().origin.x + button.titleLabel()->frame().origin.x;
        return titleX - body.timeLabel()->frame().maxX();
    };
    EXPECT_DOUBLE_EQ(titleGap(*ownRow, *ownRow->delBtn()), titleGap(*otherRow, *otherRow->shareBtn()));
    EXPECT_EQ(cellAt(*feed, 4)->bottomVC()->zhiboWatchCountLabel()->attributedText()->string(), "0人观看");

    // A cell shown again for a post without pictures or comments is as low as that post.
    auto cell = std::make_shared<QivArticleCommentTableViewCell1>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "ArtCirclesCell");
    // The post with pictures and comments is bound first and the plain one afterwards to the same
    // cell. Heights of hidden parts must not be carried over, or reused rows would be too tall.
    cell->bindSnsTraceModel(feed->dataArray()[0], {}, {}, {}, {}, {}, {}, {});
    const double tall = cell->calculatHeight();
    cell->bindSnsTraceModel(feed->dataArray()[2], {}, {}, {}, {}, {}, {}, {});
    EXPECT_LT(cell->calculatHeight(), tall);
    EXPECT_DOUBLE_EQ(cell->calculatHeight(), feed->dataArray()[2]->TabelCellHeight);
    // Only these two rows have pictures. They load from the server after binding, so the snapshot
    // has to wait until each image view has its image; otherwise it would depend on timing.
    const auto strips = {cellAt(*feed, 0)->bottomVC()->gallery(), cellAt(*feed, 1)->bottomVC()->gallery()};
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        for (const auto& strip : strips) {
            for (const auto& picture : strip->imageViews()) {
                if (!picture->image()) return false;
            }
        }
        return true;
    }));
    EXPECT_TRUE(screenMatchesSnapshot("feed"));
    // A post of each other kind as its row shows it.
    const char* kinds[] = {"", "feed/post_shared_link", "feed/post_collected", "feed/post_forward",
                           "feed/post_live", "feed/post_replay"};
    // Starts at 1 because row 0 is already covered by the snapshot of the whole feed; its entry in
    // the list of names is empty.
    for (int row = 1; row < 6; ++row) {
        auto shown = cellAt(*feed, row);
        // The cell may come from the data source and not from the table, so it gets the frame and
        // background the table would have given it before it is drawn.
        shown->setFrame({0, 0, 320, feed->dataArray()[row]->TabelCellHeight});
        shown->setBackgroundColor(gfx::Color::white());
        shown->layoutIfNeeded();
        EXPECT_TRUE(matchesSnapshot(ui::render(*shown), kinds[row]));
    }
}

// A row that showed a post without the forwarded-from line kept the line's old
// place: shown again for a forward, the line sat under the time row.
TEST_F(QivArtCirclesViewControllerTest, ARowShownAgainKeepsTheForwardedLineUnderTheText) {
    // The posts differ in length of text, pictures, comments and live block, so that each leaves
    // the stack in a different shape before the forward is bound again.
    signInAs(16);
    auto longOwn = post(1, 6, 16, "新作《江南春雨》完成，宣纸设色，画了整整一个月，从初春的第一场雨画到了清明，山色一层一层染上去。");
    longOwn["trace_images"] = {picture("a.png"), picture("b.png")};
    longOwn["trace_comments"] = comments(2);
    auto forward = post(2, 9, 16, "新作《江南春雨》完成，宣纸设色，画了整整一个月。");
    forward["trace_originalmembername"] = "林墨";
    forward["trace_images"] = {picture("c.png"), picture("d.png")};
    auto shortOwn = post(3, 6, 16, "今天的荷塘，清风徐来。");
    shortOwn["trace_comments"] = comments(1);
    auto live = post(4, 6, 16, "third show");
    live["is_live"] = "1";
    auto ended = post(5, 6, 16, "cpu show");
    ended["is_live"] = "2";
    auto feed = openFeed(page({longOwn, forward, shortOwn, live, ended}));
    ASSERT_EQ(feed->dataArray().size(), 5u);
    // Two cell classes, with and without the author row, share the same kind of body, so the
    // layout is checked in both.
    auto withAuthor = std::make_shared<QivArticleCommentTableViewCell1>();
    withAuthor->initWithStyle(ui::TableViewCellStyle::Default, "ArtCirclesCell");
    auto withoutAuthor = std::make_shared<QivArticleCommentTableViewCell2>();
    withoutAuthor->initWithStyle(ui::TableViewCellStyle::Default, "MemberCell");
    // Row 1 is the forward. It comes after each of the other rows in turn, and after row 0 a
    // second time once the cells have been through all the kinds.
    for (const int row : {0, 1, 2, 1, 3, 1, 4, 1, 0, 1}) {
        SCOPED_TRACE("row " + std::to_string(row));
        withAuthor->bindSnsTraceModel(feed->dataArray()[row], {}, {}, {}, {}, {}, {}, {});
        withoutAuthor->bindSnsTraceModel(feed->dataArray()[row], {}, {}, {}, {}, {}, {}, {});
        // The other rows are bound only to leave their layout behind; the positions are checked on
        // the forward alone.
        if (row != 1) continue;
        for (const auto* body : {withAuthor->bottomVC().get(), withoutAuthor->bottomVC().get()}) {
            ASSERT_FALSE(body->forwardFromView()->isHidden());
            // From top to bottom the order is text, forwarded-from line, pictures, time row. One
            // point of overlap between text and line is accepted.
            EXPECT_GE(body->forwardFromView()->frame().origin.y, body->contentLabel()->frame().maxY() - 1);
            EXPECT_LE(body->forwardFromView()->frame().maxY(), body->imagesView()->frame().origin.y);
            // The time label sits inside a row of its own, so its parent's frame is used; that one
            // can be compared with the picture strip's.
            EXPECT_LE(body->imagesView()->frame().maxY(), body->timeLabel()->superview()->frame().origin.y);
        }
    }
}

TEST_F(QivArtCirclesViewControllerTest, PagesAppendAndAFailedPageIsAskedAgain) {
    signInAs(15);
    auto feed = openFeed(page({post(1, 6, 15), post(2, 6, 16)}));
    // The first load asks for page 1 with the number and key of the signed-in member; signInAs(15)
    // gives the key "k15".
    EXPECT_EQ(server.lastRequestFor("member_friends_trace")->formValue("curpage"), "1");
    EXPECT_EQ(server.lastRequestFor("member_friends_trace")->formValue("member_id"), "15");
    EXPECT_EQ(server.lastRequestFor("member_friends_trace")->formValue("key"), "k15");

    struct Step {
        std::string reply;
        const char* asked;
        std::size_t rows;
        const char* hud;
    };
    // The page number moves on only after a successful reply. Page 3 fails and is asked for again;
    // the empty page that then arrives counts as read, so the next request is for page 4 although
    // no row was added.
    const Step steps[] = {
        {page({post(3, 6, 17)}), "2", 3, nullptr},
        {R"({"state":0,"datas":"网络繁忙"})", "3", 3, "网络繁忙"},
        {page({}), "3", 3, nullptr},
        {page({post(4, 6, 17)}), "4", 4, nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.asked);
        server.on("member_index", "member_friends_trace", step.reply);
        // Called directly in place of a pull at the bottom of the table.
        feed->loadingMoreData();
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        EXPECT_EQ(server.lastRequestFor("member_friends_trace")->formValue("curpage"), step.asked);
        EXPECT_EQ(feed->dataArray().size(), step.rows);
        EXPECT_EQ(ScreenSteps::huds(), step.hud ? std::vector<std::string>{step.hud} : std::vector<std::string>{});
        // Messages stay on screen for a while, so they are cleared here; the next step would
        // otherwise read this one's.
        ScreenSteps::letHudsGo();
    }
    server.on("member_index", "member_friends_trace", page({post(9, 6, 15)}));
    // The reload replaces what is there: four rows become the single one of the new first page.
    base::NotificationCenter::defaultCenter().post(QivArtCirclesViewController::kReloadNotification);
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(feed->dataArray().size(), 1u) << "the reload notification reads page 1 again";
}

// One member signs out and another signs in while the feed stays in its tab:
// coming back to it, the new member sees their own feed, never the last one's.
TEST_F(QivArtCirclesViewControllerTest, AnotherMemberSignedInSeesTheirOwnFeedOnComingBack) {
    // The feed object is the same throughout, so whatever it keeps from member 15 has to be
    // dropped by the feed itself when it appears again.
    signInAs(15);
    auto feed = openFeed(page({post(1, 6, 15), post(2, 6, 16)}));
    // Any other screen will do. It covers the feed, so that popping it makes the feed appear
    // again, which is the moment at which the member is compared.
    auto other = std::make_shared<ui::ViewController>();
    other->init();
    nav->pushViewController(other, false);
    ScreenSteps::settle();

    DataStore::removeCurMember();
    signInAs(16);
    // The reply is held back so that the time between coming back and the answer can be looked at.
    // In that time the list must be empty, not filled with the posts of member 15.
    server.on("member_index", "member_friends_trace", Reply::of(page({post(7, 6, 16)})).heldUntilReleased());
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    EXPECT_TRUE(feed->dataArray().empty()) << "the last member's posts are gone at once";
    // The table is checked along with the data: a table that isn't reloaded would still count the
    // old rows.
    EXPECT_EQ(feed->mTableView()->numberOfRowsInSection(0), 0);
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(server.lastRequestFor("member_friends_trace")->formValue("key"), "k16");
    EXPECT_EQ(server.lastRequestFor("member_friends_trace")->formValue("curpage"), "1");
    ASSERT_EQ(feed->dataArray().size(), 1u);
    EXPECT_EQ(feed->dataArray()[0]->trace_id, 7);

    // The same member coming back keeps what shows, without asking again.
    auto asked = [&] {
        // Counts requests by operation, because lastRequestFor can't tell a repeated request from
        // the earlier one.
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.op() == "member_friends_trace" ? 1 : 0;
        return n;
    };
    const auto before = asked();
    nav->pushViewController(other, false);
    ScreenSteps::settle();
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    // An unchanged count means that no reload was started; the rows and the place in the list are
    // then left alone for the same member.
    EXPECT_EQ(asked(), before);
}

// The screen is opened by hand here because openFeed waits for the messages to disappear, and this
// test has to read one.
TEST_F(QivArtCirclesViewControllerTest, AFailedFirstLoadShowsTheHeaderAndTheError) {
    signInAs(15);
    server.on("member_index", "member_friends_trace", R"({"state":0,"datas":"请登录"})");
    auto feed = std::make_shared<QivArtCirclesViewController>();
    feed->init();
    pushOverFirst(feed);
    // The table has to be shown after a failure too: the header lives in it, and without it the
    // member couldn't reach the header's buttons.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return !feed->mTableView()->isHidden(); }));
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"请登录"});
    EXPECT_TRUE(feed->dataArray().empty());
    EXPECT_TRUE(feed->headerView()->superview());
}

// A post its author deleted on their own page leaves the feed below it at
// once; a pull that fails then says why and keeps what shows.
TEST_F(QivArtCirclesViewControllerTest, APostDeletedOnTheMembersPageLeavesTheFeedAndAFailedPullSaysWhy) {
    signInAs(15);
    auto feed = openFeed(page({post(1, 6, 15), post(2, 6, 16)}));
    // The member's page makes several requests when it opens. Each gets an answer, so that no
    // failure message from that page gets mixed up with the ones checked below.
    server.on("friends_home_page", "friends_home", okReply({{"member_id", "15"}, {"member_nick", "我"}}));
    server.on("friends_home_page", "friends_traces", page({post(1, 6, 15)}));
    server.on("member_index", "member_traces", page({post(1, 6, 15)}));
    server.on("member_index", "member_new_messages", okReply({{"new_comments_num", "0"}}));
    // The page is fetched through the directory, as other screens do it, so the test runs against
    // the class the app really opens.
    auto mine = std::dynamic_pointer_cast<MemberPageController>(ScreenDirectory::shared().memberMainPage(15));
    ASSERT_TRUE(mine);
    nav->pushViewController(mine, false);
    // The deletion needs a post to act on, so the page's own list has to arrive first.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return mine->dataArray().size() == 1; }));
    ASSERT_TRUE(waitForReplies());
    server.on("member_index", "member_traces_del", R"({"state":1,"datas":"删除成功"})");
    // Deleting asks for confirmation; button 1 is the confirming one and the request goes out only
    // after it.
    mine->dynamicDelete(mine->dataArray()[0]);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    // Clears the message of the deletion, so that the check after the failed pull sees only that
    // pull's message.
    ScreenSteps::letHudsGo();
    // The server wasn't asked for the feed again with a changed answer, so the missing row shows
    // that the feed removed post 1 from its own list when it heard of the deletion.
    ASSERT_EQ(feed->dataArray().size(), 1u);
    EXPECT_EQ(feed->dataArray()[0]->trace_id, 2);
    EXPECT_EQ(feed->mTableView()->numberOfRowsInSection(0), 1);

    // The server is away: the pull says so, and what shows stays.
    server.on("member_index", "member_friends_trace", Reply::of("", 502));
    // Reads the first page again. An empty body with status 502 counts as a failed connection, so
    // the list is replaced only once a good reply is in.
    feed->loadingOnePage();
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"网络超时，请检查网络"});
    ASSERT_EQ(feed->dataArray().size(), 1u);
    EXPECT_EQ(feed->dataArray()[0]->trace_id, 2);
}

// Follows one input bar through its targets: the post, a comment, and a comment that was just
// added. The target chosen by the last tap decides the placeholder and the number that is sent.
TEST_F(QivArtCirclesViewControllerTest, CommentsAndRepliesSendTheirTargetAndShowThePreview) {
    ui::Keyboard::shared();  // the keyboard follows the focus, as once the app runs
    signInAs(15);
    auto p = post(1, 6, 16);
    // The comments get the numbers 500, 501 and so on, so the second line stands for comment 501.
    p["trace_comments"] = comments(4);
    auto feed = openFeed(page({p, post(2, 6, 17)}));
    server.on("member_index", "trace_comment_add", R"({"state":1,"datas":"评论成功"})");
    auto cell = cellAt(*feed, 0);

    // The post's own button, then a line.
    ScreenSteps::tapOn(*cell->bottomVC()->commentBtn());
    EXPECT_EQ(feed->textView()->placeholder(), "请输入评论内容");
    EXPECT_EQ(feed->commentInput()->post(), feed->dataArray()[0]);
    EXPECT_FALSE(feed->snsCommentModel());
    EXPECT_FALSE(feed->markView()->isHidden()) << "the cover closes the keyboard";
    // Tapping the cover closes the keyboard and takes the cover away again; if it stayed, it would
    // catch the tap on the comment line that follows.
    feed->markView()->viewClicked();
    ScreenSteps::settle();
    EXPECT_TRUE(feed->markView()->isHidden());
    ScreenSteps::tapOn(*cell->bottomVC()->commentBottonVC()->lines()[1]);
    EXPECT_EQ(feed->textView()->placeholder(), "@友1");
    ASSERT_TRUE(feed->snsCommentModel());

    // Blanks and line breaks alone count as empty. The message appears and no request is made, so
    // lastRequestFor finds nothing.
    feed->textView()->setText(" \n ");
    feed->resignTextView();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"请输入评论内容"});
    EXPECT_FALSE(server.lastRequestFor("trace_comment_add"));
    ScreenSteps::letHudsGo();

    // The blanks around the text are cut before sending, and the trimmed text is also what the
    // preview shows.
    feed->textView()->setText("  同感  ");
    feed->resignTextView();
    ASSERT_TRUE(waitForReplies());
    const auto sent = *server.lastRequestFor("trace_comment_add");
    EXPECT_EQ(sent.formValue("comment_content"), "同感");
    // The reply carries two numbers: target_comment_id names the comment answered and
    // comment_originalid the post it belongs to.
    EXPECT_EQ(sent.formValue("target_comment_id"), "501");
    EXPECT_EQ(sent.formValue("comment_originalid"), "1");
    EXPECT_EQ(sent.formValue("member_id"), "15");
    // The field is emptied only after success; the refused comment further down keeps its text.
    EXPECT_TRUE(feed->textView()->text().empty());
    const auto& shown = feed->dataArray()[0]->trace_comments;
    // The post had four comments. The preview keeps the first two and puts the new one in third
    // place, so the member sees it at once without the row growing beyond three lines.
    ASSERT_EQ(shown.size(), 3u) << "the first two comments, then the new one";
    EXPECT_EQ(shown[0]->comment_id, 500);
    EXPECT_EQ(shown[1]->comment_id, 501);
    EXPECT_EQ(shown[2]->comment_content, "同感");
    // The server's answer holds only a message and no number, so the new comment stands at 0 until
    // the feed is read again.
    EXPECT_EQ(shown[2]->comment_id, 0);
    EXPECT_EQ(shown[2]->taget_comment_id, 501) << "a reply names whom it answers at once, as after a reload";
    EXPECT_FALSE(cellAt(*feed, 0)->bottomVC()->commentBottonVC()->moreBtn()->isHidden())
        << "five comments, three lines: show-all stays";

    // Answering the comment just added goes to the post: it has no number yet.
    cell = cellAt(*feed, 0);
    // Read again after the comment was added, because the row has been bound anew and the earlier
    // lines belong to the old state.
    const auto lines = cell->bottomVC()->commentBottonVC()->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]->contentLabel()->text(), "我@友1:同感");
    ScreenSteps::tapOn(*lines[2]);
    feed->textView()->setText("再补一句");
    server.on("member_index", "trace_comment_add", R"({"state":0,"datas":"不能对自己的评论进行回复"})");
    feed->resignTextView();
    ASSERT_TRUE(waitForReplies());
    // The new comment has number 0, and 0 as the target means the post itself.
    EXPECT_EQ(server.lastRequestFor("trace_comment_add")->formValue("target_comment_id"), "0");
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"不能对自己的评论进行回复"});
    EXPECT_EQ(feed->textView()->text(), "再补一句") << "a refused text stays";
    // The preview is changed only after the server has accepted the comment, so a refusal leaves
    // the three lines as they were.
    EXPECT_EQ(feed->dataArray()[0]->trace_comments.size(), 3u);
}

// A published post heads the feed at once, without a pull, and the word of
// success stands on the feed the member returns to.
TEST_F(QivArtCirclesViewControllerTest, APublishedPostShowsInTheFeedWithoutAPull) {
    // The publishing screen and the feed are joined only by what happens after success: the screen
    // closes, and the feed asks for page 1 without being told to by the test.
    signInAs(15);
    auto feed = openFeed(page({post(1, 6, 16)}));
    feed->clickHeaderBtnWithTitle("发朋友圈");
    ScreenSteps::settle();
    auto publish = std::dynamic_pointer_cast<RealeasActivityViewController>(ui::testing::topViewController());
    ASSERT_TRUE(publish);
    // The text is typed, not assigned, so the field's own change handling runs as it would for a
    // member.
    ASSERT_TRUE(ui::testing::typeText(*publish->mainTextVIew, "雨后"));
    // Both answers are registered before the button is pressed, since the reload may follow the
    // publishing reply at once.
    server.on("member_index", "member_traces_add", R"({"state":1,"datas":"发布成功"})");
    server.on("member_index", "member_friends_trace", page({post(9, 6, 15, "雨后"), post(1, 6, 16)}));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    // The row count is the sign that the reload has arrived; it goes from one to two.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return feed->dataArray().size() == 2; }));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), feed);
    EXPECT_EQ(server.lastRequestFor("member_friends_trace")->formValue("curpage"), "1");
    EXPECT_EQ(feed->dataArray()[0]->trace_content, "雨后");
    EXPECT_EQ(feed->mTableView()->numberOfRowsInSection(0), 2);
    // The exact list also shows that the reload adds no message of its own beside the one of
    // success.
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"发布成功"});
}

// The host's ended show turns from live to its replay in the feed at once.
TEST_F(QivArtCirclesViewControllerTest, AShowTheHostEndedIsAskedForAgainWithoutAPull) {
    signInAs(15);
    auto feed = openFeed(page({post(1, 6, 16)}));
    server.on("member_index", "member_friends_trace", page({post(9, 6, 15, "夜景写生"), post(1, 6, 16)}));
    // Forgets the request made on opening, so the one found below can only come from the
    // notification.
    server.clearRequests();
    // The show's end reaches the feed through the notification center, so no live screen is needed
    // for the test.
    base::NotificationCenter::defaultCenter().post(LiveShowModel::kShowEndedNotification);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return feed->dataArray().size() == 2; }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server.lastRequestFor("member_friends_trace")->formValue("curpage"), "1");
    EXPECT_EQ(feed->dataArray()[0]->trace_content, "夜景写生");
    // The reload runs in the background: the member may be reading something else, so there is
    // neither a spinner nor a message.
    EXPECT_TRUE(ScreenSteps::huds().empty()) << "no spinner over the feed";
}

// Comments written on a post's comments page show under the post in the
// feed, and the show-all button stays while the post has more comments than
// its lines.
TEST_F(QivArtCirclesViewControllerTest, ACommentFromTheCommentsPageShowsInTheFeedAndShowAllStays) {
    ui::Keyboard::shared();
    signInAs(15);
    auto p = post(1, 6, 16);
    p["trace_comments"] = comments(5);
    // The total is larger than the number of comments delivered. The show-all button has to go by
    // such a total, since the delivered list shrinks to three when a comment is added.
    p["trace_commentcount"] = "7";
    auto feed = openFeed(page({p}));
    // Fetches the row anew on each use, because the feed binds its cells again after a change and
    // a stored pointer could show the old lines.
    auto lines = [&] { return cellAt(*feed, 0)->bottomVC()->commentBottonVC(); };
    EXPECT_FALSE(lines()->moreBtn()->isHidden());

    server.on("friends_home_page", "friends_trace_comments", okReply(comments(5)));
    // Opens the comments page for the post; it reads its own list, for which the answer was
    // registered just above.
    feed->moreCommentBtClicked(feed->dataArray()[0]);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    auto page = std::dynamic_pointer_cast<QivDynamicCommentViewController>(ui::testing::topViewController());
    ASSERT_TRUE(page);
    server.on("member_index", "trace_comment_add", R"({"state":1,"datas":"评论成功"})");
    // Comments on the post from the other page. The feed below learns of it without a request of
    // its own.
    page->commentBtClicked();
    page->textView()->setText("远山淡墨");
    page->resignTextView();
    ASSERT_TRUE(waitForReplies());
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    ASSERT_EQ(ui::testing::topViewController(), feed);
    // The same rule as for a comment written in the feed: the first two stay and the new one takes
    // the third line.
    EXPECT_EQ(lineTexts(*lines()), (std::vector<std::string>{"友0:第0条", "友1:第1条", "我:远山淡墨"}));
    EXPECT_FALSE(lines()->moreBtn()->isHidden()) << "eight comments, three lines";

    // In the feed itself, as many times as the member writes.
    for (const char* text : {"又一句", "再一句"}) {
        // A null comment makes the post the target. The preview holds three comments after each
        // pass, so a button that compared lines with that list would vanish here; the total goes
        // on from eight to nine and ten.
        feed->userCommentClicked(nullptr, feed->dataArray()[0]);
        feed->textView()->setText(text);
        feed->resignTextView();
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        EXPECT_FALSE(lines()->moreBtn()->isHidden()) << text;
    }
}

// The bar belongs to the window and not to the feed's view, so its position is measured in the
// window and it can lie above the tab bar.
TEST_F(QivArtCirclesViewControllerTest, TheBarFollowsTheKeyboardInTheWindow) {
    signInAs(15);
    auto feed = openFeed(page({post(1, 6, 16)}));
    auto bar = feed->containerView();
    ASSERT_EQ(bar->superview(), window);
    EXPECT_GE(bar->frame().origin.y, window->bounds().height()) << "out of sight until the keyboard rises";
    feed->userCommentClicked(nullptr, feed->dataArray()[0]);
    ScreenSteps::settle();
    // The keyboard notifications are posted by hand, so only the feed's answer to them is tested:
    // the bar's lower edge comes to rest on the keyboard's upper edge.
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillShowNotification);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), window->bounds().height() - ui::Keyboard::kHeight);
    feed->markView()->viewClicked();
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    // After hiding, the bar's top is at the window's lower edge, so nothing of it remains visible.
    EXPECT_DOUBLE_EQ(bar->frame().origin.y, window->bounds().height());
    EXPECT_TRUE(feed->markView()->isHidden());
}

// Two posts by member 15 stand next to each other, so deleting the second shows whether the right
// row is taken out and not simply the first of one's own.
TEST_F(QivArtCirclesViewControllerTest, DeleteAsksFirstAndRemovesOnlyThatRow) {
    signInAs(15);
    auto feed = openFeed(page({post(1, 6, 15), post(2, 6, 15), post(3, 6, 16)}));
    server.on("member_index", "member_traces_del", R"({"state":1,"datas":"删除成功"})");
    EXPECT_TRUE(cellAt(*feed, 2)->bottomVC()->delBtn()->isHidden()) << "only one's own posts offer delete";

    ScreenSteps::tapOn(*cellAt(*feed, 1)->bottomVC()->delBtn());
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "hello");
    EXPECT_EQ(alert->message, "确认删除此动态？");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    // Button 0 cancels. The alert is opened again afterwards, which also shows that a cancelled
    // deletion can be started anew.
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::settle();
    EXPECT_FALSE(server.lastRequestFor("member_traces_del")) << "cancelling sends nothing";

    ScreenSteps::tapOn(*cellAt(*feed, 1)->bottomVC()->delBtn());
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    // The post's own number is sent, not its row: row 1 holds post 2.
    EXPECT_EQ(server.lastRequestFor("member_traces_del")->formValue("trace_id"), "2");
    ASSERT_EQ(feed->dataArray().size(), 2u);
    EXPECT_EQ(feed->dataArray()[0]->trace_id, 1);
    EXPECT_EQ(feed->dataArray()[1]->trace_id, 3);

    // The server has the last word. When it refuses, its text is shown and the row stays, so rows
    // may only be removed after a successful reply.
    server.on("member_index", "member_traces_del", R"({"state":0,"datas":"只能删除自己的动态"})");
    feed->dynamicDelete(feed->dataArray()[0]);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"只能删除自己的动态"});
    EXPECT_EQ(feed->dataArray().size(), 2u);
}

TEST_F(QivArtCirclesViewControllerTest, ForwardAndShareSayWhatTheyDo) {
    signInAs(15);
    auto shared = post(2, 6, 16, "荷风入画");
    // The second post has no pictures, so the cover of its show is the only image that sharing can
    // use.
    shared["live_pic"] = picture("cover.png");
    auto feed = openFeed(page({post(1, 9, 16), shared}));
    // Held back so that the message shown during the request can be seen; with an immediate reply
    // it would be replaced before the test looked.
    server.on("member_index", "member_trace_forward", Reply::of(R"({"state":1,"datas":"转发成功"})").heldUntilReleased());

    ScreenSteps::tapOn(*cellAt(*feed, 0)->newforwardBtn());
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "您确定要转发此动态吗？");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "转发"}));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(server.waitForRequests(server.requestCount()));
    ASSERT_TRUE(ScreenSteps::waitFor([] { return ScreenSteps::huds() == std::vector<std::string>{"正在转发"}; }));
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server.lastRequestFor("member_trace_forward")->formValue("trace_id"), "1");
    // The list has a single entry: the result takes the place of the progress message and doesn't
    // appear beside it.
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"转发成功"});
    EXPECT_EQ(feed->dataArray().size(), 2u) << "the feed keeps its rows";
    ScreenSteps::letHudsGo();

    // The share service needs a key before it can be used, and the one set here is only for the
    // test.
    share::ShareService::shared().setAppKey("kovi-test");
    feed->shareTraceWithModel(feed->dataArray()[1]);
    // Sharing may first have to load the picture, so the test waits for the share screen to appear
    // over the feed.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return ui::testing::topViewController() != feed; }));
    const auto content = share::ShareService::shared().platformContent().content("wxsession");
    EXPECT_EQ(content.url, "http://127.0.0.1/wap/trace.html?trace_id=2");
    // The title is the post's text and the address ends in the post's number, so the shared page
    // leads to the post and not to the feed.
    EXPECT_EQ(content.title, "荷风入画");
    EXPECT_TRUE(content.image) << "a post without pictures shares its live cover";
}

TEST_F(QivArtCirclesViewControllerTest, LiveEntryAndReplayTakeTheRightPost) {
    signInAs(15);
    auto forwardedLive = post(7, 9, 16);
    forwardedLive["is_live"] = "1";
    // A forward has its own number and author, 7 and 16, beside those of the original, 5 and 17.
    // The show belongs to the original, so these are the two that must be sent.
    forwardedLive["trace_originalid"] = "5";
    forwardedLive["trace_originalmemberid"] = "17";
    auto ended = post(8, 6, 17);
    ended["is_live"] = "2";
    auto feed = openFeed(page({forwardedLive, ended, post(9, 6, 17)}));
    // The server refuses entry, so the test can read the request while the feed stays on top and
    // no live screen opens.
    server.on("liveshow", "EnterRoom", R"({"state":0,"datas":"该直播已结束"})");

    ScreenSteps::tapOn(*cellAt(*feed, 0)->bottomVC()->zhiboView());
    ASSERT_TRUE(waitForReplies());
    const auto entered = *server.lastRequestFor("EnterRoom");
    EXPECT_EQ(entered.formValue("member_id"), "17") << "a forward enters the show of its original";
    EXPECT_EQ(entered.formValue("trace_id"), "5");
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"该直播已结束"});
    ScreenSteps::letHudsGo();

    // An ended show offers its replay first. This post carries no recording, so confirming leads
    // to a message, and the count of viewers isn't reported to the server.
    feed->liveClicked(feed->dataArray()[1]);
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "您观看的直播已经结束，是否进行回放");
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ScreenSteps::settle();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"后台录制失败了,呜呜呜..."});
    EXPECT_FALSE(server.lastRequestFor("update_live")) << "no recording, no request";

    // Cleared so that the count below starts at zero; the third post has no show, and tapping it
    // must not send anything.
    server.clearRequests();
    feed->liveClicked(feed->dataArray()[2]);
    ScreenSteps::settle();
    EXPECT_EQ(server.requestCount(), 0u) << "a post without a show ignores the tap";
}

// The header and the cell that are built in code send their taps to the feed as their delegate,
// and the feed finds the post through the button that was tapped.
TEST_F(QivArtCirclesViewControllerTest, TheCodeBuiltCellAndHeaderAreAnsweredByTheFeed) {
    ui::Keyboard::shared();
    signInAs(15);
    auto feed = openFeed(page({post(1, 6, 23), post(2, 6, 17)}));
    const auto& shown = feed->dataArray()[0];

    auto header = ui::makeView<ArtCirclesHeaderView>();
    header->initWithFrame({0, 0, 320, 54}, feed);
    // The header has to be part of the feed's view before its button can be tapped.
    feed->view()->addSubview(header);
    server.on("member_index", "member_list", okReply(base::Value::array()));
    ScreenSteps::tapOn(*header->button());
    auto addFriends = std::dynamic_pointer_cast<QivAddFriendsViewController>(ui::testing::topViewController());
    ASSERT_TRUE(addFriends);
    EXPECT_TRUE(addFriends->hidesBottomBarWhenPushed());
    // The opened screen loads its list at once; the test waits for its message to go so that it
    // doesn't hang over the feed after the pop.
    ASSERT_TRUE(ScreenSteps::waitFor([] { return ui::testing::hudTexts().empty(); }));
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();

    auto cell = std::make_shared<ArtCirclesCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "ArtCirclesCell");
    cell->setDelegate(feed);
    // Fills the cell for a width of 320 and attaches the post to its buttons; without this step
    // the buttons have no post and their taps are ignored.
    cell->refleshData(shown, 320, 0);
    // The author of the button's post, not of any other row.
    server.on("friends_home_page", "friends_home", okReply({{"member_id", "23"}, {"member_nick", "作者23"}}));
    server.on("friends_home_page", "friends_traces", page({}));
    // The post's author is 23 while the other row's is 17, so the number in the request shows
    // which post the button led to.
    feed->headViewClicked(*cell->headView);
    ScreenSteps::settle();
    auto top = ui::testing::topViewController();
    ASSERT_NE(top, feed);
    EXPECT_TRUE(top->hidesBottomBarWhenPushed());
    ASSERT_TRUE(waitForReplies());
    // The member's number travels in the query here, not in the form fields as with the feed's own
    // requests.
    EXPECT_EQ(server.lastRequestFor("friends_home")->queryValue("member_id"), "23");
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();

    // A reply started earlier gives way to a comment on the button's post.
    shown->trace_comments = {};
    // Starts an answer to a comment on the second post, so that both post and comment have to be
    // replaced by the tap that follows.
    feed->userCommentClicked(std::make_shared<SnsCommentModel>(), feed->dataArray()[1]);
    feed->commentBtClicked(*cell->commentBt);
    ScreenSteps::settle();
    EXPECT_EQ(feed->commentInput()->post(), shown);
    // The comment has to be cleared along with the change of post; otherwise the text would be
    // sent as an answer to a comment under another post.
    EXPECT_FALSE(feed->snsCommentModel());
    EXPECT_EQ(feed->textView()->placeholder(), "请输入评论内容");
    EXPECT_TRUE(feed->textView()->isFirstResponder());
    feed->closeKeyBoard();
    // A button without a post does nothing.
    auto empty = ui::makeView<CusButton>();
    // The handlers get any button as sender, so a button without a post has to be ignored and must
    // not open a screen or the keyboard.
    feed->headViewClicked(*empty);
    feed->commentBtClicked(*empty);
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), feed);
}

TEST_F(QivArtCirclesViewControllerTest, TheHeaderOpensItsScreensAndAScannedNumberOpensThatMember) {
    signInAs(15);
    auto feed = openFeed(page({post(1, 6, 16)}));
    // The four items are the ones used below: adding friends, live video, publishing and scanning.
    EXPECT_EQ(feed->headerView()->headerCollectView()->numberOfItemsInSection(0), 4);
    // The member's page reads the member and their posts.
    server.on("friends_home_page", "friends_home", okReply({{"member_id", "10023"}, {"member_nick", "扫到的人"}}));
    server.on("friends_home_page", "friends_traces", page({}));

    struct Case {
        std::string scanned;
        bool opens;
    };
    // Only a plain number opens a member. Blanks and line breaks around it are cut; a letter, an
    // address that merely ends in a number, an empty text and fourteen digits, too many for a
    // 32-bit int, open nothing.
    const Case cases[] = {{"10023", true}, {" 10023\n", true}, {"10023a", false},
                          {"http://kovi.example/10023", false}, {"99999999999999", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scanned);
        auto reader = std::make_shared<media::QRReaderController>();
        reader->init();
        // The result is handed to the feed directly, with a reader that was never shown, so
        // neither camera nor picture recognition plays a part.
        feed->readerController_didReadSymbols(*reader, {media::Symbol{media::SymbolType::QRCode, c.scanned, 1}}, nullptr);
        ScreenSteps::settle();
        auto top = ui::testing::topViewController();
        EXPECT_EQ(top != feed, c.opens);
        if (top != feed) {
            ASSERT_TRUE(waitForReplies());
            // Both accepted spellings lead to the same number, the one with blanks included.
            EXPECT_EQ(server.lastRequestFor("friends_home")->queryValue("member_id"), "10023");
            nav->popViewControllerAnimated(false);
        }
        ScreenSteps::settle();
    }

    server.on("member_index", "member_list", okReply(base::Value::array()));
    // The header's items are told apart by their titles, so the text passed has to match the
    // item's title exactly.
    feed->clickHeaderBtnWithTitle("添加好友");
    ScreenSteps::settle();
    auto addFriends = std::dynamic_pointer_cast<QivAddFriendsViewController>(ui::testing::topViewController());
    ASSERT_TRUE(addFriends);
    EXPECT_TRUE(addFriends->hidesBottomBarWhenPushed());
    ASSERT_TRUE(ScreenSteps::waitFor([] { return ui::testing::hudTexts().empty(); }));
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    feed->clickHeaderBtnWithTitle("视频直播");
    ScreenSteps::settle();
    auto startShow = std::dynamic_pointer_cast<PublishVideoPlayViewController>(ui::testing::topViewController());
    ASSERT_TRUE(startShow);
    // The screens opened from the header hide the tab bar; the feed itself sits in a tab.
    EXPECT_TRUE(startShow->hidesBottomBarWhenPushed());
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    // Each opening of the publishing screen is a new one, without the tab bar.
    std::shared_ptr<ui::ViewController> firstPublish;
    for (int i = 0; i < 2; ++i) {
        feed->clickHeaderBtnWithTitle("发朋友圈");
        ScreenSteps::settle();
        auto publish = std::dynamic_pointer_cast<RealeasActivityViewController>(ui::testing::topViewController());
        ASSERT_TRUE(publish);
        EXPECT_TRUE(publish->hidesBottomBarWhenPushed());
        // The first pass compares with null. After it the old screen is still held, so a new one
        // can't get the same address by chance and the comparison is reliable.
        EXPECT_NE(publish, firstPublish);
        firstPublish = publish;
        nav->popViewControllerAnimated(false);
        ScreenSteps::settle();
    }

    // Without permission the scanner isn't opened; an alert with a single button tells the member
    // where to allow the camera.
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Denied);
    feed->clickHeaderBtnWithTitle("扫一扫");
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "未获得授权使用摄像头");
    EXPECT_EQ(alert->message, "请在iOS\"设置\"-\"隐私\"-\"相机\"中打开");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"知道了"});
}

// The lens of a desktop run sees the test pattern, which moves in calls and
// live shows: the scanner shows it moving too, and still reads a member's card
// held up to it.
TEST_F(QivArtCirclesViewControllerTest, TheScannersPreviewMovesWithTheCameraAndReadsACardHeldUpToIt) {
    // Runs the whole way from the camera through the reader to the member's page, where the test
    // before this one only hands over finished results.
    signInAs(15);
    auto feed = openFeed(page({post(1, 6, 16)}));
    kovi::stageDesktopWorld();
    auto& camera = media::Camera::shared();
    // The camera is one object for the whole process, so the permission is set here and not taken
    // from whatever was there before.
    camera.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    feed->clickHeaderBtnWithTitle("扫一扫");
    ScreenSteps::settle();
    auto reader = std::dynamic_pointer_cast<media::QRReaderController>(ui::testing::topViewController());
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->isScanning());
    std::shared_ptr<ui::ImageView> preview;
    for (const auto& view : reader->view()->subviews()) {
        // Takes the first image view among the reader's subviews as the preview; later ones are
        // passed over.
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view); image && !preview) preview = image;
    }
    ASSERT_TRUE(preview);
    auto shown = [&] {
        // The reader takes a picture once per interval, so the clock is moved by one interval for
        // each picture that is read.
        base::RunLoop::main().advance(media::QRReaderController::kScanInterval);
        ScreenSteps::settle();
        auto picture = preview->image();
        // The bytes are copied into a string, so the first picture can still be compared after the
        // image view has gone on to the next. Without an image the string is empty, which the
        // check below catches.
        return picture ? std::string(reinterpret_cast<const char*>(picture->data()),
                                     std::size_t(picture->stride()) * std::size_t(picture->pixelHeight()))
                       : std::string();
    };
    const std::string first = shown();
    ASSERT_FALSE(first.empty());
    // Each call moves the clock on, so this compares two pictures that lie one interval apart.
    EXPECT_NE(shown(), first) << "the preview shows a second picture, not the first one held";

    server.on("friends_home_page", "friends_home", okReply({{"member_id", "10023"}, {"member_nick", "扫到的人"}}));
    server.on("friends_home_page", "friends_traces", page({}));
    // From here on the camera sees the card in place of the moving pattern; the scan that is
    // already running has to pick it up without being restarted.
    camera.setScene(media::qrCodeImage("10023", 200));
    // Each check moves the clock by another interval, because the card may need more than one
    // scan; the request for the member ends the wait.
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        base::RunLoop::main().advance(media::QRReaderController::kScanInterval);
        return server.lastRequestFor("friends_home").has_value();
    }));
    EXPECT_EQ(server.lastRequestFor("friends_home")->queryValue("member_id"), "10023");
}

}  // namespace
}  // namespace kovi::testing
