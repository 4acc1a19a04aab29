/*
 * Draws the pictures used across the app's general screens, from HUD marks and search icons to
 * launch pages, and saves them at scale 2. Nearly all go through `screenPicture`, which makes the
 * canvas, runs the drawing and writes a PNG; the bulletin background makes its own canvas because
 * it is saved as a JPEG. Most shapes are given as fractions of the size, so one helper can serve
 * several sizes or colours.
 */
#include "tools/artwork/ScreenPictures.hpp"

#include <fstream>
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
using gfx::Point;
using gfx::Size;

constexpr double kScreenPictureScale = 2;
const Color kScreenTeal = Color::fromRGB(101, 200, 208);
const Color kScreenGrey = Color::fromRGB(150, 150, 150);

// `file` is the complete name: the caller writes "@2x.png" itself, and the suffix has to agree
// with `kScreenPictureScale`.
void screenPicture(const fs::path& dir, const std::string& file, Size size, const std::function<void(Canvas&, Size)>& draw) {
    Canvas c(size, kScreenPictureScale);
    draw(c, size);
    c.image()->writePNG(dir / file);
}

// Centres across the width of `box` only. `top` is the upper edge of the text, and the height of
// `box` is not used.
void screenCentred(Canvas& c, const std::string& text, const gfx::Font& font, Size box, double top, const Color& ink) {
    gfx::TextLayout layout(text, font);
    c.drawText(layout, {(box.width - layout.size().width) / 2, top}, ink);
}

void screenMagnifier(Canvas& c, Point centre, double r, const Color& ink, double width) {
    c.strokeRoundedRect({{centre.x - r, centre.y - r}, {2 * r, 2 * r}}, r, ink, width);
    // The handle starts at 0.7 of the radius along both axes, which is almost exactly on the ring
    // (0.7 * 1.414 = 0.99). With the centre at 13 and a radius of 8 it runs from 18.6 to 25.8.
    c.strokeLine({centre.x + r * 0.7, centre.y + r * 0.7}, {centre.x + r * 1.6, centre.y + r * 1.6}, ink, width * 1.2);
}

// A pen writing a line: the "write a review" buttons.
void screenPen(Canvas& c, Size s, const Color& ink) {
    const double w = s.width;
    const double h = s.height;
    artwork::fillPolygon(c, {{w * 0.62, h * 0.1}, {w * 0.86, h * 0.34}, {w * 0.36, h * 0.84}, {w * 0.12, h * 0.6}}, ink);
    // The nib shares the shaft's lower edge, so those two corners have to stay equal in both
    // polygons.
    artwork::fillPolygon(c, {{w * 0.12, h * 0.6}, {w * 0.36, h * 0.84}, {w * 0.06, h * 0.92}}, ink);
    c.fillRect({{w * 0.45, h * 0.88}, {w * 0.5, h * 0.06}}, ink);
}

void screenChevron(Canvas& c, Size s, bool up, const Color& ink) {
    // y grows downwards, so an upward chevron has its ends at 0.7 and its tip at 0.3. At a height
    // of 8 that is 5.6 and 2.4.
    const double y0 = up ? s.height * 0.7 : s.height * 0.3;
    const double y1 = up ? s.height * 0.3 : s.height * 0.7;
    c.strokeLine({s.width * 0.15, y0}, {s.width * 0.5, y1}, ink, s.height * 0.16);
    c.strokeLine({s.width * 0.5, y1}, {s.width * 0.85, y0}, ink, s.height * 0.16);
}

// The app's first page while it starts: its name over a soft sky.
void screenLaunchPage(Canvas& c, Size s) {
    // The sky is a stack of one-point bands. `t` runs from 0 to just under 1, taking the colour
    // from (250, 250, 248) towards (230, 242, 246).
    for (double y = 0; y < s.height; y += 1) {
        const double t = y / s.height;
        c.fillRect({{0, y}, {s.width, 1}}, Color::fromRGB(250 - 20 * t, 250 - 8 * t, 248 - 2 * t));
    }
    // The badge and all the texts hang from 32% of the height, so the group keeps its spacing on
    // both launch sizes: it starts at 153.6 on 480 points and at 181.76 on 568.
    c.fillRoundedRect({{s.width / 2 - 36, s.height * 0.32}, {72, 72}}, 16, kScreenTeal);
    screenCentred(c, "艺", gfx::Font::boldSystem(42), {s.width, 0}, s.height * 0.32 + 10, Color::white());
    screenCentred(c, "Kovi 艺术", gfx::Font::boldSystem(24), s, s.height * 0.32 + 90, Color::fromRGB(40, 40, 40));
    screenCentred(c, "原创艺术品交易与交流", gfx::Font::system(14), s, s.height * 0.32 + 124, kScreenGrey);
}

}  // namespace

void drawScreenPictures(const fs::path& dir) {
    // The HUD's marks, at the platform's 37-point custom view size.
    screenPicture(dir, "success@2x.png", {37, 37}, [](Canvas& c, Size s) {
        // Both strokes meet at the same point, about (15.5, 27.4), which forms the corner of the
        // tick.
        c.strokeLine({s.width * 0.2, s.height * 0.52}, {s.width * 0.42, s.height * 0.74}, Color::white(), 3);
        c.strokeLine({s.width * 0.42, s.height * 0.74}, {s.width * 0.82, s.height * 0.28}, Color::white(), 3);
    });
    screenPicture(dir, "error@2x.png", {37, 37}, [](Canvas& c, Size s) {
        c.strokeLine({s.width * 0.25, s.height * 0.25}, {s.width * 0.75, s.height * 0.75}, Color::white(), 3);
        c.strokeLine({s.width * 0.75, s.height * 0.25}, {s.width * 0.25, s.height * 0.75}, Color::white(), 3);
    });
    // Shown at half its size left of a search field's text.
    screenPicture(dir, "search@2x.png", {30, 30}, [](Canvas& c, Size) { screenMagnifier(c, {13, 13}, 8, kScreenGrey, 2.4); });
    // The goods detail's and the reviews list's "write a review" buttons.
    screenPicture(dir, "pinglun@2x.png", {18, 18}, [](Canvas& c, Size s) { screenPen(c, s, kScreenGrey); });
    screenPicture(dir, "AS@2x.png", {18, 18}, [](Canvas& c, Size s) { screenPen(c, s, kScreenTeal); });
    screenPicture(dir, "arrowDown@2x.png", {12, 8}, [](Canvas& c, Size s) { screenChevron(c, s, false, kScreenGrey); });
    screenPicture(dir, "dropdown_bg@2x.png", {12, 8}, [](Canvas& c, Size s) { screenChevron(c, s, false, kScreenGrey); });
    // Same shape as the closed state, but turned up and in teal.
    screenPicture(dir, "dropdown_up_bg@2x.png", {12, 8}, [](Canvas& c, Size s) { screenChevron(c, s, true, kScreenTeal); });
    screenPicture(dir, "LaunchImage-700@2x.png", {320, 480}, screenLaunchPage);
    screenPicture(dir, "LaunchImage-700-568h@2x.png", {320, 568}, screenLaunchPage);
    // The older guide's last page: a rounded button, darker while held.
    const std::pair<const char*, Color> starts[] = {{"new_feature_finish_button@2x.png", kScreenTeal},
                                                    {"new_feature_finish_button_highlighted@2x.png",
                                                     Color::fromRGB(70, 160, 168)}};
    // Both states share one drawing, so only the fill can differ between them.
    for (const auto& [file, fill] : starts) {
        // A named copy: clang 14 cannot capture a structured binding.
        screenPicture(dir, file, {105, 36}, [fill = fill](Canvas& c, Size s) {
            c.fillRoundedRect({{0, 0}, s}, s.height / 2, fill);
        });
    }
    // Behind the bulletin list: paper with faint diagonal lines.
    {
        Canvas c({320, 568}, kScreenPictureScale);
        c.fillRect({{0, 0}, {320, 568}}, Color::fromRGB(248, 246, 240));
        // Each line climbs at 45 degrees from the bottom edge to the top. Starting at -568 makes
        // the first one end in the top left corner, and steps of 24 up to 296 carry the pattern
        // across the whole width.
        for (double x = -568; x < 320; x += 24) c.strokeLine({x, 568}, {x + 568, 0}, Color::fromRGB(238, 234, 224), 1);
        // Binary mode keeps the JPEG bytes unchanged on platforms that translate line ends.
        std::ofstream(dir / "tuijianhuodongbg@2x.jpg", std::ios::binary) << c.image()->jpegData(0.85).value_or("");
    }
    // A commenter's head on the goods detail until their own picture comes.
    screenPicture(dir, "1@2x.png", {40, 40}, [](Canvas& c, Size s) {
        c.fillEllipse({{0, 0}, s}, Color::fromRGB(214, 220, 224));
        c.fillEllipse({{s.width * 0.32, s.height * 0.18}, {s.width * 0.36, s.height * 0.36}}, Color::white());
        // The shoulders are 24 x 12 points with a radius of 6, a full pill that stays inside the
        // grey disc.
        c.fillRoundedRect({{s.width * 0.2, s.height * 0.6}, {s.width * 0.6, s.height * 0.3}}, s.width * 0.15,
                          Color::white());
    });
    // The picture a shared bulletin carries into the other apps.
    screenPicture(dir, "kovi_logo@2x.png", {60, 60}, [](Canvas& c, Size s) {
        c.fillRoundedRect({{0, 0}, s}, 13, kScreenTeal);
        // The top of 9 is set by hand for this 34-point character, since `screenCentred` does not
        // centre vertically; adjust it along with the font size.
        screenCentred(c, "艺", gfx::Font::boldSystem(34), s, 9, Color::white());
    });
}
