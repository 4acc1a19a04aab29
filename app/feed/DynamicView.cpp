/*
 * Lays out one post of a list in a single pass of initWithFrame, from top to bottom: kind label,
 * title, text box, pictures or else goods, time and delete button, then comments. The summed
 * height becomes the view's frame. The post is kept in traceLogModel, which later taps on pictures
 * and comments use to open a screen or to tell the delegate.
 */
#include "app/feed/DynamicView.hpp"

#include <algorithm>

#include "app/widgets/FeedPostLinks.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/AutoHorizontalGalleryView.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/PostActions.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"

namespace {

constexpr int kDynamicOwnPost = 6;
constexpr int kDynamicSharedLink = 7;
constexpr int kDynamicCollected = 8;
const gfx::Color kDynamicBoxColour{0.92, 0.92, 0.93, 1};
// The time's place before "删除", and the least space between them.
constexpr double kDynamicTimeWidth = 106;
constexpr double kDynamicTimeGap = 8;

std::shared_ptr<ui::Label> dynamicLabel(const gfx::Rect& frame, const std::string& text, int px) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setFont(DVUtils::getFontWithPX(px));
    label->setText(text);
    return label;
}

// The text's height at `width`, measured as the platform measured it (single precision).
double dynamicTextHeight(const std::string& text, double width) {
    return gfx::sizeWithFont(text, DVUtils::getFontWithPX(20), {static_cast<double>(static_cast<float>(width)), 1e6},
                             gfx::LineBreakMode::WordWrap)
        .height;
}

// A grey box at `frame` holding a wrapped label inset by 3 and 4 points.
void addTextBox(ui::View& into, const gfx::Rect& box, const std::string& text, double textHeight) {
    auto background = ui::makeView<ui::View>(box);
    background->setBackgroundColor(kDynamicBoxColour);
    into.addSubview(background);
    // x is fixed at 18, which gives the 3-point inset only for a box starting at 15, as both
    // callers' boxes do.
    auto label = dynamicLabel({18, box.origin.y + 4, box.width() - 6, textHeight}, text, 20);
    label->setBackgroundColor(gfx::Color::clear());
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    into.addSubview(label);
}

}  // namespace

void DynamicView::initWithFrame(const gfx::Rect& frame, const SnsTracelogModelPtr& post) {
    ui::View::initWithFrame({0, frame.origin.y, frame.width(), frame.height()});
    traceLogModel = post;
    // A null post leaves an empty view at the given height.
    if (!post) return;
    const double W = frame.width();
    // a is the top of the next upper row and b, below, the running bottom. a still matters after b
    // takes over, because it enters the view's height when there are comments, so a change to it
    // moves more than the upper rows.
    double a = 17;
    const char* kind = post->trace_from == kDynamicSharedLink ? "分享"
                       : post->trace_from == kDynamicCollected ? "收藏"
                                                               : nullptr;
    if (kind) {
        // The right edge stays 30 points from the side: at W = 320 a text 20 wide runs from 270 to
        // 290.
        const double w = gfx::sizeWithFont(kind, DVUtils::getFontWithPX(20), {1e6, 17}).width;
        auto label = dynamicLabel({W - w - 30, 17, w, 17}, kind, 20);
        label->setTextAlignment(gfx::TextAlignment::Right);
        addSubview(label);
        a = 34;
    }
    if (!post->trace_title.empty()) {
        addSubview(dynamicLabel({15, a, W - 45, 17}, post->trace_title, 20));
        a += 17;
    }
    double b = a;
    if (!post->trace_content.empty()) {
        // W - 51 is the box's W - 45 less the 6 that addTextBox takes off for the label; another
        // width would measure different line breaks.
        const double h = dynamicTextHeight(post->trace_content, W - 51);
        addTextBox(*this, {15, a + 5, W - 45, h + 8}, post->trace_content, h);
        b = a + h + 12;
        a += 5;
    }
    auto pictures = FeedPostLinks::texts(post->trace_images_360);
    // trace_images is used only when trace_images_360 yields no pictures.
    if (pictures.empty()) pictures = FeedPostLinks::texts(post->trace_images);
    if (!pictures.empty()) {
        if (imaesScroll) imaesScroll->removeFromSuperview();
        // Which picture was tapped is ignored, as imgBtnClick goes by the post's kind. The weak
        // binding keeps the strip from owning its parent view.
        imaesScroll = AutoHorizontalGalleryView::creatWithImageUrls(
            pictures, {15, b, W - 30, 134}, 1, false,
            base::bind(weakSelf<DynamicView>(), [](DynamicView& s, int) { s.imgBtnClick(); }));
        addSubview(imaesScroll);
        b += 164;
    } else {
        const auto& goods = post->goods_info;
        if (goods && !goods->goods_name.empty()) {
            const double h = dynamicTextHeight(goods->goods_name, W - 51);
            addTextBox(*this, {15, b, W - 45, h + 8}, goods->goods_name, h);
            b += h + 12;
            a += 5;
        }
        // Added even when there are no goods, so the 83 points of picture and 4 of space are kept.
        auto picture = ui::makeView<ui::ImageView>({15, b, 108, 83});
        picture->setContentMode(gfx::ContentMode::AspectFit);
        if (goods) ui::setImageWithURL(picture, goods->goods_image_url);
        addSubview(picture);
        b += 87;
    }
    const std::string timeText = DVUtils::getTimeWithTimeStmp(
        static_cast<std::int32_t>(base::text::scanInteger(post->trace_addtime).value_or(0)));
    // A time wider than its place pushes "删除" along, a space apart, rather than running into it.
    const double timeWidth =
        std::max(kDynamicTimeWidth, gfx::sizeWithFont(timeText, DVUtils::getFontWithPX(14), {1e6, 17}).width);
    auto time = dynamicLabel({15, b, timeWidth, 17}, timeText, 14);
    time->setBackgroundColor(gfx::Color::clear());
    addSubview(time);
    // Up to a time width of 113 the button stays at 15 + 106 + 15 = 136; a time 130 wide ends at
    // 145 and moves it to 153.
    const double deleteX = std::max(15 + kDynamicTimeWidth + 15, time->frame().maxX() + kDynamicTimeGap);
    deleteBt = ui::makeView<CusButton>({deleteX, b, 50, 17});
    deleteBt->setTitle("删除", ui::ControlState::Normal);
    deleteBt->titleLabel()->setFont(DVUtils::getFontWithPX(16));
    deleteBt->setTitleColor(gfx::Color{0.36, 0.74, 0.78, 1}, ui::ControlState::Normal);
    deleteBt->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    deleteBt->setBackgroundColor(gfx::Color::clear());
    deleteBt->setData(post);
    // Shown only on the current member's own post.
    deleteBt->setHidden(post->trace_memberid != DataStore::curMemberId());
    addSubview(deleteBt);
    b += 20;
    if (!post->trace_comments.empty()) {
        commentView = ui::makeView<DynamicCommentView>();
        // The height of 120 is provisional: the comment view sets its own, which is read back
        // below. This view becomes its delegate, so comment taps pass through here on their way
        // out.
        commentView->initWithFrame({15, b, W - 45, 120}, post->trace_comments,
                                         PostActions::commentTotal(*post));
        commentView->setDelegate(weakSelf<DynamicCommentViewDelegate>());
        commentView->setBackgroundColor(gfx::Color::clear());
        addSubview(commentView);
        // The upper rows' value is counted once more, as the lists have always sized these rows.
        b = a + b + commentView->frame().height();
    }
    setFrame({0, frame.origin.y, W, b});
    // Drawn just inside the bottom edge, so it needs the final b.
    auto line = ui::makeView<ui::View>({0, b - 0.5, W, 0.5});
    line->setBackgroundColor(gfx::Color::fromWhite(0.82));
    addSubview(line);
}

std::shared_ptr<ui::ViewController> DynamicView::getCUrviewController() {
    // Searched from the superview at the time of the call, so the result depends on where the view
    // sits then.
    return FeedPostLinks::controllerAbove(superview());
}

void DynamicView::imgBtnClick() {
    if (!traceLogModel) return;
    // Kind 6 opens the post's pictures, 7 and 8 the linked goods; a tap on another kind does
    // nothing.
    if (traceLogModel->trace_from == kDynamicOwnPost) {
        browserPhotos();
    } else if (traceLogModel->trace_from == kDynamicSharedLink || traceLogModel->trace_from == kDynamicCollected) {
        FeedPostLinks::openLinkedGoods(getCUrviewController(), *traceLogModel);
    }
}

void DynamicView::browserPhotos() {
    if (traceLogModel) FeedPostLinks::browsePictures(getCUrviewController(), *traceLogModel);
}

void DynamicView::userCommentClicked(const SnsCommentModelPtr& comment) {
    // The post is added here because the comment view reports the comment alone.
    if (auto d = delegate_.lock()) d->userCommentClicked(comment, traceLogModel);
}

void DynamicView::moreCommentBtClicked() {
    if (auto d = delegate_.lock()) d->moreCommentBtClicked(traceLogModel);
}
