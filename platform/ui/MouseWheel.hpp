#pragma once
// The desktop window's mouse wheel, kept here so that what it scrolls is tested.

#include <memory>

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Forward.hpp"

namespace ui {

// A turn of the wheel over `hit` (the view under the pointer): the nearest
// scroll view from it outwards that can still move by `delta` moves, within
// its limits; one that cannot passes it on to the one around it. False when
// none moved.
bool scrollWithWheel(const std::shared_ptr<View>& hit, gfx::Point delta);

}  // namespace ui
