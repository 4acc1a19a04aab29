#include "tools/artwork/OrderIcons.hpp"

#include <functional>
#include <string>

#include "platform/gfx/Canvas.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;

const Color kOrderTabGrey = Color(0.57, 0.57, 0.57, 1);
const Color kOrderTabAccent = Color(0.47, 0.80, 0.82, 1);

// A purse with a coin slot.
void payGlyph(Canvas& c, const Color& ink) {
    c.strokeRoundedRect({3, 5, 16, 12}, 2, ink, 1.6);
    c.strokeLine({3, 9}, {19, 9}, ink, 1.6);
    c.fillEllipse({13, 11, 4, 4}, ink);
}

// A wrapped box with its bow.
void parcelGlyph(Canvas& c, const Color& ink) {
    c.strokeRect({4, 9, 14, 10}, ink, 1.6);
    c.fillRect({3, 6, 16, 3}, ink);
    c.strokeLine({11, 6}, {11, 19}, ink, 1.6);
    c.strokeRoundedRect({6.5, 2, 4.5, 4}, 2, ink, 1.4);
    c.strokeRoundedRect({11, 2, 4.5, 4}, 2, ink, 1.4);
}

// A lorry: its box, its cab and two wheels.
void lorryGlyph(Canvas& c, const Color& ink) {
    c.strokeRect({2, 6, 11, 9}, ink, 1.6);
    artwork::fillPolygon(c, {{13, 9}, {17, 9}, {20, 12}, {20, 15}, {13, 15}}, ink);
    c.fillEllipse({4, 14, 4.5, 4.5}, ink);
    c.fillEllipse({14, 14, 4.5, 4.5}, ink);
}

// A tick in a ring.
void doneGlyph(Canvas& c, const Color& ink) {
    c.strokeRoundedRect({3, 3, 16, 16}, 8, ink, 1.6);
    c.strokeLine({7, 11}, {10, 14}, ink, 1.8);
    c.strokeLine({10, 14}, {15.5, 8}, ink, 1.8);
}

// A slip with an arrow turning back.
void refundGlyph(Canvas& c, const Color& ink) {
    c.strokeRoundedRect({5, 3, 13, 16}, 1.5, ink, 1.6);
    c.strokeLine({8, 11}, {15, 11}, ink, 1.6);
    artwork::fillPolygon(c, {{7, 11}, {11, 7.5}, {11, 14.5}}, ink);
}

void orderTab(const fs::path& dir, const std::string& name, const std::function<void(Canvas&, const Color&)>& draw) {
    for (bool chosen : {false, true}) {
        Canvas c({22, 22}, 2);
        draw(c, chosen ? kOrderTabAccent : kOrderTabGrey);
        c.image()->writePNG(dir / (name + (chosen ? "1" : "") + "@2x.png"));
    }
}

}  // namespace

void drawOrderIcons(const fs::path& dir) {
    orderTab(dir, "fukuan", payGlyph);
    orderTab(dir, "gift", parcelGlyph);
    orderTab(dir, "wuliu", lorryGlyph);
    orderTab(dir, "end", doneGlyph);
    orderTab(dir, "tuikuan", refundGlyph);
}
