#include "app/catalogue/ExhibitionArtwork.hpp"

#include <algorithm>

#include "app/catalogue/HomeArtwork.hpp"

namespace ExhibitionArtwork {

std::shared_ptr<gfx::Image> vrBackdrop(std::string_view name, gfx::Size size) {
    return HomeArtwork::bundledOrDrawn(name, size, [size](gfx::Canvas& c) {
        const double w = size.width;
        const double h = size.height;
        // A deep wall fading into a floor, bands drawn from dark to light.
        constexpr int kBands = 24;
        for (int i = 0; i < kBands; ++i) {
            const double t = static_cast<double>(i) / (kBands - 1);
            c.fillRect({0, h * i / kBands, w, h / kBands + 1},
                       gfx::Color::fromRGB(24 + 30 * t, 32 + 34 * t, 48 + 40 * t));
        }
        // Floor lines running to a vanishing point above the middle.
        const gfx::Point vanish{w / 2, h * 0.38};
        const auto line = gfx::Color::fromRGB(120, 190, 200, 0.22);
        for (int i = -6; i <= 6; ++i) c.strokeLine(vanish, {w / 2 + i * w / 5, h}, line, 1);
        for (double y = h * 0.45; y < h; y += (y - vanish.y) * 0.35 + 6) c.strokeLine({0, y}, {w, y}, line, 1);
    });
}

std::shared_ptr<gfx::Image> headerIcon(std::string_view name) {
    return HomeArtwork::bundledOrDrawn(name, {29, 29}, [](gfx::Canvas& c) {
        const auto teal = gfx::Color::fromRGB(101, 203, 208);
        c.strokeRoundedRect({3, 5, 23, 19}, 2, teal, 1.8);
        c.strokeLine({7, 20}, {12.5, 13}, teal, 1.6);
        c.strokeLine({12.5, 13}, {16, 17}, teal, 1.6);
        c.strokeLine({16, 17}, {18.5, 14.5}, teal, 1.6);
        c.strokeLine({18.5, 14.5}, {22, 20}, teal, 1.6);
        c.fillEllipse({18, 8, 4, 4}, teal);
    });
}

}  // namespace ExhibitionArtwork
