/*
 * Builds one comment line as a single wrapped text label, then lays coloured copies of the names
 * over the same words at its start. Binding clears the old subviews, creates the label, sizes the
 * view to it and adds the name pieces last, so they sit on top. Label and names must share font
 * and wrapping, or the copies drift off the words beneath.
 */
#include "app/widgets/QivCommentLineCellView.hpp"

#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"

namespace {

const gfx::Color kNameColor{0.396, 0.749, 0.751, 1};
const gfx::Color kLineBackground = gfx::Color::fromWhite(0.941);

// A missing member counts as an empty nick, which later drops the matching name piece.
std::string nickOf(const MemberModelPtr& member) { return member ? member->member_nick : std::string(); }

}  // namespace

std::shared_ptr<QivCommentLineCellView> QivCommentLineCellView::createWithComment(const SnsCommentModelPtr& comment,
                                                                                  const gfx::Rect& frame) {
    auto line = ui::makeView<QivCommentLineCellView>(frame);
    line->bindComment(comment);
    return line;
}

// With nicks Ann and Bob and text hi this gives "Ann@Bob:hi"; without a target nick, "Ann:hi".
std::string QivCommentLineCellView::lineText(const SnsCommentModel& comment) {
    const std::string name2 = nickOf(comment.target_comment_member_info);
    const std::string middle = name2.empty() ? std::string() : "@" + name2;
    return nickOf(comment.trace_comments_member_info) + middle + ":" + comment.comment_content;
}

void QivCommentLineCellView::bindComment(const SnsCommentModelPtr& comment) {
    commentModel_ = comment;
    // A copy of the list, so removing views does not disturb the loop. A null comment stops after
    // this clearing.
    const auto parts = subviews();
    for (const auto& sub : parts) sub->removeFromSuperview();
    if (!comment) return;
    createLabelWithContent(lineText(*comment));
    createNmaButtosWithName1(nickOf(comment->trace_comments_member_info), nickOf(comment->target_comment_member_info));
}

void QivCommentLineCellView::createLabelWithContent(const std::string& content) {
    const auto font = gfx::Font::system(12);
    // Width is fixed by the frame and height measured up to 2000, so the frame needs its real
    // width before binding; its height is then replaced by the text's.
    const auto size = gfx::sizeWithFont(content, font, {frame().width(), 2000}, gfx::LineBreakMode::CharWrap);
    contentLabel_ = ui::makeView<ui::Label>({0, 0, size.width, size.height});
    contentLabel_->setFont(font);
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(gfx::LineBreakMode::CharWrap);
    contentLabel_->setText(content);
    addSubview(contentLabel_);
    auto own = frame();
    own.size.height = size.height;
    setFrame(own);
}

void QivCommentLineCellView::createNmaButtosWithName1(const std::string& name1, const std::string& name2) {
    const auto font = gfx::Font::system(12);
    const gfx::Size box{frame().width(), 2000};
    auto nameButton = [&](const std::string& name, double x) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setTitle(name, ui::ControlState::Normal);
        button->titleLabel()->setFont(font);
        button->setTitleColor(kNameColor, ui::ControlState::Normal);
        button->setBackgroundColor(kLineBackground);
        const auto size = gfx::sizeWithFont(name, font, box, gfx::LineBreakMode::CharWrap);
        button->setFrame({x, 0, size.width, size.height});
        button->setUserInteractionEnabled(false);
        addSubview(button);
        return button;
    };
    // An empty first name leaves this zero-sized button in place, so the "@" below can still read
    // its width and starts at 0.
    nameButton1_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    nameButton1_->setFrame({});
    if (!name1.empty()) nameButton1_ = nameButton(name1, 0);
    atLabel_.reset();
    nameButton2_.reset();
    if (name2.empty()) return;
    const auto atSize = gfx::sizeWithFont("@", font, box, gfx::LineBreakMode::CharWrap);
    // Pieces run left to right: with a first name 30 wide and an "@" 10 wide, the second name
    // starts at 40.
    atLabel_ = ui::makeView<ui::Label>({nameButton1_->frame().width(), 0, atSize.width, atSize.height});
    atLabel_->setFont(font);
    atLabel_->setText("@");
    atLabel_->setTextColor(kNameColor);
    atLabel_->setBackgroundColor(kLineBackground);
    addSubview(atLabel_);
    nameButton2_ = nameButton(name2, atLabel_->frame().maxX());
}
