/*
 * Builds the screen shown during a payment: a title bar, a card with the transaction number, and a
 * spinner over a status line. It only displays; nothing here starts, times or ends the payment.
 */
#include "services/pay/UnionPayViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/ActivityIndicator.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

namespace pay {

namespace {

constexpr gfx::Color kUnionPayBlue = gfx::Color::fromRGB(0, 94, 158);

std::shared_ptr<ui::Label> makeLabel(const gfx::Rect& frame, const std::string& text, const gfx::Font& font,
                                     const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

}  // namespace

// Must be called before the view loads, since viewDidLoad copies the number into its label once
// and later changes would not show.
void UnionPayViewController::initWithTransactionNumber(std::string tn) {
    init();
    tn_ = std::move(tn);
}

void UnionPayViewController::viewDidLoad() {
    auto root = view();
    double width = root->bounds().width();
    root->setBackgroundColor(gfx::Color::fromRGB(244, 244, 244));

    auto bar = ui::makeView<ui::View>({0, 0, width, 64});
    bar->setBackgroundColor(kUnionPayBlue);
    // The title fills the lower 44 of the bar's 64 units and leaves the top 20 free.
    bar->addSubview(makeLabel({0, 20, width, 44}, "银联在线支付", gfx::Font::boldSystem(17), gfx::Color::white()));
    root->addSubview(bar);

    auto card = ui::makeView<ui::View>({15, 84, width - 30, 88});
    card->setBackgroundColor(gfx::Color::white());
    card->layer()->setCornerRadius(6);
    // Label frames are relative to the card: at a width of 320 the card is 290 wide and the label
    // 270, with 10 left on either side.
    card->addSubview(makeLabel({10, 14, width - 50, 20}, "交易流水号", gfx::Font::system(14), gfx::Color::gray()));
    card->addSubview(makeLabel({10, 44, width - 50, 24}, tn_, gfx::Font::system(16), gfx::Color::black()));
    root->addSubview(card);

    auto spinner = std::make_shared<ui::ActivityIndicator>();
    spinner->initWithActivityIndicatorStyle(ui::ActivityIndicatorStyle::Gray);
    spinner->setCenter({width / 2, 222});
    spinner->startAnimating();
    root->addSubview(spinner);
    root->addSubview(makeLabel({0, 246, width, 20}, "正在支付…", gfx::Font::system(15), gfx::Color::darkGray()));
}

}  // namespace pay
