/*
 * Declares a post header that is made once and refilled as needed: initWithFrame creates the
 * parts, then refleshData fills them and sets the view's height. The accessors expose the parts,
 * since this class attaches no tap handlers itself.
 */
#pragma once
// The post at the top of its comments page: author, kind, text, pictures,
// time and the comment button.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

class CusButton;
namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

class DynamicCommentInfo : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    // Lays the header out for `cellwidth` and takes the height it needs.
    void refleshData(const SnsTracelogModelPtr& post, double cellwidth);

    // The parts are null until initWithFrame has run. After refleshData, headView and commentBt
    // carry the post as their data, to be read back as SnsTracelogModelPtr.
    const std::shared_ptr<CusButton>& headView() const { return headView_; }
    const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
    const std::shared_ptr<ui::Label>& typeLable() const { return typeLable_; }
    const std::shared_ptr<ui::ImageView>& sexView() const { return sexView_; }
    const std::shared_ptr<ui::Label>& cityLable() const { return cityLable_; }
    const std::shared_ptr<ui::Label>& positionLable() const { return positionLable_; }
    const std::shared_ptr<ui::Label>& trace_titleLable() const { return trace_titleLable_; }
    const std::shared_ptr<ui::ScrollView>& imaesScroll() const { return imaesScroll_; }
    const std::shared_ptr<ui::Label>& timeLable() const { return timeLable_; }
    const std::shared_ptr<CusButton>& commentBt() const { return commentBt_; }

private:
    std::shared_ptr<CusButton> headView_;
    std::shared_ptr<ui::Label> nameLable_;
    std::shared_ptr<ui::Label> typeLable_;
    std::shared_ptr<ui::ImageView> sexView_;
    std::shared_ptr<ui::Label> cityLable_;
    std::shared_ptr<ui::Label> positionLable_;
    std::shared_ptr<ui::Label> trace_titleLable_;
    // Its picture views are replaced whenever refleshData gets a post, so pointers to them should
    // not be kept.
    std::shared_ptr<ui::ScrollView> imaesScroll_;
    std::shared_ptr<ui::Label> timeLable_;
    std::shared_ptr<CusButton> commentBt_;
};
