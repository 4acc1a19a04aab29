/*
 * Turns a comment into one styled string, measures it and shows it in a wrapping label.
 * initWithFrame runs the whole path through lineText, heightOf and makeLabel, then gives the view
 * the measured height in place of the one passed in. The static steps hold no state, so each can
 * also be used without a view.
 */
#include "app/widgets/CommentItemLable.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Label.hpp"

namespace {

const gfx::Color kCommentNameColour{0.95, 0.56, 0.18, 1};

}  // namespace

std::string CommentItemLable::shownName(const MemberModelPtr& member) {
    if (!member) return {};
    return member->member_nick.empty() ? member->member_name : member->member_nick;
}

gfx::AttributedText CommentItemLable::lineText(const SnsCommentModel& comment) {
    gfx::AttributedText text;
    text.append(shownName(comment.trace_comments_member_info), {std::nullopt, kCommentNameColour});
    if (comment.target_comment_member_info) {
        text.append(" 回复 ");
        text.append(shownName(comment.target_comment_member_info), {std::nullopt, kCommentNameColour});
        text.append(":");
    } else {
        text.append(": ");
    }
    text.append(comment.comment_content);
    // The names set a colour but leave their font empty, so the defaults come last, to cover what
    // the pieces appended above left open.
    text.setDefaults(DVUtils::getFontWithPX(20), gfx::Color::darkGray());
    return text;
}

// Measures the plain string with the same 20 px font that lineText sets; change one without the
// other and the label no longer fits its text.
double CommentItemLable::heightOf(const gfx::AttributedText& text, double width) {
    return gfx::sizeWithFont(text.string(), DVUtils::getFontWithPX(20),
                             {static_cast<double>(static_cast<float>(width)), 1e6}, gfx::LineBreakMode::WordWrap)
        .height;
}

std::shared_ptr<ui::Label> CommentItemLable::makeLabel(const gfx::AttributedText& text, const gfx::Rect& frame) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setBackgroundColor(gfx::Color::clear());
    label->setAttributedText(text);
    return label;
}

void CommentItemLable::initWithFrame(const gfx::Rect& frame, const SnsCommentModelPtr& comment) {
    ui::View::initWithFrame(frame);
    // A null comment gives an empty text, and the view still gets its label.
    const auto text = comment ? lineText(*comment) : gfx::AttributedText();
    const double height = heightOf(text, frame.width());
    label_ = makeLabel(text, {0, 0, frame.width(), height});
    addSubview(label_);
    setFrame({frame.origin.x, frame.origin.y, frame.width(), height});
}
