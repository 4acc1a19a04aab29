/*
 * Builds a cell around one 40-point image view, whose corner radius of 20, half its side, turns
 * the picture into a circle once clipping is on.
 */
#include "app/live/QivHXUserCollectionCell.hpp"

#include "platform/ui/Layer.hpp"

void QivHXUserCollectionCell::initWithFrame(const gfx::Rect& frame) {
    ui::CollectionViewCell::initWithFrame(frame);
    contentView()->setBackgroundColor(gfx::Color::clear());
    imageView = ui::makeView<ui::ImageView>({5, 5, 40, 40});
    imageView->layer()->setCornerRadius(20);
    imageView->setClipsToBounds(true);
    imageView->setBackgroundColor(gfx::Color::red());
    contentView()->addSubview(imageView);
}
