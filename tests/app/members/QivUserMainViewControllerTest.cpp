// Any member's main page: what it asks and titles, the own variant, follow and
// unfollow, the private message, the follow lists and series screens it
// opens, its reload on return, the dynamics with their paging, comments,
// replies and actions, sharing, and how it looks.

#include <algorithm>

#include <gtest/gtest.h>

#include "app/chat/ChatViewController.hpp"
#include "app/foundation/IconButton.hpp"
#include "app/members/QivMessageViewController.hpp"
#include "app/members/QivQrCodeViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/members/DynamicTitleView.hpp"
#include "app/members/UserResumeView.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/shell/QivUserSettingsViewController.hpp"
#include "app/widgets/QivCommentBottomViewController.hpp"
#include "app/widgets/QivArticleCommentTableViewCell2.hpp"
#include "app/widgets/QivCommentLineCellView.hpp"
#include "app/widgets/QivPlaceholderViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/media/MoviePlayerController.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/share/ShareService.hpp"
#include "services/share/ShareSheetViewController.hpp"
#include "tests/app/members/MemberPageTestSupport.hpp"
#include "tests/app/widgets/KeyboardRideSteps.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

using UserMainPageTest = MemberPageTest;

// Gives the name of the placeholder on top of the stack, or an empty string when another kind of
// screen is there. A test can therefore compare with "" to say that no placeholder was opened.
std::string placeholderName() {
    auto placeholder = std::dynamic_pointer_cast<QivPlaceholderViewController>(ui::testing::topViewController());
    return placeholder ? placeholder->screenName() : std::string();
}

// Walks through who is looking and who is shown. The title depends on the member returned, while
// the ids and the session key in the request depend on who is signed in.
TEST_F(UserMainPageTest, TheTitleNamesTheMemberAndTheSessionGoesWithTheRequest) {
    struct Case {
        const char* what;
        bool signedIn;
        int opened;
        base::Value member;
        const char* title;
        const char* mineId;
        // An empty optional means that the request must carry no key at all, which is different
        // from an empty key.
        std::optional<std::string> key;
    };
    // With an empty nickname the title falls back to the login name, here m16.
    auto noNick = home(16, "");
    const Case cases[] = {
        {"another member", true, 16, home(16, "周若溪"), "周若溪个人主页", "15", "k15"},
        {"no nickname: the login name", true, 16, noNick, "m16个人主页", "15", "k15"},
        {"signed out", false, 16, home(16, "周若溪"), "周若溪个人主页", "0", std::nullopt},
        {"0 is the signed-in member", true, 0, home(15, "林墨"), "个人主页", "15", "k15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The signed-in member outlasts a row, so it is removed first and set again just for the
        // rows that need it. Without this the signed-out row would still send k15.
        DataStore::removeCurMember();
        if (c.signedIn) signInAs(15);
        serve(c.member);
        // Requests are cleared after the replies are set and before the page opens, so the one
        // examined below belongs to this row.
        server.clearRequests();
        auto page = openPage(c.opened);
        EXPECT_EQ(page->title(), c.title);
        const auto asked = server.lastRequestFor("friends_home");
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->method, "GET");
        // Opening 0 is resolved to the signed-in member's id before asking, so the server sees 15
        // and not 0. A signed-out visitor, by contrast, does send "0" as mine_id.
        EXPECT_EQ(asked->queryValue("member_id"), c.opened == 0 ? "15" : "16");
        EXPECT_EQ(asked->queryValue("mine_id"), c.mineId);
        EXPECT_EQ(asked->queryValue("key"), c.key);
        // Going back to the root gives the next row's page the same starting stack.
        nav->popToRootViewControllerAnimated(false);
        ScreenSteps::settle();
    }
}

TEST_F(UserMainPageTest, OnesOwnPageLeadsToTheHubTheCardAndTheSettings) {
    signInAs(15);
    serve(home(15, "林墨"));
    auto page = openPage(0);
    const auto& header = *page->userInfoView();
    // One button of the header has two roles, told apart by its tag: the QR symbol on one's own
    // page, and follow or unfollow on another member's.
    EXPECT_EQ(header.qrcodeView->tag(), UserInfoView::kQrCodeTag);
    EXPECT_TRUE(header.qrcodeView->imageForState(ui::ControlState::Normal)) << "the member's QR symbol";
    // An empty frame takes the private message button off one's own page: it has no area to draw
    // or to tap.
    EXPECT_TRUE(header.chatWithMeBt->frame().isEmpty());

    // On one's own page the right bar button leads to the message hub. On another member's page
    // the same button shares the page.
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    EXPECT_TRUE(std::dynamic_pointer_cast<QivMessageViewController>(ui::testing::topViewController()));
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    // Coming back reads the member again and rebuilds the header. The test waits for that and then
    // asks the page for its header anew; the reference taken at the start belongs to the earlier
    // build and must not be used from here on.
    ASSERT_TRUE(settled(*page));
    ASSERT_TRUE(ui::testing::tap(*page->userInfoView()->qrcodeView));
    EXPECT_TRUE(std::dynamic_pointer_cast<QivQrCodeViewController>(ui::testing::topViewController()));
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    ASSERT_TRUE(settled(*page));
    // The settings read the member's record as they open.
    server.on("member_index", "member_info", okReply(home(15, "林墨")));
    ASSERT_TRUE(ui::testing::tap(*page->userInfoView()->bgBt));
    ScreenSteps::settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QivUserSettingsViewController>(ui::testing::topViewController()));
    // Lets the request made by the settings finish within this test instead of leaving it open at
    // the end.
    ASSERT_TRUE(waitForReplies());
}

// The button reads in either state, stands clear of the followers' count and
// changes it at once.
TEST_F(UserMainPageTest, FollowThenUnfollowWithoutLeavingThePage) {
    signInAs(15);
    auto member = home(16, "周若溪");
    // The served record keeps saying 128 throughout, so the 129 expected after following can come
    // only from the page's own counting.
    member["attention_me_count"] = "128";
    serve(member);
    auto page = openPage(16);
    auto header = page->userInfoView();
    auto& button = *header->qrcodeView;
    EXPECT_EQ(button.tag(), UserInfoView::kFollowTag);
    EXPECT_EQ(button.titleForState(ui::ControlState::Normal), "关注");
    EXPECT_TRUE(header->arrowView->isHidden());
    page->userInfoClicked();
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), page) << "another member's header opens nothing";

    // Reads the title from the button at the time of the call, so the same helper serves before
    // and after each step.
    const auto followers = [&] { return header->faverateMeBt->titleForState(ui::ControlState::Normal).value_or(""); };
    // The count's text, where it is drawn, ends before the button begins.
    const auto clearOfButton = [&] {
        ScreenSteps::settle();
        // The label's frame is relative to its own button and has to be converted to the header's
        // coordinates before it can be compared with the follow button's frame. The width check
        // keeps text that has not been laid out from passing as clear.
        const auto text = header->faverateMeBt->convertRect_toView(header->faverateMeBt->titleLabel()->frame(), header.get());
        return text.width() > 0 && text.maxX() <= button.frame().minX();
    };
    EXPECT_EQ(followers(), "关注我的 128");
    EXPECT_TRUE(clearOfButton());
    struct Step {
        const char* op;
        const char* title;
        gfx::Color colour;
        gfx::Color background;
        int fontPx;
        int isFriend;
        const char* followers;
    };
    // The order matters: the button's state decides which operation a tap sends, so the second
    // step undoes the first. Following takes the count from 128 to 129 and unfollowing brings it
    // back to 128, with title, colours, font and model changing along.
    const Step steps[] = {
        {"member_friend_add", "取消关注", gfx::Color::fromWhite(0.4), gfx::Color::fromWhite(0.87), 17, 1, "关注我的 129"},
        {"member_friend_del", "关注", gfx::Color::white(), gfx::Color::fromRGB(94, 185, 192), 19, 0, "关注我的 128"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.op);
        server.on("member_index", step.op, R"({"state":1,"datas":"操作成功"})");
        ASSERT_TRUE(ui::testing::tap(button));
        ASSERT_TRUE(waitForReplies());
        const auto sent = server.lastRequestFor(step.op);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->formValue("key"), "k15");
        EXPECT_EQ(sent->formValue("friend_tomid"), "16");
        EXPECT_EQ(button.titleForState(ui::ControlState::Normal), step.title);
        EXPECT_EQ(button.titleColorForState(ui::ControlState::Normal), std::optional(step.colour));
        EXPECT_EQ(button.backgroundColor(), std::optional(step.background));
        // The font size is given in pixels and the label holds points, so the expected value goes
        // through the app's own conversion.
        EXPECT_DOUBLE_EQ(button.titleLabel()->font().pointSize(), DVUtils::getFontWithPX(step.fontPx).pointSize());
        EXPECT_EQ(page->model()->is_friend, step.isFriend);
        EXPECT_EQ(followers(), step.followers);
        EXPECT_TRUE(clearOfButton());
    }
    // The second step left the member not followed, so this tap sends member_friend_add again.
    // State 0 is a refusal: its text is shown, and neither the title nor the count may move.
    server.on("member_index", "member_friend_add", R"({"state":0,"datas":"已关注"})");
    ASSERT_TRUE(ui::testing::tap(button));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"已关注"});
    EXPECT_EQ(button.titleForState(ui::ControlState::Normal), "关注") << "a refusal keeps the title";
    EXPECT_EQ(followers(), "关注我的 128") << "and the count";
}

// The login is checked when a button is tapped, not when the page is built. The page still shows
// the follow state it was served, and both buttons remain tappable.
TEST_F(UserMainPageTest, SignedOutFollowAndPrivateMessageAskForALogin) {
    serve(home(16, "周若溪", 1));
    auto page = openPage(16);
    EXPECT_EQ(page->userInfoView()->qrcodeView->titleForState(ui::ControlState::Normal), "取消关注");
    // The two buttons are of different types; the casts give the list one common pointer type.
    for (auto* control : {static_cast<ui::Button*>(page->userInfoView()->qrcodeView.get()),
                          static_cast<ui::Button*>(page->userInfoView()->chatWithMeBt.get())}) {
        server.clearRequests();
        ASSERT_TRUE(ui::testing::tap(*control));
        ScreenSteps::settle();
        EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"请登录"});
        // The check comes before any request, so the server hears nothing and the visitor stays on
        // the page.
        EXPECT_EQ(server.requestCount(), 0u);
        EXPECT_EQ(ui::testing::topViewController(), page);
        ScreenSteps::letHudsGo();
    }
}

TEST_F(UserMainPageTest, ThePrivateMessageOpensTheChatOrGoesBackOrRefusesOneself) {
    signInAs(15);
    serve(home(16, "周若溪"));
    auto page = openPage(16);
    // The handler is called directly and decides between three outcomes: pushing a chat, refusing
    // with an alert, or going back to the chat the page came from.
    page->chatMessageBtnClick();
    ScreenSteps::settle();
    auto chat = std::dynamic_pointer_cast<ChatViewController>(ui::testing::topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "kovi_16");
    // The chat is told that it stands above a member page, through the same constant a page
    // receives when it is opened from a chat.
    EXPECT_EQ(chat->clickCount, QivUserMainViewController::kFromChat);
    EXPECT_EQ(chat->title(), "周若溪");
    nav->popToRootViewControllerAnimated(false);
    ScreenSteps::settle();

    // Another record carrying one's own chat name is oneself.
    auto twin = home(16, "周若溪");
    // Oneself is recognised by the chat name, not by the member id: this record has id 16 but
    // carries the chat name of member 15, and it is refused.
    twin["HX_userName"] = "kovi_15";
    serve(twin);
    page = openPage(16);
    page->chatMessageBtnClick();
    ScreenSteps::settle();
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "不能和自己聊天");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"确定"});
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    EXPECT_EQ(ui::testing::topViewController(), page);
    nav->popToRootViewControllerAnimated(false);
    ScreenSteps::settle();

    serve(home(16, "周若溪"));
    // A page opened from a chat already has that conversation beneath it, so the button pops
    // instead of pushing a second one. The stack goes from two controllers, root and page, to one.
    page = openPage(16, QivUserMainViewController::kFromChat);
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    page->chatMessageBtnClick();
    ScreenSteps::settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "opened from a chat, it goes back there";
}

TEST_F(UserMainPageTest, CountersAndSeriesOpenTheScreensOfTheMemberShown) {
    signInAs(15);
    std::vector<std::pair<int, int>> lists;
    std::vector<std::string> opened;
    auto& screens = ScreenDirectory::shared();
    // The directory's factories are replaced by ones that note their arguments and return a named
    // placeholder. They write into this test's local lists, so they may be called only while the
    // test runs.
    screens.followList = [&](int type, int memberId) {
        lists.emplace_back(type, memberId);
        return QivPlaceholderViewController::make("QivFollowViewController", "关注");
    };
    screens.memberVideoWorks = [&](int memberId) {
        opened.push_back("videos " + std::to_string(memberId));
        return QivPlaceholderViewController::make("QivZsVideosListViewController", "影像系列");
    };
    screens.memberExhibitions = [&](int memberId) {
        opened.push_back("exhibitions " + std::to_string(memberId));
        return QivPlaceholderViewController::make("ZsAddViewController", "展览系列");
    };
    screens.memberOriginalWorks = [&](int memberId) {
        opened.push_back("originals " + std::to_string(memberId));
        return QivPlaceholderViewController::make("QivZsClothiesCollectionViewController", "原创系列");
    };
    screens.memberPaintingWorks = [&](int memberId) {
        opened.push_back("paintings " + std::to_string(memberId));
        return QivPlaceholderViewController::make("QivZsPaintListViewController", "绘画系列");
    };
    serve(home(16, "周若溪"));
    auto page = openPage(16);
    // Returns to the page and waits for the reload that each return starts, so the next tap meets
    // the rebuilt header. After the unknown series the page is already on top, and popping to it
    // changes nothing.
    auto back = [&] {
        nav->popToViewController(page, false);
        ScreenSteps::settle();
        ASSERT_TRUE(settled(*page));
    };
    ASSERT_TRUE(ui::testing::tap(*page->userInfoView()->myFaverateBt));
    back();
    ASSERT_TRUE(ui::testing::tap(*page->userInfoView()->faverateMeBt));
    back();
    // The first number is the list's type: 1 for those the member follows, 2 for the member's
    // followers. The second is 16, the page's member, although 15 is signed in.
    EXPECT_EQ(lists, (std::vector<std::pair<int, int>>{{1, 16}, {2, 16}})) << "the member shown, not the one signed in";

    struct Case {
        const char* series;
        const char* screen;
    };
    // The last name belongs to no series. The page then stays on top, and since it is not a
    // placeholder its name reads as an empty string.
    const Case cases[] = {
        {"影像系列", "QivZsVideosListViewController"},
        {"原创系列", "QivZsClothiesCollectionViewController"},
        {"展览系列", "ZsAddViewController"},
        {"绘画系列", "QivZsPaintListViewController"},
        {"别的系列", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        page->seriesViewClicked(c.series);
        ScreenSteps::settle();
        EXPECT_EQ(placeholderName(), c.screen);
        back();
    }
    // Four entries for five rows: the unknown series called no factory, and the others passed the
    // page's member in the order tapped.
    EXPECT_EQ(opened, (std::vector<std::string>{"videos 16", "originals 16", "exhibitions 16", "paintings 16"}));
}

TEST_F(UserMainPageTest, WorksOnlyWithACoverAndEveryReturnRebuildsTheHeaderOnce) {
    signInAs(15);
    auto member = home(16, "周若溪");
    serve(member);
    auto page = openPage(16);
    // Without an entry for any series the works view is not made at all, and the heading of the
    // dynamics closes up to the résumé.
    EXPECT_FALSE(page->userWorksView());
    EXPECT_EQ(page->headView()->subviews().size(), 3u) << "header, résumé, dynamics heading";
    auto resume = std::dynamic_pointer_cast<UserResumeView>(page->headView()->subviews()[1]);
    ASSERT_TRUE(resume);
    EXPECT_DOUBLE_EQ(page->dynamicTitleView()->frame().origin.y, resume->frame().maxY());
    // The head ends 10 points below the heading. Its height follows from the parts stacked in it,
    // so a change in one part moves everything beneath.
    EXPECT_DOUBLE_EQ(page->headView()->frame().height(), page->dynamicTitleView()->frame().maxY() + 10);
    EXPECT_DOUBLE_EQ(page->userInfoView()->frame().height(), 208.5);

    // The entry has an empty image address and still produces a tile: what counts is that the
    // record has the entry, not that a picture can be loaded.
    member["video"] = {{"goods_id", "30102"}, {"goods_image", ""}};
    serve(member);
    // Any screen will do for leaving and coming back: the originals' grid.
    server.on("friends_home_page", "friends_clothes", okReply(base::Value::array()));
    // Forgets the requests made while opening, so the friends_home found below must come from the
    // return.
    server.clearRequests();
    page->seriesViewClicked("原创系列");
    ScreenSteps::settle();
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    ASSERT_TRUE(settled(*page));
    EXPECT_TRUE(server.lastRequestFor("friends_home")) << "coming back reads the member again";
    // The three parts from before plus the works view. Had the new build been added to the old
    // one, there would be seven.
    EXPECT_EQ(page->headView()->subviews().size(), 4u) << "nothing left from the build before";
    ASSERT_TRUE(page->userWorksView());
    const auto& works = *page->userWorksView();
    ASSERT_TRUE(works.yingxianghuaView);
    EXPECT_FALSE(works.huihuaView);
    // A tile is as wide as the 320-point screen less 34, which is 286 points, and just as high.
    // With one tile the view's height is the top offset, those 286 points and one gap.
    const double side = 320 - 34;
    EXPECT_DOUBLE_EQ(works.yingxianghuaView->frame().origin.y, UserWorksView::kTilesTop);
    EXPECT_DOUBLE_EQ(works.frame().height(), UserWorksView::kTilesTop + side + UserWorksView::kTileGap);
    EXPECT_DOUBLE_EQ(page->dynamicTitleView()->frame().origin.y, works.frame().maxY());
}

// The page number moves on after a successful answer, even an empty one, and stays after a refusal
// so that the same page is asked for again.
TEST_F(UserMainPageTest, PagesAdvanceOnlyWhenAPageArrives) {
    signInAs(15);
    serve(home(16, "周若溪"), {post(1, 6, 16), post(2, 6, 16)});
    auto page = openPage(16);
    ASSERT_EQ(page->dataArray().size(), 2u);
    EXPECT_EQ(server.lastRequestFor("friends_traces")->queryValue("member_id"), "16");
    EXPECT_FALSE(server.lastRequestFor("member_traces")) << "another member's posts come from their public page";

    struct Step {
        const char* reply;
        const char* asked;
        std::size_t rows;
        std::vector<std::string> huds;
    };
    // Page 2 is refused and asked for a second time, when it brings a third row. Page 3 is empty
    // but counts as arrived, so the last step asks for page 4 and ends with four rows.
    const Step steps[] = {
        {R"({"state":0,"datas":"服务器忙"})", "2", 2, {"服务器忙"}},
        {nullptr, "2", 3, {}},
        {R"({"state":1,"datas":[]})", "3", 3, {}},
        {nullptr, "4", 4, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.asked);
        // A null reply stands for a page with one new post. Its id is 10 plus the rows already
        // there, so 12 and later 13, which never repeats an id already in the list.
        server.on("friends_home_page", "friends_traces",
                  step.reply ? std::string(step.reply) : FeedTest::page({post(10 + static_cast<int>(page->dataArray().size()), 6, 16)}));
        page->loadingDynamicMoreData();
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        EXPECT_EQ(server.lastRequestFor("friends_traces")->queryValue("curpage"), step.asked);
        EXPECT_EQ(page->dataArray().size(), step.rows);
        EXPECT_EQ(ScreenSteps::huds(), step.huds);
        ScreenSteps::letHudsGo();
    }
}

TEST_F(UserMainPageTest, EachPostSaysInAWordWhatItIsAboveItsBody) {
    signInAs(15);
    // The second argument is the post's kind. Kinds 7 and 8 have words of their own; 6 and 9 share
    // the general one.
    serve(home(16, "周若溪"), {post(1, 6, 16), post(2, 7, 16), post(3, 8, 16), post(4, 9, 16)});
    auto page = openPage(16);
    ASSERT_EQ(page->dataArray().size(), 4u);
    const char* words[] = {"动态", "分享", "收藏", "动态"};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        auto cell = rowAt(*page, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->oprateLabel()->text(), words[row]);
        EXPECT_EQ(cell->oprateLabel()->frame().minX(), 20);
        // The word's row counts in the height: the body starts below it.
        const auto body = cell->bottomVC()->view();
        EXPECT_GE(body->frame().minY(), cell->oprateLabel()->frame().maxY());
        // The cell's height is the bottom edge of the body. If the word's row were left out of the
        // sum, the body would reach beyond its cell.
        EXPECT_EQ(cell->calculatHeight(), body->frame().maxY());
    }
}

// Tapping sets the target and resignTextView sends. The target lives on the page between those two
// calls, so the test switches between replying and commenting to see that nothing is left over
// from the tap before.
TEST_F(UserMainPageTest, CommentsAndRepliesSendTheirTargetAndShowThePreview) {
    ui::Keyboard::shared();
    signInAs(15);
    auto p = post(1, 6, 16);
    p["trace_comments"] = comments(5);
    serve(home(16, "周若溪"), {p});
    auto page = openPage(16);
    server.on("member_index", "trace_comment_add", R"({"state":1,"datas":"评论成功"})");
    auto row = rowAt(*page, 0);
    ASSERT_TRUE(row);

    // The cover over the page closes the keyboard before the next tap reaches the row.
    auto keyboardDown = [&] {
        page->markView()->viewClicked();
        ScreenSteps::settle();
    };
    // The post's lines start below the page's header: bring the one tapped into view.
    const auto line = row->bottomVC()->commentBottonVC()->lines()[1];
    // The line's bounds are converted to the table's coordinates because it lies several views
    // deep inside the row.
    page->mTableView()->scrollRectToVisible(line->convertRect_toView(line->bounds(), page->mTableView().get()), false);
    ScreenSteps::settle();
    ScreenSteps::tapOn(*line);
    EXPECT_EQ(page->textView()->placeholder(), "@友1");
    keyboardDown();
    // Going from a reply to the post's own button must clear the earlier target, or the comment
    // would be sent as a reply to 友1.
    ScreenSteps::tapOn(*row->bottomVC()->commentBtn());
    EXPECT_EQ(page->textView()->placeholder(), "请输入您的评论!") << "a comment on the post names nobody";
    EXPECT_FALSE(page->snsCommentModel());

    // The text is trimmed before it is checked, so spaces and a line break count as empty: a
    // message is shown and nothing is sent.
    page->textView()->setText(" \n  ");
    page->resignTextView();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"请输入评论内容"});
    EXPECT_FALSE(server.lastRequestFor("trace_comment_add"));
    ScreenSteps::letHudsGo();

    struct Case {
        const char* what;
        int line;  // -1: the post's own button
        const char* target;
    };
    // A comment on the post sends "0" as its target, while a reply sends the id of the comment
    // tapped, 500 for the first line.
    const Case cases[] = {{"a comment on the post", -1, "0"}, {"a reply", 0, "500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        keyboardDown();
        // The row is looked up again because the previous case has added a comment to the post,
        // and the lines tapped must be those now shown.
        row = rowAt(*page, 0);
        if (c.line < 0) {
            ScreenSteps::tapOn(*row->bottomVC()->commentBtn());
        } else {
            ScreenSteps::tapOn(*row->bottomVC()->commentBottonVC()->lines()[static_cast<std::size_t>(c.line)]);
        }
        // The surrounding spaces are cut off before sending, so the server receives the two
        // characters alone.
        page->textView()->setText("  好画  ");
        page->resignTextView();
        ASSERT_TRUE(waitForReplies());
        const auto sent = *server.lastRequestFor("trace_comment_add");
        EXPECT_EQ(sent.formValue("target_comment_id"), c.target);
        // comment_originalid is the post's id, 1. The member_id below is that of the writer, 15,
        // not of the page's member, 16.
        EXPECT_EQ(sent.formValue("comment_originalid"), "1");
        EXPECT_EQ(sent.formValue("comment_content"), "好画");
        EXPECT_EQ(sent.formValue("member_id"), "15");
        EXPECT_TRUE(page->textView()->text().empty());
    }
    const auto& shown = page->dataArray()[0]->trace_comments;
    // Five comments were served and two more sent, yet three are kept for the preview: 500, 501
    // and the latest. The one sent in the first case has given way to the second.
    ASSERT_EQ(shown.size(), 3u) << "the first two and the newest, without asking the server";
    EXPECT_EQ(shown[0]->comment_id, 500);
    EXPECT_EQ(shown[1]->comment_id, 501);
    EXPECT_EQ(shown[2]->comment_content, "好画");
    EXPECT_EQ(shown[2]->comment_memberid, 15);
}

// The comment bar rides with the keyboard: while the keyboard moves the bar
// is seen between its ends, and once the keyboard is down a bar grown with
// its text rests 40 points under its own height, partly in sight.
TEST_F(UserMainPageTest, TheCommentBarRidesWithTheKeyboardAndAGrownBarStaysPartlyInSight) {
    ui::Keyboard::shared();
    signInAs(15);
    serve(home(16, "周若溪"), {post(1, 6, 16)});
    auto page = openPage(16);
    auto row = rowAt(*page, 0);
    ASSERT_TRUE(row);
    auto bar = page->containerView();
    // The shared steps receive the bar, the height of the view it sits in, its resting drop, and
    // three actions: raising the keyboard, growing the bar with four lines of text, and closing
    // the keyboard.
    expectRidesWithTheKeyboard(
        {bar, bar->superview()->bounds().height(), MemberPageController::kBarRestingDrop,
         [&] { ScreenSteps::tapOn(*row->bottomVC()->commentBtn()); },
         [&] {
             ASSERT_TRUE(ui::testing::typeText(*page->textView()->internalTextView(), "一\n二\n三\n四"));
             ScreenSteps::settle();
         },
         [&] { page->closeKeyBoard(); }});
}

// Deleting waits for an answer to an alert, while forwarding starts at once. Both requests must
// name the post they were called for.
TEST_F(UserMainPageTest, DeleteAsksFirstAndForwardSaysWhatItDoes) {
    signInAs(15);
    serve(home(15, "林墨"), {post(1, 6, 15), post(2, 6, 15)});
    auto page = openPage(15);
    server.on("member_index", "member_traces_del", R"({"state":1,"datas":"删除成功"})");
    // The second row lies below the head: its button, as a tap on it would.
    ScreenSteps::tapOn(*rowAt(*page, 0)->bottomVC()->delBtn());
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "hello");
    EXPECT_EQ(alert->message, "确认删除此动态？");
    // Button 0 is the cancelling one and button 1 confirms. Cancelling must send nothing.
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::settle();
    EXPECT_FALSE(server.lastRequestFor("member_traces_del")) << "取消 keeps the post";
    // The second post is deleted rather than the first, so a removal by the wrong position would
    // show: trace 2 is sent and trace 1 is what remains.
    page->dynamicDelete(page->dataArray()[1]);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server.lastRequestFor("member_traces_del")->formValue("trace_id"), "2");
    ASSERT_EQ(page->dataArray().size(), 1u);
    EXPECT_EQ(page->dataArray()[0]->trace_id, 1);

    // Held back so that the message shown during forwarding can be seen before the result takes
    // its place.
    server.on("member_index", "member_trace_forward", Reply::of(R"({"state":1,"datas":"转发成功"})").heldUntilReleased());
    page->forwardTraceWithModel(page->dataArray()[0]);
    ASSERT_TRUE(ScreenSteps::waitFor([] { return ScreenSteps::huds() == std::vector<std::string>{"正在转发"}; }));
    EXPECT_FALSE(ui::testing::presentedAlert()) << "the member pages forward at once";
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server.lastRequestFor("member_trace_forward")->formValue("trace_id"), "1");
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"转发成功"});
}

TEST_F(UserMainPageTest, TheLiveButtonEntersTheRightShowOrOffersTheRecording) {
    signInAs(15);
    // A forwarded post has two identities: its own id 7 with member 16, and the original's id 5
    // with member 17. The show belongs to the original, so those are the values to be sent.
    auto forwarded = post(7, 9, 16);
    forwarded["is_live"] = "1";
    forwarded["trace_originalid"] = "5";
    forwarded["trace_originalmemberid"] = "17";
    auto own = post(8, 6, 16);
    own["is_live"] = "1";
    // is_live "1" leads into the running show, "2" offers the recording. This post has no address
    // for one, which must lead to a message rather than to the player.
    auto noRecording = post(9, 6, 16);
    noRecording["is_live"] = "2";
    auto recorded = post(10, 6, 16);
    recorded["is_live"] = "2";
    recorded["live_url"] = server.baseUrl() + "/v/show.mp4";
    // The recording stays out while the player shows (it would otherwise
    // race the test: unscripted, or ending playback and closing the player).
    server.onPath("/v/show.mp4", Reply::of("", 404).heldUntilReleased());
    serve(home(16, "周若溪"), {forwarded, own, noRecording, recorded, post(11, 6, 16)});
    auto page = openPage(16);
    // The room refuses entry, so the request can be examined and the test stays on this page with
    // a message instead of moving to a show.
    server.on("liveshow", "EnterRoom", R"({"state":0,"datas":"该直播已结束"})");

    struct Case {
        int row;
        const char* member;
        const char* trace;
    };
    // Row 0 sends the original's member and id, 17 and 5. Row 1 was not forwarded and sends its
    // own, 16 and 8.
    for (const Case& c : {Case{0, "17", "5"}, Case{1, "16", "8"}}) {
        SCOPED_TRACE(c.row);
        page->liveClicked(page->dataArray()[static_cast<std::size_t>(c.row)]);
        ASSERT_TRUE(waitForReplies());
        const auto entered = *server.lastRequestFor("EnterRoom");
        EXPECT_EQ(entered.formValue("member_id"), c.member);
        EXPECT_EQ(entered.formValue("trace_id"), c.trace);
        EXPECT_EQ(entered.formValue("key"), "k15");
        EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"该直播已结束"});
        ScreenSteps::letHudsGo();
    }

    // The question is asked even though this post has no recording; that comes out only when
    // playback is chosen. Hence the two passes, first cancelling and then confirming.
    page->liveClicked(page->dataArray()[2]);
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "温馨提示");
    EXPECT_EQ(alert->message, "您观看的直播已经结束，是否进行回放");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "回放"}));
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ScreenSteps::settle();
    EXPECT_TRUE(ScreenSteps::huds().empty()) << "取消 does nothing";
    page->liveClicked(page->dataArray()[2]);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ScreenSteps::settle();
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"后台录制失败了,呜呜呜..."});
    ScreenSteps::letHudsGo();

    page->liveClicked(page->dataArray()[3]);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ScreenSteps::settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<media::MoviePlayerViewController>(page->presentedViewController()));

    // Earlier rows did send EnterRoom, so the record is emptied before the last tap. The player is
    // dismissed before the held reply is let go, so the 404 arrives when it is no longer shown.
    server.clearRequests();
    page->dismissViewControllerAnimated(false);
    server.releaseHeld();
    ScreenSteps::settle();
    page->liveClicked(page->dataArray()[4]);
    ScreenSteps::settle();
    EXPECT_FALSE(server.lastRequestFor("EnterRoom")) << "a post without a show ignores the tap";
}

TEST_F(UserMainPageTest, ARecordingThatCannotBeOpenedClosesThePlayerAndSaysSo) {
    signInAs(15);
    auto recorded = post(10, 6, 16);
    recorded["is_live"] = "2";
    recorded["live_url"] = server.baseUrl() + "/v/gone.mp4";
    // The failure is held until the player has been seen on screen. Answered at once, it could
    // close the player before the test looks.
    server.onPath("/v/gone.mp4", Reply::of("", 404).heldUntilReleased());
    serve(home(16, "周若溪"), {recorded});
    auto page = openPage(16);
    ScreenSteps::letHudsGo();

    page->liveClicked(page->dataArray()[0]);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ScreenSteps::settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<media::MoviePlayerViewController>(page->presentedViewController()));
    server.releaseHeld();
    // Counts the message instead of comparing the whole list: it must appear exactly once, and
    // other messages may stand beside it.
    EXPECT_TRUE(ScreenSteps::waitFor([] { return std::ranges::count(ScreenSteps::huds(), "无法打开视频") == 1; }))
        << "not a black screen that vanishes";
    EXPECT_EQ(page->presentedViewController(), nullptr) << "the player goes once the recording fails";
}

TEST_F(UserMainPageTest, ThePageAndAPostShareTheirOwnTexts) {
    signInAs(15);
    // The two pictures have the same size and differ in colour, which is enough for the digest
    // below to tell which one was shared.
    server.onPath("/p/a.png", Reply::of(pngBytes({40, 30}, gfx::Color::fromRGB(120, 160, 140))).as("image/png"));
    server.onPath("/p/cover.png", Reply::of(pngBytes({40, 30}, gfx::Color::fromRGB(200, 60, 40))).as("image/png"));
    auto pictured = post(1, 6, 16, "新作完成");
    pictured["trace_images"] = {server.baseUrl() + "/p/a.png"};
    // This post has both a picture and a live cover, so its case shows that the picture goes
    // first. The other post has the cover alone and falls back to it.
    pictured["live_pic"] = server.baseUrl() + "/p/cover.png";
    auto live = post(2, 6, 16, "今晚直播");
    live["live_pic"] = server.baseUrl() + "/p/cover.png";
    auto member = home(16, "周若溪");
    member["member_avatar"] = server.baseUrl() + "/p/a.png";
    serve(member, {pictured, live});
    auto page = openPage(16);
    share::ShareService::shared().setAppKey("kovi-test");

    struct Case {
        const char* what;
        std::function<void()> share;
        std::string text;
        std::string url;
        std::string title;
        std::string picture;
    };
    // A post's shared text is its own words, then " >>" and its address, and the words also serve
    // as the title. The page uses a fixed invitation and a title built from the nickname. Each
    // share is a function so that it runs inside the loop, after the service has been set up.
    const Case cases[] = {
        {"the page", [&] { ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right)); },
         "赶紧进入我的主页看看吧! >>http://127.0.0.1/wap/member.html?member_id=16",
         "http://127.0.0.1/wap/member.html?member_id=16", "周若溪的Kovi主页", "a.png"},
        {"a post with pictures", [&] { page->shareTraceWithModel(page->dataArray()[0]); },
         "新作完成 >>http://127.0.0.1/wap/trace.html?trace_id=1", "http://127.0.0.1/wap/trace.html?trace_id=1",
         "新作完成", "a.png"},
        {"a post without: its live cover", [&] { page->shareTraceWithModel(page->dataArray()[1]); },
         "今晚直播 >>http://127.0.0.1/wap/trace.html?trace_id=2", "http://127.0.0.1/wap/trace.html?trace_id=2",
         "今晚直播", "cover.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a reset service and sets the key and the WeChat entry again, so
        // the single post expected in the outbox is this case's own.
        share::ShareService::shared().reset();
        share::ShareService::shared().setAppKey("kovi-test");
        share::ShareService::shared().setWeChat("wx0123456789abcdef", "0123456789abcdef0123456789abcdef",
                                                "http://127.0.0.1/social");
        c.share();
        // The sheet does not have to be there as soon as the share is called, so its presentation
        // is waited for.
        ASSERT_TRUE(ScreenSteps::waitFor([&] { return page->presentedViewController() != nullptr; }));
        auto sheet = std::dynamic_pointer_cast<share::ShareSheetViewController>(page->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->platforms(), (std::vector<std::string>{"sina", "tencent", "wxsession", "wxtimeline", "qq",
                                                                "qzone", "email", "sms"}));
        auto wechat = ui::testing::findLabel(*sheet->view(), "微信好友");
        ASSERT_TRUE(wechat);
        ASSERT_TRUE(ui::testing::tap(*wechat));
        // The outcome arrives through the run loop, so time is advanced before the message and the
        // outbox are read.
        base::RunLoop::main().advance(1);
        EXPECT_EQ(ui::testing::hudTexts(), std::vector<std::string>{"分享成功"}) << "the member is told";
        auto posts = share::ShareService::shared().outbox();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].text, c.text);
        EXPECT_EQ(posts[0].url, c.url);
        EXPECT_EQ(posts[0].title, c.title);
        // The expected picture is made again from the same size and colour and compared by digest,
        // because the outbox holds the image's digest and not its address.
        auto picture = gfx::Image::fromData(pngBytes({40, 30}, c.picture == "a.png" ? gfx::Color::fromRGB(120, 160, 140)
                                                                                     : gfx::Color::fromRGB(200, 60, 40)));
        ASSERT_TRUE(picture);
        EXPECT_EQ(posts[0].imageDigest, share::imageDigest(*picture));
        if (page->presentedViewController()) page->dismissViewControllerAnimated(false);
        // The outcome's message is given its full time to go, so the next case does not find this
        // one's text still showing.
        base::RunLoop::main().advance(share::ShareService::kOutcomeSeconds);
        ScreenSteps::settle();
    }
}

TEST_F(UserMainPageTest, AnotherMembersPageLooksRight) {
    signInAs(15);
    auto member = home(16, "周若溪");
    member["member_sex"] = "1";
    // The exhibition has an entry with an empty banner, so the works section is part of the
    // picture and does not depend on an image being loaded.
    member["exhibition"] = {{"activity_banner", ""}};
    auto p = post(1, 6, 16, "新作《江南春雨》完成，宣纸设色，画了整整一个月。");
    p["trace_comments"] = comments(2);
    serve(member, {p, post(2, 6, 16, "秋山图")});
    openPage(16);
    // Layout and pending work come to rest before the screen is compared, so the snapshot does not
    // catch a state in between.
    ScreenSteps::settle();
    EXPECT_TRUE(screenMatchesSnapshot("members/user_main_other"));
}

}  // namespace
}  // namespace kovi::testing
