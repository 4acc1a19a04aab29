#pragma once
// One comment on the comments page of a post: "name: text", or for a reply
// "name @name:text", the names in colour; a tap answers the comment.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class Label;
}

class DynamicCommentItemViewDelegate {
public:
    virtual ~DynamicCommentItemViewDelegate() = default;
    virtual void userCommentClicked(const SnsCommentModelPtr& comment) = 0;
};

class DynamicCommentItemView : public ui::View {
public:
    // As wide as the frame and as high as its text.
    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, const SnsCommentModelPtr& comment);
    void userCommentClicked();

    // The nick, or the account name when the nick is empty.
    static std::string shownName(const MemberModelPtr& member);
    static gfx::AttributedText lineText(const SnsCommentModel& comment);

    void setDelegate(std::weak_ptr<DynamicCommentItemViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const SnsCommentModelPtr& comment() const { return comment_; }

private:
    SnsCommentModelPtr comment_;
    std::shared_ptr<ui::Label> label_;
    std::weak_ptr<DynamicCommentItemViewDelegate> delegate_;
};
