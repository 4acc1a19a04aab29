#include "app/checkout/QIVCartViewController.hpp"

#include "platform/base/TestResets.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

namespace {

struct SharedCartScreen {
    std::shared_ptr<QIVCartViewController> screen;
    SharedCartScreen() {
        base::registerTestReset("QIVCartViewController", [this] { screen.reset(); });
    }
};

}  // namespace

std::shared_ptr<QIVCartViewController> QIVCartViewController::shareCartVC() {
    static SharedCartScreen shared;
    if (!shared.screen) {
        shared.screen = std::make_shared<QIVCartViewController>();
        shared.screen->init();
    }
    return shared.screen;
}

void QIVCartViewController::init() {
    ui::ViewController::init();
    setTitle("购物车");
}

void QIVCartViewController::viewDidLoad() { view()->setBackgroundColor(gfx::Color::white()); }
