// The comments page of one post: its header, the comments page by page, the
// comment and reply road with its refusals, and the input bar that leaves the
// window with the page.

#include "app/feed/QivDynamicCommentViewController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/feed/DynamicCommentInfo.hpp"
#include "app/feed/QivArtCirclesViewController.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Fixture for the comments page tests. Its helpers open the page over a record, wait for the list
// to reach a given length, and build list replies whose ids and authors follow a fixed pattern the
// tests rely on.
class QivDynamicCommentViewControllerTest : public FeedTest {
protected:
    // Builds the model from the raw record and hands it over before the push, so the page has its
    // post by the time it goes on screen. The returned pointer keeps the page alive after it has
    // left the navigation stack, which the last test needs.
    std::shared_ptr<QivDynamicCommentViewController> openPage(const base::Value& record) {
        auto page = std::make_shared<QivDynamicCommentViewController>();
        page->initWithModel(makeRecord<SnsTracelogModel>(record));
        pushOverFirst(page);
        return page;
    }
    // Both conditions must hold in the same poll: exactly count lines and no hud left. A later
    // check on huds therefore starts from an empty screen.
    bool linesShown(const QivDynamicCommentViewController& page, std::size_t count) {
        return ScreenSteps::waitFor([&] { return page.lines().size() == count && ScreenSteps::huds().empty(); });
    }
    // Makes count comments with ids from upward, written by members 30, 31, 32 and so on, whatever
    // from is. The first has an empty nick, and each odd index answers member 16. So
    // commentPage(100, 3) gives 100, 101 and 102, of which only 101 is a reply.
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
    // The post's author is 16 and the signed-in member is 15, so this shows that the list is asked
    // for with the author's id.
    EXPECT_EQ(asked.queryValue("member_id"), "16");
    EXPECT_EQ(asked.queryValue("curpage"), "1");
    EXPECT_EQ(page->title(), "查看全部动态回复");
    EXPECT_EQ(page->header()->trace_titleLable()->text(), "转来的标题") << "a forward shows its title";
    EXPECT_TRUE(page->header()->typeLable()->isHidden());
    EXPECT_EQ(page->lines()[0]->label()->attributedText()->string(), "m30: 评论100") << "an empty nick shows the name";
    // Index 1 is a reply, so the line names the writer, then the member answered, then the text.
    // The line above answers nobody and has no @ part.
    EXPECT_EQ(page->lines()[1]->label()->attributedText()->string(), "友1 @若溪:评论101");

    // One further load: the reply to serve, the page number it must ask for, the total number of
    // lines afterwards, and the hud expected, or nullptr for none.
    struct Step {
        std::string reply;
        const char* asked;
        std::size_t lines;
        const char* hud;
    };
    // The opening load left 3 lines, and page 2 brings them to 5. An empty page adds nothing but
    // still counts as loaded, so the next request is for page 4. That one fails, which keeps the
    // lines and the page number, so the last step asks for 4 again and ends at 6 lines.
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
        // Clears this step's hud, since the next step compares the whole list of huds and would
        // see the old one.
        ScreenSteps::letHudsGo();
    }
    // Starts at 1 because each line is compared with the one before it: lines stack without gap or
    // overlap, also across the joins between loaded pages.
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
    // With no lines to hold, the comments area keeps a height of 4 instead of closing to nothing.
    EXPECT_DOUBLE_EQ(page->commentsView()->frame().height(), 4);
    EXPECT_TRUE(page->header()->imaesScroll()->isHidden());
    EXPECT_TRUE(page->tracelogModel()->trace_images.empty()) << "the page does not write pictures into the post";
}

// The author's avatar and the post's pictures, however large, each fill their
// own box whole: a corner shows the picture's edge, not a piece of its middle
// or of its neighbour. The time reads in China time, as the feed words it.
TEST_F(QivDynamicCommentViewControllerTest, TheAvatarAndEachPictureFillTheirOwnBoxAndTheTimeIsChinaTime) {
    signInAs(15);
    server.on("friends_home_page", "friends_trace_comments", okReply(base::Value::array()));
    const gfx::Color face = gfx::Color::fromRGB(200, 40, 60), first = gfx::Color::fromRGB(40, 160, 80),
                     second = gfx::Color::fromRGB(50, 70, 200);
    // The pictures are served before the page opens, so they are ready whenever it asks for them.
    server.onPath("/p/face.png", Reply::of(pngBytes({160, 160}, face)).as("image/png"));
    server.onPath("/p/1.png", Reply::of(pngBytes({360, 270}, first)).as("image/png"));
    server.onPath("/p/2.png", Reply::of(pngBytes({360, 270}, second)).as("image/png"));
    auto record = post(7, 6, 16);
    record["trace_member_info"]["member_avatar"] = server.baseUrl() + "/p/face.png";
    record["trace_images"] =
        base::Value::array({server.baseUrl() + "/p/1.png", server.baseUrl() + "/p/2.png"});
    record["trace_addtime"] = "1467100800";  // 2016-06-28 08:00 UTC
    auto page = openPage(record);
    ASSERT_TRUE(linesShown(*page, 0));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    auto& header = *page->header();
    // 08:00 UTC plus China's eight hours gives 16:00.
    EXPECT_EQ(header.timeLable()->text(), "2016.06.28 16:00:00");

    const auto boxes = header.imaesScroll()->subviews();
    ASSERT_EQ(boxes.size(), 2u);
    // Pictures arrive after the list, so the rendering below has to wait until every box holds
    // one. A box that is not an image view fails the cast and keeps the wait from succeeding.
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        return std::all_of(boxes.begin(), boxes.end(), [](const std::shared_ptr<ui::View>& box) {
            auto picture = std::dynamic_pointer_cast<ui::ImageView>(box);
            return picture && picture->image();
        });
    })) << "each box is a picture, once loaded";
    auto drawn = ui::render(header);
    // Takes a point in the box's own coordinates, converts it to the header's, and multiplies by
    // the render scale to find the pixel. At scale 2, a point landing at (13, 23) in the header
    // reads pixel (26, 46). The small tolerance per channel allows for slight shifts from scaling.
    auto isColour = [&](const ui::View& box, gfx::Point inside, const gfx::Color& want) {
        const auto at = box.convertPoint_toView(inside, &header);
        const double k = drawn->scale();
        const auto c = drawn->pixelAt(static_cast<int>(at.x * k), static_cast<int>(at.y * k));
        return std::abs(c.r() - want.r()) < 0.06 && std::abs(c.g() - want.g()) < 0.06 &&
               std::abs(c.b() - want.b()) < 0.06;
    };
    const auto& avatar = *header.headView();
    EXPECT_TRUE(isColour(avatar, {6, 19}, face)) << "the avatar's edge, not its middle";
    // This gives the edge check its meaning: were the middle the same colour, a picture cropped to
    // its centre would pass too.
    EXPECT_FALSE(isColour(avatar, {19, 19}, face)) << "the avatar's disc in the middle";
    // Boxes are expected in the order of trace_images. Two opposite corners, 3 points in, must
    // both show the box's own colour, so a crop or a neighbour spilling over is noticed.
    for (const auto& [box, colour] : {std::pair{boxes[0], first}, std::pair{boxes[1], second}}) {
        const auto size = box->bounds().size;
        EXPECT_TRUE(isColour(*box, {3, 3}, colour)) << box->frame().origin.x;
        EXPECT_TRUE(isColour(*box, {size.width - 3, size.height - 3}, colour)) << box->frame().origin.x;
    }
}

TEST_F(QivDynamicCommentViewControllerTest, RepliesGoToTheTappedCommentAndNeverToOnesOwn) {
    // Comment 101 has index 1 in commentPage, so its author is 30 + 1 = 31.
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
        // Forgets earlier requests, so the checks below see only this case's. Otherwise the
        // opening load would already satisfy the wait for the reload.
        server.clearRequests();
        if (c.line < 0) {
            page->commentBtClicked();
        } else {
            page->userCommentClicked(page->lines()[c.line]->comment());
        }
        // The placeholder names the writer even for one's own comment: the refusal comes when the
        // input is closed, not at the tap.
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
        // Here member_id is the one commenting, 31, unlike in the list request, where it is the
        // post's author.
        EXPECT_EQ(sent.formValue("member_id"), "31");
        EXPECT_TRUE(page->textView()->text().empty());
        ASSERT_TRUE(ScreenSteps::waitFor([&] { return server.lastRequestFor("friends_trace_comments").has_value(); }));
        EXPECT_EQ(server.lastRequestFor("friends_trace_comments")->queryValue("curpage"), "1") << "page 1 again";
        // Lets the reload finish before the next case picks a line from the list.
        ASSERT_TRUE(waitForReplies());
    }
}

TEST_F(QivDynamicCommentViewControllerTest, TheBarLeavesTheWindowWithItsPageAndAVisitAddsNoSecond) {
    signInAs(15);
    server.on("friends_home_page", "friends_trace_comments", commentPage(100, 1));
    auto page = openPage(post(7, 6, 16));
    ASSERT_TRUE(linesShown(*page, 1));
    // Counts this page's own bar among the window's direct subviews by identity, so other views
    // there do not matter.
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
    // Coming back restores the bar exactly once; a count of 2 would mean the return added it
    // again.
    EXPECT_EQ(bars(), 1u);
    page->backButtonClicked();
    ScreenSteps::settle();
    // Leaving by the back button removes the bar as well, though the test still holds the page
    // itself.
    EXPECT_EQ(bars(), 0u);
}

}  // namespace
}  // namespace kovi::testing
