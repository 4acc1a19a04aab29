/*
 * Fills a polygon by stepping down it half a point at a time and stroking between pairs of sorted
 * edge crossings, which handles concave outlines too.
 */
#include "tools/artwork/Polygon.hpp"

#include <algorithm>

namespace artwork {

void fillPolygon(gfx::Canvas& c, const std::vector<gfx::Point>& points, const gfx::Color& color) {
    double top = 1e9, bottom = -1e9;
    for (auto p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    for (double y = top; y <= bottom; y += 0.5) {
        std::vector<double> xs;
        for (std::size_t i = 0; i < points.size(); ++i) {
            gfx::Point a = points[i], b = points[(i + 1) % points.size()];
            // The half-open test counts a corner the outline passes through once and skips level
            // edges, so the division is never by zero.
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Strokes of 0.75 at steps of 0.5 overlap and leave no gaps.
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) c.strokeLine({xs[i], y}, {xs[i + 1], y}, color, 0.75);
    }
}

}  // namespace artwork
