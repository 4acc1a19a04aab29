#pragma once
// The body of one art-circle post inside a feed cell, stacked top to bottom:
// its text, where a forward or a shared goods comes from, the picture strip or
// the live-show cover, the row with its time and the delete, share, forward
// and comment buttons, and its comment lines. The body never talks to the
// server: every tap that changes something goes to the host through a block.
// Pictures of a post open in the photo browser, a shared goods opens its detail.

#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/ViewController.hpp"

class AutoHorizontalGalleryView;
class AutoSizeLabel;
class LinerLayoutVIew;
class QivCommentBottomViewController;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QivCommentCellBottomViewController : public ui::ViewController {
public:
    using PostCommentBlock = base::Callback<void(const SnsTracelogModelPtr& post, const SnsCommentModelPtr& comment)>;
    using PostBlock = base::Callback<void(const SnsTracelogModelPtr& post)>;
    using CommentBlock = base::Callback<void(const SnsCommentModelPtr& comment)>;

    // Post kinds (`trace_from`).
    static constexpr int kOwnPost = 6;
    static constexpr int kSharedLink = 7;
    static constexpr int kCollected = 8;
    static constexpr int kForward = 9;
    // Heights of the fixed parts.
    static constexpr double kTopGap = 8;
    static constexpr double kForwardFromHeight = 22;
    static constexpr double kSplitHeight = 6;
    static constexpr double kStripHeight = 100;
    static constexpr double kRowHeight = 30;
    static constexpr double kBottomHeight = 10;

    void loadView() override;
    void viewDidAppear(bool animated) override;

    void setLeftMagin(int margin) { LEFTMARGIN = margin; }
    int leftMagin() const { return LEFTMARGIN; }

    void bindSnsTraceModel(const SnsTracelogModelPtr& post, PostCommentBlock commentBlock, PostBlock delBlock,
                           CommentBlock replayBlock, PostBlock moreBlock, PostBlock shareBlock,
                           PostBlock forwardBlock, PostBlock liveBlock);

    // The nib's actions.
    void delBtnClick();
    void shareBtnClick();
    void forwardBtnClick();
    void commenBTNClick();
    void zhiboBtnClick();
    void imgBtnClick();
    // The post's own pictures in the photo browser.
    void browserPhotos();

    // The pictures the strip shows for a post: the 360-pixel ones, the full
    // picture standing in for any the smaller list lacks.
    static std::vector<std::string> stripPictures(const SnsTracelogModel& post);
    // The nearest view controller above the body's view, or null.
    std::shared_ptr<ui::ViewController> getCUrviewController() const;

    const SnsTracelogModelPtr& model() const { return model_; }
    std::shared_ptr<LinerLayoutVIew> stack() const;
    const std::shared_ptr<AutoSizeLabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::View>& forwardFromView() const { return forwardFromView_; }
    const std::shared_ptr<ui::Label>& forwardFromLabel() const { return forwardFromLabel_; }
    const std::shared_ptr<ui::View>& imagesView() const { return imagesView_; }
    const std::shared_ptr<AutoHorizontalGalleryView>& gallery() const { return gallery_; }
    const std::shared_ptr<ui::View>& zhiboView() const { return zhiboView_; }
    const std::shared_ptr<ui::ImageView>& zhiboImgV() const { return zhiboImgV_; }
    const std::shared_ptr<ui::Label>& zhiboStateLabel() const { return zhiboStateLabel_; }
    const std::shared_ptr<ui::Label>& zhiboWatchCountLabel() const { return zhiboWatchCountLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Button>& delBtn() const { return delBtn_; }
    const std::shared_ptr<ui::Button>& shareBtn() const { return shareBtn_; }
    const std::shared_ptr<ui::Button>& forwardBtn() const { return forwardBtn_; }
    const std::shared_ptr<ui::Button>& commentBtn() const { return commentBtn_; }
    const std::shared_ptr<ui::View>& contemView() const { return contemView_; }
    const std::shared_ptr<QivCommentBottomViewController>& commentBottonVC() const { return commentBottonVC_; }

private:
    void createGalleryWith(const SnsTracelogModel& post);
    void confWithModel(const SnsTracelogModel& post);
    void confZhiboViewWithModel(const SnsTracelogModel& post);
    void createBottomCommentListWith(const SnsTracelogModel& post);
    double bodyWidth() const;

    int LEFTMARGIN = 0;
    SnsTracelogModelPtr model_;
    PostCommentBlock commentBtnCLickBlock;
    PostBlock cDelCommentBlock;
    CommentBlock cReplayCommentBlock;
    PostBlock cMoreCommentBlock;
    PostBlock cShareBlock;
    PostBlock cForwardBlock;
    PostBlock cLiveshowBlock;

    std::shared_ptr<AutoSizeLabel> contentLabel_;
    std::shared_ptr<ui::View> forwardFromView_;
    std::shared_ptr<ui::Label> forwardFromLabel_;
    std::shared_ptr<ui::View> splitview1;
    std::shared_ptr<ui::View> imagesView_;
    std::shared_ptr<AutoHorizontalGalleryView> gallery_;
    std::shared_ptr<ui::View> zhiboView_;
    std::shared_ptr<ui::ImageView> zhiboImgV_;
    std::shared_ptr<ui::ImageView> zhiboToumigImgV;
    std::shared_ptr<ui::Label> zhiboStateLabel_;
    std::shared_ptr<ui::Label> zhiboWatchCountLabel_;
    std::shared_ptr<ui::View> midView;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Button> delBtn_;
    std::shared_ptr<ui::Button> shareBtn_;
    std::shared_ptr<ui::Button> forwardBtn_;
    std::shared_ptr<ui::Button> commentBtn_;
    std::shared_ptr<ui::View> contemView_;
    std::shared_ptr<QivCommentBottomViewController> commentBottonVC_;
    std::shared_ptr<ui::View> bottomLineView;
};
