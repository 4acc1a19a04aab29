#pragma once
// The reply thread's two kinds of view: the evaluation on top with its reply
// button, and one line per reply that can be tapped to answer that reply.

#include <memory>

#include "app/model/EvaluationModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

class QivCommentHeaderView : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    // Fills and lays the header out at that width; its own height follows the text.
    void refleshData(const EvaluationModelPtr& evaluation, double cellwidth);

    const std::shared_ptr<CusButton>& commentBt() const { return commentBt_; }
    const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
    const std::shared_ptr<ui::ImageView>& sexView() const { return sexView_; }
    const std::shared_ptr<ui::Label>& traceTitleLable() const { return traceTitleLable_; }
    // Made and added, and left empty: the header shows no kind, city or pictures.
    const std::shared_ptr<ui::Label>& typeLable() const { return typeLable_; }
    const std::shared_ptr<ui::Label>& cityLable() const { return cityLable_; }
    const std::shared_ptr<ui::ScrollView>& imaesScroll() const { return imaesScroll_; }

  private:
    std::shared_ptr<CusButton> headView_;
    std::shared_ptr<ui::Label> nameLable_;
    std::shared_ptr<ui::Label> typeLable_;
    std::shared_ptr<ui::ImageView> sexView_;
    std::shared_ptr<ui::Label> cityLable_;
    std::shared_ptr<ui::ImageView> positionLable_;
    std::shared_ptr<ui::Label> traceTitleLable_;
    std::shared_ptr<ui::ScrollView> imaesScroll_;
    std::shared_ptr<ui::Label> timeLable_;
    std::shared_ptr<CusButton> commentBt_;
};

class QivCommentViewDelegate {
public:
    virtual ~QivCommentViewDelegate() = default;
    virtual void userCommentClicked(const EvaluationModelPtr& reply) = 0;
};

class QivCommentView : public ui::View {
public:
    // x, y and width come from the frame; the height follows the text.
    void initWithFrame_commentModel(const gfx::Rect& frame, const EvaluationModelPtr& reply);
    void setDelegate(std::weak_ptr<QivCommentViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void userCommentClicked();

    // The member's nick, or the account name when the nick is empty.
    static std::string shownName(const MemberModelPtr& member);
    static gfx::AttributedText lineText(const EvaluationModel& reply);
    const std::shared_ptr<ui::Label>& label() const { return label_; }

private:
    EvaluationModelPtr reply_;
    std::shared_ptr<ui::Label> label_;
    std::weak_ptr<QivCommentViewDelegate> delegate_;
};
