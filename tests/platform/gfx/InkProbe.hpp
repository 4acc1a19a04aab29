#pragma once
// Finds what was drawn on a transparent bitmap, in points.

#include <functional>

#include "platform/gfx/Image.hpp"

namespace kovi::testing {

// The box (in points) of the pixels that `isInk` accepts inside `area` (points;
// null means the whole image); null when there are none.
inline gfx::Rect inkBounds(const gfx::Image& image, const gfx::Rect& area = gfx::Rect::null(),
                           const std::function<bool(const gfx::Color&)>& isInk =
                               [](const gfx::Color& c) { return c.alpha() > 0.1; }) {
    double s = image.scale();
    int x0 = 0, y0 = 0, x1 = image.pixelWidth(), y1 = image.pixelHeight();
    if (!area.isNull()) {
        x0 = std::max(0, int(area.minX() * s));
        y0 = std::max(0, int(area.minY() * s));
        x1 = std::min(x1, int(area.maxX() * s));
        y1 = std::min(y1, int(area.maxY() * s));
    }
    gfx::Rect box = gfx::Rect::null();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (isInk(image.pixelAt(x, y))) box.unite({x / s, y / s, 1 / s, 1 / s});
        }
    }
    return box;
}

}  // namespace kovi::testing
