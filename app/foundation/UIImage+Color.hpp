#pragma once
// Images of one colour, and images tinted by a colour inside their own shape.

#include <memory>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"

// Filled with the colour at the screen's scale; 1 x 1 point without a size.
std::shared_ptr<gfx::Image> imageFromContextWithColor(const gfx::Color& color, gfx::Size size);
std::shared_ptr<gfx::Image> imageFromContextWithColor(const gfx::Color& color);

// The tint under the image drawn with `blendMode`, cut to the image's own
// transparency.
std::shared_ptr<gfx::Image> imageWithTintColor(const gfx::Image& image, const gfx::Color& tint,
                                               gfx::BlendMode blendMode);
// The image's shape in the flat tint.
std::shared_ptr<gfx::Image> imageWithTintColor(const gfx::Image& image, const gfx::Color& tint);
// The tint laid over the image's light and shade, inside its shape.
std::shared_ptr<gfx::Image> imageWithGradientTintColor(const gfx::Image& image, const gfx::Color& tint);
