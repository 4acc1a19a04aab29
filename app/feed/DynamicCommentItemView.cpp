#include "app/feed/DynamicCommentItemView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Label.hpp"

std::string DynamicCommentItemView::shownName(const MemberModelPtr& member) {
    if (!member) return {};
    return member->member_nick.empty() ? member->member_name : member->member_nick;
}

gfx::AttributedText DynamicCommentItemView::lineText(const SnsCommentModel& comment) {
    gfx::AttributedText text;
    text.append(shownName(comment.trace_comments_member_info), {std::nullopt, gfx::Color{0.95, 0.56, 0.18, 1}});
    if (comment.target_comment_member_info) {
        text.append(" ");
        text.append("@" + shownName(comment.target_comment_member_info),
                    {std::nullopt, gfx::Color{0.34, 0.66, 0.68, 1}});
        text.append(":");
    } else {
        text.append(": ");
    }
    text.append(comment.comment_content);
    text.setDefaults(DVUtils::getFontWithPX(20), gfx::Color::darkGray());
    return text;
}

void DynamicCommentItemView::initWithFrame_commentModel(const gfx::Rect& frame, const SnsCommentModelPtr& comment) {
    ui::View::initWithFrame(frame);
    comment_ = comment;
    const auto text = comment ? lineText(*comment) : gfx::AttributedText();
    const double height = gfx::sizeWithFont(text.string(), DVUtils::getFontWithPX(20), {frame.width(), 1e6},
                                            gfx::LineBreakMode::WordWrap)
                              .height;
    label_ = ui::makeView<ui::Label>({0, 0, frame.width(), height});
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label_->setAttributedText(text);
    addSubview(label_);
    auto cover = ui::makeView<CusButton>({0, 0, frame.width(), height});
    cover->setData(comment);
    cover->addAction(base::bind(weakSelf<DynamicCommentItemView>(), &DynamicCommentItemView::userCommentClicked),
                     ui::ControlEvents::TouchUpInside);
    addSubview(cover);
    setFrame({frame.origin.x, frame.origin.y, frame.width(), height});
}

void DynamicCommentItemView::userCommentClicked() {
    if (auto delegate = delegate_.lock()) delegate->userCommentClicked(comment_);
}
