#pragma once
// Text and picture watermarks in a corner of an image.
//
// Corners: 1 top right, 2 bottom left, 3 bottom right, 4 centre, 0 and any
// other number top left. The margin is added in every corner, so a mark at
// the right or the bottom stays inside only with a margin of zero or less.

#include <memory>
#include <string_view>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/gfx/Image.hpp"

// A rectangle of `size` placed in the corner of `rect`'s size; the rect's
// own origin plays no part.
gfx::Rect rectWithRect(const gfx::Rect& rect, gfx::Size size, int direction, gfx::Point marginXY);
// Where `text` in `font` goes.
gfx::Rect calWidth(std::string_view text, const gfx::Font& font, int direction, const gfx::Rect& rect,
                   gfx::Point marginXY);

// The image at the screen's scale with the text drawn in the system font of
// `fontPoint` points.
std::shared_ptr<gfx::Image> waterWithText(const gfx::Image& image, std::string_view text, int direction,
                                          const gfx::Color& fontColor, double fontPoint, gfx::Point marginXY);
// The image with the mark drawn at `waterSize` (the mark's own size when zero).
std::shared_ptr<gfx::Image> waterWithWaterImage(const gfx::Image& image, const gfx::Image& mark, int direction,
                                                gfx::Size waterSize, gfx::Point marginXY);
