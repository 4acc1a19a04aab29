#pragma once
// One comment line under a feed post: the commenter's name, "@" and the name
// of the member answered for a reply, a colon and the text, the names in
// colour. The name buttons lie over the names in the text and do nothing of
// their own: a tap anywhere on the line answers the comment.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

class QivCommentLineCellView : public ui::View {
public:
    static std::shared_ptr<QivCommentLineCellView> createWithComment(const SnsCommentModelPtr& comment,
                                                                     const gfx::Rect& frame);
    void bindComment(const SnsCommentModelPtr& comment);

    // "name1@name2:text", or "name1:text" for a comment on the post.
    static std::string lineText(const SnsCommentModel& comment);

    const SnsCommentModelPtr& commentModel() const { return commentModel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::Button>& nameButton1() const { return nameButton1_; }
    const std::shared_ptr<ui::Button>& nameButton2() const { return nameButton2_; }
    const std::shared_ptr<ui::Label>& atLabel() const { return atLabel_; }

private:
    void createLabelWithContent(const std::string& content);
    void createNmaButtosWithName1(const std::string& name1, const std::string& name2);

    SnsCommentModelPtr commentModel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Button> nameButton1_;
    std::shared_ptr<ui::Label> atLabel_;
    std::shared_ptr<ui::Button> nameButton2_;
};
