#pragma once
// Circular, resized and colour-filled images.

#include <memory>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/gfx/Image.hpp"

// imageAsCircle with clipping on, a light grey border of 1 and a shadow below.
std::shared_ptr<gfx::Image> circleImageWithSize(const gfx::Image& image, double diameter);
// The image over a square of `diameter` at the screen's scale, clipped to the
// inscribed circle when `clip` is on. The border and the shadow are not drawn:
// the arguments are taken for the callers written with them.
std::shared_ptr<gfx::Image> imageAsCircle(const gfx::Image& image, bool clip, double diameter,
                                          const gfx::Color& borderColor, double borderWidth, gfx::Size shadowOffSet);
// Stretched to fill `size`, at scale 1.
std::shared_ptr<gfx::Image> TransformtoSize(const gfx::Image& image, gfx::Size size);
// Filled with the colour, at scale 1 (imageFromContextWithColor is at the screen's scale).
std::shared_ptr<gfx::Image> imageFromColor(const gfx::Color& color, gfx::Size size);
