#pragma once
// What a view shows at a moment, as its presentation layer does on the
// platform: the model values while nothing animates, values between the old
// and the new on the curve while block animations run.

#include <optional>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Geometry.hpp"

namespace ui {

struct ViewPresentation {
    gfx::Point center;
    gfx::Rect bounds;
    gfx::AffineTransform transform;
    double alpha = 1;
    // Absent is clear.
    std::optional<gfx::Color> backgroundColor;
    // An animation is under way (or waits out its delay): a later moment shows the view otherwise.
    bool moving = false;

    // The frame these values make, in the superview's coordinates.
    gfx::Rect frame() const;
};

// Which values a picture of views shows: the model's, final as soon as they
// are set (snapshots, screenshots), or the presentation at the run loop's
// present time (the desktop window's frames, and a test that asks for them).
enum class DrawnValues { Model, Presentation };

}  // namespace ui
