/*
 * Builds the labels and picture of an order line once per cell and fills them again for each line
 * the cell is given. Creation fixes the frames and adds the subviews; binding changes contents
 * alone, so it can run many times on one cell.
 */
#include "app/checkout/FirmOrderTableViewCell.hpp"

#include "app/model/CartModel.hpp"
#include "app/model/SpecModel.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"

namespace {

std::shared_ptr<ui::Label> firmOrderCellLabel(const gfx::Rect& frame, double size, gfx::Color colour) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setFont(gfx::Font::system(size));
    label->setTextColor(colour);
    return label;
}

}  // namespace

void FirmOrderTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The frames come from the screen's width, so they do not depend on how wide the cell is when
    // it is created.
    const double w = ui::Screen::mainScreen().bounds().width();
    auto content = contentView();
    iconView = ui::makeView<ui::ImageView>({15, 10, 80, 80});
    iconView->setContentMode(gfx::ContentMode::AspectFill);
    iconView->setClipsToBounds(true);
    iconView->setBackgroundColor(gfx::Color::fromRGB(225, 225, 225));
    content->addSubview(iconView);
    nameLabel = firmOrderCellLabel({105, 12, w - 190, 20}, 15, gfx::Color::black());
    content->addSubview(nameLabel);
    detailLabel = firmOrderCellLabel({105, 38, w - 120, 18}, 12, gfx::Color::fromRGB(130, 130, 130));
    content->addSubview(detailLabel);
    priceLabel = firmOrderCellLabel({w - 95, 12, 85, 20}, 14, gfx::Color::black());
    priceLabel->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(priceLabel);
    numLabel = firmOrderCellLabel({w - 95, 38, 85, 18}, 13, gfx::Color::fromRGB(130, 130, 130));
    numLabel->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(numLabel);
}

// Null entries are skipped, and a line without specifications gives an empty string, so text from
// the cell's previous line is cleared.
std::string FirmOrderTableViewCell::specText(const CartModel& line) {
    std::string text;
    for (const auto& spec : line.spec_name) {
        if (spec) text.append("  ").append(spec->spec_name).append(spec->spec_value_name);
    }
    return text;
}

void FirmOrderTableViewCell::bindCartModelWithCm(const CartModel& line) {
    // A reused cell still holds the picture of its last line. It is cleared first, so a line
    // without a picture, or one still loading, does not show the wrong goods.
    iconView->setImage(nullptr);
    if (!line.goods_image_url.empty()) ui::setImageWithURL(iconView, line.goods_image_url, nullptr);
    nameLabel->setText(line.goods_name);
    priceLabel->setText("￥" + line.goods_price.yuanText());
    numLabel->setText("×" + std::to_string(line.goods_num));
    detailLabel->setText(specText(line));
}
