#include "app/feed/QivArtCircleHeaderCollectionViewCell.hpp"

#include "platform/gfx/Font.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

void QivArtCircleHeaderCollectionViewCell::initWithFrame(const gfx::Rect& frame) {
    ui::CollectionViewCell::initWithFrame(frame);
    imageView_ = ui::makeView<ui::ImageView>();
    contentView()->addSubview(imageView_);
    label_ = ui::makeView<ui::Label>();
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setFont(gfx::Font::system(13));
    label_->setTextColor(gfx::Color::darkGray());
    contentView()->addSubview(label_);
    contentView()->setBackgroundColor(gfx::Color::clear());
}

// Cells are made before the layout gives them their size, so the parts follow
// the tile's size whenever it is laid out.
void QivArtCircleHeaderCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    imageView_->setFrame({0.2 * w, 0.1 * h, 0.6 * w, 0.6 * w});
    label_->setFrame({0, 0.65 * h, w, 0.2 * h});
}
