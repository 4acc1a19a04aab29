#pragma once
// The exhibition screens' pictures: the bundled picture of the name when the
// app carries one, else a plain drawing of our own.

#include <memory>
#include <string_view>

#include "platform/gfx/Geometry.hpp"
#include "platform/gfx/Image.hpp"

namespace ExhibitionArtwork {

// The VR hall's backdrop: a dark gallery floor in perspective, of the size given.
std::shared_ptr<gfx::Image> vrBackdrop(std::string_view name, gfx::Size size);
// The small picture frame before the exhibitions header's title, 29 points square.
std::shared_ptr<gfx::Image> headerIcon(std::string_view name);

}  // namespace ExhibitionArtwork
