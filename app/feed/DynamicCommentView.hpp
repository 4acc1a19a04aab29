#pragma once
// The comment lines under a post of the member pages: one tappable line for
// every comment, and the show-all button after the second when the post has
// four or more. It takes the height of its lines.

#include <cstddef>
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
    // `total` is how many comments the post has, of which `comments` are the first.
    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, const std::vector<SnsCommentModelPtr>& comments,
                             std::size_t total = 0);
    void setDelegate(std::weak_ptr<DynamicCommentViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void userCommentClicked(CusButton& button);
    void moreCommentBtClicked();

private:
    std::weak_ptr<DynamicCommentViewDelegate> delegate_;
};
