#pragma once
// Views that leave the screen at once, as the model has it, while the screen
// still shows them fading away: a HUD hidden with animation is gone for the
// screens the moment it is hidden, and the member sees it fade as on the phone.

#include <optional>

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Forward.hpp"

namespace gfx {
class Canvas;
}

namespace ui::detail {

// Shows `part` of `view` (in its coordinates; all of it by default) as it
// looks now, where it stands in its window, fading away over `seconds` from
// now. Call before the view changes or leaves.
void fadeAwayOnScreen(View& view, double seconds, std::optional<gfx::Rect> part = std::nullopt);
// What still fades away in `window` at the run loop's present time, drawn in
// the window's coordinates; whether anything did.
bool drawFadingAway(gfx::Canvas& canvas, const Window& window);

}  // namespace ui::detail
