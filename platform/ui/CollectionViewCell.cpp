/*
 * Stacks a content view over up to two optional backgrounds, all kept at the size of the cell. The
 * selected and highlighted flags are stored separately, and either one is enough to show the
 * selected background.
 */
#include "platform/ui/CollectionViewCell.hpp"

namespace ui {

CollectionViewCell::CollectionViewCell() = default;
CollectionViewCell::~CollectionViewCell() = default;

void CollectionViewCell::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    contentView_ = makeView<View>(bounds());
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(const std::shared_ptr<View>& view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (view) insertSubview(view, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = view;
    // Above the plain background if there is one, and below the content view in both cases.
    if (view) insertSubview(view, backgroundView_ ? 1 : 0);
    // A view set while the cell is already selected must show at once, and one set on an
    // unselected cell must start hidden.
    updateSelectedBackground();
    setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    updateSelectedBackground();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    updateSelectedBackground();
}

void CollectionViewCell::updateSelectedBackground() {
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

void CollectionViewCell::prepareForReuse() {
    // Goes through the virtual setters, so a subclass that draws these states itself is reset too.
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
    contentView_->setFrame(bounds());
}

}  // namespace ui
