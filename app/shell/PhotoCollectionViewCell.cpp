#include "app/shell/PhotoCollectionViewCell.hpp"

void PhotoCollectionViewCell::initWithFrame(const gfx::Rect& frame) {
    ui::CollectionViewCell::initWithFrame(frame);
    photoImageIV = ui::makeView<ui::ImageView>({0, 0, 90, 80});
    addSubview(photoImageIV);
}
