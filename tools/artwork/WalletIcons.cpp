#include "tools/artwork/WalletIcons.hpp"

#include <string>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "tools/artwork/Picture.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;

const Color kWalletAccent = Color::fromRGB(94, 185, 192);

// A method's radio mark, 18 points: a ring, with a dot when it is the one chosen.
void drawRadio(const fs::path& dir, const std::string& file, const Color& ink, bool chosen) {
    artwork::writePicture(dir, file, {18, 18}, [&](Canvas& c, gfx::Size) {
        c.strokeRoundedRect({1.75, 1.75, 14.5, 14.5}, 7.25, ink, 1.5);
        if (chosen) c.fillEllipse({5, 5, 8, 8}, ink);
    });
}

// The dorlo coin, 20 points: a gold disc in its darker rim, with a D.
void drawCoin(const fs::path& dir) {
    artwork::writePicture(dir, "reCharge_dorlo_One@2x.png", {20, 20}, [](Canvas& c, gfx::Size) {
        c.fillEllipse({0, 0, 20, 20}, Color::fromRGB(205, 140, 20));
        c.fillEllipse({2, 2, 16, 16}, Color::fromRGB(242, 181, 48));
        gfx::TextLayout d("D", gfx::Font::boldSystem(11));
        c.drawText(d, {(20 - d.size().width) / 2 + 0.5, (20 - d.size().height) / 2},
                   Color::fromRGB(255, 250, 235));
    });
}

// An arrow of 20 x 15 points, pointing left or right.
void drawArrow(const fs::path& dir, const std::string& file, bool right) {
    artwork::writePicture(dir, file, {20, 15}, [right](Canvas& c, gfx::Size) {
        auto x = [right](double at) { return right ? 20 - at : at; };
        // Twice: the polygon's strokes alone leave it a little see-through.
        for (int pass = 0; pass < 2; ++pass) {
            artwork::fillPolygon(c, {{x(2.5), 7.5}, {x(10), 1.5}, {x(10), 13.5}}, kWalletAccent);
        }
        c.fillRect({right ? x(18) : x(10), 6.5, 8, 2}, kWalletAccent);
    });
}

}  // namespace

void drawWalletIcons(const fs::path& dir) {
    drawRadio(dir, "bank_unselected@2x.png", Color::fromRGB(170, 170, 172), false);
    drawRadio(dir, "bank_selected@2x.png", kWalletAccent, true);
    drawCoin(dir);
    drawArrow(dir, "withdraw_arrow_left@2x.png", false);
    drawArrow(dir, "withdraw_arrow_right@2x.png", true);
}
