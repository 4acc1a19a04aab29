/*
 * Draws a set of small pictures and writes each as its own PNG into the given directory.
 * drawDetailIcons is the entry point: it hands detailIcon a name, a size and a drawing function,
 * and detailIcon makes a fresh canvas, runs the function on it and saves the result. The glyph
 * functions take their ink as a parameter, so one shape serves both a plain and a coloured
 * picture. No canvas is shared, so the order of the calls does not matter.
 */
#include "tools/artwork/DetailIcons.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Canvas.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;
using gfx::Point;

// Goes with the fixed "@2x" in detailIcon's file names; change both together.
constexpr double kDetailIconScale = 2;
const Color kDetailGrey = Color::fromRGB(110, 110, 110);
const Color kDetailTeal = Color::fromRGB(94, 185, 192);
const Color kDetailRed = Color::fromRGB(232, 76, 61);

void detailIcon(const fs::path& dir, const std::string& name, gfx::Size size,
                const std::function<void(Canvas&)>& draw) {
    Canvas c(size, kDetailIconScale);
    draw(c);
    c.image()->writePNG(dir / (name + "@2x.png"));
}

// 20 x 22 points, the action bar's buttons.
void forwardGlyph(Canvas& c, const Color& ink) {
    c.strokeRoundedRect({2, 7, 12, 12}, 2, ink, 1.6);
    // The shaft ends at (17, 4), inside the arrowhead, so its end does not show.
    c.strokeLine({8, 13}, {17, 4}, ink, 1.8);
    artwork::fillPolygon(c, {{19, 2}, {19, 9}, {12, 2}}, ink);
}

void shareGlyph(Canvas& c, const Color& ink) {
    const Point a{5, 11}, b{15, 5}, d{15, 17};
    c.strokeLine(a, b, ink, 1.5);
    c.strokeLine(a, d, ink, 1.5);
    // Each dot is 6 across, hence the offset of 3 that centres it on its point.
    for (auto p : {a, b, d}) c.fillEllipse({p.x - 3, p.y - 3, 6, 6}, ink);
}

void thumbGlyph(Canvas& c, const Color& ink, bool up) {
    // A thumb over a cuff, turned over for the dislike.
    if (!up) {
        // Together the two steps map y to 22 - y, so the thumb's tip at 3 lands on 19. The 22 is
        // the height of the button canvas and must follow it. The transform is not undone, which
        // is fine as the canvas holds just this glyph.
        c.translate(0, 22);
        c.scaleBy(1, -1);
    }
    c.fillRoundedRect({2, 10, 4, 10}, 1, ink);
    artwork::fillPolygon(c, {{7, 10}, {11, 3}, {13, 4}, {12, 9}, {18, 9}, {18, 13}, {16, 20}, {7, 20}}, ink);
}

void heartGlyph(Canvas& c, const Color& ink) {
    c.fillEllipse({2, 4, 9, 9}, ink);
    c.fillEllipse({9, 4, 9, 9}, ink);
    // The triangle's upper corners lie just inside the discs, whose edges at y = 10 are near 2.26
    // and 17.74, so no corner sticks out.
    artwork::fillPolygon(c, {{2.4, 10}, {17.6, 10}, {10, 19}}, ink);
}

}  // namespace

void drawDetailIcons(const fs::path& dir) {
    const gfx::Size button{20, 22};
    detailIcon(dir, "other", button, [](Canvas& c) { forwardGlyph(c, kDetailGrey); });
    detailIcon(dir, "tt", button, [](Canvas& c) { shareGlyph(c, kDetailGrey); });
    detailIcon(dir, "good", button, [](Canvas& c) { thumbGlyph(c, kDetailGrey, true); });
    detailIcon(dir, "tuiao10", button, [](Canvas& c) { thumbGlyph(c, kDetailRed, true); });
    detailIcon(dir, "bad", button, [](Canvas& c) { thumbGlyph(c, kDetailGrey, false); });
    detailIcon(dir, "tuiao4", button, [](Canvas& c) { thumbGlyph(c, kDetailTeal, false); });
    detailIcon(dir, "heart", button, [](Canvas& c) { heartGlyph(c, Color::fromRGB(190, 190, 190)); });
    detailIcon(dir, "tuiao9", button, [](Canvas& c) { heartGlyph(c, kDetailRed); });

    // The cart of the navigation bar, 25 points square.
    detailIcon(dir, "home_cart", {25, 25}, [](Canvas& c) {
        c.strokeLine({1, 4}, {5, 4}, kDetailTeal, 2);
        artwork::fillPolygon(c, {{5, 7}, {23, 7}, {20, 16}, {7, 16}}, kDetailTeal);
        c.fillEllipse({7, 18, 4.5, 4.5}, kDetailTeal);
        c.fillEllipse({16, 18, 4.5, 4.5}, kDetailTeal);
    });

    // The choice between praise and complaint when writing an evaluation.
    detailIcon(dir, "pinglun_unselected", {18, 18},
               [](Canvas& c) { c.strokeRoundedRect({2, 2, 14, 14}, 7, Color::fromRGB(170, 170, 170), 1.4); });
    // Repeats the unselected ring exactly, so nothing shifts when the two are swapped; the dot's
    // centre is 5.5 + 3.5 = 9, the middle of 18.
    detailIcon(dir, "pinglun_selected", {18, 18}, [](Canvas& c) {
        c.strokeRoundedRect({2, 2, 14, 14}, 7, kDetailTeal, 1.4);
        c.fillEllipse({5.5, 5.5, 7, 7}, kDetailTeal);
    });

    // Placeholders while a goods picture or video frame comes.
    for (const char* name : {"liquanBg", "test"}) {
        detailIcon(dir, name, {40, 30}, [](Canvas& c) {
            c.fillRect({0, 0, 40, 30}, Color::fromRGB(240, 240, 240));
            c.strokeRoundedRect({13, 9, 14, 12}, 2, Color::fromRGB(205, 205, 205), 1.2);
            c.fillEllipse({16, 12, 3, 3}, Color::fromRGB(205, 205, 205));
        });
    }
}
