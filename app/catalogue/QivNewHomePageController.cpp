#include "app/catalogue/QivNewHomePageController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivNewHomePageController::init() {
    ui::ViewController::init();
    setTitle("首页");
}

void QivNewHomePageController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}
