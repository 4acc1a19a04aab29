#include "platform/ui/Screen.hpp"

#include "platform/base/TestResets.hpp"
#include "platform/ui/Application.hpp"

namespace ui {

Screen& Screen::mainScreen() {
    static Screen screen;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::Screen", [] { screen.reset(); }), true);
    return screen;
}

gfx::Rect Screen::applicationFrame() const {
    double top = Application::sharedApplication().statusBarFrame().height();
    return {0, top, size_.width, size_.height - top};
}

void Screen::reset() {
    size_ = {320, 568};
    scale_ = 2;
}

}  // namespace ui
