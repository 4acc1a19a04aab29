#pragma once
// One comment as a line of text: "name: text", or for a reply
// "name 回复 name:text", the names in orange. Its height is the text's.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class Label;
}

class CommentItemLable : public ui::View {
public:
    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, const SnsCommentModelPtr& comment);

    // The nick, or the account name when the nick is empty.
    static std::string shownName(const MemberModelPtr& member);
    static gfx::AttributedText lineText(const SnsCommentModel& comment);
    // The text's height at `width`, without limit.
    static double heightOf(const gfx::AttributedText& text, double width);
    // A label showing the line, as high as its text.
    static std::shared_ptr<ui::Label> makeLabel(const gfx::AttributedText& text, const gfx::Rect& frame);

    const std::shared_ptr<ui::Label>& label() const { return label_; }

private:
    std::shared_ptr<ui::Label> label_;
};
