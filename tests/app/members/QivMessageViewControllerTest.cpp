// The messages hub: its three rows in their order with the counts the server
// gives, a failed load, and the list each row opens.

#include "app/members/QivMessageViewController.hpp"

#include <gtest/gtest.h>

#include "app/members/MessageTableViewCell.hpp"
#include "app/members/QivNewCommentViewController.hpp"
#include "app/members/QivNewFollowerViewController.hpp"
#include "platform/ui/Label.hpp"
#include "tests/app/members/MemberNewsTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Feeds the hub scripted counts and reads its rows back as text. openHub registers the reply for
// member_new_messages before the screen opens, since opening it already sends that request.
// shownRows then asks the table for its cells. The tests that leave the hub and come back swap the
// scripted reply while a list is on top, because going back is expected to ask for the counts
// again. Replies therefore have to be in place before the step that triggers their request.
class QivMessageViewControllerTest : public MemberNewsTest {
protected:
    std::shared_ptr<QivMessageViewController> openHub(const std::string& reply) {
        server.on("member_index", "member_new_messages", reply);
        auto hub = std::make_shared<QivMessageViewController>();
        hub->init();
        return openScreen(hub);
    }
    // Each row as "title count", the count only when its label shows.
    static std::vector<std::string> shownRows(QivMessageViewController& hub) {
        std::vector<std::string> rows;
        for (int i = 0; i < hub.mTableView->numberOfRowsInSection(0); ++i) {
            auto cell = std::dynamic_pointer_cast<MessageTableViewCell>(
                hub.mTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(i, 0)));
            // A missing cell, or one of another class, gives the one entry "no row", so the
            // comparison fails with readable text instead of dereferencing null.
            if (!cell) return {"no row"};
            // A hidden count label adds nothing, whatever text it still holds: 12 shown reads "新评论
            // 12", while a hidden label leaves just "新评论".
            rows.push_back(cell->titleLable->text() +
                           (cell->countLable->isHidden() ? std::string() : " " + cell->countLable->text()));
        }
        return rows;
    }
};

TEST_F(QivMessageViewControllerTest, RowsKeepTheirOrderAndShowOnlyCountsAboveNothing) {
    struct Case {
        const char* what;
        base::Value counters;
        std::vector<std::string> rows;
    };
    // The second case names its fields in the reverse of the row order, so counts placed by
    // position would put 3 on the first row. The -2 shows that a count below nothing is hidden as
    // 0 is.
    const std::vector<Case> cases = {
        {"all nothing", {{"new_comments_num", "0"}, {"new_attentions_num", "0"}, {"new_responds_num", "0"}},
         {"新评论", "新关注", "新回复"}},
        {"fields in another order, one negative",
         {{"new_responds_num", "3"}, {"new_attentions_num", "-2"}, {"new_comments_num", "12"}},
         {"新评论 12", "新关注", "新回复 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto hub = openHub(okReply(c.counters));
        EXPECT_EQ(hub->title(), "消息");
        EXPECT_EQ(shownRows(*hub), c.rows);
        EXPECT_EQ(server.lastRequestFor("member_new_messages")->formValue("key"), "k15");
    }
    // Nothing is popped in the loop, so the picture is of the last case's hub, with counts 12 and
    // 3 around a row without one.
    EXPECT_TRUE(screenMatchesSnapshot("messages_hub"));
}

TEST_F(QivMessageViewControllerTest, AFailedLoadShowsWhyAndLeavesTheRowsWithoutCounts) {
    // State 0 with a text in datas is an answer that refuses, and that text itself is what the hud
    // has to show.
    auto hub = openHub(R"({"state":0,"datas":"请登录"})");
    EXPECT_TRUE(hudsShow({"请登录"}));
    EXPECT_EQ(shownRows(*hub), (std::vector<std::string>{"新评论", "新关注", "新回复"}));
    // 1.6 s goes a tenth past the text's 1.5 s; a shorter step would find it still there.
    base::RunLoop::main().advance(1.6);
    ScreenSteps::settle();
    EXPECT_TRUE(ui::testing::hudTexts().empty()) << "the text goes after 1.5 s";
}

TEST_F(QivMessageViewControllerTest, EachRowOpensItsList) {
    auto hub = openHub(okReply({{"new_comments_num", "1"}}));
    // All three lists get an empty answer before the first row is opened, since opening a list
    // sends its own request.
    server.on("member_index", "member_new_comments", okReply(base::Value::array()));
    server.on("member_index", "member_new_responds", okReply(base::Value::array()));
    server.on("member_index", "member_new_attentions", okReply(base::Value::array()));
    struct Case {
        int row;
        std::string title;
        int commentType;  // 0 for the followers
    };
    // The type does not follow the row number: row 0 opens type 1 and row 2 opens type 3, while
    // row 1 opens another class of screen, marked by 0.
    for (const auto& c : std::vector<Case>{{0, "新评论", 1}, {1, "新关注", 0}, {2, "新回复", 3}}) {
        SCOPED_TRACE(c.title);
        hub->tableView_didSelectRowAtIndexPath(*hub->mTableView, ui::IndexPath::indexPathForRow(c.row, 0));
        ScreenSteps::settle();
        auto top = ui::testing::topViewController();
        // If no list was pushed, the test must stop here; the casts and the pop below would
        // otherwise act on the hub itself.
        ASSERT_NE(top, hub);
        EXPECT_EQ(top->title(), c.title);
        if (c.commentType != 0) {
            auto list = std::dynamic_pointer_cast<QivNewCommentViewController>(top);
            ASSERT_TRUE(list);
            EXPECT_EQ(list->commentType, c.commentType);
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<QivNewFollowerViewController>(top));
        }
        // The list's reply is taken in before the pop, so that it cannot land during the next
        // case; the pop then brings the hub back for the next row.
        EXPECT_TRUE(waitForReplies());
        nav->popViewControllerAnimated(false);
        ScreenSteps::settle();
    }
}

TEST_F(QivMessageViewControllerTest, CountsOfAListReadOnTheWayBackAreGone) {
    // new_responds_num is left out of the reply, and its row is expected to look like one with a
    // count of 0.
    auto hub = openHub(okReply({{"new_comments_num", "4"}, {"new_attentions_num", "2"}}));
    ASSERT_EQ(shownRows(*hub), (std::vector<std::string>{"新评论 4", "新关注 2", "新回复"}));
    server.on("member_index", "member_new_comments", okReply(base::Value::array()));
    hub->tableView_didSelectRowAtIndexPath(*hub->mTableView, ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(waitForReplies());
    // The server counts a read list as read.
    server.on("member_index", "member_new_messages", okReply({{"new_comments_num", "0"}, {"new_attentions_num", "2"}}));
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(shownRows(*hub), (std::vector<std::string>{"新评论", "新关注 2", "新回复"}));
}

// The server away (no answer at all), a visit back keeps the counts it
// showed and says why they could not be read again.
TEST_F(QivMessageViewControllerTest, WithTheServerAwayTheCountsStayAndTheFailureIsSaid) {
    auto hub = openHub(okReply({{"new_comments_num", "4"}, {"new_attentions_num", "2"}}));
    ASSERT_EQ(shownRows(*hub), (std::vector<std::string>{"新评论 4", "新关注 2", "新回复"}));
    // The counts must load once before both operations turn to 502, or there would be nothing to
    // keep.
    server.on("member_index", "member_new_attentions", Reply::of("", 502));
    server.on("member_index", "member_new_messages", Reply::of("", 502));
    hub->tableView_didSelectRowAtIndexPath(*hub->mTableView, ui::IndexPath::indexPathForRow(1, 0));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    // The list's own load fails here as well. Its text has to be gone before the pop, or the check
    // below could be met by the list's message and not the hub's.
    ScreenSteps::letHudsGo();
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_TRUE(hudsShow({"网络超时，请检查网络"}));
    EXPECT_EQ(shownRows(*hub), (std::vector<std::string>{"新评论 4", "新关注 2", "新回复"}));
}

}  // namespace
}  // namespace kovi::testing
