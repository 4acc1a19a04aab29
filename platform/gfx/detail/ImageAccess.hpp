#pragma once
// The Cairo side of gfx::Image, for the implementation only.

#include <cairo.h>

#include "platform/gfx/Image.hpp"

namespace gfx {

struct Image::Access {
    static cairo_surface_t* surface(const Image& image);
    // Only while an image is being made, before anyone else sees it.
    static std::uint8_t* mutableData(Image& image);
    static std::shared_ptr<Image> make(int pixelWidth, int pixelHeight, double scale);
    // Takes over a reference to an ARGB32 image surface; null (the reference
    // released) when its size is not one an image may have.
    static std::shared_ptr<Image> adopt(cairo_surface_t* surface, double scale);
};

}  // namespace gfx
