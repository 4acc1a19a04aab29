#include "app/wallet/QivWithDrawView.hpp"

#include <string>

#include "app/foundation/Money.hpp"
#include "app/wallet/WalletLook.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Screen.hpp"

std::shared_ptr<QivWithDrawView> QivWithDrawView::loadFromNib(double width) {
    auto header = ui::makeView<QivWithDrawView>({0, 0, width, 130});
    header->leftBgView = ui::makeView<ui::View>({18, 25, 80, 80});
    header->leftBgView->setBackgroundColor(gfx::Color::white());
    auto coin = ui::makeView<ui::ImageView>({20, 12, 40, 40});
    coin->setImage(gfx::Image::named("reCharge_dorlo_One.png"));
    header->leftBgView->addSubview(coin);
    auto caption = ui::makeView<ui::Label>({0, 54, 80, 16});
    caption->setText("收到Dorlo");
    caption->setFont(gfx::Font::system(11));
    caption->setTextColor(gfx::Color::darkGray());
    caption->setTextAlignment(gfx::TextAlignment::Center);
    header->leftBgView->addSubview(caption);
    header->addSubview(header->leftBgView);

    header->dorloCountLabel = ui::makeView<ui::Label>({width / 2 - 60, 16, 140, 34});
    header->dorloCountLabel->setFont(gfx::Font::boldSystem(28));
    header->dorloCountLabel->setTextColor(WalletLook::kAccentColor);
    header->dorloCountLabel->setTextAlignment(gfx::TextAlignment::Center);
    header->addSubview(header->dorloCountLabel);
    header->priceLabel = ui::makeView<ui::Label>({0, 0, 100, 20});
    header->priceLabel->setFont(gfx::Font::system(16));
    header->priceLabel->setTextColor(gfx::Color::black());
    header->priceLabel->setTextAlignment(gfx::TextAlignment::Center);
    header->addSubview(header->priceLabel);
    header->leftArrawImgV = ui::makeView<ui::ImageView>();
    header->leftArrawImgV->setImage(gfx::Image::named("withdraw_arrow_left"));
    header->rightArrawImgV = ui::makeView<ui::ImageView>();
    header->rightArrawImgV->setImage(gfx::Image::named("withdraw_arrow_right"));
    header->addSubview(header->leftArrawImgV);
    header->addSubview(header->rightArrawImgV);

    header->rechargeBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    header->rechargeBtn->setFrame({width / 2 - 30, 94, 80, 26});
    header->rechargeBtn->setTitle(std::string("全部换成余额"), ui::ControlState::Normal);
    header->rechargeBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    header->rechargeBtn->titleLabel()->setFont(gfx::Font::system(12));
    header->rechargeBtn->setBackgroundColor(WalletLook::kAccentColor);
    header->rechargeBtn->addAction(base::bind(std::weak_ptr<QivWithDrawView>(header), &QivWithDrawView::rechargeBtnClick),
                                   ui::ControlEvents::TouchUpInside);
    header->addSubview(header->rechargeBtn);
    return header;
}

void QivWithDrawView::willMoveToSuperview(const std::shared_ptr<ui::View>&) { relayoutSubViews(); }

void QivWithDrawView::relayoutSubViews() {
    setBackgroundColor(WalletLook::kPanelColor);
    leftBgView->layer()->setCornerRadius(leftBgView->frame().size.width / 2);
    leftBgView->setClipsToBounds(true);
    rechargeBtn->layer()->setCornerRadius(5);
    rechargeBtn->setClipsToBounds(true);
    const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
    priceLabel->setCenter({screenWidth / 2 + 10, 76});
    // Narrow phones keep the arrows close so the price keeps its room.
    const double gap = screenWidth == 320 ? 2 : 20;
    const auto price = priceLabel->frame();
    leftArrawImgV->setFrame({price.origin.x - gap - 20, 57, 20, 15});
    rightArrawImgV->setFrame({price.maxX() + gap, 57, 20, 15});
}

void QivWithDrawView::rechargeBtnClick() {
    if (huanBlock) huanBlock();
}

void QivWithDrawView::showReceivedDorlo(int count) {
    dorloCountLabel->setText(std::to_string(count));
    priceLabel->setText("¥ " + Money::fromFen(count * WalletLook::kReceivedDorloFen).yuanText());
    // The arrows follow the price's own width.
    priceLabel->sizeToFit();
    relayoutSubViews();
}
