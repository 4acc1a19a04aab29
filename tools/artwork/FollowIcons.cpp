#include "tools/artwork/FollowIcons.hpp"

#include <functional>
#include <string>

#include "platform/gfx/Canvas.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;

void followIcon(const fs::path& dir, const std::string& name, gfx::Size size,
                const std::function<void(Canvas&, gfx::Size)>& draw) {
    Canvas c(size, 2);
    draw(c, size);
    c.image()->writePNG(dir / (name + "@2x.png"));
}

}  // namespace

void drawFollowIcons(const fs::path& dir) {
    // Shown at half its size (22 points) in the navigation bar: four corners
    // of a frame and the scanning line across it.
    followIcon(dir, "saomiao", {44, 44}, [](Canvas& c, gfx::Size) {
        const Color ink = Color::fromRGB(70, 70, 70);
        const double a = 6, b = 38, arm = 10, width = 3.5;
        for (double x : {a, b}) {
            for (double y : {a, b}) {
                const double dx = x == a ? arm : -arm;
                const double dy = y == a ? arm : -arm;
                c.strokeLine({x, y}, {x + dx, y}, ink, width);
                c.strokeLine({x, y}, {x, y + dy}, ink, width);
            }
        }
        c.strokeLine({10, 22}, {34, 22}, Color::fromRGB(0, 168, 150), 2.5);
    });
    // A post without pictures: a pale frame with a grey hill and sun.
    followIcon(dir, "nopic", {54, 54}, [](Canvas& c, gfx::Size s) {
        c.fillRect({{0, 0}, s}, Color::fromRGB(222, 222, 222));
        const Color ink = Color::fromRGB(185, 185, 185);
        c.fillEllipse({{33, 11}, {9, 9}}, ink);
        artwork::fillPolygon(c, {{6, 44}, {20, 24}, {30, 36}, {36, 30}, {48, 44}}, ink);
    });
}
