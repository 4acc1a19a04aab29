#include "tools/artwork/SellerIcons.hpp"

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "tools/artwork/Polygon.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;

const Color kSellerTeal = Color::fromRGB(101, 200, 208);
const Color kSellerInk = Color::fromRGB(60, 60, 60);
const Color kSellerGrey = Color::fromRGB(190, 190, 190);

void sellerPicture(const fs::path& dir, const std::string& name, gfx::Size size,
                   const std::function<void(Canvas&)>& draw) {
    Canvas c(size, 2);
    draw(c);
    c.image()->writePNG(dir / (name + "@2x.png"));
}

void sellerText(Canvas& c, const std::string& text, const gfx::Font& font, double x, double y, const Color& color,
                bool centred = false) {
    gfx::TextLayout layout(text, font);
    c.drawText(layout, {centred ? x - layout.size().width / 2 : x, y}, color);
}

Color sellerMix(const Color& a, const Color& b, double t) {
    return {a.r() + (b.r() - a.r()) * t, a.g() + (b.g() - a.g()) * t, a.b() + (b.b() - a.b()) * t, 1};
}

// A small "+" badge at the top right of an entry icon.
void plusBadge(Canvas& c, double x, double y) {
    c.fillEllipse({x, y, 14, 14}, kSellerTeal);
    c.strokeLine({x + 3.5, y + 7}, {x + 10.5, y + 7}, Color::white(), 1.8);
    c.strokeLine({x + 7, y + 3.5}, {x + 7, y + 10.5}, Color::white(), 1.8);
}

// A price tag at the bottom right: the on-sale entries.
void tagBadge(Canvas& c, double x, double y) {
    artwork::fillPolygon(c, {{x, y + 6}, {x + 6, y}, {x + 16, y}, {x + 16, y + 12}, {x + 6, y + 12}}, kSellerTeal);
    c.fillEllipse({x + 4, y + 4.5, 3, 3}, Color::white());
}

void frameGlyph(Canvas& c, double x, double y, double w, double h) {
    c.strokeRect({x, y, w, h}, kSellerInk, 2);
    artwork::fillPolygon(c, {{x + 3, y + h - 3}, {x + w * 0.35, y + h * 0.45}, {x + w * 0.55, y + h * 0.7},
                             {x + w * 0.75, y + h * 0.35}, {x + w - 3, y + h - 3}},
                         Color::fromRGB(120, 170, 150));
    c.fillEllipse({x + w * 0.15, y + 5, 6, 6}, Color::fromRGB(230, 140, 90));
}

void cameraGlyph(Canvas& c, double x, double y, double w, double h) {
    c.strokeRoundedRect({x, y, w * 0.7, h}, 3, kSellerInk, 2);
    artwork::fillPolygon(c, {{x + w * 0.72, y + h * 0.5}, {x + w, y + h * 0.15}, {x + w, y + h * 0.85}}, kSellerInk);
    artwork::fillPolygon(c, {{x + w * 0.25, y + h * 0.3}, {x + w * 0.48, y + h * 0.5}, {x + w * 0.25, y + h * 0.7}},
                         kSellerTeal);
}

void shirtGlyph(Canvas& c, double x, double y, double w, double h) {
    artwork::fillPolygon(c, {{x + w * 0.3, y}, {x + w * 0.42, y + h * 0.12}, {x + w * 0.58, y + h * 0.12},
                             {x + w * 0.7, y}, {x + w, y + h * 0.25}, {x + w * 0.85, y + h * 0.42},
                             {x + w * 0.78, y + h * 0.35}, {x + w * 0.78, y + h}, {x + w * 0.22, y + h},
                             {x + w * 0.22, y + h * 0.35}, {x + w * 0.15, y + h * 0.42}, {x, y + h * 0.25}},
                         kSellerInk);
    c.fillEllipse({x + w * 0.4, y + h * 0.4, w * 0.2, w * 0.2}, kSellerTeal);
}

void buyAndSellPage(Canvas& c) {
    const double w = 320, h = 455;
    for (double y = 0; y < h; y += 1) {
        c.fillRect({0, y, w, 1}, sellerMix(Color::fromRGB(226, 244, 245), Color::white(), y / h));
    }
    artwork::fillPolygon(c, {{0, 455}, {0, 380}, {70, 330}, {130, 375}, {200, 310}, {320, 390}, {320, 455}},
                         Color::fromRGB(200, 230, 228));
    artwork::fillPolygon(c, {{0, 455}, {0, 420}, {90, 385}, {170, 415}, {250, 380}, {320, 420}, {320, 455}},
                         Color::fromRGB(160, 210, 206));
    c.fillEllipse({240, 40, 44, 44}, Color::fromRGB(250, 200, 120));
    // An easel with a painting, and a bag beside it.
    c.strokeLine({118, 215}, {140, 120}, kSellerInk, 3);
    c.strokeLine({162, 215}, {140, 120}, kSellerInk, 3);
    c.fillRect({105, 128, 70, 56}, Color::white());
    frameGlyph(c, 105, 128, 70, 56);
    c.fillRoundedRect({190, 160, 40, 44}, 4, kSellerTeal);
    c.strokeRoundedRect({200, 148, 20, 20}, 10, kSellerTeal, 3);
    sellerText(c, "艺术 · 买卖", gfx::Font::boldSystem(24), 160, 50, kSellerInk, true);
    sellerText(c, "买喜欢的作品，卖自己的创作", gfx::Font::system(14), 160, 86, Color::fromRGB(110, 110, 110), true);
}

struct ClassBanner {
    const char* file;
    const char* title;
    const char* line;
    Color from, to;
};

void classBanner(Canvas& c, gfx::Size size, const ClassBanner& b) {
    for (double x = 0; x < size.width; x += 1) c.fillRect({x, 0, 1, size.height}, sellerMix(b.from, b.to, x / size.width));
    c.fillRect({0, size.height - 4, size.width, 4}, Color::white());
    const double mid = (size.height - 4) / 2;
    sellerText(c, b.title, gfx::Font::boldSystem(24), 24, mid - 26, Color::white());
    sellerText(c, b.line, gfx::Font::system(13), 24, mid + 6, Color(1, 1, 1, 0.9));
    c.strokeRoundedRect({size.width - 64, mid - 18, 36, 36}, 18, Color(1, 1, 1, 0.9), 2);
    c.strokeLine({size.width - 50, mid - 7}, {size.width - 42, mid}, Color::white(), 2);
    c.strokeLine({size.width - 42, mid}, {size.width - 50, mid + 7}, Color::white(), 2);
}

}  // namespace

void drawSellerIcons(const fs::path& dir) {
    sellerPicture(dir, "buyAndSell", {320, 455}, buyAndSellPage);

    sellerPicture(dir, "publish_Draw", {50, 40}, [](Canvas& c) {
        frameGlyph(c, 4, 8, 36, 28);
        plusBadge(c, 34, 0);
    });
    sellerPicture(dir, "publish_Video", {45, 40}, [](Canvas& c) {
        cameraGlyph(c, 2, 12, 34, 24);
        plusBadge(c, 30, 0);
    });
    sellerPicture(dir, "publish_YC", {50, 36}, [](Canvas& c) {
        shirtGlyph(c, 6, 6, 32, 28);
        plusBadge(c, 35, 0);
    });
    sellerPicture(dir, "onsell_Draw", {50, 40}, [](Canvas& c) {
        frameGlyph(c, 4, 4, 36, 28);
        tagBadge(c, 32, 26);
    });
    sellerPicture(dir, "onsell_Video", {55, 35}, [](Canvas& c) {
        cameraGlyph(c, 8, 4, 34, 24);
        tagBadge(c, 37, 22);
    });
    sellerPicture(dir, "onsell_YC", {65, 40}, [](Canvas& c) {
        shirtGlyph(c, 14, 4, 32, 28);
        tagBadge(c, 45, 26);
    });

    sellerPicture(dir, "onSellcheck", {20, 20}, [](Canvas& c) {
        c.fillEllipse({1, 1, 18, 18}, kSellerTeal);
        c.strokeLine({5.5, 10}, {8.5, 13.5}, Color::white(), 2);
        c.strokeLine({8.5, 13.5}, {14.5, 6.5}, Color::white(), 2);
    });
    sellerPicture(dir, "onSelluncheck", {20, 20}, [](Canvas& c) {
        c.fillEllipse({1, 1, 18, 18}, Color::white());
        c.strokeRoundedRect({1.5, 1.5, 17, 17}, 8.5, kSellerGrey, 1.2);
    });
    sellerPicture(dir, "publistShop", {22, 22}, [](Canvas& c) {
        c.strokeRoundedRect({4, 7, 14, 13}, 2, kSellerTeal, 1.6);
        c.strokeRoundedRect({7.5, 2.5, 7, 8}, 3.5, kSellerTeal, 1.6);
    });
    sellerPicture(dir, "publist_arrow", {9, 15}, [](Canvas& c) {
        c.strokeLine({1.5, 1.5}, {7.5, 7.5}, kSellerGrey, 1.6);
        c.strokeLine({7.5, 7.5}, {1.5, 13.5}, kSellerGrey, 1.6);
    });

    const ClassBanner paintings[] = {
        {"gc_publish_draw_0", "国画", "笔墨丹青 · 山水花鸟", Color::fromRGB(96, 140, 122), Color::fromRGB(160, 196, 170)},
        {"gc_publish_draw_1", "油画", "色彩光影 · 写实印象", Color::fromRGB(196, 120, 84), Color::fromRGB(232, 180, 120)},
        {"gc_publish_draw_2", "版画", "刀木之间 · 黑白分明", Color::fromRGB(70, 80, 110), Color::fromRGB(130, 140, 170)},
        {"gc_publish_draw_3", "水彩", "水色交融 · 清透明快", Color::fromRGB(90, 150, 200), Color::fromRGB(150, 200, 230)},
    };
    for (const auto& b : paintings) sellerPicture(dir, b.file, {320, 102}, [&](Canvas& c) { classBanner(c, {320, 102}, b); });
    const ClassBanner videos[] = {
        {"gc_publish_video_0", "教学", "艺术课堂 · 技法讲解", Color::fromRGB(60, 150, 160), Color::fromRGB(120, 200, 200)},
        {"gc_publish_video_1", "纪录", "艺术家的一天", Color::fromRGB(120, 100, 160), Color::fromRGB(180, 160, 210)},
        {"gc_publish_video_2", "创作过程", "从第一笔到落款", Color::fromRGB(170, 110, 70), Color::fromRGB(220, 170, 120)},
    };
    for (const auto& b : videos) sellerPicture(dir, b.file, {320, 179}, [&](Canvas& c) { classBanner(c, {320, 179}, b); });
    const ClassBanner originals[] = {
        {"gc_publish_yc_0", "手绘T恤", "穿在身上的画", Color::fromRGB(210, 110, 110), Color::fromRGB(240, 170, 150)},
        {"gc_publish_yc_1", "手绘包袋", "一包一景", Color::fromRGB(110, 150, 90), Color::fromRGB(170, 200, 140)},
        {"gc_publish_yc_2", "家居饰品", "把画带回家", Color::fromRGB(150, 120, 90), Color::fromRGB(210, 180, 140)},
    };
    for (const auto& b : originals) sellerPicture(dir, b.file, {320, 86}, [&](Canvas& c) { classBanner(c, {320, 86}, b); });
}
