#pragma once
// The background of the navigation and tab bars. A translucent bar shows what
// is under it blurred and tinted with its colour, so colours come through
// but text does not; an opaque one is its colour.

#include "platform/gfx/Blur.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Color.hpp"

namespace ui::detail {

// Points of blur, and the opacity of a translucent bar's tint.
inline constexpr double kBarBlurRadius = 8;
inline constexpr double kBarTintAlpha = 0.85;

inline void drawBarBackground(gfx::Canvas& canvas, const gfx::Rect& area, gfx::Color color, bool translucent) {
    if (translucent) {
        gfx::blurBehind(canvas, area, kBarBlurRadius);
        color = color.withAlpha(color.alpha() * kBarTintAlpha);
    }
    canvas.fillRect(area, color);
}

}  // namespace ui::detail
