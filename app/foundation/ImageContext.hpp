#pragma once
// The drawing contexts the image helpers draw into: one at the main screen's
// scale, not opaque (what UIGraphicsBeginImageContextWithOptions gives with
// scale 0), and one at scale 1 (UIGraphicsBeginImageContext).

#include <memory>

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Screen.hpp"

inline double screenImageContextScale() { return ui::Screen::mainScreen().scale(); }

inline gfx::Canvas screenScaleImageContext(gfx::Size size) { return gfx::Canvas(size, screenImageContextScale()); }

// A context of `size` at `scale` filled with the colour, as an image.
inline std::shared_ptr<gfx::Image> imageFilledWithColor(const gfx::Color& color, gfx::Size size, double scale) {
    gfx::Canvas canvas(size, scale);
    canvas.fillRect({gfx::Point{}, size}, color);
    return canvas.takeImage();
}
