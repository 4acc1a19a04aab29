#include "app/seller/QivBuyAndSellViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivBuyAndSellViewController::viewDidLoad() {
    setTitle("买卖");
    view()->setBackgroundColor(gfx::Color::white());
}
