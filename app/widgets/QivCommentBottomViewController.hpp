#pragma once
// The comment lines under a feed post: its first comments in order and, when
// it has more, the show-all button under them; a tap on a line answers that
// comment, the button asks for all of them.

#include <cstddef>
#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/ViewController.hpp"

class LinerLayoutVIew;
class QivCommentLineCellView;
namespace ui {
class Button;
class TapGestureRecognizer;
}  // namespace ui

class QivCommentBottomViewController : public ui::ViewController {
public:
    using CommentLineBlock = base::Callback<void(const SnsCommentModelPtr& comment)>;
    using MoreBlock = base::Callback<void()>;

    void loadView() override;

    // `total` is how many comments the post has, of which `models` are the
    // first (a post's preview may hold fewer than it has).
    void bindCommentModles(const std::vector<SnsCommentModelPtr>& models, int margin, CommentLineBlock lineBlock,
                           MoreBlock moreBlock, std::size_t total = 0);
    void moreBtnClick();

    const std::vector<SnsCommentModelPtr>& models() const { return models_; }
    const std::shared_ptr<ui::Button>& moreBtn() const { return moreBtn_; }
    // The line views in the order they stand.
    std::vector<std::shared_ptr<QivCommentLineCellView>> lines() const;
    std::shared_ptr<LinerLayoutVIew> stack() const;

private:
    void AddCommentLineViewWithModel(const SnsCommentModelPtr& comment);
    void addMarginVIewWithMargin(int margin);
    void commentLineClick(ui::TapGestureRecognizer& recognizer);

    std::vector<SnsCommentModelPtr> models_;
    CommentLineBlock commentLineCLickBlock;
    MoreBlock moreBtnClickBlock;
    std::shared_ptr<ui::Button> moreBtn_;
};
