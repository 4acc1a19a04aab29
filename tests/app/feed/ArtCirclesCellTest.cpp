// The code-built post cell and header: the title and pictures each kind of
// post shows, where the rows fall, a cell bound again, and what their taps
// reach.

#include "app/feed/ArtCirclesCell.hpp"

#include <gtest/gtest.h>

#include "app/feed/DynamicCommentView.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/AutoHorizontalGalleryView.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace kovi::testing {
namespace {

// Stands in as the delegate for both the cell and the header, turning each callback into a string
// in one list. A comment tap is stored as post id, colon, comment id, so a test can check which
// objects arrived and in what order with a single vector comparison.
class ArtCirclesListener : public ArtCirclesCellDelegate, public ArtCirclesHeaderViewDelegate {
public:
    void userCommentClicked(const SnsCommentModelPtr& comment, const SnsTracelogModelPtr& post) override {
        taps.push_back(std::to_string(post->trace_id) + ":" + std::to_string(comment->comment_id));
    }
    void moreCommentBtClicked(const SnsTracelogModelPtr& post) override {
        taps.push_back("more:" + std::to_string(post->trace_id));
    }
    void addFriendsClicked() override { taps.push_back("add"); }
    std::vector<std::string> taps;
};

class ArtCirclesCellTest : public FeedTest {
protected:
    // Each call gives a fresh cell, so nothing bound in one case carries into the next. Its width
    // matches the 320 that the tests pass to refleshData.
    static std::shared_ptr<ArtCirclesCell> makeCell() {
        auto cell = std::make_shared<ArtCirclesCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "ArtCirclesCell");
        cell->setFrame({0, 0, 320, 400});
        return cell;
    }
    // An entry that isn't a string becomes "", so the result keeps the length and order of
    // trace_images and an added, dropped or swapped entry still shows in a comparison.
    static std::vector<std::string> stripAddresses(const SnsTracelogModel& post) {
        std::vector<std::string> out;
        for (const auto& v : post.trace_images) out.push_back(v.is_string() ? v.get<std::string>() : "");
        return out;
    }
    std::shared_ptr<ArtCirclesListener> listener = std::make_shared<ArtCirclesListener>();
};

TEST_F(ArtCirclesCellTest, EachKindShowsItsTitlePicturesAndRows) {
    struct Case {
        const char* what;
        int kind;
        bool pictures;
        bool goods;
        std::string title;
        std::string operation;  // "" when hidden
        std::size_t stripImages;
    };
    // Each row gives post() the same text, yet only the first expects it as the title: the two
    // goods rows expect the goods name instead. The last row has no picture at all and still
    // expects one image view in the strip.
    const Case cases[] = {
        {"own post with pictures", 6, true, false, "春山如笑", "", 2},
        {"shared link without pictures shows the goods", 7, false, true, "雪夜归舟", "分享了一个作品", 1},
        {"collected work", 8, false, true, "雪夜归舟", "收藏了一个作品", 1},
        {"neither pictures nor goods still takes the strip", 9, false, false, "标题1", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto json = post(1, c.kind, 16, "春山如笑");
        if (c.pictures) json["trace_images"] = {"http://127.0.0.1:1/a.jpg", "http://127.0.0.1:1/b.jpg"};
        if (c.goods) json["goods_info"] = {{"goods_name", "雪夜归舟"}, {"goods_image_url", "http://127.0.0.1:1/g.jpg"}};
        auto record = makeRecord<SnsTracelogModel>(json);
        // Taken before binding, because the goods rows show a picture that isn't in trace_images;
        // comparing afterwards catches a bind that writes it into the shared record.
        const auto before = stripAddresses(*record);
        auto cell = makeCell();
        cell->refleshData(record, 320, 0);
        EXPECT_EQ(cell->trace_titleLable->text(), c.title);
        EXPECT_EQ(cell->typeLable->isHidden(), c.operation.empty());
        if (!c.operation.empty()) {
            EXPECT_EQ(cell->typeLable->text(), c.operation);
        }
        // The lines below dereference the strip, so a null one ends the whole test here, including
        // the rows not yet run.
        ASSERT_TRUE(cell->imaesScroll);
        EXPECT_EQ(cell->imaesScroll->imageViews().size(), c.stripImages);
        // Offsets are measured from the title's bottom edge, so they hold whatever height the
        // title takes. With that edge at 40, the strip runs from 66 to 179 and the time label
        // starts at 183.
        EXPECT_DOUBLE_EQ(cell->imaesScroll->frame().minY(), cell->trace_titleLable->frame().maxY() + 26);
        EXPECT_DOUBLE_EQ(cell->imaesScroll->frame().height(), 113);
        EXPECT_DOUBLE_EQ(cell->timeLable->frame().minY(), cell->trace_titleLable->frame().maxY() + 143);
        EXPECT_DOUBLE_EQ(cell->commentBt->frame().maxX(), 320 - 12);
        EXPECT_EQ(stripAddresses(*record), before) << "the post's own pictures are never rewritten";
    }
}

TEST_F(ArtCirclesCellTest, BindingAgainReplacesTheStripAndCommentLinesAndTapsReachTheDelegate) {
    auto cell = makeCell();
    cell->setDelegate(listener);
    auto first = post(1, 6, 16);
    first["trace_comments"] = comments(5);
    cell->refleshData(makeRecord<SnsTracelogModel>(first), 320, 0);
    // The lookup goes by tag and then by type, so lines is null if the block is absent or is
    // another kind of view.
    auto lines = std::dynamic_pointer_cast<DynamicCommentView>(cell->contentView()->viewWithTag(ArtCirclesCell::kCommentBlockTag));
    ASSERT_TRUE(lines);
    EXPECT_DOUBLE_EQ(lines->frame().minY(), cell->commentBt->frame().maxY() + 5);
    EXPECT_DOUBLE_EQ(cell->contentHeight(), lines->frame().maxY());
    // Only the comment is passed in; the post id 1 in "1:501" has to come from the record the cell
    // was last bound to.
    cell->userCommentClicked(makeRecord<SnsCommentModel>(comment(501, 30, "友", "好")));
    lines->moreCommentBtClicked();
    EXPECT_EQ(listener->taps, (std::vector<std::string>{"1:501", "more:1"}));

    // Holding the old strip keeps it alive through the second bind, so its superview can still be
    // asked for and the new strip can't reuse its address.
    auto strip = cell->imaesScroll;
    cell->refleshData(makeRecord<SnsTracelogModel>(post(2, 6, 16)), 320, 0);
    EXPECT_FALSE(strip->superview()) << "the first post's strip is gone";
    EXPECT_NE(cell->imaesScroll, strip);
    EXPECT_FALSE(cell->contentView()->viewWithTag(ArtCirclesCell::kCommentBlockTag)) << "and its comment lines";
    // Counts direct subviews of the content view; a strip left over from the first bind would make
    // this 2.
    int strips = 0;
    for (const auto& sub : cell->contentView()->subviews()) strips += std::dynamic_pointer_cast<AutoHorizontalGalleryView>(sub) != nullptr;
    EXPECT_EQ(strips, 1);
    // any_cast needs the exact stored type, here the shared pointer to the post, and throws on any
    // other. An id of 1 would mean a button still carried the first post.
    EXPECT_EQ(std::any_cast<SnsTracelogModelPtr>(cell->commentBt->data())->trace_id, 2);
    EXPECT_EQ(std::any_cast<SnsTracelogModelPtr>(cell->headView->data())->trace_id, 2);
}

TEST_F(ArtCirclesCellTest, TheHeaderAsksToAddFriendsAndTheCellLooksRight) {
    listener->taps.clear();
    auto header = ui::makeView<ArtCirclesHeaderView>();
    header->initWithFrame({0, 0, 320, 54}, listener);
    header->button()->sendActions(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(listener->taps, std::vector<std::string>{"add"});
    EXPECT_DOUBLE_EQ(header->button()->frame().width(), 296);

    auto json = post(3, 7, 16, "");
    json["goods_info"] = {{"goods_name", "雪夜归舟"}};
    json["trace_comments"] = comments(2);
    auto cell = makeCell();
    cell->refleshData(makeRecord<SnsTracelogModel>(json), 320, 0);
    // The cell is bound first because its contentHeight sets the canvas size: 54 for the header,
    // then the content, then 10 spare. The cell's frame is then moved below the header with the
    // same extra 10.
    auto canvas = ui::makeView<ui::View>({0, 0, 320, 54 + cell->contentHeight() + 10});
    canvas->setBackgroundColor(gfx::Color::white());
    canvas->addSubview(header);
    cell->setFrame({0, 54, 320, cell->contentHeight() + 10});
    canvas->addSubview(cell);
    EXPECT_TRUE(matchesSnapshot(ui::render(*canvas), "art_circles_cell"));
}

}  // namespace
}  // namespace kovi::testing
