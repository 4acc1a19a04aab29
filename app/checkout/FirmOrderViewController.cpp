#include "app/checkout/FirmOrderViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void FirmOrderViewController::init() {
    ui::ViewController::init();
    setTitle("确认订单");
}

void FirmOrderViewController::viewDidLoad() { view()->setBackgroundColor(gfx::Color::white()); }
