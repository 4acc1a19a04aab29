#include "app/live/QivVideoBrowserViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivVideoBrowserViewController::viewDidLoad() { view()->setBackgroundColor(gfx::Color::black()); }
