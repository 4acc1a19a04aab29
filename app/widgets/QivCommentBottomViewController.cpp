/*
 * Keeps a vertical stack of comment lines with gaps between them and one show-all button at the
 * end. loadView makes the stack and the button, and each bindCommentModles clears the old lines,
 * adds new ones and shows the button again if it is needed. Order comes from the y position: a new
 * part starts at kAppended and the next layout pulls it up under the others, which is why the
 * adding methods lay out as they go. Taps go out through the two callbacks stored at the last
 * bind.
 */
#include "app/widgets/QivCommentBottomViewController.hpp"

#include <algorithm>

#include "app/widgets/PostActions.hpp"
#include "app/widgets/QivCommentLineCellView.hpp"
#include "app/widgets/LayoutParticipants.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

// Below everything already stacked, so the stack puts a new part last.
constexpr double kAppended = 99999;

}  // namespace

void QivCommentBottomViewController::loadView() {
    auto root = ui::makeView<LinerLayoutVIew>({0, 0, ui::Screen::mainScreen().bounds().width(), 0});
    root->setBackgroundColor(gfx::Color::clear());
    moreBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Made once and hidden; bindCommentModles moves and shows this same button, so it must stay in
    // the stack between binds.
    moreBtn_->setFrame({0, kAppended, 90, 22});
    moreBtn_->setTag(kLayoutParticipantTag);
    moreBtn_->setTitle("查看全部评论", ui::ControlState::Normal);
    moreBtn_->titleLabel()->setFont(gfx::Font::system(12));
    moreBtn_->setTitleColor(gfx::Color::fromRGB(101, 191, 192), ui::ControlState::Normal);
    moreBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    moreBtn_->setHidden(true);
    moreBtn_->addAction(base::bind(weakSelf<QivCommentBottomViewController>(),
                                   &QivCommentBottomViewController::moreBtnClick),
                        ui::ControlEvents::TouchUpInside);
    root->addSubview(moreBtn_);
    setView(root);
}

std::shared_ptr<LinerLayoutVIew> QivCommentBottomViewController::stack() const {
    // view() is not const, hence the cast. The result is null if the controller's view is not the
    // stack that loadView sets.
    return std::dynamic_pointer_cast<LinerLayoutVIew>(const_cast<QivCommentBottomViewController*>(this)->view());
}

std::vector<std::shared_ptr<QivCommentLineCellView>> QivCommentBottomViewController::lines() const {
    std::vector<std::shared_ptr<QivCommentLineCellView>> found;
    for (const auto& sub : stack()->paixu()) {
        // The gaps and the button are parts of the stack too; the cast drops them and leaves the
        // lines.
        if (auto line = std::dynamic_pointer_cast<QivCommentLineCellView>(sub)) found.push_back(line);
    }
    return found;
}

// The first comments stand in order and, when the post has more than they
// are, the show-all button follows them: no comment is passed over in the
// preview.
void QivCommentBottomViewController::bindCommentModles(const std::vector<SnsCommentModelPtr>& models, int margin,
                                                       CommentLineBlock lineBlock, MoreBlock moreBlock,
                                                       std::size_t total) {
    commentLineCLickBlock = std::move(lineBlock);
    moreBtnClickBlock = std::move(moreBlock);
    auto root = stack();
    // A copy of the list, since removeFromSuperview changes the stack's own list while the loop
    // runs.
    const auto parts = root->subviews();
    for (const auto& sub : parts) {
        if (std::dynamic_pointer_cast<ui::Button>(sub)) {
            sub->setHidden(true);
        } else {
            sub->removeFromSuperview();
        }
    }
    models_ = models;
    // models_ keeps the whole list, while lines are made for the first kCommentLinesShown at most.
    const std::size_t shown = std::min(models_.size(), PostActions::kCommentLinesShown);
    for (std::size_t i = 0; i < shown; ++i) {
        AddCommentLineViewWithModel(models_[i]);
        // Gaps stand between lines, not after the last: three lines get two gaps. The button
        // brings its own gap below.
        if (i + 1 < shown) addMarginVIewWithMargin(margin);
    }
    // The larger count decides, as total defaults to 0 and may be left out. Two comments given
    // with a total of 9 show the button; two given, both shown, with a total of 0 compare 2 with 2
    // and leave it hidden.
    if (std::max(total, models_.size()) > shown) {
        addMarginVIewWithMargin(margin);
        auto f = moreBtn_->frame();
        // The button still has its place from an earlier layout, which could put it among the new
        // lines; moving it down makes it last again.
        f.origin.y = kAppended;
        moreBtn_->setFrame(f);
        moreBtn_->setHidden(false);
    }
    // The owner reads this view's height straight after the bind, so the layout has to be done by
    // then.
    root->layoutSubviews();
}

void QivCommentBottomViewController::AddCommentLineViewWithModel(const SnsCommentModelPtr& comment) {
    auto root = stack();
    // Pulls the parts already there up from kAppended first. Otherwise the new line would share
    // its y with the one before and their order would be open.
    root->layoutSubviews();
    auto line = QivCommentLineCellView::createWithComment(comment, {0, kAppended, root->frame().width(), 1});
    line->setTag(kLayoutParticipantTag);
    line->setBackgroundColor(gfx::Color::clear());
    line->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(sharedSelf<QivCommentBottomViewController>(), &QivCommentBottomViewController::commentLineClick);
    line->addGestureRecognizer(tap);
    root->addSubview(line);
}

void QivCommentBottomViewController::addMarginVIewWithMargin(int margin) {
    auto root = stack();
    root->layoutSubviews();
    auto gap = ui::makeView<ui::View>({0, kAppended, root->frame().width(), static_cast<double>(margin)});
    gap->setTag(kLayoutParticipantTag);
    gap->setBackgroundColor(gfx::Color::clear());
    root->addSubview(gap);
    // Settles the gap at once, so that whatever follows, the button included, starts below it.
    root->layoutSubviews();
}

void QivCommentBottomViewController::commentLineClick(ui::TapGestureRecognizer& recognizer) {
    // One handler serves every line; the tapped view tells which comment is meant, and a view that
    // is not a line is ignored.
    auto line = std::dynamic_pointer_cast<QivCommentLineCellView>(recognizer.view());
    if (line) commentLineCLickBlock(line->commentModel());
}

void QivCommentBottomViewController::moreBtnClick() { moreBtnClickBlock(); }
