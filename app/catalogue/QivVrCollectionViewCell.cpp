/*
 * Fills a grid cell with one image view, made once with the cell and given a new banner on each
 * bind.
 */
#include "app/catalogue/QivVrCollectionViewCell.hpp"

#include "platform/ui/ImageDownloader.hpp"

void QivVrCollectionViewCell::initWithFrame(const gfx::Rect& frame) {
    ui::CollectionViewCell::initWithFrame(frame);
    addAllViews();
}

void QivVrCollectionViewCell::addAllViews() {
    setBackgroundColor(gfx::Color::clear());
    imv = ui::makeView<ui::ImageView>(contentView()->bounds());
    imv->setBackgroundColor(gfx::Color::clear());
    imv->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    contentView()->addSubview(imv);
}

void QivVrCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    // The frame set at creation used the bounds of that moment; setting it on every layout keeps
    // the banner filling a resized cell.
    imv->setFrame(contentView()->bounds());
}

void QivVrCollectionViewCell::bindGiftDataWithGm(const VrExhibitionModel& exhibition) {
    ui::setImageWithURL(imv, exhibition.vrexhibition_banner);
}
