/*
 * Builds a cart row around a goods view and lays the select mark, gift and quantity controls over
 * it. The goods view makes the picture and labels, and the cell's fields of the same names point
 * to those very objects. initWithStyle creates everything at a fixed size, with the actions bound
 * to the cell's own methods; setIsChange then switches the row between normal and edit mode and
 * needs those views to exist.
 */
#include "app/checkout/QivPublishShopCarTableViewCell.hpp"

#include "app/checkout/QivPublishShopProductView.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Screen.hpp"

namespace {

std::shared_ptr<ui::Button> shopCarStepButton(const char* title, const gfx::Rect& frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::fromWhite(0.3), ui::ControlState::Normal);
    // A flexible left margin keeps the button at its distance from the right edge if the row's
    // width changes.
    button->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    return button;
}

}  // namespace

void QivPublishShopCarTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    // The layout uses the screen's width, not the cell's own, so the row is meant to span the
    // whole screen.
    const double w = ui::Screen::mainScreen().bounds().width();
    constexpr double h = QivPublishShopProductView::kRowHeight;
    auto content = contentView();
    content->setFrame({0, 0, w, h});

    product_ = ui::makeView<QivPublishShopProductView>({0, 0, w, h});
    content->addSubview(product_);
    // These are shared pointers to the goods view's own subviews, not copies: hiding numberLabel
    // through the cell hides it inside product_.
    proImgView = product_->proImgView;
    proNameLabel = product_->proNameLabel;
    nameLabel = product_->nameLabel;
    sizeLabel = product_->sizeLabel;
    textureLabel = product_->textureLabel;
    priceLabel = product_->priceLabel;
    numberLabel = product_->numberLabel;

    selectImg = ui::makeView<ui::ImageView>({7.5, 15, 15, 15});
    // Half of the 15-point side as radius turns the bordered square into a circle.
    selectImg->layer()->setCornerRadius(7.5);
    selectImg->layer()->setBorderWidth(1);
    selectImg->layer()->setBorderColor(gfx::Color::fromWhite(0.6));
    content->addSubview(selectImg);
    selectBut = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Untitled and laid over the mark and the goods, so a tap on either selects. It stops 100
    // points before the right edge to leave the gift button (from w - 80) and the stepper (from w
    // - 90) free for their own taps.
    selectBut->setFrame({0, 0, w - 100, h});
    // The cell owns the button and the button owns its action, so a strong reference to the cell
    // here would form a cycle and neither would be released.
    selectBut->addAction(base::bind(weakSelf<QivPublishShopCarTableViewCell>(),
                                    &QivPublishShopCarTableViewCell::selectButton),
                         ui::ControlEvents::TouchUpInside);
    content->addSubview(selectBut);

    giftBut = ui::Button::buttonWithType(ui::ButtonType::Custom);
    giftBut->setFrame({w - 80, 12, 60, 18});
    giftBut->setTitle("使用礼券", ui::ControlState::Normal);
    giftBut->setTitleColor(gfx::Color::fromWhite(0.5), ui::ControlState::Normal);
    giftBut->titleLabel()->setFont(gfx::Font::system(14));
    giftBut->addAction(base::bind(weakSelf<QivPublishShopCarTableViewCell>(),
                                  &QivPublishShopCarTableViewCell::giftButton),
                       ui::ControlEvents::TouchUpInside);
    content->addSubview(giftBut);
    giftImg = ui::makeView<ui::ImageView>({w - 80 + 60 + 5, 12, 10, 18});
    giftImg->setImage(gfx::Image::named(""));
    content->addSubview(giftImg);

    // Minus covers w - 90 to w - 70 and plus w - 30 to w - 10, leaving 40 points between them.
    subBut = shopCarStepButton("-", {w - 90, 87, 20, 18});
    addBut = shopCarStepButton("+", {w - 30, 87, 20, 18});
    auto self = weakSelf<QivPublishShopCarTableViewCell>();
    subBut->addAction(base::bind(self, &QivPublishShopCarTableViewCell::subButton), ui::ControlEvents::TouchUpInside);
    addBut->addAction(base::bind(self, &QivPublishShopCarTableViewCell::addButton), ui::ControlEvents::TouchUpInside);
    content->addSubview(subBut);
    content->addSubview(addBut);

    // The row draws its own dividing line because the cart's table has its separators turned off.
    auto separator = ui::makeView({0, h - 0.5, w, 0.5});
    separator->setBackgroundColor(gfx::Color::fromWhite(0.85));
    content->addSubview(separator);
}

// Sets the hidden flag in both directions, so a row reused after edit mode gets its controls back.
void QivPublishShopCarTableViewCell::setIsChange(bool isChange) {
    isChange_ = isChange;
    // The casts give labels, buttons and image one common type, which the braced list needs to be
    // looped over.
    for (const auto& view : {std::static_pointer_cast<ui::View>(numberLabel), std::static_pointer_cast<ui::View>(addBut),
                             std::static_pointer_cast<ui::View>(subBut), std::static_pointer_cast<ui::View>(giftBut),
                             std::static_pointer_cast<ui::View>(giftImg)}) {
        view->setHidden(isChange);
    }
}

void QivPublishShopCarTableViewCell::selectButton() { shopCarSelectButtonBlock(); }

void QivPublishShopCarTableViewCell::giftButton() { shopCarGiftButtonBlock(); }
