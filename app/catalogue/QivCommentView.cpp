#include "app/catalogue/QivCommentView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/CommentItemLable.hpp"
#include "app/widgets/CommentThread.hpp"
#include "app/widgets/SexBadge.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScrollView.hpp"

namespace {

gfx::Size commentHalf(const std::shared_ptr<gfx::Image>& image, double factor) {
    const auto size = image ? image->size() : gfx::Size{};
    return {size.width * factor, size.height * factor};
}

}  // namespace

void QivCommentHeaderView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    headView_ = ui::makeView<CusButton>({12, 12, 38, 38});
    headView_->layer()->setCornerRadius(8);
    headView_->setClipsToBounds(true);
    addSubview(headView_);
    nameLable_ = ui::makeView<ui::Label>();
    nameLable_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    addSubview(nameLable_);
    typeLable_ = ui::makeView<ui::Label>();
    addSubview(typeLable_);
    sexView_ = ui::makeView<ui::ImageView>();
    addSubview(sexView_);
    cityLable_ = ui::makeView<ui::Label>();
    cityLable_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    addSubview(cityLable_);
    positionLable_ = ui::makeView<ui::ImageView>();
    addSubview(positionLable_);
    traceTitleLable_ = ui::makeView<ui::Label>();
    traceTitleLable_->setNumberOfLines(0);
    addSubview(traceTitleLable_);
    imaesScroll_ = ui::makeView<ui::ScrollView>();
    addSubview(imaesScroll_);
    timeLable_ = ui::makeView<ui::Label>();
    addSubview(timeLable_);
    commentBt_ = ui::makeView<CusButton>();
    addSubview(commentBt_);
}

void QivCommentHeaderView::refleshData(const EvaluationModelPtr& evaluation, double cellwidth) {
    if (!evaluation) return;
    const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
    auto author = evaluation->evaler_info ? evaluation->evaler_info : std::make_shared<MemberModel>();
    ui::setImageWithURL(headView_, author->member_avatar, ui::ControlState::Normal,
                        gfx::Image::named("default_head.png"));
    headView_->setData(evaluation);

    const auto nameFont = DVUtils::getFontWithPX(24);
    nameLable_->setText(author->member_nick);
    nameLable_->setFont(nameFont);
    nameLable_->setTextColor(gfx::Color::black());
    nameLable_->setFrame({55, 13, gfx::sizeWithFont(author->member_nick, nameFont).width, 15});

    auto sex = sexBadge(author->member_sex);
    sexView_->setImage(sex);
    const auto sexSize = commentHalf(sex, 0.5);
    sexView_->setFrame({nameLable_->frame().maxX() + 8, 11, sexSize.width, sexSize.height});
    positionLable_->setImage(author->member_is_vip == 1 ? gfx::Image::named("v") : nullptr);
    positionLable_->setFrame(
        {sexView_->frame().maxX() + 8, 15, sexSize.width * 2 / 3, sexSize.height * 2 / 3});

    const auto textFont = DVUtils::getFontWithPX(20);
    traceTitleLable_->setText(evaluation->geval_content);
    traceTitleLable_->setFont(textFont);
    const auto textSize =
        gfx::sizeWithFont(evaluation->geval_content, textFont, {cellwidth - 24, 1e6}, gfx::LineBreakMode::WordWrap);
    traceTitleLable_->setFrame({12, 60, textSize.width, textSize.height});

    timeLable_->setFrame({screenWidth - 155, 13, 140, 20});
    timeLable_->setText(evaluation->geval_addtime);
    timeLable_->setTextAlignment(gfx::TextAlignment::Right);
    timeLable_->setFont(textFont);

    auto comment = gfx::Image::named("comment.png");
    commentBt_->setImage(comment, ui::ControlState::Normal);
    const auto commentSize = commentHalf(comment, 2.0 / 3);
    const auto raw = comment ? comment->size() : gfx::Size{};
    commentBt_->setFrame({screenWidth - raw.width - 30, timeLable_->frame().maxY(), commentSize.width,
                          commentSize.height});
    commentBt_->setData(evaluation);

    auto own = frame();
    setFrame({own.origin.x, own.origin.y, own.width(), traceTitleLable_->frame().maxY() + 10});
}

std::string QivCommentView::shownName(const MemberModelPtr& member) { return CommentItemLable::shownName(member); }

gfx::AttributedText QivCommentView::lineText(const EvaluationModel& reply) {
    return CommentThread::lineText(reply.evaler_info, reply.target_evaler_info, reply.geval_content);
}

void QivCommentView::initWithFrame_commentModel(const gfx::Rect& frame, const EvaluationModelPtr& reply) {
    ui::View::initWithFrame(frame);
    reply_ = reply;
    label_ = CommentThread::layOutLine(*this, reply ? lineText(*reply) : gfx::AttributedText(), frame, reply,
                                       base::bind(weakSelf<QivCommentView>(), &QivCommentView::userCommentClicked));
}

void QivCommentView::userCommentClicked() {
    if (auto delegate = delegate_.lock()) delegate->userCommentClicked(reply_);
}
