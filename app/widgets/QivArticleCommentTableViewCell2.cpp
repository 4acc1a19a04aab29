#include "app/widgets/QivArticleCommentTableViewCell2.hpp"

#include "app/widgets/LayoutParticipants.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "platform/ui/Screen.hpp"

void QivArticleCommentTableViewCell2::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    mainLinerView_ = ui::makeView<LinerLayoutVIew>({0, 0, ui::Screen::mainScreen().bounds().width(), 0});
    contentView()->addSubview(mainLinerView_);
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
    model_ = post;
    if (!post) return;
    bottomVC_->bindSnsTraceModel(post, std::move(commentBlock), std::move(delBlock), std::move(replayBlock),
                                 std::move(moreBlock), std::move(shareBlock), std::move(forwardBlock),
                                 std::move(liveBlock));
    bottomVC_->stack()->layoutSubviews();
    calculatHeight();
}

double QivArticleCommentTableViewCell2::calculatHeight() {
    mainLinerView_->layoutSubviews();
    return mainLinerView_->frame().height();
}
