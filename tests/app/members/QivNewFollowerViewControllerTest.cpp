// The new followers: following back sends the follower's member id and
// ignoring the relation's id, either takes the row away only on success, a
// follower already followed offers only "忽略", and a failed load keeps the rows.

#include "app/members/QivNewFollowerViewController.hpp"

#include <gtest/gtest.h>

#include "app/widgets/ListNotice.hpp"

#include "app/members/NewFollowerView.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/members/MemberNewsTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Opens the followers' list from scripted relations, acts on a row's buttons or on the pull
// header, and checks what was sent and what is left. openFollowers scripts the list and opens the
// screen; rowOf gives the row's view, and names reads the screen's own records. Rows are checked
// on both sides, in dataArray and in the table's row count, because a removal has to change the
// two together. The scripted reply for an action or a reload must be set before the tap or pull
// that sends it.
class QivNewFollowerViewControllerTest : public MemberNewsTest {
protected:
    std::shared_ptr<QivNewFollowerViewController> openFollowers(const base::Value& list) {
        server.on("member_index", "member_new_attentions", okReply(list));
        auto screen = std::make_shared<QivNewFollowerViewController>();
        screen->init();
        return openScreen(screen);
    }
    static std::shared_ptr<NewFollowerView> rowOf(QivNewFollowerViewController& screen, int row) {
        // Lays the table out first, so that the cells match the latest records before one is asked
        // for.
        screen.mTableView->layoutIfNeeded();
        return std::dynamic_pointer_cast<NewFollowerView>(
            screen.mTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
    }
    static std::vector<std::string> names(const QivNewFollowerViewController& screen) {
        std::vector<std::string> out;
        for (const auto& f : screen.dataArray) out.push_back(f->member_nick);
        return out;
    }
    // Relation 301 belongs to follower 21 and relation 302 to follower 17. The two kinds of id
    // never coincide, so sending one in place of the other is noticed. The last argument, 2, makes
    // the second follower one who is already followed.
    const base::Value followers = base::Value::array({relation(301, 21, 15, "青衫"), relation(302, 17, 15, "陈一舟", 2)});
};

TEST_F(QivNewFollowerViewControllerTest, AFollowerAlreadyFollowedOffersOnlyIgnore) {
    auto screen = openFollowers(followers);
    EXPECT_EQ(screen->title(), "新关注");
    ASSERT_FALSE(screen->mTableView->isHidden());
    auto open = rowOf(*screen, 0);
    auto followed = rowOf(*screen, 1);
    ASSERT_TRUE(open && followed);
    EXPECT_FALSE(open->addBt->isHidden());
    EXPECT_TRUE(followed->addBt->isHidden());
    EXPECT_FALSE(followed->ignoreBt->isHidden());
    EXPECT_EQ(open->nameLable->text(), "青衫");
    EXPECT_TRUE(screenMatchesSnapshot("new_followers"));
}

TEST_F(QivNewFollowerViewControllerTest, FollowingBackAndIgnoringSendTheirIdsAndTakeTheRowOnlyOnSuccess) {
    struct Case {
        const char* what;
        bool followBack;
        const char* op;
        const char* field;
        const char* sent;
        std::string reply;
        std::vector<std::string> left;
        std::vector<std::string> huds;
    };
    // All four cases act on the first row: following back must send 21, the member, and ignoring
    // must send 301, the relation. A success takes the row away without a word, so its reply text
    // must not appear; a refusal keeps both rows and shows the server's text.
    const std::vector<Case> cases = {
        {"follow back", true, "member_friend_add", "friend_tomid", "21", R"({"state":1,"datas":"关注成功"})",
         {"陈一舟"}, {}},
        {"follow back refused", true, "member_friend_add", "friend_tomid", "21",
         R"({"state":0,"datas":"您已关注过该会员"})", {"青衫", "陈一舟"}, {"您已关注过该会员"}},
        {"ignore", false, "member_new_attention_ignore", "friend_id", "301", R"({"state":1,"datas":"已忽略"})",
         {"陈一舟"}, {}},
        {"ignore refused", false, "member_new_attention_ignore", "friend_id", "301",
         R"({"state":0,"datas":"该关注不存在"})", {"青衫", "陈一舟"}, {"该关注不存在"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case opens a fresh list with both rows, since a success in the case before has
        // taken one away.
        auto screen = openFollowers(followers);
        server.on("member_index", c.op, c.reply);
        auto row = rowOf(*screen, 0);
        ASSERT_TRUE(row);
        ScreenSteps::tapOn(c.followBack ? *row->addBt : *row->ignoreBt);
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        auto sent = server.lastRequestFor(c.op);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->formValue(c.field), c.sent);
        EXPECT_EQ(sent->formValue("key"), "k15");
        EXPECT_EQ(names(*screen), c.left);
        // A record removed without its row, or the other way round, would leave the table asking
        // for rows that do not match the records.
        EXPECT_EQ(screen->mTableView->numberOfRowsInSection(0), static_cast<int>(c.left.size()));
        EXPECT_EQ(ui::testing::hudTexts(), c.huds);
        // The next case compares the hud texts as a whole, so a text left over from this one would
        // make it fail.
        ScreenSteps::letHudsGo();
        nav->popViewControllerAnimated(false);
        ScreenSteps::settle();
    }
}

TEST_F(QivNewFollowerViewControllerTest, AButtonThatReadsFollowedSendsNothing) {
    auto screen = openFollowers(followers);
    auto row = rowOf(*screen, 0);
    ASSERT_TRUE(row);
    // The first follower is not followed yet; the title alone is changed. That the click then
    // sends nothing shows that the handler goes by the button's title and not by the record.
    row->addBt->setTitle("已关注", ui::ControlState::Normal);
    server.clearRequests();
    screen->addButtonClicked(*row->addBt);
    // Gives a request time to reach the server, as its absence would prove nothing right after the
    // click.
    ScreenSteps::settle();
    EXPECT_FALSE(server.lastRequestFor("member_friend_add"));
}

TEST_F(QivNewFollowerViewControllerTest, AFailedPullKeepsTheRowsAndStopsTheHeaderALaterPullShowsNewOnes) {
    // Starts with an empty list and then goes through three loads: one that fails with no rows,
    // one that brings two, and one that fails with those two on show.
    auto screen = openFollowers(base::Value::array());
    // An empty string stands for no notice at all, which is what a filled list must give.
    const auto notice = [&] {
        auto shown = ListNotice::shown(*screen->mTableView);
        return shown ? shown->text() : std::string();
    };
    EXPECT_FALSE(screen->mTableView->isHidden()) << "an empty list shows, to be pulled again";
    EXPECT_EQ(notice(), "暂无新关注");
    server.on("member_index", "member_new_attentions", R"({"state":0,"datas":"网络繁忙"})");
    screen->mTableView->refreshHeader()->beginRefreshing();
    EXPECT_TRUE(hudsShow({"网络繁忙"}));
    // The header has to stop on failure too, or it would keep spinning and the next pull could not
    // begin.
    EXPECT_FALSE(screen->mTableView->refreshHeader()->isRefreshing());
    EXPECT_EQ(notice(), "加载失败，下拉重试");
    // The same failure text is expected again further down, so the first one must be gone for the
    // second to count.
    ScreenSteps::letHudsGo();
    server.on("member_index", "member_new_attentions", okReply(followers));
    screen->mTableView->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return screen->dataArray.size() == 2; }));
    EXPECT_FALSE(screen->mTableView->isHidden());
    EXPECT_EQ(notice(), "");
    server.on("member_index", "member_new_attentions", R"({"state":0,"datas":"网络繁忙"})");
    // This load is started directly and not through the header. With rows present a failure gives
    // its text in a hud, but must neither empty the records nor drop the rows.
    screen->loadingData();
    EXPECT_TRUE(hudsShow({"网络繁忙"}));
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"青衫", "陈一舟"}));
    EXPECT_EQ(screen->mTableView->numberOfRowsInSection(0), 2);
}

}  // namespace
}  // namespace kovi::testing
