#include "tools/artwork/CartIcons.hpp"

#include <string>
#include <vector>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "tools/artwork/Picture.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;
using gfx::Size;

// The checkout's accent: selections, amounts and video vouchers.
const Color kCartAccent = Color::fromRGB(94, 185, 192);
const Color kCartRing = Color::fromRGB(190, 190, 193);
const Color kVoucherOrange = Color::fromRGB(240, 160, 70);

// A box not chosen: a grey ring.
void unchosenGlyph(Canvas& c, Size s) {
    c.strokeRoundedRect({1, 1, s.width - 2, s.height - 2}, (s.width - 2) / 2, kCartRing, 1.2);
}

// A box chosen: the accent disc with a white tick.
void chosenGlyph(Canvas& c, Size s) {
    c.fillEllipse({0.5, 0.5, s.width - 1, s.height - 1}, kCartAccent);
    c.strokeLine({s.width * 0.27, s.height * 0.52}, {s.width * 0.44, s.height * 0.69}, Color::white(), 1.8);
    c.strokeLine({s.width * 0.44, s.height * 0.69}, {s.width * 0.75, s.height * 0.33}, Color::white(), 1.8);
}

// A gift voucher: a ticket with notched sides and 券 on it.
void voucherTicketGlyph(Canvas& c, Size s) {
    const double h = s.height * 0.7;
    const double top = (s.height - h) / 2;
    c.fillRoundedRect({0, top, s.width, h}, 2, kCartAccent);
    const double notch = h * 0.36;
    c.fillEllipse({-notch / 2, top + (h - notch) / 2, notch, notch}, Color::white());
    c.fillEllipse({s.width - notch / 2, top + (h - notch) / 2, notch, notch}, Color::white());
    gfx::TextLayout mark("券", gfx::Font::boldSystem(h * 0.72));
    c.drawText(mark, {(s.width - mark.size().width) / 2, top + (h - mark.size().height) / 2}, Color::white());
}

// The video voucher's kind: a camera with its lens ring.
void cameraGlyph(Canvas& c, Size) {
    c.fillRect({15, 4, 13.5, 5}, kCartAccent);
    c.fillRect({4, 9, 37.5, 27}, kCartAccent);
    c.strokeRoundedRect({16.75, 15.25, 11.5, 11.5}, 5.75, Color::white(), 2.5);
}

// Any other kind: a ticket with its middle drawn in and a torn line across.
void ticketGlyph(Canvas& c, Size) {
    const std::vector<gfx::Point> ticket = {
        {3, 7},     {42.5, 7}, {42.5, 16}, {39, 17},  {36.5, 19}, {36.5, 24}, {39, 26},  {42.5, 27},
        {42.5, 36}, {3, 36},   {3, 27},    {6.5, 26}, {7, 24},    {7, 19},    {6.5, 17}, {3, 16}};
    // Twice: the polygon's strokes alone leave it a little see-through.
    for (int pass = 0; pass < 2; ++pass) artwork::fillPolygon(c, ticket, kVoucherOrange);
    for (double y = 8; y < 36; y += 4.5) c.fillRect({27, y, 0.5, 2}, Color::white());
}

}  // namespace

void drawCartIcons(const fs::path& dir) {
    // The select boxes of the cart's lines, stores and select-all (20 points).
    artwork::writePicture(dir, "cart1-2@2x.png", {20, 20}, unchosenGlyph);
    artwork::writePicture(dir, "cart1-1@2x.png", {20, 20}, chosenGlyph);
    // The voucher row of the video checkout shows it at 18 x 18.
    artwork::writePicture(dir, "礼卷@2x.png", {18, 18}, voucherTicketGlyph);
    // A voucher card: its coloured strip, its divider and the picture of its kind (45 x 38).
    artwork::writePicture(dir, "qiluan_left@2x.png", {4, 77}, [](Canvas& c, Size s) {
        c.fillRect({0, 0, s.width, s.height}, kCartAccent);
    });
    artwork::writePicture(dir, "liquan_line@2x.png", {1, 75}, [](Canvas& c, Size s) {
        // A dashed divider: 3 points drawn, 3 left out.
        for (double y = 0; y < s.height; y += 6)
            c.fillRect({0, y, s.width, 3}, Color::fromRGB(200, 200, 200));
    });
    artwork::writePicture(dir, "liquan_camera@2x.png", {45, 38}, cameraGlyph);
    artwork::writePicture(dir, "voucher4@2x.png", {45, 38}, ticketGlyph);
}
