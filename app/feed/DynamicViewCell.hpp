#pragma once
// The row of a member's dynamics list: one DynamicView, made anew for every
// post it shows, whose taps it passes on to the list.

#include <memory>

#include "app/feed/DynamicView.hpp"
#include "platform/ui/TableViewCell.hpp"

class DynamicViewCellDelegate {
public:
    virtual ~DynamicViewCellDelegate() = default;
    // The button's data is the post.
    virtual void dynamicDeleteBtClicked(CusButton&) {}
    virtual void userCommentClicked(const SnsCommentModelPtr&, const SnsTracelogModelPtr&) {}
    virtual void moreCommentBtClicked(const SnsTracelogModelPtr&) {}
};

class DynamicViewCell : public ui::TableViewCell, public DynamicViewDelegate {
public:
    static constexpr const char* kIdentifier = "DynamicViewCell";
    static constexpr int kDynamicViewTag = 8888;

    void refleshData(const SnsTracelogModelPtr& post, double width);
    void setDelegate(std::weak_ptr<DynamicViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
    void dynamicDeleteBtClicked(CusButton& button);

    void userCommentClicked(const SnsCommentModelPtr& comment, const SnsTracelogModelPtr& post) override;
    void moreCommentBtClicked(const SnsTracelogModelPtr& post) override;

    std::shared_ptr<DynamicView> dynamicView;

private:
    std::weak_ptr<DynamicViewCellDelegate> delegate_;
};
