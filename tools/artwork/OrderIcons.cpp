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

// A clock face: waiting for the seller.
void waitingGlyph(Canvas& c, const Color& ink) {
    c.strokeRoundedRect({3, 3, 16, 16}, 8, ink, 1.6);
    c.strokeLine({11, 6.5}, {11, 11}, ink, 1.6);
    c.strokeLine({11, 11}, {14.5, 13}, ink, 1.6);
}

// A box with an arrow coming down into it: goods on their way back.
void receivingGlyph(Canvas& c, const Color& ink) {
    c.strokeRect({4, 10, 14, 9}, ink, 1.6);
    c.strokeLine({11, 2}, {11, 10}, ink, 1.6);
    artwork::fillPolygon(c, {{7.5, 8}, {14.5, 8}, {11, 12}}, ink);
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
    orderTab(dir, "daichuli", waitingGlyph);
    orderTab(dir, "daishouhuo", receivingGlyph);

    // The consignee's pin, 12 x 16 points.
    {
        Canvas c({12, 16}, 2);
        const Color pin = Color::fromRGB(101, 200, 208);
        c.fillEllipse({0.5, 0.5, 11, 11}, pin);
        artwork::fillPolygon(c, {{1.5, 8}, {10.5, 8}, {6, 15.5}}, pin);
        c.fillEllipse({3.5, 3.5, 5, 5}, Color::white());
        c.image()->writePNG(dir / "local@2x.png");
    }
    // The cart on the seller screens' bar, 22 x 22 points.
    {
        Canvas c({22, 22}, 2);
        const Color ink = Color::fromRGB(77, 77, 77);
        c.strokeLine({2, 4}, {5, 4}, ink, 1.6);
        artwork::fillPolygon(c, {{5, 6}, {19, 6}, {17, 13}, {7, 13}}, ink);
        c.strokeLine({5, 4}, {7.5, 16}, ink, 1.6);
        c.strokeLine({7.5, 16}, {17, 16}, ink, 1.6);
        c.fillEllipse({7, 17.5, 3, 3}, ink);
        c.fillEllipse({14.5, 17.5, 3, 3}, ink);
        c.image()->writePNG(dir / "carticon@2x.png");
    }
    // The grey arrow of a seller's goods line, 11 x 15 points.
    {
        Canvas c({11, 15}, 2);
        const Color grey = Color::fromRGB(190, 190, 190);
        c.strokeLine({3, 2}, {8.5, 7.5}, grey, 1.6);
        c.strokeLine({8.5, 7.5}, {3, 13}, grey, 1.6);
        c.image()->writePNG(dir / "icon_gray_arrow@2x.png");
    }
}
