#pragma once
// The home page's small pictures: the bundled picture of the name when the
// app carries one, else a plain drawing of our own, so that the page reads the
// same whether or not the artwork has been added.

#include <memory>
#include <string_view>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"

namespace HomeArtwork {

// The bundled picture of the name, else `draw`'s drawing at the size given.
template <class Draw>
std::shared_ptr<gfx::Image> bundledOrDrawn(std::string_view name, gfx::Size size, Draw draw) {
    constexpr double kArtworkScale = 2;
    if (auto bundled = gfx::Image::named(name)) return bundled;
    gfx::Canvas canvas(size, kArtworkScale);
    draw(canvas);
    return canvas.image();
}

// A right-pointing chevron, 8 by 13 points.
std::shared_ptr<gfx::Image> arrow(std::string_view name);
// A round section icon of the colour, 18 points across.
std::shared_ptr<gfx::Image> sectionIcon(std::string_view name, const gfx::Color& color);
// The white cart of the top bar, 25 points square.
std::shared_ptr<gfx::Image> cart(std::string_view name);
// The dark share mark of a light navigation bar, 20 by 22 points.
std::shared_ptr<gfx::Image> share(std::string_view name);
// A grey silhouette for members without an avatar, 62 points square.
std::shared_ptr<gfx::Image> defaultHead(std::string_view name);

}  // namespace HomeArtwork
