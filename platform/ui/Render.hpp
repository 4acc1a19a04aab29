#pragma once
// Draws a view tree into a bitmap, so that every screen can be looked at and
// its pixels probed: fills, corners, borders, alpha, transforms, clipping,
// then each view's own drawing and its subviews.

#include <filesystem>
#include <memory>

#include "platform/gfx/Image.hpp"
#include "platform/ui/Forward.hpp"
#include "platform/ui/ViewPresentation.hpp"

namespace gfx {
class Canvas;
}

namespace ui {

// The view's bounds at `scale` pixels per point (the screen's 2 by default),
// showing the model's values unless asked for the presentation's. Pending
// layout and viewWillDraw hooks run first.
std::shared_ptr<gfx::Image> render(View& view, double scale = 2.0, DrawnValues values = DrawnValues::Model);
// The view's bounds drawn onto `canvas` with their top left at the canvas's
// current origin, clipped to them. Answers whether anything drawn is moving
// (an animation under way), so that a later picture would differ.
bool render(View& view, gfx::Canvas& canvas, DrawnValues values = DrawnValues::Model);
// Makes the folders on the way; false when the file cannot be written.
bool writePNG(const gfx::Image& image, const std::filesystem::path& path);

}  // namespace ui
