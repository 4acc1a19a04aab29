/*
 * Fills a table row with a DynamicView built for one post and relays the taps made in it to the
 * row's own delegate. refleshData wires the view and its delete button to the cell, and the relays
 * lock a weak delegate, so a tap is dropped once that delegate is gone.
 */
#include "app/feed/DynamicViewCell.hpp"

#include "app/widgets/CusButton.hpp"

void DynamicViewCell::refleshData(const SnsTracelogModelPtr& post, double width) {
    // Walks a copy of the subview list, because removeFromSuperview may change the list being
    // looped over.
    for (const auto& sub : std::vector(contentView()->subviews())) {
        if (sub->tag() == kDynamicViewTag) sub->removeFromSuperview();
    }
    dynamicView = ui::makeView<DynamicView>();
    dynamicView->initWithFrame({0, 0, width, 20}, post);
    dynamicView->setDelegate(weakSelf<DynamicViewDelegate>());
    dynamicView->setUserInteractionEnabled(true);
    dynamicView->setTag(kDynamicViewTag);
    if (dynamicView->deleteBt) {
        dynamicView->deleteBt->addTarget(sharedSelf<DynamicViewCell>(), &DynamicViewCell::dynamicDeleteBtClicked,
                                         ui::ControlEvents::TouchUpInside);
    }
    contentView()->addSubview(dynamicView);
}

void DynamicViewCell::dynamicDeleteBtClicked(CusButton& button) {
    if (auto d = delegate_.lock()) d->dynamicDeleteBtClicked(button);
}

void DynamicViewCell::userCommentClicked(const SnsCommentModelPtr& comment, const SnsTracelogModelPtr& post) {
    if (auto d = delegate_.lock()) d->userCommentClicked(comment, post);
}

void DynamicViewCell::moreCommentBtClicked(const SnsTracelogModelPtr& post) {
    if (auto d = delegate_.lock()) d->moreCommentBtClicked(post);
}
