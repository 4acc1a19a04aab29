#include "tools/artwork/CatalogueIcons.hpp"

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

constexpr double kCatalogueIconScale = 2;
const Color kCatalogueTeal = Color::fromRGB(101, 203, 208);
const Color kCatalogueGrey = Color::fromRGB(170, 170, 170);
const Color kCatalogueOrange = Color::fromRGB(242, 143, 46);

void catalogueIcon(const fs::path& dir, const std::string& name, gfx::Size size,
                   const std::function<void(Canvas&, gfx::Size)>& draw) {
    Canvas c(size, kCatalogueIconScale);
    draw(c, size);
    c.image()->writePNG(dir / (name + "@2x.png"));
}

void tickMark(Canvas& c, gfx::Size s, const Color& ink) {
    c.strokeLine({s.width * 0.26, s.height * 0.52}, {s.width * 0.44, s.height * 0.7}, ink, s.width * 0.12);
    c.strokeLine({s.width * 0.44, s.height * 0.7}, {s.width * 0.76, s.height * 0.32}, ink, s.width * 0.12);
}

}  // namespace

void drawCatalogueIcons(const fs::path& dir) {
    // Shown 14 points square beside "全选" and under a favorite's picture.
    catalogueIcon(dir, "check", {14, 14}, [](Canvas& c, gfx::Size s) {
        c.fillEllipse({{0, 0}, s}, kCatalogueTeal);
        tickMark(c, s, Color::white());
    });
    catalogueIcon(dir, "uncheck", {14, 14}, [](Canvas& c, gfx::Size s) {
        c.strokeRoundedRect({{0.75, 0.75}, {s.width - 1.5, s.height - 1.5}}, s.width / 2, kCatalogueGrey, 1.2);
    });
    // Stretched over a tile until its picture comes.
    catalogueIcon(dir, "loading", {40, 40}, [](Canvas& c, gfx::Size s) {
        c.fillRect({{0, 0}, s}, Color::fromRGB(240, 240, 240));
        c.strokeRoundedRect({{s.width * 0.3, s.height * 0.34}, {s.width * 0.4, s.height * 0.32}}, 2, kCatalogueGrey, 1.2);
        artwork::fillPolygon(c, {{s.width * 0.34, s.height * 0.62}, {s.width * 0.46, s.height * 0.48},
                                 {s.width * 0.56, s.height * 0.62}},
                             kCatalogueGrey);
    });
    // The thread's reply button, shown at two thirds of this size.
    catalogueIcon(dir, "comment", {33, 30}, [](Canvas& c, gfx::Size s) {
        c.strokeRoundedRect({{2, 3}, {s.width - 4, s.height * 0.62}}, 5, kCatalogueGrey, 2);
        artwork::fillPolygon(c, {{s.width * 0.28, s.height * 0.64}, {s.width * 0.46, s.height * 0.64},
                                 {s.width * 0.26, s.height * 0.92}},
                             kCatalogueGrey);
        for (int i = 0; i < 3; ++i) {
            c.fillEllipse({{s.width * (0.3 + 0.16 * i) - 1.6, s.height * 0.34 - 1.6}, {3.2, 3.2}}, kCatalogueGrey);
        }
    });
    // The goods lists' search box: a magnifier at the left where the hint
    // starts an eighth in; wider screens stretch it, keeping the right 90 points.
    catalogueIcon(dir, "search1", {190, 23}, [](Canvas& c, gfx::Size s) {
        c.fillRoundedRect({{0, 0}, s}, 5, Color::white());
        c.strokeRoundedRect({{0.5, 0.5}, {s.width - 1, s.height - 1}}, 5, Color::fromRGB(220, 220, 220), 1);
        const double r = 4.5;
        const gfx::Point centre{10.5, s.height / 2 - 1.5};
        c.strokeRoundedRect({{centre.x - r, centre.y - r}, {2 * r, 2 * r}}, r, kCatalogueGrey, 1.4);
        c.strokeLine({centre.x + r * 0.7, centre.y + r * 0.7}, {centre.x + r * 1.5, centre.y + r * 1.5}, kCatalogueGrey,
                     1.6);
    });
    // The verified member's mark beside the sex icon.
    catalogueIcon(dir, "v", {20, 20}, [](Canvas& c, gfx::Size s) {
        c.fillEllipse({{0, 0}, s}, kCatalogueOrange);
        gfx::TextLayout layout("V", gfx::Font::boldSystem(s.height * 0.62));
        const auto size = layout.size();
        c.drawText(layout, {(s.width - size.width) / 2, (s.height - size.height) / 2}, Color::white());
    });
    // The home page's section headers: the arrow at the right end of a header
    // row, then a round icon of each section's colour before its title.
    catalogueIcon(dir, "home_arrow", {8, 13}, [](Canvas& c, gfx::Size) {
        const auto grey = Color::fromRGB(170, 170, 172);
        c.strokeLine({1.5, 1.5}, {6.5, 6.5}, grey, 1.5);
        c.strokeLine({6.5, 6.5}, {1.5, 11.5}, grey, 1.5);
    });
    const struct {
        const char* name;
        Color color;
    } sections[] = {
        {"home_icon_activity", Color::fromRGB(101, 203, 208)},
        {"home_icon_pop", Color::fromRGB(235, 110, 90)},
        {"home_icon_paintings", Color::fromRGB(101, 203, 208)},
        {"home_icon_clothes", Color::fromRGB(170, 130, 200)},
        {"home_icon_notpop", Color::fromRGB(120, 160, 220)},
        {"home_icon_videos", Color::fromRGB(240, 170, 70)},
    };
    for (const auto& section : sections) {
        catalogueIcon(dir, section.name, {18, 18}, [&](Canvas& c, gfx::Size s) {
            c.fillEllipse({{0, 0}, s}, section.color);
            c.fillEllipse({{6, 6}, {6, 6}}, Color::white());
        });
    }
    // The small picture frame before the exhibitions header's title.
    catalogueIcon(dir, "图层 10", {29, 29}, [](Canvas& c, gfx::Size) {
        c.strokeRoundedRect({{3, 5}, {23, 19}}, 2, kCatalogueTeal, 1.8);
        c.strokeLine({7, 20}, {12.5, 13}, kCatalogueTeal, 1.6);
        c.strokeLine({12.5, 13}, {16, 17}, kCatalogueTeal, 1.6);
        c.strokeLine({16, 17}, {18.5, 14.5}, kCatalogueTeal, 1.6);
        c.strokeLine({18.5, 14.5}, {22, 20}, kCatalogueTeal, 1.6);
        c.fillEllipse({{18, 8}, {4, 4}}, kCatalogueTeal);
    });
    // The VR hall's backdrop under the bars: a deep wall fading into a floor
    // whose lines run to a point above the middle. Stretched to wider screens.
    catalogueIcon(dir, "vr_back", {320, 504}, [](Canvas& c, gfx::Size s) {
        constexpr int kBands = 24;
        for (int i = 0; i < kBands; ++i) {
            const double t = static_cast<double>(i) / (kBands - 1);
            c.fillRect({{0, s.height * i / kBands}, {s.width, s.height / kBands + 1}},
                       Color::fromRGB(24 + 30 * t, 32 + 34 * t, 48 + 40 * t));
        }
        const gfx::Point vanish{s.width / 2, s.height * 0.38};
        const auto line = Color::fromRGB(120, 190, 200, 0.22);
        for (int i = -6; i <= 6; ++i) {
            c.strokeLine(vanish, {s.width / 2 + i * s.width / 5, s.height}, line, 1);
        }
        for (double y = s.height * 0.45; y < s.height; y += (y - vanish.y) * 0.35 + 6) {
            c.strokeLine({0, y}, {s.width, y}, line, 1);
        }
    });
    // The search's price and date boxes: a white field with a light rim.
    catalogueIcon(dir, "search4", {102, 23}, [](Canvas& c, gfx::Size s) {
        c.fillRoundedRect({{0, 0}, s}, 5, Color::white());
        c.strokeRoundedRect({{0.5, 0.5}, {s.width - 1, s.height - 1}}, 5, Color::fromRGB(220, 220, 220), 1);
    });
    // The title strips of the lists by class: a framed landscape for the
    // paintings, a shirt for the originals, on the app's teal.
    catalogueIcon(dir, "list_icon_paintings", {18, 18}, [](Canvas& c, gfx::Size s) {
        c.fillEllipse({{0, 0}, s}, kCatalogueTeal);
        c.strokeRect({{4.5, 5}, {9, 8}}, Color::white(), 1.2);
        artwork::fillPolygon(c, {{5.2, 12.4}, {8.2, 8.4}, {10, 10.6}, {11.4, 9.2}, {12.8, 12.4}},
                             Color::white());
    });
    catalogueIcon(dir, "list_icon_originals", {18, 18}, [](Canvas& c, gfx::Size s) {
        c.fillEllipse({{0, 0}, s}, kCatalogueTeal);
        artwork::fillPolygon(c,
                             {{6.4, 4.4},
                              {7.8, 4.4},
                              {9, 5.6},
                              {10.2, 4.4},
                              {11.6, 4.4},
                              {14.2, 6.8},
                              {12.8, 8.6},
                              {11.8, 7.8},
                              {11.8, 13.6},
                              {6.2, 13.6},
                              {6.2, 7.8},
                              {5.2, 8.6},
                              {3.8, 6.8}},
                             Color::white());
    });
}
