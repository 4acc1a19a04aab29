// The member's own page: whoever is signed in, its news badge, the footer of
// a member without posts, the reload notification for its whole life, no
// spinner on a return, and the tab bar left alone.

#include <gtest/gtest.h>

#include "app/members/QivMessageViewController.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/members/MemberPageTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Shows the signed-in member's own page on a navigation stack and reloads it in the two ways the
// page knows: by appearing again and by the reload notification. A test signs a member in,
// registers the replies with serve and news, then opens the page or calls comeBack to make it ask
// once more. Replies must therefore be changed before the page returns. What it took from them is
// read from its model, its posts, its badge and the request log.
class OwnPageTest : public MemberPageTest {
protected:
    // With 0 the page is created without a member of its own and has to find out who is signed in.
    std::shared_ptr<QivMainViewController> openOwn(int createdWith = 0) {
        auto page = std::make_shared<QivMainViewController>();
        page->initWithMemberId(createdWith);
        nav = ui::testing::pushOverFirstScreen(*window, page);
        // ASSERT_TRUE returns without a value and cannot be used in a function that returns the
        // page, so a failure here is only recorded.
        EXPECT_TRUE(settled(*page));
        return page;
    }
    // The three counters are sent as text, so the page must turn them into numbers before adding
    // them up.
    void news(int comments, int follows, int replies) {
        server.on("member_index", "member_new_messages",
                  okReply({{"new_comments_num", std::to_string(comments)},
                           {"new_attentions_num", std::to_string(follows)},
                           {"new_responds_num", std::to_string(replies)}}));
    }
    // Covers the page with an empty one and uncovers it, which makes it appear again and reload. A
    // failed ASSERT_TRUE in here leaves only this helper, not the test that called it.
    void comeBack(QivMainViewController& page) {
        auto other = std::make_shared<ui::ViewController>();
        other->init();
        nav->pushViewController(other, false);
        ScreenSteps::settle();
        nav->popViewControllerAnimated(false);
        ScreenSteps::settle();
        ASSERT_TRUE(settled(page));
    }
};

TEST_F(OwnPageTest, TheBadgeAddsTheThreeCountersAndHidesAtNone) {
    signInAs(15);
    serve(home(15, "林墨"));
    struct Case {
        int comments, follows, replies;
        const char* text;
        bool shown;
    };
    // The first row gives 3 + 0 + 2 = 5. At a sum of 0 the label is hidden although its text is
    // still set to "0", and the last row shows that a hidden badge comes back.
    const Case cases[] = {{3, 0, 2, "5", true}, {0, 0, 0, "0", false}, {0, 1, 0, "1", true}};
    auto page = openOwn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Registered before the return, because the reload on appearing is what fetches the
        // counters.
        news(c.comments, c.follows, c.replies);
        comeBack(*page);
        ASSERT_TRUE(page->tipsLabel);
        EXPECT_EQ(page->tipsLabel->text(), c.text);
        EXPECT_EQ(!page->tipsLabel->isHidden(), c.shown);
        EXPECT_EQ(server.lastRequestFor("member_new_messages")->formValue("key"), "k15");
    }
    ASSERT_TRUE(ui::testing::tap(*page->rightBtn));
    ScreenSteps::settle();
    auto hub = std::dynamic_pointer_cast<QivMessageViewController>(ui::testing::topViewController());
    ASSERT_TRUE(hub);
    EXPECT_TRUE(hub->hidesBottomBarWhenPushed()) << "what the own page opens covers the tab bar";
}

TEST_F(OwnPageTest, AMemberWithoutPostsSeesTheFooterAgainAfterDeletingTheLast) {
    signInAs(15);
    serve(home(15, "林墨"));
    auto page = openOwn();
    EXPECT_TRUE(ui::testing::findLabel(*page->mTableView(), QivMainViewController::kNoPostsText));
    EXPECT_EQ(server.lastRequestFor("member_traces")->formValue("key"), "k15");
    EXPECT_FALSE(server.lastRequestFor("friends_traces")) << "one's own posts come by the session";

    // The same member now has one post, and the page picks it up when it appears again.
    serve(home(15, "林墨"), {post(1, 6, 15)});
    comeBack(*page);
    ASSERT_EQ(page->dataArray().size(), 1u);
    EXPECT_FALSE(ui::testing::findLabel(*page->mTableView(), QivMainViewController::kNoPostsText));
    server.on("member_index", "member_traces_del", R"({"state":1,"datas":"删除成功"})");
    // Deleting first asks in an alert; nothing is removed until its button with index 1 is tapped.
    page->dynamicDelete(page->dataArray()[0]);
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(page->dataArray().empty());
    // The footer returns as soon as the deletion is answered, without the page having to appear
    // again.
    EXPECT_TRUE(ui::testing::findLabel(*page->mTableView(), QivMainViewController::kNoPostsText));
}

TEST_F(OwnPageTest, ItShowsWhoeverIsSignedInAndHearsTheReloadForItsWholeLife) {
    serve(home(15, "林墨"));
    auto page = std::make_shared<QivMainViewController>();
    page->initWithMemberId(0);  // nobody signed in yet
    // Signed in after the page was created but before it appears, so an id fixed at creation would
    // be the wrong one.
    signInAs(15);
    nav = ui::testing::pushOverFirstScreen(*window, page);
    ASSERT_TRUE(settled(*page));
    // The id is read from the query here, whereas the session key of the posts request is read
    // from the form.
    EXPECT_EQ(server.lastRequestFor("friends_home")->queryValue("member_id"), "15");

    // Another member signs in: the next appearance shows them.
    signInAs(16, "周若溪");
    serve(home(16, "周若溪"));
    comeBack(*page);
    EXPECT_EQ(server.lastRequestFor("friends_home")->queryValue("member_id"), "16");
    // The model must have been replaced too; a right request with the old member still shown would
    // not be enough.
    EXPECT_EQ(page->model()->member_id, 16);

    // Still heard after the page has been covered and shown again, and while covered.
    auto other = std::make_shared<ui::ViewController>();
    other->init();
    nav->pushViewController(other, false);
    ScreenSteps::settle();
    // Emptied while the page is covered, so a home request found below can only come from the
    // notification.
    server.clearRequests();
    base::NotificationCenter::defaultCenter().post(QivMainViewController::kReloadNotification);
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(server.lastRequestFor("friends_home"));
}

TEST_F(OwnPageTest, OnlyTheFirstAppearanceShowsTheSpinnerAndFailuresStayQuiet) {
    signInAs(15);
    serve(home(15, "林墨"), {post(1, 6, 15)});
    // Registered after serve, so the request for posts stays open and the spinner can be seen.
    server.on("member_index", "member_traces", Reply::of(FeedTest::page({post(1, 6, 15)})).heldUntilReleased());
    auto page = std::make_shared<QivMainViewController>();
    page->initWithMemberId(15);
    nav = ui::testing::pushOverFirstScreen(*window, page);
    ASSERT_TRUE(ScreenSteps::waitFor([] { return ScreenSteps::huds() == std::vector<std::string>{"加载中。。。"}; }));
    server.releaseHeld();
    ASSERT_TRUE(settled(*page));
    EXPECT_TRUE(ScreenSteps::huds().empty());

    // Held back again: if the return did show a spinner, it would still be up when the HUDs are
    // read.
    server.on("member_index", "member_traces", Reply::of(FeedTest::page({post(1, 6, 15)})).heldUntilReleased());
    auto other = std::make_shared<ui::ViewController>();
    other->init();
    nav->pushViewController(other, false);
    ScreenSteps::settle();
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return server.lastRequestFor("member_traces").has_value(); }));
    ScreenSteps::settle();
    EXPECT_TRUE(ScreenSteps::huds().empty()) << "a return reloads without a spinner";
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());

    // Both refusals carry a text, so a page that reported errors would show one of them. A reload
    // that nobody asked for by hand must stay silent and leave the old content.
    server.on("friends_home_page", "friends_home", R"({"state":0,"datas":"会员不存在"})");
    server.on("member_index", "member_new_messages", R"({"state":0,"datas":"请登录"})");
    base::NotificationCenter::defaultCenter().post(QivMainViewController::kReloadNotification);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_TRUE(ScreenSteps::huds().empty());
    EXPECT_EQ(page->model()->member_nick, "林墨") << "the page keeps what it shows";
}

TEST_F(OwnPageTest, TheOwnPageLooksRight) {
    signInAs(15, "林墨");
    auto member = home(15, "林墨");
    member["member_sex"] = "0";
    news(1, 1, 0);
    serve(member, {post(1, 6, 15, "新作《江南春雨》完成，宣纸设色，画了整整一个月。")});
    news(1, 1, 0);
    // The returned pointer is not needed, since the navigation stack keeps the page alive for the
    // picture.
    openOwn();
    ScreenSteps::settle();
    EXPECT_TRUE(screenMatchesSnapshot("members/own_main"));
}

}  // namespace
}  // namespace kovi::testing
