/*
 * Builds the header of a post's comments page in two steps. initWithFrame makes the child views,
 * and refleshData fills and places them for a post and a width, so it can run again with new data.
 * Layout goes top down: the title's measured height places the picture strip, and rowY carries the
 * result on to the time and the comment button, whose bottom becomes the view's height.
 */
#include "app/feed/DynamicCommentInfo.hpp"

#include "app/widgets/QivCommentCellBottomViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/SexBadge.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/ScrollView.hpp"

namespace {

// A null image gives 0 by 0, so a missing badge takes no width in the row; a 30 by 30 image gives
// 15 by 15.
gfx::Size halfOf(const std::shared_ptr<gfx::Image>& image) {
    const auto size = image ? image->size() : gfx::Size{};
    return {size.width / 2, size.height / 2};
}

}  // namespace

// Must run before refleshData, which uses these views without null checks. A second run would add
// another set of views beside the first.
void DynamicCommentInfo::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    headView_ = ui::makeView<CusButton>({12, 12, 38, 38});
    headView_->layer()->setCornerRadius(8);
    headView_->setClipsToBounds(true);
    addSubview(headView_);
    nameLable_ = ui::makeView<ui::Label>();
    typeLable_ = ui::makeView<ui::Label>();
    sexView_ = ui::makeView<ui::ImageView>();
    cityLable_ = ui::makeView<ui::Label>();
    positionLable_ = ui::makeView<ui::Label>();
    trace_titleLable_ = ui::makeView<ui::Label>();
    trace_titleLable_->setNumberOfLines(0);
    imaesScroll_ = ui::makeView<ui::ScrollView>();
    timeLable_ = ui::makeView<ui::Label>();
    commentBt_ = ui::makeView<CusButton>();
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             nameLable_, typeLable_, sexView_, cityLable_, positionLable_, trace_titleLable_, imaesScroll_,
             timeLable_, commentBt_}) {
        addSubview(view);
    }
}

// The post's pictures are read, never written: the feed shows the same record.
void DynamicCommentInfo::refleshData(const SnsTracelogModelPtr& post, double w) {
    // A null post leaves the earlier content and height as they were.
    if (!post) return;
    // A post without an author gets a default MemberModel, so the reads below need no null checks.
    auto author = post->trace_member_info ? post->trace_member_info : std::make_shared<MemberModel>();
    // The avatar fills its rounded square whatever its size (a button's own
    // image would show at its natural size, a fragment of the picture).
    ui::setBackgroundImageWithURL(headView_, author->member_avatar, ui::ControlState::Normal,
                                  gfx::Image::named("default_head.png"));
    headView_->setData(post);

    const auto nameFont = DVUtils::getFontWithPX(24);
    nameLable_->setFont(nameFont);
    nameLable_->setTextColor(gfx::Color::black());
    nameLable_->setText(author->member_nick);
    // Measured in the label's own font, because the kind text starts from this width: a nick 40
    // wide puts it at 55 + 40 + 7 = 102, leaving 218 of a width of 320.
    const double nameWidth = gfx::sizeWithFont(author->member_nick, nameFont).width;
    nameLable_->setFrame({55, 13, nameWidth, 15});

    const double typeX = 55 + nameWidth + 7;
    typeLable_->setFrame({typeX, 13, w - typeX, 15});
    typeLable_->setFont(DVUtils::getFontWithPX(20));
    typeLable_->setText(post->trace_from == 7 ? "分享了一个作品" : "收藏了一个作品");
    typeLable_->setHidden(post->trace_from != 7 && post->trace_from != 8);

    auto sex = sexBadge(author->member_sex);
    sexView_->setImage(sex);
    const auto sexSize = halfOf(sex);
    sexView_->setFrame({55, 32, sexSize.width, sexSize.height});

    const auto smallFont = DVUtils::getFontWithPX(14);
    const auto grey = gfx::Color::fromWhite(0.57);
    cityLable_->setFont(smallFont);
    cityLable_->setTextColor(grey);
    cityLable_->setText(author->member_cityname);
    // The city starts 5 points after the badge, at 75 for a badge 15 wide and at 60 when there is
    // none.
    const double cityX = 55 + sexSize.width + 5;
    const double cityWidth = gfx::sizeWithFont(author->member_cityname, smallFont).width;
    cityLable_->setFrame({cityX, 33, cityWidth, 17});
    positionLable_->setFont(smallFont);
    positionLable_->setTextColor(grey);
    positionLable_->setText(author->member_career);
    const double careerX = cityX + cityWidth + 6;
    positionLable_->setFrame({careerX, 33, w - careerX, 17});

    // The kind picks the text: 7 and 8 show the goods name, or nothing without goods, 6 shows
    // trace_content, and other kinds keep trace_title.
    std::string title = post->trace_title;
    if (post->trace_from == 7 || post->trace_from == 8) title = post->goods_info ? post->goods_info->goods_name : "";
    if (post->trace_from == 6) title = post->trace_content;
    const auto textFont = DVUtils::getFontWithPX(20);
    trace_titleLable_->setFont(textFont);
    trace_titleLable_->setText(title);
    // Measured at the label's own width, so the height fits its wrapped lines; 1e6 leaves the
    // height in effect unlimited.
    const auto titleSize = gfx::sizeWithFont(title, textFont, {w - 24, 1e6}, gfx::LineBreakMode::WordWrap);
    trace_titleLable_->setFrame({12, 60, w - 24, titleSize.height});

    std::vector<std::string> pictures;
    if (post->trace_images.empty()) {
        if (post->goods_info && !post->goods_info->goods_image_url.empty()) {
            pictures.push_back(post->goods_info->goods_image_url);
        }
    } else {
        // kOwnPost is set on a copy, so the shared post keeps the kind that DynamicView's tap
        // handling reads.
        SnsTracelogModel shown = *post;
        shown.trace_from = QivCommentCellBottomViewController::kOwnPost;
        pictures = QivCommentCellBottomViewController::stripPictures(shown);
    }
    // Old pictures go first, or a second fill would stack new ones on them. The list is copied
    // because removal changes the view's children.
    const auto shownBefore = imaesScroll_->subviews();
    for (const auto& sub : shownBefore) sub->removeFromSuperview();
    double rowY = trace_titleLable_->frame().maxY();
    if (!pictures.empty()) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            // Each picture fills its own box, cut to it, so a large one neither
            // spills over its neighbour nor shows only its middle.
            auto picture = ui::makeView<ui::ImageView>({110.0 * static_cast<double>(i), 0, 109, 83});
            picture->setBackgroundColor(gfx::Color::fromWhite(0.93));
            picture->setContentMode(gfx::ContentMode::AspectFill);
            picture->setClipsToBounds(true);
            ui::setImageWithURL(picture, pictures[i]);
            imaesScroll_->addSubview(picture);
        }
        // Three pictures make 330 points of content, which scrolls within the 296 shown at w =
        // 320. A title ending at 80 puts the strip at 88 to 171 and rowY at 173.
        imaesScroll_->setFrame({12, trace_titleLable_->frame().maxY() + 8, w - 24, 83});
        imaesScroll_->setContentSize({110.0 * static_cast<double>(pictures.size()), 83});
        imaesScroll_->setHidden(false);
        rowY += 93;
    } else {
        // rowY stays at the title's bottom, so a post without pictures leaves no gap.
        imaesScroll_->setHidden(true);
    }

    timeLable_->setFont(smallFont);
    timeLable_->setTextColor(grey);
    timeLable_->setFrame({12, rowY, 140, 16});
    timeLable_->setText(DVUtils::getTimeWithTimeStmp(static_cast<std::int32_t>(std::atoll(post->trace_addtime.c_str()))));

    auto comment = gfx::Image::named("comment.png");
    commentBt_->setImage(comment, ui::ControlState::Normal);
    // Without the image the button is still 33 by 30, so it can be tapped and the height taken
    // from it below holds.
    const auto commentSize = comment ? comment->size() : gfx::Size{33, 30};
    commentBt_->setFrame({w - commentSize.width - 12, rowY, commentSize.width, commentSize.height});
    commentBt_->setData(post);

    auto own = frame();
    setFrame({own.origin.x, own.origin.y, own.width(), commentBt_->frame().maxY()});
}
