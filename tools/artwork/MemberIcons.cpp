/*
 * Draws the member pages' pictures and saves each as a PNG at scale 2. `drawMemberIcons` passes
 * every picture through `memberIcon`, which makes the canvas, runs the drawing at once and writes
 * the file; both message icons share `bubble`, once as an outline and once filled.
 */
#include "tools/artwork/MemberIcons.hpp"

#include <functional>
#include <string>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;

// Belongs with the "@2x" suffix written by `memberIcon`; change both or neither.
constexpr double kMemberIconScale = 2;
const Color kMemberInk = Color::fromRGB(60, 60, 60);
const Color kMemberTeal = Color::fromRGB(94, 185, 192);

void memberIcon(const fs::path& dir, const std::string& name, gfx::Size size,
                const std::function<void(Canvas&, gfx::Size)>& draw) {
    Canvas c(size, kMemberIconScale);
    draw(c, size);
    c.image()->writePNG(dir / (name + "@2x.png"));
}

// A speech bubble filling most of `s`, its tail at the lower left.
void bubble(Canvas& c, gfx::Size s, const Color& ink, bool filled) {
    const gfx::Rect body{{s.width * 0.1, s.height * 0.1}, {s.width * 0.8, s.height * 0.6}};
    if (filled) {
        c.fillRoundedRect(body, s.height * 0.15, ink);
    } else {
        c.strokeRoundedRect(body, s.height * 0.15, ink, s.width * 0.06);
    }
    // The tail starts at 65% of the height, inside the body that ends at 70%, so the two join. It
    // is filled in the outlined bubble too.
    artwork::fillPolygon(c, {{s.width * 0.25, s.height * 0.65}, {s.width * 0.2, s.height * 0.9}, {s.width * 0.45, s.height * 0.68}}, ink);
}

}  // namespace

void drawMemberIcons(const fs::path& dir) {
    memberIcon(dir, "message", {40, 40}, [](Canvas& c, gfx::Size s) { bubble(c, s, kMemberInk, false); });
    memberIcon(dir, "chatmessage", {40, 32}, [](Canvas& c, gfx::Size s) {
        bubble(c, s, kMemberTeal, true);
        // The dots sit at 40% of the height, the middle of the body, which spans 10% to 70%.
        for (double x : {0.32, 0.5, 0.68}) c.fillEllipse({{s.width * x - 2, s.height * 0.4 - 2}, {4, 4}}, Color::white());
    });
    memberIcon(dir, "shareImg", {40, 40}, [](Canvas& c, gfx::Size) {
        const gfx::Point a{28, 10}, b{12, 20}, d{28, 30};
        c.strokeLine(a, b, kMemberInk, 2.5);
        c.strokeLine(b, d, kMemberInk, 2.5);
        // The discs come after the lines and cover their ends.
        for (const auto& p : {a, b, d}) c.fillEllipse({{p.x - 5, p.y - 5}, {10, 10}}, kMemberInk);
    });
    // A series' stand-in: a pale ground with the series' mark.
    const char* marks[] = {"画", "展", "影", "衣"};
    // Files count from 1 and `marks` from 0, so "画" goes to zhangsan-1. The bound has to match the
    // length of `marks`.
    for (int i = 0; i < 4; ++i) {
        memberIcon(dir, "zhangsan-" + std::to_string(i + 1), {150, 150}, [&](Canvas& c, gfx::Size s) {
            c.fillRect({{0, 0}, s}, Color::fromRGB(236, 236, 232));
            gfx::TextLayout layout(marks[i], gfx::Font::system(48));
            c.drawText(layout, {(s.width - layout.size().width) / 2, (s.height - layout.size().height) / 2},
                       Color::fromRGB(190, 190, 184));
        });
    }
}
