/*
 * Stacks the comment lines of a post from the top, with y as the running height, and finally takes
 * that height itself. A line is a label under a button of the same size that carries the comment,
 * which is how a tap finds what to hand to the delegate.
 */
#include "app/feed/DynamicCommentView.hpp"

#include <algorithm>

#include "app/widgets/CommentItemLable.hpp"
#include "app/feed/ShowMoreCommentBt.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/ui/Label.hpp"

void DynamicCommentView::initWithFrame(const gfx::Rect& frame,
                                       const std::vector<SnsCommentModelPtr>& comments, std::size_t total) {
    ui::View::initWithFrame(frame);
    const double width = frame.width();
    // Added first so it lies behind the lines; its height is known only after the loop and is set
    // there.
    auto background = ui::makeView<ui::View>({0, 0, width, frame.height()});
    background->setBackgroundColor(gfx::Color::fromWhite(0.92));
    addSubview(background);
    auto self = weakSelf<DynamicCommentView>();
    double y = 0;
    auto addShowAll = [&] {
        auto more = ui::makeView<ShowMoreCommentBt>({0, y, width, 20});
        more->addTarget(self.lock(), &DynamicCommentView::moreCommentBtClicked,
                        ui::ControlEvents::TouchUpInside);
        addSubview(more);
        y += 20;
    };
    // Every comment sent is shown; the show-all button stands after the
    // second when there are four or more, or when the post has more than were sent.
    const bool offersAll = comments.size() >= 4 || total > comments.size();
    const std::size_t showAllAfter = std::min<std::size_t>(comments.size(), 2);
    for (std::size_t i = 0; i < comments.size(); ++i) {
        // Tested before the null check, so a null third comment does not lose the button. Five
        // comments give two lines, the button, then three lines.
        if (offersAll && i == showAllAfter) addShowAll();
        if (!comments[i]) continue;
        const auto text = CommentItemLable::lineText(*comments[i]);
        const double height = CommentItemLable::heightOf(text, width - 20);
        const gfx::Rect line{10, y, width - 20, height};
        addSubview(CommentItemLable::makeLabel(text, line));
        auto cover = ui::makeView<CusButton>(line);
        cover->setData(comments[i]);
        cover->addTarget(self.lock(), &DynamicCommentView::userCommentClicked, ui::ControlEvents::TouchUpInside);
        addSubview(cover);
        y += height;
    }
    // With two or fewer comments the loop ends before reaching showAllAfter: one sent out of a
    // total of six gives one line, then the button.
    if (offersAll && comments.size() <= showAllAfter) addShowAll();
    auto bg = background->frame();
    bg.size.height = y;
    background->setFrame(bg);
    setFrame({frame.origin.x, frame.origin.y, width, y});
}

void DynamicCommentView::userCommentClicked(CusButton& button) {
    // The pointer form of any_cast gives null for another type instead of throwing.
    const auto* comment = std::any_cast<SnsCommentModelPtr>(&button.data());
    if (auto d = delegate_.lock(); d && comment) d->userCommentClicked(*comment);
}

void DynamicCommentView::moreCommentBtClicked() {
    if (auto d = delegate_.lock()) d->moreCommentBtClicked();
}
