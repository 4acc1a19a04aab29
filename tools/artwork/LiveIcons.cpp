/*
 * Draws the pictures of a live room from plain shapes and text and saves each as a PNG in the
 * given folder. `drawLiveIcons` runs one helper per group; a helper hands a name, a size in points
 * and a drawing function to `picture`, which owns the canvas and writes the file. Coordinates
 * start at the top left and grow to the right and downwards. Later shapes cover earlier ones, so
 * the order of calls inside a drawing decides what stays visible.
 */
#include "tools/artwork/LiveIcons.hpp"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;
using gfx::Point;
using gfx::Size;

// Has to agree with the "@2x" suffix that `picture` adds: a gift of 60 x 60 points becomes 120 x
// 120 pixels.
constexpr double kLiveScale = 2;
const Color kAccent = Color::fromRGB(94, 185, 192);
const Color kRed = Color::fromRGB(226, 60, 60);
// Shared by the packets, the flower, the count glyphs and the gift box button, so a new shade
// changes all of them.
const Color kGold = Color::fromRGB(250, 196, 40);
const Color kLiveOrange = Color::fromRGB(255, 154, 0);

// `draw` runs before this returns and is not kept, so callers may pass lambdas that capture their
// locals by reference. `name` comes without suffix or extension.
void picture(const fs::path& dir, const std::string& name, Size size, const std::function<void(Canvas&, Size)>& draw) {
    Canvas c(size, kLiveScale);
    draw(c, size);
    c.image()->writePNG(dir / (name + "@2x.png"));
}

// Measures the laid-out text and steps back half its width and height, so `centre` is the middle
// of the layout box, not of the visible strokes.
void centred(Canvas& c, const std::string& text, const gfx::Font& font, Point centre, const Color& color) {
    gfx::TextLayout layout(text, font);
    c.drawText(layout, {centre.x - layout.size().width / 2, centre.y - layout.size().height / 2}, color);
}

// A heart filling a w x h box at (x, y).
void heart(Canvas& c, double x, double y, double w, double h, const Color& colour) {
    // Two circles form the lobes and overlap by one point at the middle, which leaves no gap
    // between them. For w = 48 at x = 6, r is 12.96 and the lobes run from 4.58 to 55.42, slightly
    // wider than the box.
    const double r = w * 0.27;
    c.fillEllipse({{x + w * 0.5 - 2 * r + 0.5, y}, {2 * r, 2 * r}}, colour);
    c.fillEllipse({{x + w * 0.5 - 0.5, y}, {2 * r, 2 * r}}, colour);
    // The triangle starts below the widest part of the lobes, where they already curve inwards,
    // and runs down to the tip at the bottom of the box.
    artwork::fillPolygon(c, {{x + w * 0.5 - 2 * r + 0.8, y + r * 1.35}, {x + w * 0.5 + 2 * r - 0.8, y + r * 1.35},
                             {x + w * 0.5, y + h}},
                         colour);
}

// Petals round a centre.
void flower(Canvas& c, Size s, int petals, double petal, const Color& colour, const Color& heartColour) {
    // The blossom sits above the middle to leave room for the stem: at a height of 60 its centre
    // is at 25.2.
    const Point centre{s.width / 2, s.height * 0.42};
    for (int i = 0; i < petals; ++i) {
        // Spaces the petals evenly round a full turn. Each has a radius of 0.8 * `petal` and its
        // centre `petal` away from the middle, so with 6 petals of 7 the neighbours' centres are 7
        // apart and their 5.6-point radii overlap.
        const double a = 2 * std::numbers::pi * i / petals;
        const Point p{centre.x + std::cos(a) * petal, centre.y + std::sin(a) * petal};
        c.fillEllipse({{p.x - petal * 0.8, p.y - petal * 0.8}, {petal * 1.6, petal * 1.6}}, colour);
    }
    // Painted after the petals to hide where they meet in the middle.
    c.fillEllipse({{centre.x - petal * 0.8, centre.y - petal * 0.8}, {petal * 1.6, petal * 1.6}}, heartColour);
    c.strokeLine({centre.x, centre.y + petal * 1.6}, {centre.x, s.height - 2}, Color::fromRGB(70, 150, 70), 2.5);
    // The leaf's left end touches the stem, so it grows to the right only.
    c.fillEllipse({{centre.x, s.height * 0.72}, {petal * 1.6, petal * 0.8}}, Color::fromRGB(70, 150, 70));
}

// `scale` resizes the packet around the middle of the picture. On 60 x 60 points, 0.8 gives 26.4 x
// 38.4 and 1.05 gives 34.65 x 50.4.
void redPacket(Canvas& c, Size s, double scale) {
    const double w = s.width * 0.55 * scale;
    const double h = s.height * 0.8 * scale;
    const gfx::Rect r{{(s.width - w) / 2, (s.height - h) / 2}, {w, h}};
    c.fillRoundedRect(r, 4, kRed);
    // The darker flap, a triangle from the two top corners down to 35% of the height.
    artwork::fillPolygon(c, {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.midX(), r.minY() + h * 0.35}},
                         Color::fromRGB(196, 40, 40));
    // The seal lies over the flap's tip, so it has to come after it. At scale 0.8 the tip is at y
    // = 24.24 and the seal's centre at about 25.
    c.fillEllipse({{r.midX() - w * 0.16, r.minY() + h * 0.26}, {w * 0.32, w * 0.32}}, kGold);
    centred(c, "福", gfx::Font::boldSystem(w * 0.32), {r.midX(), r.minY() + h * 0.68}, kGold);
}

void drawGifts(const fs::path& dir) {
    const Size s{60, 60};
    picture(dir, "liwu_yao", s, [](Canvas& c, Size) {
        // A capsule, half red and half white, lying aslant.
        c.translate(30, 30);
        // The origin is moved to the middle first, so the capsule turns about its own centre and
        // can be laid out symmetrically around (0, 0).
        c.rotate(-std::numbers::pi / 4);
        c.fillRoundedRect({{-22, -9}, {44, 18}}, 9, Color::fromRGB(240, 240, 240));
        c.fillRoundedRect({{-22, -9}, {26, 18}}, 9, kRed);
        // Squares off the round right end of the red part, so that red and white meet in a
        // straight line at x = 4.
        c.fillRect({{-4, -9}, {8, 18}}, kRed);
        c.strokeRoundedRect({{-22, -9}, {44, 18}}, 9, Color::fromRGB(160, 40, 40), 1.5);
    });
    picture(dir, "liwu_aixin", s, [](Canvas& c, Size sz) {
        heart(c, 6, 8, sz.width - 12, sz.height - 14, Color::fromRGB(240, 70, 110));
        // A translucent white gleam on the left lobe.
        c.fillEllipse({{16, 14}, {8, 6}}, Color::fromWhite(1, 0.6));
    });
    picture(dir, "liwu_meiguihua", s,
            [](Canvas& c, Size sz) { flower(c, sz, 6, 7, Color::fromRGB(220, 30, 60), Color::fromRGB(170, 10, 40)); });
    picture(dir, "liwu_juhua", s, [](Canvas& c, Size sz) { flower(c, sz, 12, 8, kGold, kLiveOrange); });
    // The two packets differ only in scale, so a change to `redPacket` shows in both.
    picture(dir, "liwu_xiaohongbao", s, [](Canvas& c, Size sz) { redPacket(c, sz, 0.8); });
    picture(dir, "liwu_dahongbao", s, [](Canvas& c, Size sz) { redPacket(c, sz, 1.05); });
    picture(dir, "liwu_dafeiji", s, [](Canvas& c, Size) {
        const Color body = Color::fromRGB(70, 130, 210);
        c.fillRoundedRect({{6, 26}, {48, 9}}, 4.5, body);
        // The wings and tail fins start inside the body, which covers y from 26 to 35, so no seam
        // shows at the joints. The nose points to the right.
        artwork::fillPolygon(c, {{24, 28}, {36, 28}, {26, 8}, {20, 8}}, body);
        artwork::fillPolygon(c, {{24, 33}, {36, 33}, {26, 52}, {20, 52}}, body);
        artwork::fillPolygon(c, {{8, 28}, {14, 28}, {8, 18}, {5, 18}}, body);
        artwork::fillPolygon(c, {{8, 33}, {14, 33}, {8, 42}, {5, 42}}, body);
        c.fillEllipse({{44, 27.5}, {6, 6}}, Color::fromRGB(200, 230, 250));
    });
    picture(dir, "liwu_xiangji", s, [](Canvas& c, Size) {
        const Color body = Color::fromRGB(50, 50, 55);
        c.fillRoundedRect({{6, 18}, {48, 32}}, 5, body);
        // Reaches 3 points into the body, which hides its rounded lower corners.
        c.fillRoundedRect({{20, 11}, {20, 10}}, 3, body);
        c.fillEllipse({{19, 22}, {22, 22}}, Color::fromRGB(120, 120, 130));
        // Shares the centre (30, 33) with the ring around it; move both together.
        c.fillEllipse({{23, 26}, {14, 14}}, Color::fromRGB(30, 60, 110));
        c.fillEllipse({{27, 29}, {5, 5}}, Color::fromWhite(1, 0.7));
        c.fillRect({{44, 21}, {6, 4}}, kRed);
    });
    picture(dir, "liwu_zhuan", s, [](Canvas& c, Size) {
        const Color top = Color::fromRGB(214, 120, 80);
        const Color side = Color::fromRGB(170, 80, 50);
        // The three faces share their corners, and (22, 34) belongs to all of them. A corner has
        // to move in every face that uses it, or a gap opens.
        artwork::fillPolygon(c, {{8, 28}, {40, 20}, {54, 26}, {22, 34}}, top);
        artwork::fillPolygon(c, {{8, 28}, {22, 34}, {22, 46}, {8, 40}}, side);
        artwork::fillPolygon(c, {{22, 34}, {54, 26}, {54, 38}, {22, 46}}, Color::fromRGB(190, 95, 60));
    });
}

// The count's pictures: bold gold glyphs edged in dark orange, 13 x 18 points.
void countGlyph(const fs::path& dir, const std::string& name, const std::string& glyph, double size) {
    picture(dir, name, {13, 18}, [&](Canvas& c, Size s) {
        const auto font = gfx::Font::boldSystem(size);
        // The edge comes from four dark copies shifted 0.8 points along the diagonals; the gold
        // copy goes on last and leaves only their rims showing.
        for (double dx : {-0.8, 0.8}) {
            for (double dy : {-0.8, 0.8}) {
                centred(c, glyph, font, {s.width / 2 + dx, s.height / 2 + dy}, Color::fromRGB(200, 80, 0));
            }
        }
        centred(c, glyph, font, {s.width / 2, s.height / 2}, kGold);
    });
}

void drawBanner(const fs::path& dir) {
    picture(dir, "liwu_donghua_bg", {160, 40}, [](Canvas& c, Size s) {
        // A corner radius of half the height makes the ends full half circles.
        c.fillRoundedRect({{0, 0}, s}, s.height / 2, Color::fromWhite(0, 0.45));
    });
    for (int d = 0; d <= 9; ++d) countGlyph(dir, "liwu_donghua_" + std::to_string(d), std::to_string(d), 16);
    // The file name holds the multiplication sign itself, not the letter x, so whoever loads it
    // has to use the same character.
    countGlyph(dir, "liwu_donghua_×", "×", 15);
    countGlyph(dir, "liwu_donghua_+", "+", 16);
}

void drawPanelMarks(const fs::path& dir) {
    // Not selected: an empty ring; selected: the accent disc with a tick.
    picture(dir, "liwu_lian", {14, 15}, [](Canvas& c, Size) {
        // A square with a radius of half its side is a circle. Its centre (7, 7.5) is also that of
        // the selected disc, so the mark does not jump when one replaces the other.
        c.strokeRoundedRect({{1.5, 2}, {11, 11}}, 5.5, Color::fromWhite(1, 0.7), 1.2);
    });
    picture(dir, "liwu_select", {14, 15}, [](Canvas& c, Size) {
        c.fillEllipse({{1, 1.5}, {12, 12}}, kAccent);
        c.strokeLine({4, 7.5}, {6.2, 9.8}, Color::white(), 1.5);
        c.strokeLine({6.2, 9.8}, {10, 5}, Color::white(), 1.5);
    });
    picture(dir, "liwu_arrow", {8, 14}, [](Canvas& c, Size s) {
        // The ends stay 1.5 points inside the edges so that the 1.6-point stroke is not cut off.
        c.strokeLine({1.5, 1.5}, {s.width - 1.5, s.height / 2}, Color::white(), 1.6);
        c.strokeLine({s.width - 1.5, s.height / 2}, {1.5, s.height - 1.5}, Color::white(), 1.6);
    });
}

// Round translucent buttons over the video.
void roundButton(Canvas& c, Size s) { c.fillEllipse({{1, 1}, {s.width - 2, s.height - 2}}, Color::fromWhite(0, 0.4)); }

// Each drawing calls `roundButton` first, because the disc is the ground on which the white or
// coloured glyph lies.
void drawBarButtons(const fs::path& dir) {
    const Size s{40, 40};
    picture(dir, "zhibo_jianpan", s, [](Canvas& c, Size sz) {
        roundButton(c, sz);
        c.strokeRoundedRect({{9, 13}, {22, 14}}, 2, Color::white(), 1.5);
        // Two rows of four keys: columns start at x = 12, 16.5, 21 and 25.5, rows at y = 16 and
        // 20. The space bar follows below them at y = 24.
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 4; ++col) c.fillRect({{12.0 + col * 4.5, 16.0 + row * 4}, {2, 2}}, Color::white());
        }
        c.fillRect({{14, 24}, {12, 1.5}}, Color::white());
    });
    picture(dir, "zhibo_shang", s, [](Canvas& c, Size sz) {
        roundButton(c, sz);
        // A gift box with its ribbon.
        c.fillRect({{11, 18}, {18, 12}}, Color::fromRGB(240, 80, 100));
        // The lid sticks out 2 points on either side and overlaps the box by one; ribbon and bow
        // come after both.
        c.fillRect({{9, 14}, {22, 5}}, Color::fromRGB(250, 110, 130));
        c.fillRect({{19, 14}, {2.5, 16}}, kGold);
        c.fillEllipse({{14, 9}, {6, 6}}, kGold);
        c.fillEllipse({{20.5, 9}, {6, 6}}, kGold);
    });
    picture(dir, "camera_exchange", s, [](Canvas& c, Size sz) {
        roundButton(c, sz);
        c.strokeRoundedRect({{9, 14}, {22, 15}}, 3, Color::white(), 1.5);
        c.fillRect({{16, 11}, {8, 3}}, Color::white());
        // Two arrows chasing each other round the lens.
        c.strokeLine({15, 20}, {24, 20}, Color::white(), 1.4);
        // The lower arrow is this one turned by half a circle about (20, 22): the tip at (27, 20)
        // becomes (13, 24).
        artwork::fillPolygon(c, {{24, 18}, {27, 20}, {24, 22}}, Color::white());
        c.strokeLine({16, 24}, {25, 24}, Color::white(), 1.4);
        artwork::fillPolygon(c, {{16, 22}, {13, 24}, {16, 26}}, Color::white());
    });
    picture(dir, "zhibo_guanbi", s, [](Canvas& c, Size sz) {
        roundButton(c, sz);
        c.strokeLine({14, 14}, {26, 26}, Color::white(), 2);
        c.strokeLine({26, 14}, {14, 26}, Color::white(), 2);
    });
}

}  // namespace

// The groups write different file names and share no state, so their order is free.
void drawLiveIcons(const fs::path& dir) {
    drawGifts(dir);
    drawBanner(dir);
    drawPanelMarks(dir);
    drawBarButtons(dir);
    // The chat input's background, stretched from a 10-point top cap.
    picture(dir, "messageToolbarBg", {20, 46}, [](Canvas& c, Size s) {
        c.fillRect({{0, 0}, s}, Color::fromRGB(248, 248, 248));
        // Half a point is one pixel at scale 2. The line lies inside the top cap, so stretching
        // does not thicken it.
        c.fillRect({{0, 0}, {s.width, 0.5}}, Color::fromRGB(210, 210, 210));
    });
}
