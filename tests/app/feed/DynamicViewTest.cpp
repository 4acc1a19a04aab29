// A post as the member pages show it: its rows and height for each kind of
// post, the comment lines under it with their texts, and what its taps open.

#include "app/feed/DynamicView.hpp"

#include <gtest/gtest.h>

#include "app/widgets/CommentItemLable.hpp"
#include "app/feed/DynamicCommentView.hpp"
#include "app/feed/DynamicViewCell.hpp"
#include "app/feed/ShowMoreCommentBt.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/AutoHorizontalGalleryView.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace kovi::testing {
namespace {

class Listener : public DynamicViewCellDelegate, public DynamicCommentViewDelegate {
public:
    void dynamicDeleteBtClicked(CusButton& button) override {
        deleted.push_back(std::any_cast<SnsTracelogModelPtr>(button.data())->trace_id);
    }
    void userCommentClicked(const SnsCommentModelPtr& comment, const SnsTracelogModelPtr& post) override {
        comments.push_back(std::to_string(post->trace_id) + ":" + std::to_string(comment->comment_id));
    }
    void moreCommentBtClicked(const SnsTracelogModelPtr& post) override { more.push_back(post->trace_id); }
    void userCommentClicked(const SnsCommentModelPtr& comment) override {
        comments.push_back(std::to_string(comment->comment_id));
    }
    void moreCommentBtClicked() override { more.push_back(0); }
    std::vector<int> deleted;
    std::vector<std::string> comments;
    std::vector<int> more;
};

class DynamicViewTest : public FeedTest {
protected:
    static SnsTracelogModelPtr record(const base::Value& json) { return makeRecord<SnsTracelogModel>(json); }
    static std::shared_ptr<DynamicView> build(const SnsTracelogModelPtr& post, double width = 320) {
        auto view = ui::makeView<DynamicView>();
        view->initWithFrame({5, 40, width, 20}, post);
        return view;
    }
    static double textHeight(const std::string& text, double width) {
        return gfx::sizeWithFont(text, DVUtils::getFontWithPX(20), {width, 1e6}, gfx::LineBreakMode::WordWrap).height;
    }
    static std::vector<std::string> labelTexts(const ui::View& view) {
        std::vector<std::string> texts;
        for (const auto& sub : view.subviews()) {
            if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) texts.push_back(label->text());
        }
        return texts;
    }
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(DynamicViewTest, EachKindOfPostHasItsRowsAndHeight) {
    signInAs(15);
    const double h = textHeight("春山如笑", 269);
    auto textOnly = post(1, 6, 15, "春山如笑");
    textOnly["trace_title"] = "";
    auto shared = post(2, 7, 16, "春山如笑");
    shared["goods_info"] = {{"goods_name", "雪夜归舟"}, {"gc_id_1", "1"}};
    auto withPictures = post(3, 9, 16, "");
    withPictures["trace_title"] = "";
    withPictures["trace_images"] = {"http://127.0.0.1:1/a.jpg", "http://127.0.0.1:1/b.jpg"};
    auto withComments = textOnly;
    withComments["trace_comments"] = comments(2);
    struct Case {
        const char* what;
        base::Value json;
        std::vector<std::string> firstLabels;  // kind, title, text ... in order
        double textBoxY;                       // -1 when there is none
        double height;
    };
    const std::vector<Case> cases = {
        // 17 + text box (h + 12) + empty goods picture 87 + time row 20.
        {"own post with only text", textOnly, {"春山如笑"}, 22, 17 + h + 12 + 87 + 20},
        // Kind on the first row, title on the second (y 34), the goods' name in a box of its own.
        {"shared goods with a title", shared, {"分享", "标题2", "春山如笑"}, 56,
         51 + h + 12 + textHeight("雪夜归舟", 269) + 12 + 87 + 20},
        {"forward with pictures", withPictures, {}, -1, 17 + 164 + 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = build(record(c.json));
        EXPECT_EQ(view->frame().origin, (gfx::Point{0, 40}));
        EXPECT_DOUBLE_EQ(view->frame().height(), c.height);
        auto texts = labelTexts(*view);
        ASSERT_GE(texts.size(), c.firstLabels.size());
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(c.firstLabels.size())),
                  c.firstLabels);
        // The same post and width always give the same height.
        EXPECT_DOUBLE_EQ(build(record(c.json))->frame().height(), c.height);
    }
    auto shown = build(record(shared));
    auto title = ui::testing::findLabel(*shown, "标题2");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame(), (gfx::Rect{15, 34, 275, 17}));
    auto kind = ui::testing::findLabel(*shown, "分享");
    ASSERT_TRUE(kind);
    EXPECT_DOUBLE_EQ(kind->frame().maxX(), 290);
    EXPECT_EQ(build(record(withPictures))->imaesScroll->frame(), (gfx::Rect{15, 17, 290, 134}));

    // Comments add their lines and the upper rows' value once more (17 + 5).
    auto commented = build(record(withComments));
    ASSERT_TRUE(commented->commentView);
    EXPECT_DOUBLE_EQ(commented->commentView->frame().origin.y, 17 + h + 12 + 87 + 20);
    EXPECT_DOUBLE_EQ(commented->frame().height(), 22 + (17 + h + 12 + 87 + 20) + commented->commentView->frame().height());
}

TEST_F(DynamicViewTest, TheDeleteButtonShowsOnlyOnOwnPostsAndKeepsItsPlace) {
    signInAs(15);
    // A space after the time's text, however wide the time is drawn.
    const double timeEnd =
        15 + gfx::sizeWithFont(DVUtils::getTimeWithTimeStmp(1467216000), DVUtils::getFontWithPX(14), {1e6, 17}).width;
    auto cell = std::make_shared<DynamicViewCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, DynamicViewCell::kIdentifier);
    cell->setDelegate(listener);
    for (const auto& [author, hidden] : std::vector<std::pair<int, bool>>{{15, false}, {16, true}}) {
        cell->refleshData(record(post(40 + author, 6, author, "")), 320);
        ASSERT_EQ(cell->contentView()->subviews().size(), 1u);
        const auto& del = cell->dynamicView->deleteBt;
        EXPECT_EQ(del->isHidden(), hidden);
        EXPECT_GE(del->frame().origin.x, 121);
        EXPECT_GE(del->frame().origin.x, timeEnd + 4);
        EXPECT_EQ(del->titleForState(ui::ControlState::Normal), std::optional<std::string>("删除"));
    }
    cell->refleshData(record(post(55, 6, 15, "")), 320);
    cell->dynamicView->deleteBt->sendActions(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(listener->deleted, std::vector<int>{55});
}

// Every comment sent, none passed over; the show-all button after the
// second when there are four or more, or when the post has more than were sent.
TEST_F(DynamicViewTest, CommentLinesShowEveryCommentAndOfferTheRestAfterTheSecond) {
    const auto line = [](int i) { return "友" + std::to_string(i) + ": 第" + std::to_string(i) + "条"; };
    struct Case {
        int count;
        std::size_t total;  // the post's count of comments; 0 for none sent
        std::vector<std::string> shown;  // "more" for the show-all button
    };
    const std::vector<Case> cases = {
        {2, 0, {line(0), line(1)}},
        {3, 0, {line(0), line(1), line(2)}},
        {4, 0, {line(0), line(1), "more", line(2), line(3)}},
        {5, 5, {line(0), line(1), "more", line(2), line(3), line(4)}},
        {3, 8, {line(0), line(1), "more", line(2)}},
        {1, 4, {line(0), "more"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto list = record({{"trace_comments", comments(c.count)}})->trace_comments;
        auto view = ui::makeView<DynamicCommentView>();
        view->initWithFrame({15, 10, 275, 120}, list, c.total);
        std::vector<std::string> shown;
        double y = 0;
        for (const auto& sub : view->subviews()) {
            if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) {
                shown.push_back(label->text());
                EXPECT_DOUBLE_EQ(label->frame().origin.y, y);
                y = label->frame().maxY();
            } else if (std::dynamic_pointer_cast<ShowMoreCommentBt>(sub)) {
                shown.push_back("more");
                EXPECT_DOUBLE_EQ(sub->frame().origin.y, y);
                y += 20;
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_DOUBLE_EQ(view->frame().height(), y);
    }
}

TEST_F(DynamicViewTest, LineTextsNameTheCommenterAndTheRepliedToEachInColour) {
    auto plain = makeRecord<SnsCommentModel>(comment(1, 30, "", "好画"));
    plain->trace_comments_member_info->member_name = "m30";
    auto reply = makeRecord<SnsCommentModel>(comment(2, 31, "林墨", "谢谢", member(31, "林墨")));
    struct Case {
        SnsCommentModelPtr comment;
        std::string text;
        std::vector<std::pair<std::size_t, std::size_t>> orange;  // UTF-16 offset, length
    };
    const std::vector<Case> cases = {
        {plain, "m30: 好画", {{0, 3}}},
        {reply, "林墨 回复 林墨:谢谢", {{0, 2}, {6, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto text = CommentItemLable::lineText(*c.comment);
        EXPECT_EQ(text.string(), c.text);
        for (const auto& [offset, length] : c.orange) {
            EXPECT_EQ(text.attributesAt(offset).color, (gfx::Color{0.95, 0.56, 0.18, 1})) << offset;
            EXPECT_EQ(text.attributesAt(offset + length - 1).color, (gfx::Color{0.95, 0.56, 0.18, 1}));
        }
        EXPECT_EQ(text.attributesAt(c.orange.front().second).color, gfx::Color::darkGray());
        auto item = ui::makeView<CommentItemLable>();
        item->initWithFrame({0, 0, 200, 10}, c.comment);
        EXPECT_EQ(item->label()->text(), c.text);
        EXPECT_DOUBLE_EQ(item->frame().height(), CommentItemLable::heightOf(text, 200));
    }
}

TEST_F(DynamicViewTest, TapsOnLinesAndTheShowAllButtonReachTheList) {
    auto cell = std::make_shared<DynamicViewCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, DynamicViewCell::kIdentifier);
    cell->setDelegate(listener);
    auto json = post(70, 6, 16, "春山如笑");
    json["trace_comments"] = comments(4);
    cell->refleshData(record(json), 320);
    auto lines = cell->dynamicView->commentView;
    ASSERT_TRUE(lines);
    for (const auto& sub : lines->subviews()) {
        if (auto cover = std::dynamic_pointer_cast<CusButton>(sub)) cover->sendActions(ui::ControlEvents::TouchUpInside);
        if (auto more = std::dynamic_pointer_cast<ShowMoreCommentBt>(sub)) more->sendActions(ui::ControlEvents::TouchUpInside);
    }
    EXPECT_EQ(listener->comments, (std::vector<std::string>{"70:500", "70:501", "70:502", "70:503"}));
    EXPECT_EQ(listener->more, std::vector<int>{70});
}

TEST_F(DynamicViewTest, PictureTapsOpenTheBrowserForOwnPostsTheGoodsForSharesAndNothingForForwards) {
    serveDetail("paintings", "paintings_info", goodsRecord(20540));
    server.onPath("/p/a.png", Reply::of(pngBytes({90, 60}, gfx::Color::fromRGB(120, 160, 140))).as("image/png"));
    auto host = std::make_shared<ui::ViewController>();
    host->init();
    pushOverFirst(host);
    struct Case {
        int kind;
        std::string gc;
        std::string opened;  // class of the screen on top afterwards, "" for none
    };
    for (const auto& c : std::vector<Case>{{6, "1", "browser"}, {7, "1", "detail"}, {8, "0", ""}, {9, "1", ""}}) {
        SCOPED_TRACE(c.kind);
        presenter->toasts.clear();
        auto json = post(80, c.kind, 16, "");
        json["trace_images"] = {server.baseUrl() + "/p/a.png"};
        json["goods_info"] = {{"goods_id", "20540"}, {"goods_name", "雪夜归舟"}, {"gc_id_1", c.gc}};
        auto view = build(record(json));
        host->view()->addSubview(view);
        view->imgBtnClick();
        ScreenSteps::settle();
        auto top = ui::testing::topViewController();
        if (c.opened.empty()) {
            EXPECT_EQ(top, host);
        } else {
            EXPECT_NE(top, host);
            if (c.opened == "detail") {
                EXPECT_TRUE(std::dynamic_pointer_cast<QivPaintDetailViewController>(top));
                nav->popViewControllerAnimated(false);
            } else {
                top->dismissViewControllerAnimated(false);
            }
            ScreenSteps::settle();
        }
        if (c.kind == 8) {
            EXPECT_EQ(presenter->toasts, std::vector<std::string>{"缺少goods_id_1"});
        }
        view->removeFromSuperview();
    }
}

TEST_F(DynamicViewTest, ADynamicWithPicturesAndCommentsLooksRight) {
    signInAs(15);
    auto json = post(90, 7, 15, "西湖边写生，雨后初晴，山色空蒙。");
    json["goods_info"] = {{"goods_name", "雪夜归舟"}, {"gc_id_1", "1"}};
    json["trace_comments"] = comments(4);
    auto view = build(record(json));
    auto canvas = ui::makeView<ui::View>({0, 0, 320, view->frame().maxY()});
    canvas->setBackgroundColor(gfx::Color::white());
    canvas->addSubview(view);
    EXPECT_TRUE(matchesSnapshot(ui::render(*canvas), "dynamic_view"));
}

}  // namespace
}  // namespace kovi::testing
