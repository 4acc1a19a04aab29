/*
 * Builds a tile from a picture, a corner mark, a centred price and a coin, then refills it for the
 * gift it is handed. The subviews are made once in initWithFrame; bindGiftDataWithGm changes the
 * two images and the price, and asks for a layout because layoutSubviews measures that price to
 * place it.
 */
#include "app/live/QivPureGiftCollectionViewCell.hpp"

#include <string>

#include "app/live/QivGiftView.hpp"
#include "app/model/GiftModel.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"

namespace {

constexpr double kPriceSize = 13;
constexpr gfx::Size kPriceRoom{80, 24};

}  // namespace

void QivPureGiftCollectionViewCell::initWithFrame(const gfx::Rect& frame) {
    ui::CollectionViewCell::initWithFrame(frame);
    setBackgroundColor(gfx::Color::clear());
    imv = ui::makeView<ui::ImageView>();
    imv->setContentMode(gfx::ContentMode::AspectFit);
    lianV = ui::makeView<ui::ImageView>();
    label = ui::makeView<ui::Label>();
    label->setFont(gfx::Font::system(kPriceSize));
    label->setTextColor(QivGiftView::kAccentColor);
    label->setTextAlignment(gfx::TextAlignment::Center);
    dorloImgV = ui::makeView<ui::ImageView>();
    dorloImgV->setImage(gfx::Image::named("reCharge_dorlo_One.png"));
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{imv, lianV, label, dorloImgV}) {
        contentView()->addSubview(view);
    }
}

void QivPureGiftCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    const double h = contentView()->bounds().height();
    imv->setFrame({0.07 * w, 0.1 * h, 0.86 * w, 0.6 * w});
    lianV->setFrame({w - 15, 5, 14, 15});
    // The price ends five points right of the middle and the coin follows it.
    const double textWidth = gfx::sizeWithFont(label->text(), label->font(), kPriceRoom).width;
    label->setFrame({w / 2 - textWidth + 5, 0.7 * h + 1, textWidth, kPriceSize + 3});
    // The price ends at w / 2 + 5, so the coin starts one point after it: in a tile 85 wide with a
    // 20 point price, the text spans 27.5 to 47.5 and the coin begins at 48.5.
    dorloImgV->setFrame({w / 2 + 6, 0.7 * h + 3, 12, 12});
}

void QivPureGiftCollectionViewCell::bindGiftDataWithGm(const GiftModel& gift) {
    // A gift_selected of 1 means not selected; other values show the selected mark.
    lianV->setImage(gfx::Image::named(gift.gift_selected == 1 ? kNotSelectedMark : kSelectedMark));
    imv->setImage(gfx::Image::named(gift.gift_image));
    label->setText(std::to_string(gift.gift_per_coin));
    setNeedsLayout();
}
