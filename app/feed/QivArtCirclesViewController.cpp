#include "app/feed/QivArtCirclesViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivArtCirclesViewController::viewDidLoad() {
    setTitle("朋友圈");
    view()->setBackgroundColor(gfx::Color::white());
}
