#include "app/members/QivPrivateMessageViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivPrivateMessageViewController::init() {
    ui::ViewController::init();
    setTitle("私信");
}

void QivPrivateMessageViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}
