/*
 * Shows the body of a feed post: text, source of a forward, pictures or live cover, a row with
 * time and buttons, and the comments. loadView makes all parts once, and bindSnsTraceModel refills
 * them for each post, so a part has to be set or hidden for every kind of post or it shows the one
 * before. Parts are ordered by their y position, and hidden ones keep an old y, so the steps of a
 * bind move parts back into order before the closing layout. The taps read the model and callbacks
 * stored by the last bind.
 */
#include "app/widgets/QivCommentCellBottomViewController.hpp"

#include <algorithm>

#include "app/widgets/FeedPostLinks.hpp"
#include "app/widgets/QivCommentBottomViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/AutoHorizontalGalleryView.hpp"
#include "app/widgets/AutoSizeLabel.hpp"
#include "app/widgets/LayoutParticipants.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "app/widgets/PostActions.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

const gfx::Color kActionColor = gfx::Color::fromRGB(101, 191, 192);
const gfx::Color kQuietText = gfx::Color::fromWhite(0.57);
const gfx::Color kCoverTextRim = gfx::Color::black().withAlpha(0.6);
// Space between the post's time and the first action after it.
constexpr double kTimeGap = 5;

double screenWidth() { return ui::Screen::mainScreen().bounds().width(); }

using FeedPostLinks::texts;

// A part of the stack, placed below the parts before it.
template <class V>
std::shared_ptr<V> part(const std::shared_ptr<ui::View>& root, double y, double width, double height) {
    auto view = ui::makeView<V>({0, y, width, height});
    view->setTag(kLayoutParticipantTag);
    view->setBackgroundColor(gfx::Color::clear());
    root->addSubview(view);
    return view;
}

// Gives no frame: confWithModel places these buttons, because their x depends on how wide the time
// is.
std::shared_ptr<ui::Button> rowButton(const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitle(title, ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::system(12));
    button->setTitleColor(kActionColor, ui::ControlState::Normal);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    return button;
}

}  // namespace

// Worked out anew at each call, so a changed margin takes effect at the next bind. A screen of 375
// with a margin of 20 gives 355.
double QivCommentCellBottomViewController::bodyWidth() const { return screenWidth() - LEFTMARGIN; }

std::shared_ptr<LinerLayoutVIew> QivCommentCellBottomViewController::stack() const {
    return std::dynamic_pointer_cast<LinerLayoutVIew>(const_cast<QivCommentCellBottomViewController*>(this)->view());
}

void QivCommentCellBottomViewController::loadView() {
    const double width = screenWidth();
    auto root = ui::makeView<LinerLayoutVIew>({0, 0, width, 0});
    root->setBackgroundColor(gfx::Color::clear());
    setView(root);
    auto self = sharedSelf<QivCommentCellBottomViewController>();
    auto weak = weakSelf<QivCommentCellBottomViewController>();

    // The y values from here on, 0, 10, 20 up to 80, set the order of the parts and not their
    // final places. A new part needs a value between those of its neighbours.
    part<ui::View>(root, 0, width, kTopGap);
    contentLabel_ = part<AutoSizeLabel>(root, 10, width - 12, 0);
    contentLabel_->setFont(gfx::Font::system(14));
    contentLabel_->setTextColor(gfx::Color::fromWhite(0.2));

    forwardFromView_ = part<ui::View>(root, 20, width, kForwardFromHeight);
    forwardFromLabel_ = ui::makeView<ui::Label>({0, 4, width - 12, 16});
    forwardFromLabel_->setFont(gfx::Font::system(12));
    forwardFromLabel_->setTextColor(kQuietText);
    forwardFromView_->addSubview(forwardFromLabel_);

    splitview1 = part<ui::View>(root, 30, width, kSplitHeight);
    imagesView_ = part<ui::View>(root, 40, width, kStripHeight);

    // Has no height yet; confZhiboViewWithModel sets it and places the cover and the labels, which
    // is why the cover is made without a frame.
    zhiboView_ = part<ui::View>(root, 50, width, 0);
    zhiboView_->setUserInteractionEnabled(true);
    zhiboImgV_ = ui::makeView<ui::ImageView>();
    zhiboImgV_->setBackgroundColor(gfx::Color::fromWhite(0.2));
    zhiboImgV_->setContentMode(ui::ContentMode::AspectFill);
    zhiboView_->addSubview(zhiboImgV_);
    // The size counts here, the origin does not: the icon and both labels are placed later by
    // their centres.
    zhiboToumigImgV = ui::makeView<ui::ImageView>({0, 0, 44, 44});
    zhiboToumigImgV->setImage(gfx::Image::named("zhibo_play.png"));
    zhiboView_->addSubview(zhiboToumigImgV);
    zhiboStateLabel_ = ui::makeView<ui::Label>({0, 0, 120, 20});
    zhiboStateLabel_->setFont(gfx::Font::system(14));
    zhiboStateLabel_->setTextColor(gfx::Color::white());
    zhiboStateLabel_->setTextAlignment(gfx::TextAlignment::Center);
    zhiboView_->addSubview(zhiboStateLabel_);
    zhiboWatchCountLabel_ = ui::makeView<ui::Label>({0, 0, 120, 20});
    zhiboWatchCountLabel_->setTextColor(gfx::Color::white());
    // White words on a cover of any colour: a dark rim keeps them readable.
    for (const auto& label : {zhiboStateLabel_, zhiboWatchCountLabel_}) label->setOutlineColor(kCoverTextRim);
    zhiboWatchCountLabel_->setTextAlignment(gfx::TextAlignment::Right);
    zhiboView_->addSubview(zhiboWatchCountLabel_);
    auto liveTap = std::make_shared<ui::TapGestureRecognizer>();
    liveTap->addTarget(self, &QivCommentCellBottomViewController::zhiboBtnClick);
    zhiboView_->addGestureRecognizer(liveTap);

    midView = part<ui::View>(root, 60, width, kRowHeight);
    timeLabel_ = ui::makeView<ui::Label>({0, 5, 100, 20});
    timeLabel_->setFont(gfx::Font::system(11));
    timeLabel_->setTextColor(kQuietText);
    midView->addSubview(timeLabel_);
    delBtn_ = rowButton("删除");
    // The button starts a point after the time; its title keeps the space
    // "分享" keeps after the time on another member's post.
    delBtn_->setContentEdgeInsets({0, kTimeGap - 1, 0, 0});
    shareBtn_ = rowButton("分享");
    forwardBtn_ = rowButton("转发");
    for (const auto& button : {delBtn_, shareBtn_, forwardBtn_}) midView->addSubview(button);
    delBtn_->addAction(base::bind(weak, &QivCommentCellBottomViewController::delBtnClick),
                       ui::ControlEvents::TouchUpInside);
    shareBtn_->addAction(base::bind(weak, &QivCommentCellBottomViewController::shareBtnClick),
                         ui::ControlEvents::TouchUpInside);
    forwardBtn_->addAction(base::bind(weak, &QivCommentCellBottomViewController::forwardBtnClick),
                           ui::ControlEvents::TouchUpInside);
    commentBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto comment = gfx::Image::named("comment.png");
    commentBtn_->setImage(comment, ui::ControlState::Normal);
    // The fallback keeps the button usable when the picture cannot be loaded. At 0.6 of 33 by 30
    // it is 19.8 by 18, and on a 375-point screen it starts at 375 - 12 - 19.8 = 343.2.
    const gfx::Size commentSize = comment ? comment->size() : gfx::Size{33, 30};
    const double commentWidth = commentSize.width * 0.6;
    const double commentHeight = commentSize.height * 0.6;
    commentBtn_->setFrame({width - 12 - commentWidth, (kRowHeight - commentHeight) / 2, commentWidth, commentHeight});
    // The row is made at screen width and narrowed to the body's width at a bind; the free left
    // margin keeps the button 12 points from the right edge.
    commentBtn_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    commentBtn_->addAction(base::bind(weak, &QivCommentCellBottomViewController::commenBTNClick),
                           ui::ControlEvents::TouchUpInside);
    midView->addSubview(commentBtn_);

    // Stays without height until createBottomCommentListWith copies the height of the comment list
    // into it.
    contemView_ = part<ui::View>(root, 70, width, 0);
    bottomLineView = part<ui::View>(root, 80, width, kBottomHeight);
    auto hairline = ui::makeView<ui::View>({0, kBottomHeight - 0.5, width, 0.5});
    hairline->setBackgroundColor(gfx::Color::fromWhite(0.88));
    // Lets the line follow when the row is narrowed to the body's width.
    hairline->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    bottomLineView->addSubview(hairline);
}

void QivCommentCellBottomViewController::viewDidAppear(bool) {
    for (const auto& sub : view()->subviews()) {
        auto f = sub->frame();
        f.size.width = bodyWidth();
        sub->setFrame(f);
    }
}

void QivCommentCellBottomViewController::bindSnsTraceModel(const SnsTracelogModelPtr& post,
                                                           PostCommentBlock commentBlock, PostBlock delBlock,
                                                           CommentBlock replayBlock, PostBlock moreBlock,
                                                           PostBlock shareBlock, PostBlock forwardBlock,
                                                           PostBlock liveBlock) {
    // The widths come first, because the gallery is built from the bounds of imagesView_. After
    // that the order matters as well: createGalleryWith settles whether the strip is hidden, which
    // confZhiboViewWithModel reads, and the comment list must have its height before the last
    // layout.
    auto root = stack();
    auto f = root->frame();
    // Keeps y and the height, which belong to the stack around this body, and sets x and the width
    // from the margin.
    root->setFrame({static_cast<double>(LEFTMARGIN), f.origin.y, bodyWidth(), f.height()});
    // Gives all parts the full body width; confWithModel then takes 12 points off the text again.
    for (const auto& sub : root->subviews()) {
        auto sf = sub->frame();
        sf.size.width = bodyWidth();
        sub->setFrame(sf);
    }
    commentBtnCLickBlock = std::move(commentBlock);
    cDelCommentBlock = std::move(delBlock);
    cReplayCommentBlock = std::move(replayBlock);
    cMoreCommentBlock = std::move(moreBlock);
    cShareBlock = std::move(shareBlock);
    cForwardBlock = std::move(forwardBlock);
    cLiveshowBlock = std::move(liveBlock);
    model_ = post;
    // A null post still replaces the callbacks and clears model_, but the views keep what they
    // showed.
    if (!post) return;
    // Any value but 0 counts as live, and the cover then takes the place of the picture strip. The
    // old gallery stays in the hidden strip until the next post that is not live.
    if (post->is_live != 0) {
        zhiboView_->setHidden(false);
        imagesView_->setHidden(true);
    } else {
        zhiboView_->setHidden(true);
        imagesView_->setHidden(false);
        createGalleryWith(*post);
    }
    confWithModel(*post);
    // Runs for posts without a live show too, since it also puts the time row, the comments and
    // the bottom line in order below the cover's place.
    confZhiboViewWithModel(*post);
    createBottomCommentListWith(*post);
    // Comes last, when every part has its height and its y, and closes up the room of the hidden
    // parts.
    root->layoutSubviews();
}

std::vector<std::string> QivCommentCellBottomViewController::stripPictures(const SnsTracelogModel& post) {
    // A post that is neither the member's own nor a forward shows the picture of its goods, or
    // nothing when there is none.
    if (post.trace_from != kOwnPost && post.trace_from != kForward) {
        if (post.goods_info && !post.goods_info->goods_image_url.empty()) return {post.goods_info->goods_image_url};
        return {};
    }
    const auto full = texts(post.trace_images);
    const auto small = texts(post.trace_images_360);
    // No small pictures at all means the full ones are shown as they are.
    if (small.empty()) return full;
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < std::max(full.size(), small.size()); ++i) {
        // Chooses picture by picture, so one missing small version does not hide the rest: full a,
        // b, c with small a1 and an empty second entry gives a1, b, c.
        shown.push_back(i < small.size() && !small[i].empty() ? small[i] : full[i]);
    }
    return shown;
}

void QivCommentCellBottomViewController::createGalleryWith(const SnsTracelogModel& post) {
    const auto pictures = stripPictures(post);
    if (pictures.empty()) {
        imagesView_->setHidden(true);
    } else {
        auto f = imagesView_->frame();
        // While hidden, the strip keeps its old y; one point below the top of splitview1 sorts it
        // directly after that part, and the layout then gives it its real place.
        f.origin.y = splitview1->frame().origin.y + 1;
        imagesView_->setFrame(f);
        imagesView_->setHidden(false);
    }
    // Done even when there are no pictures, so those of the post before do not stay in the strip.
    // On the first bind there is no gallery to remove.
    if (gallery_) gallery_->removeFromSuperview();
    gallery_ = AutoHorizontalGalleryView::creatWithImageUrls(
        pictures, imagesView_->bounds(), 1, false,
        base::bind(weakSelf<QivCommentCellBottomViewController>(),
                   [](QivCommentCellBottomViewController& body, int) { body.imgBtnClick(); }));
    auto g = gallery_->frame();
    g.size.width = bodyWidth();
    gallery_->setFrame(g);
    imagesView_->addSubview(gallery_);
}

void QivCommentCellBottomViewController::confWithModel(const SnsTracelogModel& post) {
    timeLabel_->setText(post.time);
    const bool shared = post.trace_from == kSharedLink;
    const bool forwarded = post.trace_from == kForward;
    // The label is written for the two kinds that show it; for the others it is hidden below and
    // its old text does not matter.
    if (shared) forwardFromLabel_->setText("转发来自艺术平台");
    if (forwarded) forwardFromLabel_->setText("转发来自" + post.trace_originalmembername);
    // A hidden part keeps its place while the others close up: under the
    // text again before it shows, or the stack would put it wherever it was.
    if (shared || forwarded) {
        auto f = forwardFromView_->frame();
        f.origin.y = contentLabel_->frame().maxY();
        forwardFromView_->setFrame(f);
    }
    forwardFromView_->setHidden(!shared && !forwarded);

    std::string content;
    // The member's own posts and forwards show what was written, shared and collected ones the
    // name of their goods. With the goods missing, or for another kind, the text stays empty.
    if (post.trace_from == kOwnPost || forwarded) {
        content = post.trace_content;
    } else if ((shared || post.trace_from == kCollected) && post.goods_info) {
        content = post.goods_info->goods_name;
    }
    // A kind without text leaves no text of the post the cell showed before.
    contentLabel_->setText(content);

    // The label starts at x 0, so the measured width is also where the time ends, and the buttons
    // are placed from it.
    const double w =
        gfx::sizeWithFont(post.time, timeLabel_->font(), {200, 20}, gfx::LineBreakMode::CharWrap).width;
    auto time = timeLabel_->frame();
    timeLabel_->setFrame({time.origin.x, time.origin.y, w, time.height()});
    const double rowY = time.origin.y;
    delBtn_->setFrame({w + 1, rowY, 60, 20});
    const auto& author = post.trace_member_info;
    // An id of 0 on the post does not count as the member's own, even if curMemberId is 0 too.
    const bool own = author && author->member_id != 0 && author->member_id == DataStore::curMemberId();
    delBtn_->setHidden(!own);
    // With a time 62 wide, the delete button takes 63 to 123 and "分享" starts at 118 on an own
    // post, running 5 points into it. On another member's post "分享" starts at 67, as if the hidden
    // button were not there. "转发" follows 60 points further on, at 178 or 127.
    shareBtn_->setFrame({own ? delBtn_->frame().maxX() - 5 : w + kTimeGap, rowY, 60, 20});
    forwardBtn_->setFrame({shareBtn_->frame().maxX(), rowY, 60, 20});
    auto label = contentLabel_->frame();
    // The width goes in before autosize, which then works with the new text and with 12 points
    // less than the bind had given the label.
    contentLabel_->setFrame({label.origin.x, label.origin.y, bodyWidth() - 12, label.height()});
    contentLabel_->autosize();
}

void QivCommentCellBottomViewController::confZhiboViewWithModel(const SnsTracelogModel& post) {
    // Measured from the screen, not from the body's width: at 375 the height is 225 * 0.7547,
    // about 169.8, and the cover below is 245 wide.
    const float h = static_cast<float>(screenWidth() - 150) * 0.7547169811320755f;
    auto f = zhiboView_->frame();
    // Without the strip the cover belongs directly under splitview1; its own y may still come from
    // a post laid out differently.
    if (imagesView_->isHidden()) f.origin.y = splitview1->frame().maxY();
    f.size.height = h;
    zhiboView_->setFrame(f);
    const gfx::Rect cover{0, 0, screenWidth() - 130, h};
    zhiboImgV_->setFrame(cover);
    zhiboImgV_->setClipsToBounds(true);
    // The words sit 20 points below the middle of the cover and the play icon 10 above it, so that
    // they do not overlap: at a height of 169.8 the centres are at 104.9 and 74.9.
    zhiboStateLabel_->setCenter({cover.width() / 2, cover.height() / 2 + 20});
    zhiboToumigImgV->setCenter({cover.width() / 2, cover.height() / 2 - 10});
    if (post.is_live == 2) zhiboStateLabel_->setText("直播已结束");
    if (post.is_live == 1) zhiboStateLabel_->setText("正在直播...");
    const auto images = texts(post.trace_images);
    // The first of the post's own pictures is preferred as the cover; live_pic steps in when there
    // are none.
    const std::string coverUrl = !images.empty() ? images.front() : post.live_pic;
    ui::setImageWithURL(zhiboImgV_, coverUrl);

    // The label is 120 by 20, so its right edge lies 10 points inside the cover and its bottom
    // edge 6 points above the cover's: with a width of 245, 245 - 70 + 60 = 235.
    zhiboWatchCountLabel_->setCenter({cover.origin.x + cover.width() - 70, cover.origin.y + cover.height() - 16});
    const std::string count = std::to_string(post.live_watch_number);
    gfx::AttributedText watching;
    watching.append(count, {gfx::Font::system(16), gfx::Color::white()});
    watching.append("人观看", {gfx::Font::system(10), gfx::Color::white()});
    zhiboWatchCountLabel_->setAttributedText(watching);

    auto row = midView->frame();
    // Each row takes its y from the end of the one before, so the time row, the comments and the
    // bottom line keep this order in the stack even if the cover has moved.
    row.origin.y = zhiboView_->frame().maxY();
    midView->setFrame(row);
    auto comments = contemView_->frame();
    comments.origin.y = midView->frame().maxY();
    contemView_->setFrame(comments);
    auto bottom = bottomLineView->frame();
    bottom.origin.y = contemView_->frame().maxY();
    bottomLineView->setFrame(bottom);
}

void QivCommentCellBottomViewController::createBottomCommentListWith(const SnsTracelogModel& post) {
    // The list is made at the first bind and used again for later posts. Its width is set here
    // once, before lines are added, because each line takes its width from it; the margin
    // therefore has to be set before the first bind.
    if (!commentBottonVC_) {
        commentBottonVC_ = std::make_shared<QivCommentBottomViewController>();
        commentBottonVC_->init();
        auto list = commentBottonVC_->view();
        auto f = list->frame();
        list->setFrame({0, 0, bodyWidth() - 12, f.height()});
        contemView_->addSubview(list);
    }
    auto self = weakSelf<QivCommentCellBottomViewController>();
    // The callbacks reach the body weakly and look up its block and model_ at the tap, so they
    // follow the latest bind. The total is passed along because the post may have more comments
    // than it carries.
    commentBottonVC_->bindCommentModles(
        post.trace_comments, 4,
        base::bind(self, [](QivCommentCellBottomViewController& body,
                            const SnsCommentModelPtr& comment) { body.cReplayCommentBlock(comment); }),
        base::bind(self,
                   [](QivCommentCellBottomViewController& body) { body.cMoreCommentBlock(body.model_); }),
        PostActions::commentTotal(post));
    // The list was laid out by its bind, so its height is right by now; without this step the area
    // would keep the height of the comments shown before.
    auto area = contemView_->frame();
    area.size.height = commentBottonVC_->view()->frame().height();
    contemView_->setFrame(area);
}

// These handlers pass on model_ as it is at the tap, so after a new bind the same button speaks
// for the new post.
void QivCommentCellBottomViewController::delBtnClick() { cDelCommentBlock(model_); }
void QivCommentCellBottomViewController::shareBtnClick() { cShareBlock(model_); }
void QivCommentCellBottomViewController::forwardBtnClick() { cForwardBlock(model_); }
void QivCommentCellBottomViewController::commenBTNClick() { commentBtnCLickBlock(model_, nullptr); }
void QivCommentCellBottomViewController::zhiboBtnClick() { cLiveshowBlock(model_); }

std::shared_ptr<ui::ViewController> QivCommentCellBottomViewController::getCUrviewController() const {
    const auto& root = const_cast<QivCommentCellBottomViewController*>(this)->view();
    // Starts from the view that holds this body, not from the body's own view, since the
    // controller wanted is the screen around it. Null is passed when there is no view yet.
    return FeedPostLinks::controllerAbove(root ? root->superview() : nullptr);
}

void QivCommentCellBottomViewController::imgBtnClick() {
    if (!model_) return;
    const auto& post = *model_;
    // Mirrors stripPictures: where the strip shows the post's own pictures a tap browses them, and
    // where it shows the picture of the goods a tap opens the goods. Other kinds do nothing.
    if (post.trace_from == kOwnPost || post.trace_from == kForward) {
        browserPhotos();
        return;
    }
    if (post.trace_from != kSharedLink && post.trace_from != kCollected) return;
    FeedPostLinks::openLinkedGoods(getCUrviewController(), post);
}

void QivCommentCellBottomViewController::browserPhotos() {
    // Checks model_ itself, so it can be called without going through imgBtnClick.
    if (model_) FeedPostLinks::browsePictures(getCUrviewController(), *model_);
}
