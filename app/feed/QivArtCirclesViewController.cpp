#include "app/feed/QivArtCirclesViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivArtCirclesViewController::init() {
    ui::ViewController::init();
    setTitle("朋友圈");
}

void QivArtCirclesViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}
