#pragma once
// Round and square cuts of images, parts of bitmaps, and pictures of views.

#include <memory>

#include "platform/gfx/Geometry.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/View.hpp"

// A square of the smaller side (see sizeFromImage) clipped to its inscribed
// circle, with the whole image squeezed into it rather than cropped.
std::shared_ptr<gfx::Image> roundImage(const gfx::Image& image);
// (side, side), side being the smaller of the image's width and height.
gfx::Size sizeFromImage(const gfx::Image& image);
// The view drawn at the screen's scale, in its frame's size.
std::shared_ptr<gfx::Image> cutFromView(ui::View& view);
// The key window drawn; none without one.
std::shared_ptr<gfx::Image> cutScreen();
// The bitmap's pixels inside `rect` (in pixels, cut to the bitmap and to whole
// pixels) as an image of scale 1; none when nothing of the bitmap is inside.
std::shared_ptr<gfx::Image> cutWithFrame(const gfx::Image& image, const gfx::Rect& rect);
