/*
 * Builds the row once and then only refills it: creation makes the four subviews with their fixed
 * fonts, colours and images, layout places them from the current content bounds, and binding
 * replaces the two texts. The arrow and the coin are always created, and the table that hands the
 * cell out hides or shows them.
 */
#include "app/wallet/QivDorloTableViewCell.hpp"

#include "app/wallet/WalletLook.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Layer.hpp"

void QivDorloTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    leftLabel = ui::makeView<ui::Label>();
    leftLabel->setFont(gfx::Font::system(16));
    leftLabel->setTextColor(gfx::Color::black());
    rightLabel = ui::makeView<ui::Label>();
    rightLabel->setFont(gfx::Font::system(15));
    rightLabel->setTextColor(WalletLook::kAccentColor);
    rightLabel->setTextAlignment(gfx::TextAlignment::Center);
    rightLabel->layer()->setBorderWidth(1);
    rightLabel->layer()->setBorderColor(WalletLook::kAccentColor);
    rightLabel->layer()->setCornerRadius(12);
    rightLabel->setClipsToBounds(true);
    middleImgV = ui::makeView<ui::ImageView>();
    middleImgV->setImage(gfx::Image::named("withdraw_arrow_right"));
    rightImgV = ui::makeView<ui::ImageView>();
    rightImgV->setImage(gfx::Image::named("reCharge_dorlo_One.png"));
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{leftLabel, middleImgV, rightImgV, rightLabel}) {
        contentView()->addSubview(view);
    }
}

void QivDorloTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    const double middle = bounds.size.height / 2;
    leftLabel->setFrame({25, 0, 120, bounds.size.height});
    rightLabel->setFrame({bounds.size.width - 25 - 84, middle - 13, 84, 26});
    middleImgV->setFrame({bounds.size.width / 2 - 20, middle - 7.5, 20, 15});
    // Placed last because it reads the frame just given to rightLabel. In a row 375 wide the pill
    // starts at 375 - 25 - 84 = 266, so the coin starts at 238 and ends 8 short of it.
    rightImgV->setFrame({rightLabel->frame().origin.x - 28, middle - 10, 20, 20});
}

void QivDorloTableViewCell::bindDataWithDict(const base::Value& row) {
    // A row without the key gives an empty text, so a reused cell doesn't keep its former one.
    leftLabel->setText(row.value("dorloCount", std::string()));
    rightLabel->setText(row.value("money", std::string()));
}
