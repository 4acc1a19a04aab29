#pragma once
// A filled polygon, drawn as horizontal strokes between its edges.

#include <vector>

#include "platform/gfx/Canvas.hpp"

namespace artwork {

void fillPolygon(gfx::Canvas& c, const std::vector<gfx::Point>& points, const gfx::Color& color);

}  // namespace artwork
