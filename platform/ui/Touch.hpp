#pragma once
// One touch as it passes through the window's door: a small value.

#include <memory>

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Forward.hpp"

namespace ui {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    gfx::Point locationInWindow;
    double timestamp = 0;
    // Taps in quick succession at about the same place count up.
    int tapCount = 1;
    std::weak_ptr<View> view;  // the view the touch began in

    // In `view`'s coordinates; a null view means the window's.
    gfx::Point locationInView(const View* view) const;
};

}  // namespace ui
