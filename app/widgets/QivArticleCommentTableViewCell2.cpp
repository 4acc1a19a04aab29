/*
 * Shows a post as a one-word line above the post's body, both stacked in one LinerLayoutVIew.
 * initWithStyle builds the line and the body once, so it has to run before a post is bound.
 * bindSnsTraceModel then keeps the callbacks and the post, sets the word, hands the post to the
 * body and lays out from the inside out, so the height is ready when it returns.
 */
#include "app/widgets/QivArticleCommentTableViewCell2.hpp"

#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/LayoutParticipants.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"

void QivArticleCommentTableViewCell2::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The screen's width is used, not the cell's; the stack starts with no height and gets it from
    // the layout.
    const double width = ui::Screen::mainScreen().bounds().width();
    mainLinerView_ = ui::makeView<LinerLayoutVIew>({0, 0, width, 0});
    contentView()->addSubview(mainLinerView_);
    // Its own row above the body, so the stack counts it in the height.
    auto operation = ui::makeView<ui::View>({0, 0, width, kOperationHeight});
    operation->setTag(kLayoutParticipantTag);
    // Starting at 10 with a height of 16, the label ends at 26, the bottom of the row given by
    // kOperationHeight.
    oprateLabel_ = ui::makeView<ui::Label>({kBodyMargin, 10, width - 2 * kBodyMargin, 16});
    oprateLabel_->setFont(gfx::Font::system(12));
    oprateLabel_->setTextColor(gfx::Color::fromWhite(0.57));
    operation->addSubview(oprateLabel_);
    mainLinerView_->addSubview(operation);
    bottomVC_ = std::make_shared<Body>();
    bottomVC_->init();
    bottomVC_->setLeftMagin(kBodyMargin);
    auto body = bottomVC_->view();
    body->setTag(kLayoutParticipantTag);
    mainLinerView_->addSubview(body);
}

void QivArticleCommentTableViewCell2::bindSnsTraceModel(const SnsTracelogModelPtr& post,
                                                        Body::PostCommentBlock commentBlock, Body::PostBlock delBlock,
                                                        Body::CommentBlock replayBlock, Body::PostBlock moreBlock,
                                                        Body::PostBlock shareBlock, Body::PostBlock forwardBlock,
                                                        Body::PostBlock liveBlock) {
    // Runs before the null check, so a null post still replaces the callbacks and the kept model,
    // while the label and body go on showing what they had.
    keepBlocks(std::move(commentBlock), std::move(delBlock), std::move(replayBlock), std::move(moreBlock),
               std::move(shareBlock), std::move(forwardBlock), std::move(liveBlock));
    model_ = post;
    if (!post) return;
    confWithModel(*post);
    createBottomVcWith(post);
}

void QivArticleCommentTableViewCell2::createBottomVcWith(const SnsTracelogModelPtr& post) {
    bindBody(*bottomVC_, post);
    // The body's stack goes first, because the outer stack adds up the body's height and would
    // otherwise work with that of the post shown before.
    bottomVC_->stack()->layoutSubviews();
    calculatHeight();
}

void QivArticleCommentTableViewCell2::confWithModel(const SnsTracelogModel& post) {
    // Kind 7 gives "分享", kind 8 gives "收藏", and every other value falls through to "动态".
    oprateLabel_->setText(post.trace_from == 7 ? "分享" : post.trace_from == 8 ? "收藏" : "动态");
}

double QivArticleCommentTableViewCell2::calculatHeight() {
    // Lays out before reading the frame, so the answer fits the parts as they are now and not as
    // they were at the last layout.
    mainLinerView_->layoutSubviews();
    return mainLinerView_->frame().height();
}
