// The comments page of one post: its header, the comments page by page, the
// comment and reply road with its refusals, and the input bar that leaves the
// window with the page.

#include "app/feed/QivDynamicCommentViewController.hpp"

#include <gtest/gtest.h>

#include "app/feed/DynamicCommentInfo.hpp"
#include "app/feed/QivArtCirclesViewController.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivDynamicCommentViewControllerTest : public FeedTest {
protected:
    std::shared_ptr<QivDynamicCommentViewController> openPage(const base::Value& record) {
        auto page = std::make_shared<QivDynamicCommentViewController>();
        page->initWithModel(makeRecord<SnsTracelogModel>(record));
        pushOverFirst(page);
        return page;
    }
    bool linesShown(const QivDynamicCommentViewController& page, std::size_t count) {
        return ScreenSteps::waitFor([&] { return page.lines().size() == count && ScreenSteps::huds().empty(); });
    }
    static std::string commentPage(int from, int count) {
        base::Value list = base::Value::array();
        for (int i = 0; i < count; ++i) {
            list.push_back(comment(from + i, 30 + i, i == 0 ? "" : "友" + std::to_string(i), "评论" + std::to_string(from + i),
                                   i % 2 ? member(16, "若溪") : base::Value(nullptr)));
        }
        return okReply(list);
    }
};

TEST_F(QivDynamicCommentViewControllerTest, CommentsComePageByPageUnderThePost) {
    signInAs(15);
    server.on("friends_home_page", "friends_trace_comments", commentPage(100, 3));
    auto record = post(7, 9, 16, "");
    record["trace_title"] = "转来的标题";
    auto page = openPage(record);
    ASSERT_TRUE(linesShown(*page, 3));
    const auto asked = *server.lastRequestFor("friends_trace_comments");
    EXPECT_EQ(asked.queryValue("comment_originalid"), "7");
    EXPECT_EQ(asked.queryValue("member_id"), "16");
    EXPECT_EQ(asked.queryValue("curpage"), "1");
    EXPECT_EQ(page->title(), "查看全部动态回复");
    EXPECT_EQ(page->header()->trace_titleLable()->text(), "转来的标题") << "a forward shows its title";
    EXPECT_TRUE(page->header()->typeLable()->isHidden());
    EXPECT_EQ(page->lines()[0]->label()->attributedText()->string(), "m30: 评论100") << "an empty nick shows the name";
    EXPECT_EQ(page->lines()[1]->label()->attributedText()->string(), "友1 @若溪:评论101");

    struct Step {
        std::string reply;
        const char* asked;
        std::size_t lines;
        const char* hud;
    };
    const Step steps[] = {
        {commentPage(200, 2), "2", 5, nullptr},
        {okReply(base::Value::array()), "3", 5, nullptr},
        {R"({"state":0,"datas":"网络繁忙"})", "4", 5, "网络繁忙"},
        {commentPage(400, 1), "4", 6, nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.asked);
        server.on("friends_home_page", "friends_trace_comments", step.reply);
        page->loadingDataMore();
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        EXPECT_EQ(server.lastRequestFor("friends_trace_comments")->queryValue("curpage"), step.asked);
        EXPECT_EQ(page->lines().size(), step.lines);
        EXPECT_EQ(ScreenSteps::huds(), step.hud ? std::vector<std::string>{step.hud} : std::vector<std::string>{});
        ScreenSteps::letHudsGo();
    }
    for (std::size_t i = 1; i < page->lines().size(); ++i) {
        EXPECT_DOUBLE_EQ(page->lines()[i]->frame().origin.y, page->lines()[i - 1]->frame().maxY());
    }
    EXPECT_DOUBLE_EQ(page->commentsView()->frame().maxY(), page->lines().back()->frame().maxY())
        << "the grey reaches the last comment";
    EXPECT_TRUE(screenMatchesSnapshot("feed/comments_page"));
}

TEST_F(QivDynamicCommentViewControllerTest, APostWithoutCommentsOrPicturesShowsItsGoodsPicture) {
    signInAs(15);
    server.on("friends_home_page", "friends_trace_comments", okReply(base::Value::array()));
    auto record = post(8, 6, 15, "只有字");
    auto page = openPage(record);
    ASSERT_TRUE(linesShown(*page, 0));
    EXPECT_DOUBLE_EQ(page->commentsView()->frame().height(), 4);
    EXPECT_TRUE(page->header()->imaesScroll()->isHidden());
    EXPECT_TRUE(page->tracelogModel()->trace_images.empty()) << "the page does not write pictures into the post";
}

TEST_F(QivDynamicCommentViewControllerTest, RepliesGoToTheTappedCommentAndNeverToOnesOwn) {
    signInAs(31);  // wrote comment 101
    server.on("friends_home_page", "friends_trace_comments", commentPage(100, 3));
    server.on("member_index", "trace_comment_add", R"({"state":1,"datas":"回复成功"})");
    auto page = openPage(post(7, 6, 16));
    ASSERT_TRUE(linesShown(*page, 3));

    struct Case {
        int line;  // -1: the header's comment button
        const char* typed;
        const char* placeholder;
        const char* hud;
        const char* target;  // nullptr: nothing is sent
    };
    const Case cases[] = {
        {1, "谢谢", "@友1", "不能对自己的评论进行回复", nullptr},
        {2, " \n ", "@友2", "请输入评论内容", nullptr},
        {2, " 好画 ", "@友2", nullptr, "102"},
        {-1, "赞", "请输入评论内容", nullptr, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        server.clearRequests();
        if (c.line < 0) {
            page->commentBtClicked();
        } else {
            page->userCommentClicked(page->lines()[c.line]->comment());
        }
        EXPECT_EQ(page->textView()->placeholder(), c.placeholder);
        page->textView()->setText(c.typed);
        page->resignTextView();
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        if (c.hud) {
            EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{c.hud});
            EXPECT_FALSE(server.lastRequestFor("trace_comment_add"));
            ScreenSteps::letHudsGo();
            continue;
        }
        const auto sent = *server.lastRequestFor("trace_comment_add");
        EXPECT_EQ(sent.formValue("target_comment_id"), c.target);
        EXPECT_EQ(sent.formValue("comment_originalid"), "7");
        EXPECT_EQ(sent.formValue("member_id"), "31");
        EXPECT_TRUE(page->textView()->text().empty());
        ASSERT_TRUE(ScreenSteps::waitFor([&] { return server.lastRequestFor("friends_trace_comments").has_value(); }));
        EXPECT_EQ(server.lastRequestFor("friends_trace_comments")->queryValue("curpage"), "1") << "page 1 again";
        ASSERT_TRUE(waitForReplies());
    }
}

TEST_F(QivDynamicCommentViewControllerTest, TheBarLeavesTheWindowWithItsPageAndAVisitAddsNoSecond) {
    signInAs(15);
    server.on("friends_home_page", "friends_trace_comments", commentPage(100, 1));
    auto page = openPage(post(7, 6, 16));
    ASSERT_TRUE(linesShown(*page, 1));
    auto bars = [&] {
        std::size_t found = 0;
        for (const auto& sub : window->subviews()) found += sub == page->containerView() ? 1 : 0;
        return found;
    };
    EXPECT_EQ(bars(), 1u);
    server.on("friends_home_page", "friends_home", okReply({{"member_id", "16"}, {"member_nick", "周若溪"}}));
    server.on("friends_home_page", "friends_traces", okReply(base::Value::array()));
    auto member = ScreenDirectory::shared().memberMainPage(16);
    nav->pushViewController(member, false);
    ScreenSteps::settle();
    EXPECT_EQ(bars(), 0u) << "the page below keeps no bar over another screen";
    ASSERT_TRUE(waitForReplies());
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    EXPECT_EQ(bars(), 1u);
    page->backButtonClicked();
    ScreenSteps::settle();
    EXPECT_EQ(bars(), 0u);
}

}  // namespace
}  // namespace kovi::testing
