#pragma once
// One art-circle post as the member pages list it: kind, title, text box,
// picture strip or goods picture, time, delete button and comment lines, all
// built for one width; the view takes the height they need.

#include <memory>

#include "app/feed/DynamicCommentView.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

class AutoHorizontalGalleryView;
class CusButton;

class DynamicViewDelegate {
public:
    virtual ~DynamicViewDelegate() = default;
    virtual void userCommentClicked(const SnsCommentModelPtr&, const SnsTracelogModelPtr&) {}
    virtual void moreCommentBtClicked(const SnsTracelogModelPtr&) {}
};

class DynamicView : public ui::View, public DynamicCommentViewDelegate {
public:
    // Builds the whole view for the frame's width; x becomes 0, y stays.
    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, const SnsTracelogModelPtr& post);
    void setDelegate(std::weak_ptr<DynamicViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void imgBtnClick();
    void browserPhotos();
    std::shared_ptr<ui::ViewController> getCUrviewController();

    void userCommentClicked(const SnsCommentModelPtr& comment) override;
    void moreCommentBtClicked() override;

    SnsTracelogModelPtr traceLogModel;
    std::shared_ptr<CusButton> deleteBt;
    std::shared_ptr<AutoHorizontalGalleryView> imaesScroll;
    std::shared_ptr<DynamicCommentView> commentView;

private:
    std::weak_ptr<DynamicViewDelegate> delegate_;
};
