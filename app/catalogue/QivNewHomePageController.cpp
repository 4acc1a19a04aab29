#include "app/catalogue/QivNewHomePageController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivNewHomePageController::viewDidLoad() {
    setTitle("首页");
    view()->setBackgroundColor(gfx::Color::white());
}
