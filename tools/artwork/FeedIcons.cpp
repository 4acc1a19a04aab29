/*
 * Draws a second set of pictures, again one PNG for each call of the helper. feedIcon builds a
 * canvas, passes it to the drawing function along with its size, and saves it under the given
 * name. The size lets backgrounds and borders follow the canvas, while most marks use fixed
 * coordinates. The first four pictures start with tile, which lays a coloured disc that the white
 * mark must be drawn over.
 */
#include "tools/artwork/FeedIcons.hpp"

#include <functional>
#include <string>

#include "platform/gfx/Canvas.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;

constexpr double kFeedIconScale = 2;

void feedIcon(const fs::path& dir, const std::string& name, gfx::Size size,
              const std::function<void(Canvas&, gfx::Size)>& draw) {
    Canvas c(size, kFeedIconScale);
    // Runs before feedIcon returns, so the lambdas may safely capture the caller's local white by
    // reference.
    draw(c, size);
    c.image()->writePNG(dir / (name + "@2x.png"));
}

// A round tile of the header's colour with a white mark in it.
void tile(Canvas& c, gfx::Size s, const Color& colour) { c.fillEllipse({{2, 2}, {s.width - 4, s.height - 4}}, colour); }

}  // namespace

void drawFeedIcons(const fs::path& dir) {
    const Color white = Color::white();
    // Drawn for tiles of 48 points (0.6 of a quarter of the screen).
    const gfx::Size tileSize{48, 48};
    // Resizing tileSize would resize the disc but leave the marks of these four pictures where
    // they are.
    feedIcon(dir, "pyq_search", tileSize, [&](Canvas& c, gfx::Size s) {
        tile(c, s, Color::fromRGB(101, 191, 192));
        c.strokeRoundedRect({{15, 13}, {15, 15}}, 7.5, white, 2.5);
        // Starts about 7.8 from the ring's centre (22.5, 20.5), within the ring's stroke, so
        // handle and ring join.
        c.strokeLine({27.5, 26.5}, {34, 33}, white, 3);
        c.strokeLine({33, 14}, {33, 22}, white, 2);
        c.strokeLine({29, 18}, {37, 18}, white, 2);
    });
    feedIcon(dir, "pyq_saoyisao", tileSize, [&](Canvas& c, gfx::Size s) {
        tile(c, s, Color::fromRGB(242, 143, 46));
        for (double x : {14.0, 26.0}) {
            // The squares span 14 to 22 and 26 to 34, leaving a gap of 4 whose middle, 24, carries
            // the line below.
            for (double y : {14.0, 26.0}) c.strokeRect({{x, y}, {8, 8}}, white, 2);
        }
        c.strokeLine({12, 24}, {36, 24}, white, 1.5);
    });
    feedIcon(dir, "pyq_zhibo", tileSize, [&](Canvas& c, gfx::Size s) {
        tile(c, s, Color::fromRGB(236, 96, 110));
        c.fillRoundedRect({{11, 16}, {19, 16}}, 3, white);
        // The wedge's tip at 31 leaves one point of tile colour after the body, which ends at 30.
        artwork::fillPolygon(c, {{31, 24}, {38, 18}, {38, 30}}, white);
    });
    feedIcon(dir, "pyq_fabu", tileSize, [&](Canvas& c, gfx::Size s) {
        tile(c, s, Color::fromRGB(90, 140, 200));
        c.strokeLine({15, 33}, {31, 17}, white, 3);
        artwork::fillPolygon(c, {{13, 35}, {14, 30}, {18, 34}}, white);
        c.strokeLine({24, 34}, {35, 34}, white, 2);
    });
    // Stands in a photo list's row while its picture loads: a grey landscape.
    feedIcon(dir, "wallpaper_placeholder", {60, 60}, [&](Canvas& c, gfx::Size s) {
        c.fillRect({{0, 0}, s}, Color::fromRGB(232, 232, 232));
        const Color ink = Color::fromRGB(196, 196, 196);
        c.fillEllipse({{38, 12}, {10, 10}}, ink);
        artwork::fillPolygon(c, {{6, 48}, {22, 26}, {34, 40}, {40, 33}, {54, 48}}, ink);
    });
    // Centred over a live show's cover.
    feedIcon(dir, "zhibo_play", {44, 44}, [&](Canvas& c, gfx::Size s) {
        c.fillEllipse({{1, 1}, {s.width - 2, s.height - 2}}, Color::fromWhite(0, 0.45));
        // A radius of half the side, 40 / 2 = 20, turns the rounded square into a circle.
        c.strokeRoundedRect({{2, 2}, {s.width - 4, s.height - 4}}, (s.width - 4) / 2, white, 2);
        // The corners average to (22, 22), the canvas centre, so the triangle looks balanced
        // although its box sits right of the middle.
        artwork::fillPolygon(c, {{17, 13}, {32, 22}, {17, 31}}, white);
    });
    // The add tile of the publishing grid, stretched over a tile of 70 x 78 points.
    feedIcon(dir, "addgoods", {70, 78}, [&](Canvas& c, gfx::Size s) {
        c.fillRect({{0, 0}, s}, Color::fromRGB(246, 246, 246));
        c.strokeRect({{1, 1}, {s.width - 2, s.height - 2}}, Color::fromRGB(204, 204, 204), 1);
        const Color mark = Color::fromRGB(176, 176, 176);
        // Half of each bar's length and thickness is taken off the centre: the flat bar runs from
        // 35 - 12 = 23 to 47.
        c.fillRect({{s.width / 2 - 12, s.height / 2 - 1.5}, {24, 3}}, mark);
        c.fillRect({{s.width / 2 - 1.5, s.height / 2 - 12}, {3, 24}}, mark);
    });
    // The delete badge of a grid tile.
    feedIcon(dir, "close", {20, 20}, [&](Canvas& c, gfx::Size s) {
        c.fillEllipse({{1, 1}, {s.width - 2, s.height - 2}}, Color::fromRGB(220, 70, 70));
        c.strokeLine({6.5, 6.5}, {13.5, 13.5}, white, 2);
        c.strokeLine({13.5, 6.5}, {6.5, 13.5}, white, 2);
    });
}
