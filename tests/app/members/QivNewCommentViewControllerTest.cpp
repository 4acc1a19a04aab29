// The new comments and replies: which list each type asks for and its title,
// what a row shows of the comment and its post, and the room a row takes.

#include "app/members/QivNewCommentViewController.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "app/members/NewCommentCell.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/CommentItemLable.hpp"
#include "app/widgets/ListNotice.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "tests/app/members/MemberNewsTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Builds comment records, serves them as one of the two lists and checks the rows that come out.
// newComment makes a record around a post, openList scripts the reply for an operation and opens
// the screen with a type, and rowOf fetches the filled cell. Type and operation are given
// separately, so a screen that asks for the wrong list does not get the scripted one. Besides
// texts, the tests compare the height the screen computes for a row with what the cell lays out,
// as the two have to agree.
class QivNewCommentViewControllerTest : public MemberNewsTest {
protected:
    // The writer's id is 30 plus the comment's, so comment 2 is by member 32. The post may be
    // null, for a comment that has none.
    static base::Value newComment(int id, const std::string& nick, const std::string& text, const base::Value& post,
                                  const std::string& addtime = "1467216000") {
        base::Value c{{"comment_id", std::to_string(id)},
                      {"comment_content", text},
                      {"new_comments_member_info", member(30 + id, nick)},
                      {"trace_info", post}};
        // An empty time leaves the field out of the record altogether, which differs from sending
        // an empty string.
        if (!addtime.empty()) c["comment_addtime"] = addtime;
        return c;
    }
    std::shared_ptr<QivNewCommentViewController> openList(int type, const char* op, const base::Value& list) {
        server.on("member_index", op, okReply(list));
        auto screen = std::make_shared<QivNewCommentViewController>();
        screen->initWithType(type);
        return openScreen(screen);
    }
    // Null when the table gives no cell or one of another class, so callers assert before they use
    // it.
    static std::shared_ptr<NewCommentCell> rowOf(QivNewCommentViewController& screen, int row) {
        return std::dynamic_pointer_cast<NewCommentCell>(
            screen.mTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
    }
};

TEST_F(QivNewCommentViewControllerTest, EachTypeAsksItsOwnListUnderItsTitle) {
    struct Case {
        int type;
        const char* op;
        const char* title;
        const char* nothing;
    };
    for (const auto& c : std::vector<Case>{{1, "member_new_comments", "新评论", "暂无新评论"},
                                           {3, "member_new_responds", "新回复", "暂无新回复"}}) {
        SCOPED_TRACE(c.title);
        // Forgets earlier requests, so the one looked up below was sent by this opening.
        server.clearRequests();
        auto screen = openList(c.type, c.op, base::Value::array());
        EXPECT_EQ(screen->title(), c.title);
        ASSERT_TRUE(server.lastRequestFor(c.op));
        EXPECT_EQ(server.lastRequestFor(c.op)->formValue("key"), "k15");
        // The table stays visible when empty, because the notice is looked up on the table itself.
        EXPECT_FALSE(screen->mTableView->isHidden());
        auto notice = ListNotice::shown(*screen->mTableView);
        ASSERT_TRUE(notice) << "an empty list says so";
        EXPECT_EQ(notice->text(), c.nothing);
        EXPECT_TRUE(ui::testing::hudTexts().empty());
    }
}

TEST_F(QivNewCommentViewControllerTest, ARowShowsTheCommentItsTimeAndThePostsPictureAndLines) {
    // The three posts settle which picture wins. The first has a big and a small one and shows the
    // small; the second has a small one and a goods picture and shows the goods; the third comment
    // has no post and shows none.
    auto withPictures = post(101, 6, 15);
    withPictures["trace_images"] = base::Value::array({"http://127.0.0.1:1/big.jpg"});
    withPictures["trace_images_360"] = base::Value::array({"http://127.0.0.1:1/small.jpg"});
    withPictures["trace_comments"] = comments(3);
    auto smallOnly = post(102, 6, 15);
    smallOnly["trace_images_360"] = base::Value::array({"http://127.0.0.1:1/small.jpg"});
    smallOnly["goods_info"] = {{"goods_id", "1"}, {"goods_image_url", "http://127.0.0.1:1/goods.jpg"}};
    // The second comment passes an empty time and so must show none. The third passes null for its
    // post but keeps the default time, so its title is empty while its time is filled.
    auto screen = openList(1, "member_new_comments",
                           base::Value::array({newComment(1, "小满", "配色好温柔。", withPictures),
                                               newComment(2, "青衫", "荷叶的墨色很妙。", smallOnly, ""),
                                               newComment(3, "周若溪", "好", nullptr)}));
    ASSERT_FALSE(screen->mTableView->isHidden());
    ASSERT_EQ(screen->dataArray.size(), 3u);
    struct Case {
        int row;
        std::string name, picture, title;
        bool timed;
    };
    for (const auto& c : std::vector<Case>{{0, "小满", "http://127.0.0.1:1/small.jpg", "标题101", true},
                                           {1, "青衫", "http://127.0.0.1:1/goods.jpg", "标题102", false},
                                           {2, "周若溪", "", "", true}}) {
        SCOPED_TRACE(c.name);
        auto cell = rowOf(*screen, c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->nameLable->text(), c.name);
        // The picture's address is checked through the static method that picks it, so nothing has
        // to be downloaded; for the comment without a post it has to answer an empty string.
        EXPECT_EQ(NewCommentCell::postPicture(screen->dataArray[static_cast<std::size_t>(c.row)]->trace_info.get()),
                  c.picture);
        EXPECT_EQ(cell->traceTitleLable->text(), c.title);
        EXPECT_EQ(!cell->timeLable->text().empty(), c.timed);
    }
    EXPECT_TRUE(screenMatchesSnapshot("new_comments"));
}

// The post's picture, however large, is a thumbnail in its square: the
// writer's avatar, name and time beside it stay in sight.
TEST_F(QivNewCommentViewControllerTest, APostsPictureStaysInItsSquareBesideTheWritersNameAndTime) {
    // One flat colour fills the whole picture, so any pixel of this shade outside the square means
    // the picture has spilled over.
    const gfx::Color shade = gfx::Color::fromRGB(200, 40, 60);
    server.onPath("/p/large.png", Reply::of(pngBytes({400, 300}, shade)).as("image/png"));
    auto pictured = post(101, 6, 15);
    pictured["trace_images"] = base::Value::array({server.baseUrl() + "/p/large.png"});
    pictured["trace_images_360"] = base::Value::array({server.baseUrl() + "/p/large.png"});
    auto reply = newComment(2, "青衫", "荷叶的墨色很妙。", post(102, 6, 15));
    // The second row's post gets one comment line, so the height check at the end covers a row
    // with a line as well as one without.
    reply["trace_info"]["trace_comments"] = base::Value::array({comment(502, 15, "我", "谢谢若溪！")});
    auto screen = openList(1, "member_new_comments",
                           base::Value::array({newComment(1, "小满", "配色好温柔。", pictured), reply}));
    auto cell = rowOf(*screen, 0);
    ASSERT_TRUE(cell);
    // The picture arrives after the row is filled. A width of 400 tells the downloaded picture
    // from an empty button, and drawing sooner would sample the row without it.
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        auto shown = cell->traceImgBt->imageForState(ui::ControlState::Normal);
        return shown && shown->size().width == 400;
    }));
    ScreenSteps::settle();
    auto drawn = ui::render(*cell);
    const double scale = drawn->scale();
    // Frames are in points and the drawing in pixels, so at a scale of 2 the point (10, 20) is
    // read at pixel (20, 40).
    auto colourAt = [&](gfx::Point p) {
        return drawn->pixelAt(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
    };
    // Each channel may be off by up to 0.05, since scaling the picture down and drawing it can
    // shift a colour slightly.
    auto isShade = [&](gfx::Color c) {
        return std::abs(c.r() - shade.r()) < 0.05 && std::abs(c.g() - shade.g()) < 0.05 &&
               std::abs(c.b() - shade.b()) < 0.05;
    };
    const auto square = cell->traceView->frame();
    // The sample lies near the corner on purpose. A 4:3 picture fitted whole into a square of side
    // s would leave empty bands of s/8 above and below, so with s over 24 a point 3 from the top
    // would miss it.
    EXPECT_TRUE(isShade(colourAt({square.minX() + 3, square.minY() + 3}))) << "the picture fills its square";
    for (const auto& covered : {cell->headView->frame(), cell->nameLable->frame(), cell->timeLable->frame(),
                                cell->commentLable->frame()}) {
        // The centre of each neighbour is sampled: a picture drawn at its full size would cover
        // them.
        EXPECT_FALSE(isShade(colourAt(covered.center())));
    }
    EXPECT_FALSE(isShade(colourAt({square.minX() + 27, square.minY() - 4}))) << "nothing above the square";
    EXPECT_FALSE(isShade(colourAt({square.minX() + 80, square.minY() + 27}))) << "nor beside it";
    // Each row keeps within the height the table gives it, its separator last.
    for (int row = 0; row < 2; ++row) {
        auto shown = rowOf(*screen, row);
        ASSERT_TRUE(shown);
        // getCellHeight is worked out from the record alone, the separator's place from the
        // laid-out cell. The separator's lower edge must lie within the last point: for a height
        // of 120, between 119 and 120.
        const double height = screen->getCellHeight(*screen->dataArray[static_cast<std::size_t>(row)]);
        EXPECT_LE(shown->seplateView->frame().maxY(), height) << row;
        EXPECT_GE(shown->seplateView->frame().maxY(), height - 1) << row;
    }
    EXPECT_TRUE(screenMatchesSnapshot("new_comment_rows"));
}

// Both comments have the same writer and text, so the two rows can differ in height by nothing but
// the first post's comment lines.
TEST_F(QivNewCommentViewControllerTest, APostsCommentLinesAddTheirHeightsToTheRow) {
    auto lined = post(101, 6, 15);
    lined["trace_comments"] = comments(3);
    auto screen = openList(3, "member_new_responds",
                           base::Value::array({newComment(1, "小满", "同感", lined), newComment(2, "小满", "同感", post(102, 6, 15))}));
    ASSERT_EQ(screen->dataArray.size(), 2u);
    double lines = 0;
    for (const auto& line : screen->dataArray[0]->trace_info->trace_comments) {
        // A line takes the height of its text wrapped at 296 points, the 320 of the row less 24,
        // and 3 more for the gap.
        lines += CommentItemLable::heightOf(CommentItemLable::lineText(*line), 320 - 24) + 3;
    }
    // Three gaps alone come to 9; anything above shows that the texts were measured too and the
    // sum is not made of gaps only.
    EXPECT_GT(lines, 3 * 3);
    EXPECT_DOUBLE_EQ(screen->getCellHeight(*screen->dataArray[0]) - screen->getCellHeight(*screen->dataArray[1]), lines);
    // A reused row keeps no lines of its earlier fill.
    auto cell = rowOf(*screen, 0);
    ASSERT_TRUE(cell);
    const auto before = cell->contentView()->subviews().size();
    // The cell of the first row is filled again with the second record, as the table does on
    // reuse. Each line is a subview of its own, so exactly three have to go; lines left behind
    // would show under another comment.
    cell->refleshData(screen->dataArray[1], 320, 100, 1);
    EXPECT_EQ(cell->contentView()->subviews().size(), before - 3);
}

TEST_F(QivNewCommentViewControllerTest, AFailedLoadShowsWhy) {
    // The list first loads well and empty, so the failure that follows has to replace the notice
    // "暂无新评论" and not just fill a blank table.
    auto screen = openList(1, "member_new_comments", base::Value::array());
    server.on("member_index", "member_new_comments", R"({"state":0,"datas":"请登录"})");
    screen->loadingData();
    EXPECT_TRUE(hudsShow({"请登录"}));
    auto notice = ListNotice::shown(*screen->mTableView);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), "加载失败") << "the list says so after the text has gone";
}

}  // namespace
}  // namespace kovi::testing
