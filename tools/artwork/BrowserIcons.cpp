#include "tools/artwork/BrowserIcons.hpp"

#include "platform/gfx/Canvas.hpp"
#include "tools/artwork/Picture.hpp"

void drawBrowserIcons(const std::filesystem::path& dir) {
    const gfx::Color white = gfx::Color::white();
    // Centred on a 51 x 33 button: an arrow of the bar's usual size.
    artwork::writePicture(dir, "Icon_Back_@2x.png", {24, 24}, [&](gfx::Canvas& c, gfx::Size) {
        c.strokeLine({15, 4}, {7, 12}, white, 2.5);
        c.strokeLine({7, 12}, {15, 20}, white, 2.5);
    });
    artwork::writePicture(dir, "Nav_delete@2x.png", {24, 24}, [&](gfx::Canvas& c, gfx::Size) {
        // Lid with its handle, then the bin narrowing downwards with three ribs.
        c.strokeLine({4, 6.5}, {20, 6.5}, white, 2);
        c.strokeRect({{9.5, 3}, {5, 3.5}}, white, 1.5);
        c.strokeLine({6, 8}, {7.5, 21}, white, 2);
        c.strokeLine({18, 8}, {16.5, 21}, white, 2);
        c.strokeLine({7.5, 21}, {16.5, 21}, white, 2);
        for (double x : {9.8, 12.0, 14.2}) c.strokeLine({x, 10}, {x, 18.5}, white, 1.3);
    });
}
