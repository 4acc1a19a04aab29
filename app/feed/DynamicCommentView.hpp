#pragma once
// The comment lines under a post of the member pages: one tappable line per
// comment (the third is never shown) and, with four or more, the show-all
// button after the second. It takes the height of its lines.

#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

class CusButton;

class DynamicCommentViewDelegate {
public:
    virtual ~DynamicCommentViewDelegate() = default;
    virtual void userCommentClicked(const SnsCommentModelPtr&) {}
    virtual void moreCommentBtClicked() {}
};

class DynamicCommentView : public ui::View {
public:
    void initWithFrame_array(const gfx::Rect& frame, const std::vector<SnsCommentModelPtr>& comments);
    void setDelegate(std::weak_ptr<DynamicCommentViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void userCommentClicked(CusButton& button);
    void moreCommentBtClicked();

private:
    std::weak_ptr<DynamicCommentViewDelegate> delegate_;
};
