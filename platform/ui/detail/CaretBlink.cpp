#include "platform/ui/detail/CaretBlink.hpp"

#include "platform/base/Callback.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewOnScreen.hpp"
#include "platform/ui/Window.hpp"

namespace ui::detail {

void CaretBlink::start(View& input, std::function<gfx::Rect()> caret) {
    timer_.invalidate();
    caret_ = std::move(caret);
    on_ = true;
    timer_ = base::Timer::scheduled(
        kHalfPeriod, true,
        base::bind(std::weak_ptr<View>(input.sharedView()), [this](View& view) { turn(view); }));
}

void CaretBlink::stop() {
    timer_.invalidate();
    caret_ = nullptr;
    on_ = false;
}

void CaretBlink::turn(View& input) {
    on_ = !on_;
    if (!caret_ || !isOnScreen(input)) return;
    auto window = input.window();
    if (!window) return;
    // A pixel around the caret, for its edges' smoothing.
    gfx::Rect area = input.convertRect_toView(caret_(), nullptr).shrunken(-1, -1);
    area.shift(window->frame().origin.x, window->frame().origin.y);
    noteDrawingChangeIn(area);
}

}  // namespace ui::detail
