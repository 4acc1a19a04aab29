/*
 * Fills a table row with one picture, created once per cell and resized at each layout.
 */
#include "app/seller/QivNewPublishSelectClassTableViewCell.hpp"

void QivNewPublishSelectClassTableViewCell::initWithStyle(ui::TableViewCellStyle style,
                                                          const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    imgV = ui::makeView<ui::ImageView>();
    imgV->setContentMode(ui::ContentMode::ScaleToFill);
    contentView()->addSubview(imgV);
}

void QivNewPublishSelectClassTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The picture starts without a frame and takes the row's size here.
    imgV->setFrame(contentView()->bounds());
}
