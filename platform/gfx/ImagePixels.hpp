#pragma once
// Pictures from pixels decoded elsewhere (a video frame, a camera's picture),
// with no encoder in between.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gfx/Image.hpp"

namespace gfx {

// A bitmap of `width` x `height` pixels that `fill` writes in place, laid out
// as an image keeps it: rows `stride` bytes apart, each pixel one native-endian
// 32-bit word of alpha, red, green and blue, the colours premultiplied. A
// decoder converting straight into it copies nothing. Absent for an empty or
// oversized size, or when `fill` answers false.
using PixelFill = std::function<bool(std::uint8_t* data, int stride)>;
std::shared_ptr<Image> imageFromPixels(int width, int height, const PixelFill& fill, double scale = 1.0);

// `width` x `height` pixels, rows `stride` bytes apart, red, green, blue and
// alpha bytes in that order, not premultiplied.
std::shared_ptr<Image> imageFromRGBA(const std::uint8_t* pixels, int width, int height, int stride, double scale = 1.0);

}  // namespace gfx
