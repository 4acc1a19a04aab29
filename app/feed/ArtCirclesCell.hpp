#pragma once
// An art-circle post laid out wholly in code: author row, title, picture
// strip, time and comment button, comment lines; and the header with one
// bordered "添加好友/扫一扫" button. The screen that shows them is their
// delegate and wires the avatar and comment buttons itself.

#include <memory>

#include "app/feed/DynamicCommentView.hpp"
#include "app/feed/DynamicView.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/View.hpp"

class AutoHorizontalGalleryView;
class CusButton;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The cell reports taps on its comment lines as the member pages' post does.
using ArtCirclesCellDelegate = DynamicViewDelegate;

class ArtCirclesCell : public ui::TableViewCell, public DynamicCommentViewDelegate {
public:
    static constexpr int kCommentBlockTag = 99999;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    // Fills and lays out the cell for width `cellwidth`; the height is not used.
    void refleshData(const SnsTracelogModelPtr& post, double cellwidth, double cellheight);
    // The bottom of the lowest part, for the row's height.
    double contentHeight() const { return contentHeight_; }
    void setDelegate(std::weak_ptr<ArtCirclesCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void imgBtnClick();
    // The post's own pictures in the photo browser.
    void browserPhotos();
    void userCommentClicked(const SnsCommentModelPtr& comment) override;
    void moreCommentBtClicked() override;

    std::shared_ptr<CusButton> headView;
    std::shared_ptr<CusButton> commentBt;
    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::Label> typeLable;
    std::shared_ptr<ui::Label> cityLable;
    std::shared_ptr<ui::Label> positionLable;
    std::shared_ptr<ui::Label> trace_titleLable;
    std::shared_ptr<ui::Label> timeLable;
    std::shared_ptr<ui::ImageView> sexView;
    std::shared_ptr<AutoHorizontalGalleryView> imaesScroll;
    SnsTracelogModelPtr traceModel;
    SnsTracelogModelPtr snsTraceModel;

private:
    std::weak_ptr<ArtCirclesCellDelegate> delegate_;
    double contentHeight_ = 0;
};

class ArtCirclesHeaderViewDelegate {
public:
    virtual ~ArtCirclesHeaderViewDelegate() = default;
    virtual void addFriendsClicked() {}
};

class ArtCirclesHeaderView : public ui::View {
public:
    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, std::weak_ptr<ArtCirclesHeaderViewDelegate> delegate);
    const std::shared_ptr<ui::Button>& button() const { return button_; }

private:
    std::weak_ptr<ArtCirclesHeaderViewDelegate> delegate_;
    std::shared_ptr<ui::Button> button_;
};
