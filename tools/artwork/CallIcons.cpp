/*
 * Draws the call screen's pictures in code and writes them as PNGs at two pixels a point, matching
 * the @2x in their names. The backdrop is a gradient built from bands; the buttons go through one
 * helper that paints the ring or disc, picks the ink and calls a glyph function for the symbol.
 */
#include "tools/artwork/CallIcons.hpp"

#include <string>

#include "platform/gfx/Canvas.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;

constexpr double kCallIconScale = 2;

// A ring button: white outline when plain, filled white with dark ink when selected.
void ringButton(const fs::path& dir, const std::string& name, bool selected,
                void (*glyph)(Canvas&, const Color&)) {
    Canvas c({40, 40}, kCallIconScale);
    const Color ink = selected ? Color::fromRGB(40, 52, 64) : Color::white();
    if (selected) {
        c.fillEllipse({{1, 1}, {38, 38}}, Color::white());
    } else {
        c.strokeRoundedRect({{1, 1}, {38, 38}}, 19, Color::white(), 1.5);
    }
    // The glyph works in the button's own 40 x 40 points, centred on (20, 20), and must follow the
    // disc, which would cover it.
    glyph(c, ink);
    c.image()->writePNG(dir / (name + "@2x.png"));
}

// A microphone crossed out.
void muteGlyph(Canvas& c, const Color& ink) {
    c.fillRoundedRect({{16, 9}, {8, 14}}, 4, ink);
    c.strokeLine({13, 20}, {13, 22}, ink, 1.5);
    c.strokeLine({27, 20}, {27, 22}, ink, 1.5);
    c.strokeLine({13, 22}, {20, 27}, ink, 1.5);
    c.strokeLine({27, 22}, {20, 27}, ink, 1.5);
    c.strokeLine({20, 27}, {20, 31}, ink, 1.5);
    c.strokeLine({15, 31}, {25, 31}, ink, 1.5);
    c.strokeLine({11, 10}, {29, 30}, ink, 2);
}

// A loudspeaker with two sound waves.
void speakerGlyph(Canvas& c, const Color& ink) {
    c.fillRect({{10, 16}, {5, 8}}, ink);
    artwork::fillPolygon(c, {{15, 16}, {22, 10}, {22, 30}, {15, 24}}, ink);
    c.strokeLine({25, 16}, {26, 20}, ink, 1.5);
    c.strokeLine({26, 20}, {25, 24}, ink, 1.5);
    c.strokeLine({28, 13}, {30, 20}, ink, 1.5);
    c.strokeLine({30, 20}, {28, 27}, ink, 1.5);
}

}  // namespace

void drawCallIcons(const fs::path& dir) {
    // Stretched over the whole call screen, behind the partner's picture.
    Canvas bg({320, 568}, kCallIconScale);
    // 71 bands of 8 points fill the 568 exactly, and dividing by 70 lets the last one reach t = 1,
    // the colour (44, 60, 82). Each is half a point taller than its step, so no seam shows between
    // neighbours.
    for (int band = 0; band < 71; ++band) {
        const double t = band / 70.0;
        bg.fillRect({{0, band * 8.0}, {320, 8.5}}, Color::fromRGB(int(34 + 10 * t), int(46 + 14 * t), int(62 + 20 * t)));
    }
    bg.image()->writePNG(dir / "callBg@2x.png");
    ringButton(dir, "call_silence", false, muteGlyph);
    ringButton(dir, "call_silence_h", true, muteGlyph);
    ringButton(dir, "call_out", false, speakerGlyph);
    ringButton(dir, "call_out_h", true, speakerGlyph);
}
