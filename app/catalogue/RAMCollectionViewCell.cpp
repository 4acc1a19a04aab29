/*
 * Builds the views of a goods tile once and lays them out anew for each goods. The static
 * functions work out column width, picture height and picture address without a cell, so a grid
 * can size an item before its tile exists. setModel goes through the same functions, which keeps
 * tile and layout in step.
 */
#include "app/catalogue/RAMCollectionViewCell.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/Screen.hpp"

void RAMCollectionViewCell::initWithFrame(const gfx::Rect& frame) {
    ui::CollectionViewCell::initWithFrame(frame);
    bgView = ui::makeView<ui::View>({0, 0, 0, 0});
    iconImage = ui::makeView<ui::ImageView>({0, 0, 0, 0});
    titleLabel = ui::makeView<ui::Label>({0, 0, 0, 0});
    autoLabel = ui::makeView<ui::Label>({0, 0, 0, 0});
    priceLabel = ui::makeView<ui::Label>({0, 0, 0, 0});
    titleLabel->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    titleLabel->setFont(DVUtils::getFontWithPX(20));
    autoLabel->setTextColor(gfx::Color::fromRGB(153, 153, 153));
    autoLabel->setFont(DVUtils::getFontWithPX(16));
    priceLabel->setTextColor(gfx::Color::fromRGB(101, 200, 208));
    priceLabel->setFont(DVUtils::getFontWithPX(16));
    priceLabel->setTextAlignment(gfx::TextAlignment::Right);
    bgView->setBackgroundColor(gfx::Color::white());
    bgView->addSubview(iconImage);
    bgView->addSubview(titleLabel);
    bgView->addSubview(autoLabel);
    bgView->addSubview(priceLabel);
    contentView()->addSubview(bgView);
}

// A 320-point screen gives (320 - 20) / 2 = 150 points.
double RAMCollectionViewCell::columnWidth() { return (ui::Screen::mainScreen().bounds().width() - 20) / 2; }

double RAMCollectionViewCell::imageHeightForGoods(const GoodsModel& goods, double columnWidth) {
    if (goods.goods_image_height > 0 && goods.goods_image_width > 0) {
        // Keeps the picture's proportions: 300 wide by 400 high in a 150-point column gives 150 *
        // 400 / 300 = 200.
        return columnWidth * goods.goods_image_height / goods.goods_image_width;
    }
    return kFallbackImageHeight;
}

const std::string& RAMCollectionViewCell::pictureUrlForGoods(const GoodsModel& goods, double columnWidth) {
    // Compares pixels, not points: a 150-point column needs 150 pixels at scale 1 and takes the
    // small picture, but 300 at scale 2, above 240, and takes the whole one. An empty goods_image
    // also leads to the whole one.
    const bool smallIsEnough = columnWidth * ui::Screen::mainScreen().scale() <= kSmallPictureWidth;
    return smallIsEnough && !goods.goods_image.empty() ? goods.goods_image : goods.goods_image_url;
}

void RAMCollectionViewCell::setModel(const GoodsModel& goods) {
    const double c = columnWidth();
    const double imageHeight = imageHeightForGoods(goods, c);
    // A reused cell still holds its last goods' picture, which must not show while the new one
    // loads.
    iconImage->setImage(nullptr);
    ui::setImageWithURL(iconImage, pictureUrlForGoods(goods, c));
    iconImage->setFrame({0, 0, c, imageHeight});
    bgView->setFrame({0, 0, c, imageHeight + kTextHeight});
    // The name's 30 points and the 20 of the line below it add up to kTextHeight; change them
    // together.
    titleLabel->setFrame({5, imageHeight, c - 5, 30});
    titleLabel->setText(goods.goods_name);
    autoLabel->setFrame({5, imageHeight + 30, c / 2, 20});
    autoLabel->setText(goods.member_nick);
    // The right-aligned price ends at 30 + c - 40, ten points short of the tile's edge.
    priceLabel->setFrame({30, imageHeight + 30, c - 40, 20});
    priceLabel->setText("￥ " + goods.goods_price.yuanText());
}
