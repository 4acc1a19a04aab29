/*
 * Lays out one post of the feed in a reusable cell and passes taps on. initWithStyle creates the
 * lasting views once, without positions for most of them; refleshData then fills and places them
 * from top to bottom, each frame starting from the one before. The gallery and the comment block
 * depend on the post and are rebuilt on each call. The bottom of the last view becomes
 * contentHeight_. A separate header view offers the button for adding friends.
 */
#include "app/feed/ArtCirclesCell.hpp"

#include <string>
#include <vector>

#include "app/widgets/FeedPostLinks.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/AutoHorizontalGalleryView.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/PostActions.hpp"
#include "app/widgets/SexBadge.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace {

// The trace_from values the cell tells apart. They choose the words after the name, the source of
// the title and what a tap on a picture does. A post with any other value gets no such words,
// shows trace_title and ignores the tap.
constexpr int kArtCellOwnPost = 6;
constexpr int kArtCellSharedLink = 7;
constexpr int kArtCellCollected = 8;
constexpr double kArtCellStripHeight = 113;
const gfx::Color kArtCellGrey{0.57, 0.57, 0.57, 1};

std::shared_ptr<ui::Label> artCellLabel(int px, const gfx::Color& colour = gfx::Color::black()) {
    auto label = ui::makeView<ui::Label>();
    label->setFont(DVUtils::getFontWithPX(px));
    label->setTextColor(colour);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// Measured in a practically unlimited box, so the text stays on one line. The size passed must be
// the one the label was made with, or the frame will not fit its text.
double artCellTextWidth(const std::string& text, int px) {
    return gfx::sizeWithFont(text, DVUtils::getFontWithPX(px), {1e6, 1e6}).width;
}

// Uses the author's nickname when there is one, and the name stored in the post when the author is
// missing or has an empty nickname.
std::string artCellNick(const SnsTracelogModel& post) {
    const auto& author = post.trace_member_info;
    return author && !author->member_nick.empty() ? author->member_nick : post.trace_membername;
}

}  // namespace

void ArtCirclesCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    auto content = contentView();
    headView = ui::makeView<CusButton>({12, 12, 38, 38});
    headView->layer()->setCornerRadius(8);
    // Without clipping, the avatar would be drawn over the rounded corners.
    headView->setClipsToBounds(true);
    nameLable = artCellLabel(24);
    typeLable = artCellLabel(20);
    cityLable = artCellLabel(14, kArtCellGrey);
    positionLable = artCellLabel(14, kArtCellGrey);
    for (const auto& label : {nameLable, cityLable, positionLable}) label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    trace_titleLable = artCellLabel(20);
    // No limit on lines: refleshData measures the wrapped title and gives the label that height.
    trace_titleLable->setNumberOfLines(0);
    trace_titleLable->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    timeLable = artCellLabel(14, kArtCellGrey);
    sexView = ui::makeView<ui::ImageView>();
    commentBt = ui::makeView<CusButton>();
    for (const auto& view :
         std::vector<std::shared_ptr<ui::View>>{headView, nameLable, typeLable, sexView, cityLable, positionLable,
                                                trace_titleLable, timeLable, commentBt}) {
        content->addSubview(view);
    }
}

// Must run again whenever the cell gets another post or width, as the frames are worked out only
// here. The last argument is not used.
void ArtCirclesCell::refleshData(const SnsTracelogModelPtr& post, double cellwidth, double) {
    snsTraceModel = post;
    traceModel = post;
    // The old gallery and comment block go before the null check, so a cell given no post does not
    // keep the pictures or comments of the previous one.
    if (imaesScroll) {
        imaesScroll->removeFromSuperview();
        imaesScroll.reset();
    }
    if (auto old = contentView()->viewWithTag(kCommentBlockTag)) old->removeFromSuperview();
    if (!post) return;
    const double w = cellwidth;

    ui::setImageWithURL(headView, post->trace_member_info ? post->trace_member_info->member_avatar : std::string(),
                        ui::ControlState::Normal, gfx::Image::named("default_head.png"));
    // The button carries the post, so a tap can be matched to it after the cell has been reused.
    headView->setData(post);
    const std::string nick = artCellNick(*post);
    nameLable->setText(nick);
    nameLable->setFrame({55, 13, artCellTextWidth(nick, 24), 15});
    const char* operation = post->trace_from == kArtCellSharedLink  ? "分享了一个作品"
                            : post->trace_from == kArtCellCollected ? "收藏了一个作品"
                                                             : nullptr;
    typeLable->setHidden(!operation);
    if (operation) {
        typeLable->setText(operation);
        // A long name can push this start past the cell's edge. At a width of 320 and a name 270
        // wide, x is 55 + 270 + 7 = 332, and the width becomes 0 instead of -12.
        const double x = nameLable->frame().maxX() + 7;
        typeLable->setFrame({x, 13, std::max(0.0, w - x), 15});
    }
    const auto& author = post->trace_member_info;
    auto sex = author ? sexBadge(author->member_sex) : nullptr;
    sexView->setImage(sex);
    // Half the picture's size, as the comments page's author row draws it.
    const gfx::Size sexSize = sex ? gfx::Size{sex->size().width / 2, sex->size().height / 2} : gfx::Size{};
    // With no badge the size is zero and the city moves left to 55 + 0 + 5 = 60; a badge picture
    // 24 wide is drawn 12 wide and the city starts at 72.
    sexView->setFrame({55, 32, sexSize.width, sexSize.height});
    const std::string city = author ? author->member_cityname : std::string();
    const std::string career = author ? author->member_career : std::string();
    cityLable->setText(city);
    cityLable->setFrame({sexView->frame().maxX() + 5, 33, artCellTextWidth(city, 14), 17});
    positionLable->setText(career);
    positionLable->setFrame({cityLable->frame().maxX() + 6, 33, artCellTextWidth(career, 14), 17});

    const GoodsModelPtr& goods = post->goods_info;
    // The user's own post shows its text, a shared or collected one the name of its goods. A
    // shared or collected post without goods falls through to trace_title, like all other kinds.
    const std::string title = post->trace_from == kArtCellOwnPost                                    ? post->trace_content
                              : (post->trace_from == kArtCellSharedLink || post->trace_from == kArtCellCollected) && goods
                                  ? goods->goods_name
                                  : post->trace_title;
    trace_titleLable->setText(title);
    // Measured at the same width and line breaking as the label's frame, so that the height fits
    // the wrapped lines.
    const double titleHeight = gfx::sizeWithFont(title, trace_titleLable->font(), {w - 24, 1e6},
                                                 gfx::LineBreakMode::WordWrap)
                                   .height;
    trace_titleLable->setFrame({12, 60, w - 24, titleHeight});

    // A post without pictures shows its goods' picture (an empty strip when
    // it has no goods either); the post itself is only read, as other views
    // show it too.
    std::vector<std::string> pictures = FeedPostLinks::texts(post->trace_images_360);
    if (pictures.empty()) pictures = FeedPostLinks::texts(post->trace_images);
    // After this step the list has at least one entry, so the gallery and the space below the
    // title are the same for each post.
    if (pictures.empty()) pictures = {goods ? goods->goods_image_url : std::string()};
    const double titleBottom = trace_titleLable->frame().maxY();
    // The picture's index is dropped, as a tap on any of them acts on the whole post. The cell
    // owns the gallery, so the callback holds the cell weakly.
    imaesScroll = AutoHorizontalGalleryView::creatWithImageUrls(
        pictures, {12, titleBottom + 26, w - 24, kArtCellStripHeight}, 1, false,
        base::bind(weakSelf<ArtCirclesCell>(), [](ArtCirclesCell& s, int) { s.imgBtnClick(); }));
    contentView()->addSubview(imaesScroll);
    // 143 is the gap of 26, the strip's 113 and 4 points below it. With the title ending at 80,
    // the strip covers 106 to 219 and this row starts at 223. A change to kArtCellStripHeight or
    // the gap has to be made here too.
    const double rowTop = titleBottom + 143;

    timeLable->setText(post->time);
    timeLable->setFrame({12, rowTop, 140, 16});
    auto bubble = gfx::Image::named("comment.png");
    commentBt->setImage(bubble, ui::ControlState::Normal);
    const gfx::Size bubbleSize = bubble ? bubble->size() : gfx::Size{};
    commentBt->setFrame({w - 12 - bubbleSize.width, rowTop, bubbleSize.width, bubbleSize.height});
    commentBt->setData(post);
    // The gallery was added after the button and would lie above it where they meet.
    contentView()->bringSubviewToFront(commentBt);
    // The taller of the two sets the height: from 223, the time ends at 239, while a bubble 20
    // high ends at 243.
    contentHeight_ = std::max(timeLable->frame().maxY(), commentBt->frame().maxY());

    if (!post->trace_comments.empty()) {
        auto comments = ui::makeView<DynamicCommentView>();
        comments->initWithFrame({12, commentBt->frame().maxY() + 5, w - 24, 120}, post->trace_comments,
                                      PostActions::commentTotal(*post));
        comments->setDelegate(weakSelf<DynamicCommentViewDelegate>());
        // No field holds this block; the tag is how the next refleshData finds and removes it.
        comments->setTag(kCommentBlockTag);
        comments->setBackgroundColor(gfx::Color::clear());
        contentView()->addSubview(comments);
        // Read back from the block's frame, so a height it has set for itself is counted instead
        // of the 120 passed in.
        contentHeight_ = comments->frame().maxY();
    }
}

// A tap on the user's own post browses its pictures, while a shared or collected one opens the
// linked goods. The screen to open them from is looked up from the cell at the time of the tap.
void ArtCirclesCell::imgBtnClick() {
    if (!traceModel) return;
    if (traceModel->trace_from == kArtCellOwnPost) {
        browserPhotos();
    } else if (traceModel->trace_from == kArtCellSharedLink || traceModel->trace_from == kArtCellCollected) {
        FeedPostLinks::openLinkedGoods(FeedPostLinks::controllerAbove(sharedSelf<ui::View>()), *traceModel);
    }
}

void ArtCirclesCell::browserPhotos() {
    if (!traceModel) return;
    FeedPostLinks::browsePictures(FeedPostLinks::controllerAbove(sharedSelf<ui::View>()), *traceModel);
}

// The comment block knows only the comment, so the cell adds the post before passing the tap to
// its own delegate, if that still exists.
void ArtCirclesCell::userCommentClicked(const SnsCommentModelPtr& comment) {
    if (auto d = delegate_.lock()) d->userCommentClicked(comment, traceModel);
}

void ArtCirclesCell::moreCommentBtClicked() {
    if (auto d = delegate_.lock()) d->moreCommentBtClicked(traceModel);
}

void ArtCirclesHeaderView::initWithFrame(const gfx::Rect& frame,
                                                  std::weak_ptr<ArtCirclesHeaderViewDelegate> delegate) {
    ui::View::initWithFrame(frame);
    delegate_ = std::move(delegate);
    button_ = ui::makeView<ui::Button>({12, 12, frame.width() - 24, 30});
    button_->setBackgroundColor(gfx::Color::clear());
    button_->layer()->setBorderWidth(1);
    button_->layer()->setBorderColor(gfx::Color{0.79, 0.79, 0.79, 1});
    button_->layer()->setCornerRadius(4);
    auto icon = ui::makeView<ui::ImageView>({12, 10, 10, 10});
    icon->setImage(gfx::Image::named("add_img.png"));
    button_->addSubview(icon);
    auto label = artCellLabel(18, gfx::Color{0.82, 0.82, 0.82, 1});
    label->setText("添加好友/扫一扫");
    // The icon ends at 22, so the text starts at 29; in a header 320 wide the button has 296 and
    // the label gets 267. The lower limit of 0 covers a header too narrow for both.
    label->setFrame({icon->frame().maxX() + 7, 0, std::max(0.0, button_->frame().width() - icon->frame().maxX() - 7), 30});
    button_->addSubview(label);
    // The header owns the button and with it this action, so the action refers back weakly. The
    // delegate is looked up on each tap and may be gone by then.
    button_->addAction(base::bind(weakSelf<ArtCirclesHeaderView>(),
                                  [](ArtCirclesHeaderView& s) {
                                      if (auto d = s.delegate_.lock()) d->addFriendsClicked();
                                  }),
                       ui::ControlEvents::TouchUpInside);
    addSubview(button_);
}
