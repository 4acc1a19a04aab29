#pragma once
// What a window shows changes only through its views (geometry, the tree,
// appearance, anything marked for display), their layers and the status bar,
// and each such change counts here. A picture drawn at the current count has
// nothing new to show, so a window at rest draws nothing.

#include <cstdint>

namespace ui {

std::uint64_t drawingGeneration();
void noteDrawingChange();

}  // namespace ui
