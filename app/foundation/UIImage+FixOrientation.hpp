#pragma once
// A photo redrawn standing upright.

#include <memory>

#include "platform/gfx/Image.hpp"

// Pictures are turned upright when they are decoded (a JPEG's EXIF
// orientation is applied then), so every image here already stands up: the
// image itself comes back, as it does for an upright image on the platform.
std::shared_ptr<gfx::Image> fixOrientation(const std::shared_ptr<gfx::Image>& image);
