#pragma once
// Whether a view can show now: in a window, with neither it nor an ancestor
// hidden or transparent. Changes to a view that cannot show ask the window
// for no picture and animate nothing (a banner turning on a tab not shown
// wakes only its own timer).

#include "platform/ui/Forward.hpp"

namespace ui {

// Below this alpha a view counts as transparent: not drawn, not touched.
inline constexpr double kInvisibleAlpha = 0.01;

bool isOnScreen(const View& view);

}  // namespace ui
