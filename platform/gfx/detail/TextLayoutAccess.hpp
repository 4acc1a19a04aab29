#pragma once
// Lets Canvas draw a TextLayout's lines without exposing Pango in TextLayout.hpp.

#include <cairo.h>

#include "platform/gfx/TextLayout.hpp"

namespace gfx {

struct TextLayout::Access {
    // Draws the kept lines with their top left at `origin` in the current source.
    static void draw(const TextLayout& layout, cairo_t* cr, Point origin);
};

}  // namespace gfx
