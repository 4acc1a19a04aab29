#include "app/catalogue/HomeArtwork.hpp"

namespace HomeArtwork {

std::shared_ptr<gfx::Image> arrow(std::string_view name) {
    return bundledOrDrawn(name, {8, 13}, [](gfx::Canvas& c) {
        const auto grey = gfx::Color::fromRGB(170, 170, 172);
        c.strokeLine({1.5, 1.5}, {6.5, 6.5}, grey, 1.5);
        c.strokeLine({6.5, 6.5}, {1.5, 11.5}, grey, 1.5);
    });
}

std::shared_ptr<gfx::Image> sectionIcon(std::string_view name, const gfx::Color& color) {
    return bundledOrDrawn(name, {18, 18}, [&](gfx::Canvas& c) {
        c.fillEllipse({0, 0, 18, 18}, color);
        c.fillEllipse({6, 6, 6, 6}, gfx::Color::white());
    });
}

std::shared_ptr<gfx::Image> cart(std::string_view name) {
    return bundledOrDrawn(name, {25, 25}, [](gfx::Canvas& c) {
        const auto white = gfx::Color::white();
        c.strokeLine({2, 5}, {6, 5}, white, 1.8);
        c.strokeLine({6, 5}, {8.5, 16}, white, 1.8);
        c.strokeRoundedRect({7, 8, 15, 8}, 1.5, white, 1.8);
        c.fillEllipse({8, 18, 4, 4}, white);
        c.fillEllipse({17, 18, 4, 4}, white);
    });
}

std::shared_ptr<gfx::Image> share(std::string_view name) {
    return bundledOrDrawn(name, {20, 22}, [](gfx::Canvas& c) {
        const auto ink = gfx::Color::fromRGB(77, 77, 77);
        c.strokeRoundedRect({2, 8, 16, 13}, 2, ink, 1.6);
        c.strokeLine({10, 2}, {10, 14}, ink, 1.6);
        c.strokeLine({10, 2}, {6.5, 5.5}, ink, 1.6);
        c.strokeLine({10, 2}, {13.5, 5.5}, ink, 1.6);
    });
}

std::shared_ptr<gfx::Image> defaultHead(std::string_view name) {
    return bundledOrDrawn(name, {62, 62}, [](gfx::Canvas& c) {
        c.fillRect({0, 0, 62, 62}, gfx::Color::fromRGB(222, 222, 224));
        c.fillEllipse({19, 12, 24, 24}, gfx::Color::fromRGB(190, 190, 193));
        c.fillEllipse({9, 40, 44, 40}, gfx::Color::fromRGB(190, 190, 193));
    });
}

}  // namespace HomeArtwork
