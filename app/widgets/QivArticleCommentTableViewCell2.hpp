#pragma once
// A post without its author, as a member's own pages list their dynamics: a
// one-word line of what the post is ("分享", "收藏", "动态") above the post's
// body (text, pictures or live cover, time and the buttons, its comment
// lines). Its height is the stack of both, which the pages measure with a
// cell of their own.

#include <memory>

#include "app/widgets/FeedCellBlocks.hpp"
#include "platform/ui/TableViewCell.hpp"

class LinerLayoutVIew;
namespace ui {
class Label;
}

class QivArticleCommentTableViewCell2 : public ui::TableViewCell, public FeedCellBlocks {
public:
    static constexpr const char* kReuseIdentifier = "DynamicViewCell";
    static constexpr int kBodyMargin = 20;
    static constexpr double kOperationHeight = 26;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    void bindSnsTraceModel(const SnsTracelogModelPtr& post, Body::PostCommentBlock commentBlock,
                           Body::PostBlock delBlock, Body::CommentBlock replayBlock, Body::PostBlock moreBlock,
                           Body::PostBlock shareBlock, Body::PostBlock forwardBlock, Body::PostBlock liveBlock);
    // The cell's height: the body's, in points.
    double calculatHeight();

    const SnsTracelogModelPtr& model() const { return model_; }
    const std::shared_ptr<Body>& bottomVC() const { return bottomVC_; }
    const std::shared_ptr<ui::Label>& oprateLabel() const { return oprateLabel_; }
    const std::shared_ptr<LinerLayoutVIew>& mainLinerView() const { return mainLinerView_; }

private:
    void confWithModel(const SnsTracelogModel& post);
    // The body (made with the cell) shows the post, with the callbacks kept.
    void createBottomVcWith(const SnsTracelogModelPtr& post);

    SnsTracelogModelPtr model_;
    std::shared_ptr<ui::Label> oprateLabel_;
    std::shared_ptr<Body> bottomVC_;
    std::shared_ptr<LinerLayoutVIew> mainLinerView_;
};
