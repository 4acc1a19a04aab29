#pragma once
// A post of the art-circle feed: the author (avatar, nick, sex, city, career,
// what the post is, a forward button) above the post's body. Its height is
// the stack of both, which the feed measures with a cell of its own.

#include <memory>

#include "app/widgets/FeedCellBlocks.hpp"
#include "platform/ui/TableViewCell.hpp"

class LinerLayoutVIew;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QivArticleCommentTableViewCell1 : public ui::TableViewCell, public FeedCellBlocks {
public:
    static constexpr const char* kReuseIdentifier = "ArtCirclesCell";
    static constexpr int kBodyMargin = 57;
    static constexpr double kAuthorHeight = 52;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    void bindSnsTraceModel(const SnsTracelogModelPtr& post, Body::PostCommentBlock commentBlock,
                           Body::PostBlock delBlock, Body::CommentBlock replayBlock, Body::PostBlock moreBlock,
                           Body::PostBlock shareBlock, Body::PostBlock forwardBlock, Body::PostBlock liveBlock);
    // The cell's height: the stack of the author and the body, in points.
    double calculatHeight();

    void avatarClick();
    void newforwardBtnClick();
    std::shared_ptr<ui::ViewController> getCUrviewController() const;

    const SnsTracelogModelPtr& model() const { return model_; }
    const std::shared_ptr<Body>& bottomVC() const { return bottomVC_; }
    const std::shared_ptr<LinerLayoutVIew>& mainLinerView() const { return mainLinerView_; }
    const std::shared_ptr<ui::ImageView>& avataImageView() const { return avataImageView_; }
    const std::shared_ptr<ui::ImageView>& sexImageView() const { return sexImageView_; }
    const std::shared_ptr<ui::Label>& nickLabel() const { return nickLabel_; }
    const std::shared_ptr<ui::Label>& oprateLabel() const { return oprateLabel_; }
    const std::shared_ptr<ui::Label>& cityLabel() const { return cityLabel_; }
    const std::shared_ptr<ui::Label>& jobLabel() const { return jobLabel_; }
    const std::shared_ptr<ui::Button>& newforwardBtn() const { return newforwardBtn_; }

private:
    void confWithModel(const SnsTracelogModel& post);
    void createBottomVcWith(const SnsTracelogModelPtr& post);

    SnsTracelogModelPtr model_;
    std::shared_ptr<Body> bottomVC_;
    std::shared_ptr<LinerLayoutVIew> mainLinerView_;
    std::shared_ptr<ui::View> authorView_;
    std::shared_ptr<ui::ImageView> avataImageView_;
    std::shared_ptr<ui::ImageView> sexImageView_;
    std::shared_ptr<ui::Label> nickLabel_;
    std::shared_ptr<ui::Label> oprateLabel_;
    std::shared_ptr<ui::Label> cityLabel_;
    std::shared_ptr<ui::Label> jobLabel_;
    std::shared_ptr<ui::Button> newforwardBtn_;
};
