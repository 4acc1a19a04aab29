#pragma once
// Draws a view tree into a bitmap, so that every screen can be looked at and
// its pixels probed: fills, corners, borders, alpha, transforms, clipping,
// then each view's own drawing and its subviews.

#include <filesystem>
#include <memory>

#include "platform/gfx/Image.hpp"

namespace gfx {
class Canvas;
}
#include "platform/ui/Forward.hpp"

namespace ui {

// The view's bounds at `scale` pixels per point (the screen's 2 by default).
// Pending layout and viewWillDraw hooks run first.
std::shared_ptr<gfx::Image> render(View& view, double scale = 2.0);
// The view's bounds drawn onto `canvas` with their top left at the canvas's
// current origin, clipped to them.
void render(View& view, gfx::Canvas& canvas);
// Makes the folders on the way; false when the file cannot be written.
bool writePNG(const gfx::Image& image, const std::filesystem::path& path);

}  // namespace ui
