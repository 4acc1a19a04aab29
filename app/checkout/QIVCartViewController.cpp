#include "app/checkout/QIVCartViewController.hpp"

#include "platform/base/TestResets.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

std::shared_ptr<QIVCartViewController> QIVCartViewController::shareCartVC() {
    static std::shared_ptr<QIVCartViewController> instance;
    static const bool registered = [] {
        base::registerTestReset("QIVCartViewController", [] { instance.reset(); });
        return true;
    }();
    (void)registered;
    if (!instance) {
        instance = std::make_shared<QIVCartViewController>();
        instance->init();
    }
    return instance;
}

void QIVCartViewController::init() {
    ui::ViewController::init();
    setTitle("购物车");
}

void QIVCartViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}
