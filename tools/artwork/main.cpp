// Draws the pictures the app ships with: the four first-start guide pages,
// the ten tab icons, the back arrows of the navigation bars and the pictures
// of the mine page, the personal settings and the verification request. Everything is
// drawn here from shapes and text, at scale 2 (the "@2x" files). The
// new-message sound is made here too (Sounds.cpp).
//
//   artwork <resources folder>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "tools/artwork/AlbumSamples.hpp"
#include "tools/artwork/BrowserIcons.hpp"
#include "tools/artwork/CallIcons.hpp"
#include "tools/artwork/CartIcons.hpp"
#include "tools/artwork/CatalogueIcons.hpp"
#include "tools/artwork/ChatIcons.hpp"
#include "tools/artwork/ContactIcons.hpp"
#include "tools/artwork/DetailIcons.hpp"
#include "tools/artwork/OrderIcons.hpp"
#include "tools/artwork/FeedIcons.hpp"
#include "tools/artwork/FollowIcons.hpp"
#include "tools/artwork/LiveIcons.hpp"
#include "tools/artwork/MemberIcons.hpp"
#include "tools/artwork/PaymentIcons.hpp"
#include "tools/artwork/Polygon.hpp"
#include "tools/artwork/ScreenPictures.hpp"
#include "tools/artwork/SellerIcons.hpp"
#include "tools/artwork/Sounds.hpp"
#include "tools/artwork/WalletIcons.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;
using gfx::Point;
using gfx::Rect;

constexpr double kScale = 2;
const Color kInk = Color::fromRGB(40, 40, 40);
const Color kTeal = Color::fromRGB(0, 198, 170);
const Color kGrey = Color::fromRGB(150, 150, 150);

Color mix(const Color& a, const Color& b, double t) {
    return {a.r() + (b.r() - a.r()) * t, a.g() + (b.g() - a.g()) * t, a.b() + (b.b() - a.b()) * t, 1};
}

// A vertical gradient in thin bands.
void gradient(Canvas& c, const Rect& r, const Color& top, const Color& bottom) {
    for (double y = 0; y < r.size.height; y += 1) {
        c.fillRect({{r.origin.x, r.origin.y + y}, {r.size.width, 1}}, mix(top, bottom, y / r.size.height));
    }
}

using artwork::fillPolygon;

void centredText(Canvas& c, const std::string& text, const gfx::Font& font, double centreX, double top,
                 const Color& color) {
    gfx::TextLayout layout(text, font);
    c.drawText(layout, {centreX - layout.size().width / 2, top}, color);
}

// ---- guide pages (320 x 568 points) ----

struct Page {
    std::string file;
    Color sky;
    Color ground;
    std::string title;
    std::string line;
    std::function<void(Canvas&)> motif;
};

void mountains(Canvas& c, const Color& far, const Color& near) {
    fillPolygon(c, {{-20, 568}, {-20, 420}, {60, 300}, {130, 380}, {210, 270}, {340, 420}, {340, 568}}, far);
    fillPolygon(c, {{-20, 568}, {-20, 470}, {90, 360}, {170, 430}, {250, 350}, {340, 470}, {340, 568}}, near);
}

void easel(Canvas& c) {
    c.strokeLine({120, 460}, {160, 250}, kInk, 4);
    c.strokeLine({200, 460}, {160, 250}, kInk, 4);
    c.fillRect({{100, 280}, {120, 110}}, Color::white());
    c.strokeRect({{100, 280}, {120, 110}}, kInk, 3);
    c.fillEllipse({{125, 305}, {36, 36}}, Color::fromRGB(230, 120, 80));
    fillPolygon(c, {{104, 386}, {150, 330}, {180, 360}, {216, 320}, {216, 386}}, Color::fromRGB(70, 130, 110));
}

void bubbles(Canvas& c) {
    c.fillRoundedRect({{50, 280}, {160, 60}}, 18, Color::white());
    c.fillRoundedRect({{110, 360}, {160, 60}}, 18, kTeal);
    for (int i = 0; i < 3; ++i) {
        c.fillEllipse({{90.0 + i * 28, 302}, {14, 14}}, kGrey);
        c.fillEllipse({{150.0 + i * 28, 382}, {14, 14}}, Color::white());
    }
}

void frames(Canvas& c) {
    const Color colours[] = {Color::fromRGB(200, 90, 70), Color::fromRGB(70, 110, 170), Color::fromRGB(220, 180, 60)};
    for (int i = 0; i < 3; ++i) {
        Rect r{{30.0 + i * 92, 290.0 + (i % 2) * 30}, {76, 100}};
        c.fillRect(r, Color::fromRGB(120, 80, 50));
        c.fillRect({{r.origin.x + 7, r.origin.y + 7}, {62, 86}}, colours[i]);
    }
}

void drawPage(const Page& page, const fs::path& dir) {
    Canvas c({320, 568}, kScale);
    gradient(c, {{0, 0}, {320, 568}}, page.sky, page.ground);
    page.motif(c);
    centredText(c, page.title, gfx::Font::boldSystem(30), 160, 96, kInk);
    centredText(c, page.line, gfx::Font::system(16), 160, 148, mix(kInk, Color::white(), 0.25));
    auto data = c.image()->jpegData(0.85);
    std::ofstream(dir / page.file, std::ios::binary) << *data;
}

// ---- tab icons (25 x 25 points) ----

using Glyph = std::function<void(Canvas&, const Color&)>;

void drawIcon(const fs::path& dir, const std::string& name, const Glyph& glyph) {
    for (int state = 1; state <= 2; ++state) {
        Canvas c({25, 25}, kScale);
        glyph(c, state == 1 ? kGrey : kInk);
        c.image()->writePNG(dir / (name + "_" + std::to_string(state) + "@2x.png"));
    }
}

void house(Canvas& c, const Color& ink) {
    fillPolygon(c, {{12.5, 2}, {24, 12}, {1, 12}}, ink);
    c.fillRect({{5, 12}, {15, 11}}, ink);
    c.fillRect({{10.5, 16}, {4, 7}}, Color::white());
}

void bag(Canvas& c, const Color& ink) {
    c.fillRoundedRect({{3, 8}, {19, 15}}, 2, ink);
    c.strokeRoundedRect({{8, 2}, {9, 10}}, 4, ink, 2);
}

void person(Canvas& c, const Color& ink) {
    c.fillEllipse({{8, 2}, {9, 9}}, ink);
    c.fillRoundedRect({{3, 13}, {19, 10}}, 5, ink);
}

void circle(Canvas& c, const Color& ink) {
    c.strokeRoundedRect({{2, 2}, {21, 21}}, 10.5, ink, 2);
    c.fillEllipse({{7, 7}, {11, 11}}, ink);
}

void letter(Canvas& c, const Color& ink) {
    c.strokeRect({{2, 5}, {21, 15}}, ink, 2);
    c.strokeLine({3, 6}, {12.5, 14}, ink, 2);
    c.strokeLine({22, 6}, {12.5, 14}, ink, 2);
}

// ---- back arrows ----

void chevron(Canvas& c, Point tip, double size, const Color& ink, double width) {
    c.strokeLine({tip.x + size * 0.6, tip.y - size}, tip, ink, width);
    c.strokeLine(tip, {tip.x + size * 0.6, tip.y + size}, ink, width);
}

void drawBack(const fs::path& dir, const std::string& file, gfx::Size size, const Color& ink) {
    Canvas c(size, kScale);
    chevron(c, {size.width * 0.3, size.height / 2}, size.height * 0.35, ink, 2);
    c.image()->writePNG(dir / file);
}

// ---- the mine page, the personal settings and the verification request ----

const Color kOrange = Color::fromRGB(255, 126, 39);

// `points` is the size the picture reports; the drawing is given a box of that size.
void drawPicture(const fs::path& dir, const std::string& file, gfx::Size points, const std::function<void(Canvas&, gfx::Size)>& draw) {
    Canvas c(points, kScale);
    draw(c, points);
    c.image()->writePNG(dir / file);
}

void cartGlyph(Canvas& c, gfx::Size s) {
    double h = s.height;
    double x = (s.width - h * 1.2) / 2;
    c.strokeLine({x, h * 0.15}, {x + h * 0.2, h * 0.15}, kTeal, 2);
    fillPolygon(c, {{x + h * 0.2, h * 0.25}, {x + h * 1.2, h * 0.25}, {x + h * 1.05, h * 0.65}, {x + h * 0.35, h * 0.65}}, kTeal);
    c.fillEllipse({{x + h * 0.35, h * 0.72}, {h * 0.18, h * 0.18}}, kInk);
    c.fillEllipse({{x + h * 0.9, h * 0.72}, {h * 0.18, h * 0.18}}, kInk);
}

void likeGlyph(Canvas& c, gfx::Size s) {
    double h = s.height;
    double cx = s.width / 2;
    double r = h * 0.24;
    c.fillEllipse({{cx - 2 * r + 1, h * 0.12}, {2 * r, 2 * r}}, kOrange);
    c.fillEllipse({{cx - 1, h * 0.12}, {2 * r, 2 * r}}, kOrange);
    fillPolygon(c, {{cx - 2 * r + 1.5, h * 0.12 + r * 1.3}, {cx + 2 * r - 1.5, h * 0.12 + r * 1.3}, {cx, h * 0.9}}, kOrange);
}

void orderGlyph(Canvas& c, gfx::Size s) {
    double h = s.height;
    double w = h * 0.8;
    double x = (s.width - w) / 2;
    c.fillRoundedRect({{x, h * 0.05}, {w, h * 0.9}}, 3, kTeal);
    for (int i = 0; i < 3; ++i) c.fillRect({{x + w * 0.2, h * (0.28 + 0.2 * i)}, {w * 0.6, 2}}, Color::white());
}

void videoGlyph(Canvas& c, gfx::Size s) {
    double h = s.height;
    double w = h * 1.3;
    double x = (s.width - w) / 2;
    c.fillRoundedRect({{x, h * 0.12}, {w, h * 0.76}}, 4, kInk);
    fillPolygon(c, {{x + w * 0.4, h * 0.3}, {x + w * 0.68, h * 0.5}, {x + w * 0.4, h * 0.7}}, Color::white());
}

void voucherGlyph(Canvas& c, gfx::Size s) {
    double h = s.height;
    double w = h * 1.3;
    double x = (s.width - w) / 2;
    c.fillRoundedRect({{x, h * 0.18}, {w, h * 0.64}}, 3, kOrange);
    c.fillEllipse({{x - h * 0.1, h * 0.4}, {h * 0.2, h * 0.2}}, Color::white());
    c.fillEllipse({{x + w - h * 0.1, h * 0.4}, {h * 0.2, h * 0.2}}, Color::white());
    centredText(c, "券", gfx::Font::boldSystem(h * 0.36), x + w / 2, h * 0.27, Color::white());
}

void addressGlyph(Canvas& c, gfx::Size s) {
    double w = s.width;
    double h = s.height;
    c.fillEllipse({{0, h * 0.1}, {w, w}}, kTeal);
    fillPolygon(c, {{w * 0.12, h * 0.1 + w * 0.72}, {w * 0.88, h * 0.1 + w * 0.72}, {w / 2, h * 0.92}}, kTeal);
    c.fillEllipse({{w * 0.3, h * 0.1 + w * 0.3}, {w * 0.4, w * 0.4}}, Color::white());
}

void coinGlyph(Canvas& c, gfx::Size s) {
    double d = std::min(s.width, s.height);
    double x = (s.width - d) / 2;
    c.fillEllipse({{x, 0}, {d, d}}, kOrange);
    centredText(c, "D", gfx::Font::boldSystem(d * 0.6), s.width / 2, d * 0.12, Color::white());
}

void vipGlyph(Canvas& c, gfx::Size s) {
    c.fillRoundedRect({{0, 0}, s}, s.height / 2, kOrange);
    centredText(c, "V", gfx::Font::boldSystem(s.height * 0.7), s.width / 2, s.height * 0.08, Color::white());
}

void headGlyph(Canvas& c, gfx::Size s) {
    c.fillRect({{0, 0}, s}, Color::fromRGB(214, 220, 224));
    double w = s.width;
    c.fillEllipse({{w * 0.32, w * 0.18}, {w * 0.36, w * 0.36}}, Color::white());
    c.fillRoundedRect({{w * 0.18, w * 0.6}, {w * 0.64, w * 0.5}}, w * 0.25, Color::white());
}

void arrowGlyph(Canvas& c, gfx::Size s) {
    double h = s.height;
    c.strokeLine({s.width * 0.3, h * 0.15}, {s.width * 0.7, h * 0.5}, kGrey, s.width * 0.16);
    c.strokeLine({s.width * 0.7, h * 0.5}, {s.width * 0.3, h * 0.85}, kGrey, s.width * 0.16);
}

void sexGlyph(Canvas& c, gfx::Size s, const Color& colour, const std::string& mark) {
    c.fillEllipse({{0, 0}, s}, colour);
    centredText(c, mark, gfx::Font::boldSystem(s.height * 0.55), s.width / 2, s.height * 0.16, Color::white());
}

void checkGlyph(Canvas& c, gfx::Size s) {
    c.fillEllipse({{0, 0}, s}, kTeal);
    c.strokeLine({s.width * 0.25, s.height * 0.52}, {s.width * 0.43, s.height * 0.7}, Color::white(), s.width * 0.1);
    c.strokeLine({s.width * 0.43, s.height * 0.7}, {s.width * 0.76, s.height * 0.32}, Color::white(), s.width * 0.1);
}

void addTileGlyph(Canvas& c, gfx::Size s) {
    c.fillRect({{0, 0}, s}, Color::fromRGB(245, 245, 245));
    c.strokeRect({{1, 1}, {s.width - 2, s.height - 2}}, Color::fromRGB(200, 200, 200), 1);
    double cx = s.width / 2;
    double cy = s.height / 2;
    c.fillRect({{cx - 14, cy - 1.5}, {28, 3}}, Color::fromRGB(170, 170, 170));
    c.fillRect({{cx - 1.5, cy - 14}, {3, 28}}, Color::fromRGB(170, 170, 170));
}

void drawMinePictures(const fs::path& dir) {
    // Shown at these sizes on the mine page's tiles.
    drawPicture(dir, "mine_Cart@2x.png", {50, 35}, cartGlyph);
    drawPicture(dir, "mine_Like@2x.png", {45, 35}, likeGlyph);
    drawPicture(dir, "mine_Order@2x.png", {55, 30}, orderGlyph);
    drawPicture(dir, "mine_Buy_video@2x.png", {50, 35}, videoGlyph);
    drawPicture(dir, "mine_Quan@2x.png", {50, 35}, voucherGlyph);
    drawPicture(dir, "mine_Address@2x.png", {22, 35}, addressGlyph);
    drawPicture(dir, "mine_dorlo@2x.png", {25, 20}, coinGlyph);
    drawPicture(dir, "default_head@2x.png", {80, 80}, headGlyph);
    drawPicture(dir, "2@2x.png", {18, 18}, arrowGlyph);
    drawPicture(dir, "add_img@2x.png", {90, 80}, addTileGlyph);
    // These are shown at half the size they report.
    drawPicture(dir, "vip@2x.png", {44, 24}, vipGlyph);
    drawPicture(dir, "arraw@2x.png", {16, 28}, arrowGlyph);
    drawPicture(dir, "selected_check@2x.png", {36, 36}, checkGlyph);
    drawPicture(dir, "men@2x.png", {40, 40}, [](Canvas& c, gfx::Size s) { sexGlyph(c, s, Color::fromRGB(74, 144, 226), "男"); });
    drawPicture(dir, "women@2x.png", {40, 40}, [](Canvas& c, gfx::Size s) { sexGlyph(c, s, Color::fromRGB(236, 110, 150), "女"); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: artwork <resources folder>" << std::endl;
        return 2;
    }
    fs::path dir = argv[1];
    fs::create_directories(dir);
    const std::vector<Page> pages = {
        {"one@2x.jpg", Color::fromRGB(250, 244, 230), Color::fromRGB(214, 228, 218), "遇见好画", "原创艺术品，一手直达",
         [](Canvas& c) { mountains(c, Color::fromRGB(160, 190, 175), Color::fromRGB(90, 140, 120)); }},
        {"two@2x.jpg", Color::fromRGB(236, 242, 250), Color::fromRGB(250, 236, 226), "买卖随心", "画家亲自开店，作品即刻上架", easel},
        {"three@2x.jpg", Color::fromRGB(232, 246, 244), Color::fromRGB(220, 232, 248), "私信画家", "与喜欢的艺术家直接交流", bubbles},
        {"four@2x.jpg", Color::fromRGB(250, 240, 236), Color::fromRGB(244, 232, 210), "逛展览", "点击进入", frames},
    };
    for (const auto& page : pages) drawPage(page, dir);
    if (!drawAlbumSamples(dir)) {
        std::cerr << "artwork: the sample album's movie could not be made" << std::endl;
        return 1;
    }
    // The older guide screen shows the same four pages under its own names.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        fs::copy_file(dir / pages[i].file, dir / ("new" + std::to_string(i + 1) + "@2x.jpg"),
                      fs::copy_options::overwrite_existing);
    }
    drawIcon(dir, "index", house);
    drawIcon(dir, "publish", bag);
    drawIcon(dir, "mine", person);
    drawIcon(dir, "artcircle", circle);
    drawIcon(dir, "letter", letter);
    // The common back button stands at half the pixels of its picture: 24 x 40 points.
    drawBack(dir, "back@2x.png", {24, 40}, kInk);
    drawBack(dir, "Item_nar_back@2x.png", {12, 22}, kInk);
    drawBack(dir, "Item_narck@2x.png", {12, 22}, kInk);
    drawMinePictures(dir);
    drawDetailIcons(dir);
    drawCatalogueIcons(dir);
    drawChatIcons(dir);
    drawContactIcons(dir);
    drawCallIcons(dir);
    drawOrderIcons(dir);
    drawFeedIcons(dir);
    drawMemberIcons(dir);
    drawFollowIcons(dir);
    drawLiveIcons(dir);
    drawSellerIcons(dir);
    drawScreenPictures(dir);
    drawPaymentIcons(dir);
    drawCartIcons(dir);
    drawWalletIcons(dir);
    drawBrowserIcons(dir);
    if (!writeSounds(dir)) {
        std::cerr << "artwork: the sounds could not be written to " << dir.string() << std::endl;
        return 1;
    }
    std::cout << "artwork written to " << dir.string() << std::endl;
    return 0;
}
