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
    // Only while it is being made: the image holds a picture of `sourceWidth`
    // x `sourceHeight` pixels decoded smaller. It keeps that picture's size in
    // points, and its scale becomes the pixels it has per point.
    static void decodedSmallerFrom(Image& image, int sourceWidth, int sourceHeight);
    // Takes over a reference to an ARGB32 image surface; null (the reference
    // released) when its size is not one an image may have.
    static std::shared_ptr<Image> adopt(cairo_surface_t* surface, double scale);
    // Where a picture lands on a bitmap, in the bitmap's pixels: `width` x
    // `height`, starting `phaseX`, `phaseY` into its first pixel (each in
    // [0, 1)).
    struct Placement {
        double width = 0;
        double height = 0;
        double phaseX = 0;
        double phaseY = 0;
        bool operator==(const Placement&) const = default;
    };
    // The whole picture redrawn as it lands at `placement`, with the filter a
    // drawing uses, onto ceil(phase + size) pixels, for a picture shown
    // smaller than it is: painted pixel for pixel at the placement's first
    // pixel, it gives what drawing the picture itself there gives, so a frame
    // looks the same whether or not a copy was at hand. A list shows each
    // picture at one size frame after frame, and shrinking a large photo costs
    // more than the rest of a frame: the copy is made the second time in a row
    // a placement is asked for (a picture changing size as it animates makes
    // none) and kept for the placements most recently shown. Null when there
    // is no copy (yet): draw the picture itself.
    static std::shared_ptr<Image::Surface> shownCopy(const Image& image, const Placement& placement);
    static cairo_surface_t* cairoSurface(const Image::Surface& surface);
};

}  // namespace gfx
