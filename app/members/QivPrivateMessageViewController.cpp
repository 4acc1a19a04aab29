#include "app/members/QivPrivateMessageViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivPrivateMessageViewController::viewDidLoad() {
    setTitle("私信");
    view()->setBackgroundColor(gfx::Color::white());
}
