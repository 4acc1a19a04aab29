/*
 * Lays out a comment row from top to bottom: the writer, the comment, the block for the post, then
 * a label for each comment line of that post. heightFor adds up the same distances without
 * building views, so a table can size the row before refleshData fills it. The two share the
 * constants below and must change together, or the separator no longer lands on the row's bottom.
 * initWithStyle makes the fixed views once, while the comment lines are made anew on each fill.
 */
#include "app/members/NewCommentCell.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/CommentItemLable.hpp"
#include "app/widgets/SexBadge.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace {

// Gives empty text when the list is empty or its first entry is not a string; later entries are
// not tried.
std::string firstText(const std::vector<base::Value>& list) {
    return !list.empty() && list.front().is_string() ? list.front().get<std::string>() : std::string();
}

// Where the comment starts, the post's block under it, and the room the
// separator keeps below the last comment line.
constexpr double kCommentTop = 68;
constexpr double kBlockGap = 10;
constexpr double kBlockHeight = 54;
// kLinesGap lies once between the block and the first line, kLineGap after each line, the last one
// included.
constexpr double kLinesGap = 7;
constexpr double kLineGap = 3;
constexpr double kBottomGap = 10;

// Measures in the font initWithStyle gives commentLable, so a change to one needs the other. The
// 24 is a margin of 12 on both sides, and 1e6 leaves the height practically unbounded.
double commentHeight(const std::string& content, double width) {
    return gfx::sizeWithFont(content, DVUtils::getFontWithPX(24), {width - 24, 1e6}, gfx::LineBreakMode::WordWrap)
        .height;
}

}  // namespace

std::string NewCommentCell::postPicture(const SnsTracelogModel* post) {
    if (!post) return {};
    // trace_images decides the branch: once it has entries the goods picture is not considered,
    // even if the text found is empty.
    if (!post->trace_images.empty()) {
        return post->trace_images_360.empty() ? firstText(post->trace_images) : firstText(post->trace_images_360);
    }
    return post->goods_info ? post->goods_info->goods_image_url : std::string();
}

double NewCommentCell::heightFor(const SnsCommentModel& comment, double width) {
    // With a comment 20 high and two lines of 17: 68 + 20 + 10 + 54 + 7 = 159, then 2 * (17 + 3)
    // makes 199, and the bottom gap 209.
    double y = kCommentTop + commentHeight(comment.comment_content, width) + kBlockGap + kBlockHeight + kLinesGap;
    if (comment.trace_info) {
        for (const auto& line : comment.trace_info->trace_comments) {
            // Null lines add nothing, since refleshData skips them too.
            if (line) y += CommentItemLable::heightOf(CommentItemLable::lineText(*line), width - 24) + kLineGap;
        }
    }
    return y + kBottomGap;
}

void NewCommentCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    TableViewCell::initWithStyle(style, reuseIdentifier);
    headView = ui::makeView<ui::ImageView>();
    headView->layer()->setCornerRadius(8);
    headView->setClipsToBounds(true);
    nameLable = ui::makeView<ui::Label>();
    nameLable->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    nameLable->setFont(DVUtils::getFontWithPX(24));
    nameLable->setTextColor(gfx::Color::fromWhite(0.24));
    sexView = ui::makeView<ui::ImageView>();
    timeLable = ui::makeView<ui::Label>();
    timeLable->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    timeLable->setFont(DVUtils::getFontWithPX(20));
    timeLable->setTextColor(gfx::Color::fromWhite(0.57));
    commentLable = ui::makeView<ui::Label>();
    commentLable->setFont(DVUtils::getFontWithPX(24));
    commentLable->setNumberOfLines(0);
    commentLable->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    traceView = ui::makeView<ui::View>();
    traceView->setBackgroundColor(gfx::Color::fromWhite(0.93));
    traceImgBt = ui::makeView<ui::Button>();
    // A post's picture is a thumbnail: it fills its square and stays inside it,
    // however large the picture is.
    traceImgBt->imageView()->setContentMode(ui::ContentMode::AspectFill);
    traceImgBt->imageView()->setClipsToBounds(true);
    traceImgBt->setClipsToBounds(true);
    traceTitleLable = ui::makeView<ui::Label>();
    traceTitleLable->setNumberOfLines(0);
    traceTitleLable->setFont(DVUtils::getFontWithPX(20));
    traceView->addSubview(traceImgBt);
    traceView->addSubview(traceTitleLable);
    seplateView = ui::makeView<ui::View>();
    seplateView->setBackgroundColor(gfx::Color::fromWhite(0.8));
    for (const std::shared_ptr<ui::View>& part : std::vector<std::shared_ptr<ui::View>>{
             headView, nameLable, sexView, timeLable, commentLable, traceView, seplateView}) {
        contentView()->addSubview(part);
    }
}

void NewCommentCell::refleshData(const SnsCommentModelPtr& comment, double cellwidth, double, int) {
    // A null comment or writer is replaced by a default record, so the code below needs no further
    // checks for them and still overwrites what a reused row showed.
    const SnsCommentModel empty;
    const auto& c = comment ? *comment : empty;
    const MemberModel noMember;
    const auto& from = c.fromModel ? *c.fromModel : noMember;

    headView->setFrame({12, 13, 43, 43});
    ui::setImageWithURL(headView, from.member_avatar, gfx::Image::named("default_head.png"));
    const double nameWidth = gfx::sizeWithFont(from.member_nick, nameLable->font(), {cellwidth, 20}).width;
    nameLable->setFrame({65, 9, nameWidth, 20});
    nameLable->setText(from.member_nick);
    auto sex = sexBadge(from.member_sex);
    // The badge shows at half its image size, right after the name: a name 60 wide puts it at 127.
    // No badge gives a zero size.
    const gfx::Size sexSize = sex ? gfx::Size{sex->size().width / 2, sex->size().height / 2} : gfx::Size{};
    sexView->setImage(sex);
    sexView->setFrame({65 + nameWidth + 2, 9, sexSize.width, sexSize.height});
    timeLable->setFrame({65, 29, 140, 17});
    timeLable->setText(c.comment_addtime.empty() ? std::string() : DVUtils::getTimeWithTimeStmpText(c.comment_addtime));

    const gfx::Size commentSize = gfx::sizeWithFont(c.comment_content, commentLable->font(), {cellwidth - 24, 1e6},
                                                    gfx::LineBreakMode::WordWrap);
    commentLable->setFrame({12, kCommentTop, commentSize.width, commentHeight(c.comment_content, cellwidth)});
    commentLable->setText(c.comment_content);

    const SnsTracelogModel* post = c.trace_info.get();
    traceView->setFrame({12, commentLable->frame().maxY() + kBlockGap, cellwidth - 24, kBlockHeight});
    traceImgBt->setFrame({0, 0, 54, 54});
    ui::setImageWithURL(traceImgBt, postPicture(post), ui::ControlState::Normal, gfx::Image::named("nopic.png"));
    // In a cell 320 wide the block is 296 wide and the title 220.
    traceTitleLable->setFrame({66, 0, traceView->frame().width() - 66 - 10, 54});
    traceTitleLable->setText(post ? post->trace_title : std::string());

    // A reused row still carries the lines of its last comment, and their number differs from post
    // to post, so they are dropped and not refilled.
    for (const auto& line : commentLines_) line->removeFromSuperview();
    commentLines_.clear();
    // The lines and the separator keep within the height the table gave the row.
    double y = traceView->frame().maxY() + kLinesGap;
    if (post) {
        for (const auto& line : post->trace_comments) {
            if (!line) continue;
            auto item = ui::makeView<CommentItemLable>();
            item->initWithFrame({12, y, cellwidth - 24, 20}, line);
            contentView()->addSubview(item);
            commentLines_.push_back(item);
            // Moves on by the label's own height, which has to match CommentItemLable::heightOf
            // for the row to fit heightFor.
            y += item->frame().height() + kLineGap;
        }
    }
    // Ends exactly at the height heightFor gives: with y at 199 the line covers 208.5 to 209.
    seplateView->setFrame({0, y + kBottomGap - 0.5, cellwidth, 0.5});
}
