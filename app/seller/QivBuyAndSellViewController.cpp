#include "app/seller/QivBuyAndSellViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivBuyAndSellViewController::init() {
    ui::ViewController::init();
    setTitle("买卖");
}

void QivBuyAndSellViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}
