#pragma once
// What a window shows changes only through its views (geometry, the tree,
// appearance, anything marked for display), their layers and the status bar,
// and each such change counts here. A picture drawn at the current count has
// nothing new to show, so a window at rest draws nothing.

#include <cstdint>
#include <optional>

#include "platform/gfx/Geometry.hpp"

namespace ui {

std::uint64_t drawingGeneration();
void noteDrawingChange();
// A change that shows only inside `area` (screen points): a caret's blink.
// A window whose picture is otherwise current draws that area alone.
void noteDrawingChangeIn(const gfx::Rect& area);
// Where every change since `generation` lies, when each was noted with its
// area (null when there was none); absent when any may show anywhere.
std::optional<gfx::Rect> drawingChangesSince(std::uint64_t generation);

}  // namespace ui
