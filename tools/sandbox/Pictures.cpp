/*
 * Turns picture paths into JPEG bytes in two steps. Pictures::order matches the path, looks its
 * record up in the state and returns either uploaded bytes or a description with kind, size, seed
 * and a small record. Pictures::draw works from that description alone, so it needs no state, and
 * keeps its drawings in a list ordered by last use, guarded by a mutex. Landscapes and shirts take
 * their numbers from a Dice started with the order's seed, so the sequence of throws is part of
 * the picture: adding, dropping or moving one changes what comes after it.
 */
#include "tools/sandbox/Pictures.hpp"

#include <cmath>
#include <regex>

#include "platform/base/Base64.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "tools/sandbox/operations/ExhibitionDates.hpp"
#include "tools/sandbox/operations/GoodsPages.hpp"

namespace sandbox {

namespace {

using gfx::Color;
using gfx::Rect;

// The largest side a drawn picture gets; sizes are kept in proportion.
constexpr double kMaxSide = 1400;
// The width of a "_small" picture; its height follows from the goods' proportions.
constexpr double kSmallWidth = 240;

// A small deterministic generator: every address draws the same picture.
struct Dice {
    // Each throw changes this state, so a Dice is passed by reference: a copy would repeat the
    // throws already made.
    std::uint64_t s;
    explicit Dice(const std::string& seed) : s(1469598103934665603ull) {
        // Read as unsigned char, because a plain char may be signed and bytes above 127 would then
        // give another picture on another platform.
        for (unsigned char c : seed) s = (s ^ c) * 1099511628211ull;
    }
    double next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // One of 10000 steps from 0 to 0.9999, so 1 itself is never thrown and between stays below
        // hi.
        return static_cast<double>(s % 10000) / 10000.0;
    }
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }
};

// A straight blend: t 0 gives a, t 1 gives b. The alpha of both is dropped and the result is
// opaque.
Color mix(const Color& a, const Color& b, double t) {
    return {a.r() + (b.r() - a.r()) * t, a.g() + (b.g() - a.g()) * t,
            a.b() + (b.b() - a.b()) * t, 1};
}

Color hsv(double h, double s, double v) {
    // The hue is a turn, of which only the fraction counts, so callers may add to it freely: 1.25
    // becomes 0.25, then 1.5, which is case 1 with f 0.5. Callers pass no negative hue, whose sign
    // fmod would keep.
    h = std::fmod(h, 1.0) * 6;
    int i = static_cast<int>(h);
    double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

// Fills the triangle (a, b, c) with horizontal strokes.
void fillTriangle(gfx::Canvas& canvas, gfx::Point a, gfx::Point b, gfx::Point c, const Color& color) {
    double top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
    // Strokes 0.8 thick at steps of 0.5 overlap, so no gaps show between them.
    for (double y = top; y <= bottom; y += 0.5) {
        // The ends start crossed, so a row that meets no edge fails the check below and draws
        // nothing.
        double lo = 1e9, hi = -1e9;
        for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            // A level edge would divide by zero below, and the two other edges reach its ends
            // anyway.
            if ((y < std::min(p.y, q.y)) || (y > std::max(p.y, q.y)) || p.y == q.y) continue;
            // Where the row cuts the edge: in the triangle (0,0), (4,0), (2,2) the row y = 1 cuts
            // at 3 and at 1, and the stroke runs from 1 to 3.
            double x = p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        if (lo <= hi) canvas.strokeLine({lo, y}, {hi, y}, color, 0.8);
    }
}

// A landscape in ink or oil: sky, a sun or moon, ridges fading into the
// distance and water with the light on it.
void drawLandscape(gfx::Canvas& canvas, Rect area, Dice& dice, bool night) {
    auto guard = canvas.save();
    // Hills may begin and end outside the area, so without the clip they would run over a
    // painting's paper margin or a shirt's cloth.
    canvas.clipToRect(area);
    double hue = dice.next();
    Color skyTop = night ? hsv(hue, 0.5, 0.18) : hsv(hue, 0.25, 0.95);
    Color skyLow = night ? hsv(hue + 0.05, 0.35, 0.35) : hsv(hue + 0.08, 0.12, 1.0);
    int bands = 48;
    for (int i = 0; i < bands; ++i) {
        // The sky stops at 0.62 of the height; the first ridge's ground starts at 0.5 and covers
        // what lies below.
        double y = area.minY() + area.height() * 0.62 * i / bands;
        // Each band is one unit taller than its share, so that the next one overlaps it and
        // rounding leaves no seam.
        canvas.fillRect({area.minX(), y, area.width(), area.height() * 0.62 / bands + 1}, mix(skyTop, skyLow, 1.0 * i / bands));
    }
    // One throw per statement: the order of a call's arguments is the
    // compiler's choice, and every build must draw the same picture (these
    // are the throws in the order the pictures were first drawn with).
    double r = area.width() * dice.between(0.06, 0.11);
    // The moon's colour is fixed and takes no throw, while the sun's takes one, so a night scene
    // uses the following throws differently from a day scene of the same seed.
    const Color sun = night ? Color{0.95, 0.93, 0.82, 1} : hsv(0.05 + dice.next() * 0.06, 0.7, 0.95);
    const double sunX = area.minX() + area.width() * dice.between(0.15, 0.8);
    const double sunY = area.minY() + area.height() * dice.between(0.08, 0.3);
    // sunX and sunY are the corner of the ellipse's box, not its centre.
    canvas.fillEllipse({sunX, sunY, r * 2, r * 2}, sun);
    const double inkValue = dice.between(0.15, 0.35);
    const double inkSaturation = dice.between(0.2, 0.5);
    // Half a turn from the sky's hue, so the land stands out in the opposite colour.
    Color ink = hsv(hue + 0.5, inkSaturation, inkValue);
    for (int ridge = 0; ridge < 4; ++ridge) {
        // From far to near t is 0.75, 0.5, 0.25 and 0: the first ridge takes 0.6 of the low sky's
        // colour and the last is pure ink. The order matters, since near ridges are painted over
        // far ones.
        double t = (3 - ridge) / 4.0;
        Color c = mix(ink, skyLow, t * 0.8);
        double base = area.minY() + area.height() * (0.45 + 0.06 * ridge);
        int hills = 3 + ridge;
        for (int h = 0; h < hills; ++h) {
            double w = area.width() * dice.between(0.45, 0.9);
            // Nearer ridges are scaled down, to 0.55 on the last, which helps to keep the far ones
            // in sight.
            double height = area.height() * dice.between(0.12, 0.3) * (1 - 0.15 * ridge);
            double x = area.minX() + area.width() * dice.between(-0.3, 1.0) - w / 2;
            fillTriangle(canvas, {x, base + height * 0.3}, {x + w / 2, base - height}, {x + w, base + height * 0.3}, c);
        }
        canvas.fillRect({area.minX(), base + area.height() * 0.05, area.width(), area.height()}, c);
    }
    // The last ridge's ground starts at 0.68 of the height, so a strip of shore stays above the
    // water.
    double water = area.minY() + area.height() * 0.72;
    canvas.fillRect({area.minX(), water, area.width(), area.maxY() - water}, mix(skyLow, ink, 0.35));
    for (int i = 0; i < 18; ++i) {
        double y = water + (area.maxY() - water) * dice.next();
        double x = area.minX() + area.width() * dice.next();
        canvas.strokeLine({x, y}, {x + area.width() * dice.between(0.05, 0.2), y}, mix(skyLow, Color::white(), 0.5), 1);
    }
    // A boat.
    double bx = area.minX() + area.width() * dice.between(0.2, 0.7), by = water + (area.maxY() - water) * 0.4;
    double bw = area.width() * 0.08;
    // Two triangles make the hull, a trapezium whose top runs from bx to bx + bw and whose bottom
    // runs from 0.2 to 0.8 of that width.
    fillTriangle(canvas, {bx, by}, {bx + bw, by}, {bx + bw * 0.8, by + bw * 0.18}, ink);
    fillTriangle(canvas, {bx, by}, {bx + bw * 0.2, by + bw * 0.18}, {bx + bw * 0.8, by + bw * 0.18}, ink);
    canvas.strokeLine({bx + bw * 0.5, by}, {bx + bw * 0.5, by - bw * 0.6}, ink, 1.2);
}

void drawPainting(gfx::Canvas& canvas, gfx::Size size, Dice& dice) {
    Color paper{0.96, 0.94, 0.88, 1};
    canvas.fillRect({0, 0, size.width, size.height}, paper);
    double margin = std::min(size.width, size.height) * 0.05;
    // The night throw is an argument, so it is made before the landscape's own throws; about three
    // paintings in ten are night scenes.
    drawLandscape(canvas, {margin, margin, size.width - 2 * margin, size.height - 2 * margin}, dice, dice.next() < 0.3);
    // The artist's seal.
    double seal = margin * 0.9;
    // The seal lies inside the landscape's lower right corner, 0.6 of a margin from its edges, and
    // so has to be painted after it.
    canvas.fillRect({size.width - margin * 1.6 - seal, size.height - margin * 1.6 - seal, seal, seal}, {0.75, 0.12, 0.1, 1});
}

void drawVideo(gfx::Canvas& canvas, gfx::Size size, Dice& dice) {
    canvas.fillRect({0, 0, size.width, size.height}, Color::black());
    drawLandscape(canvas, {0, 0, size.width, size.height}, dice, false);
    // Dims the still so that the play button stands out; the button is drawn afterwards to stay
    // bright.
    canvas.fillRect({0, 0, size.width, size.height}, {0, 0, 0, 0.25});
    double r = std::min(size.width, size.height) * 0.16;
    gfx::Point c{size.width / 2, size.height / 2};
    canvas.fillEllipse({c.x - r, c.y - r, 2 * r, 2 * r}, {1, 1, 1, 0.85});
    // The tip reaches further from the middle than the back edge does, 0.55 against 0.35 of r,
    // which puts the triangle's centre of mass only 0.05 r left of the circle's centre.
    fillTriangle(canvas, {c.x - r * 0.35, c.y - r * 0.5}, {c.x - r * 0.35, c.y + r * 0.5}, {c.x + r * 0.55, c.y}, {0.1, 0.1, 0.1, 1});
}

void drawShirt(gfx::Canvas& canvas, gfx::Size size, Dice& dice) {
    canvas.fillRect({0, 0, size.width, size.height}, {0.93, 0.93, 0.92, 1});
    double w = size.width, h = size.height;
    const double clothValue = dice.between(0.55, 0.95);  // one throw a statement, as in drawLandscape
    const double clothSaturation = dice.between(0.1, 0.45);
    Color cloth = hsv(dice.next(), clothSaturation, clothValue);
    // The sleeves reach 0.3 of the width and the body begins at 0.28, so they overlap and no
    // background shows at the seam. The right side mirrors this.
    fillTriangle(canvas, {w * 0.3, h * 0.15}, {w * 0.08, h * 0.38}, {w * 0.3, h * 0.42}, cloth);
    fillTriangle(canvas, {w * 0.7, h * 0.15}, {w * 0.92, h * 0.38}, {w * 0.7, h * 0.42}, cloth);
    canvas.fillRoundedRect({w * 0.28, h * 0.15, w * 0.44, h * 0.75}, w * 0.03, cloth);
    // The neck opening is background colour painted over the cloth, so this colour has to match
    // the fill at the top.
    canvas.fillEllipse({w * 0.42, h * 0.1, w * 0.16, h * 0.1}, {0.93, 0.93, 0.92, 1});
    drawLandscape(canvas, {w * 0.36, h * 0.32, w * 0.28, h * 0.28}, dice, true);
}

void drawAvatar(gfx::Canvas& canvas, gfx::Size size, const base::Value& member) {
    // Without a readable colour the fixed grey-blue is the ground.
    Color back = Color::fromHex(text(member.value("avatar_colour", base::Value("")))).value_or(Color{0.35, 0.42, 0.48, 1});
    canvas.fillRect({0, 0, size.width, size.height}, back);
    // An empty nickname gives an empty letter, and the avatar is then its ground alone.
    gfx::TextLayout letter(avatarLetter(member), gfx::Font::boldSystem(size.height * 0.5));
    auto s = letter.size();
    canvas.drawText(letter, {(size.width - s.width) / 2, (size.height - s.height) / 2}, Color::white());
}

// An exhibition's banner: its landscape from edge to edge, its title and
// dates on a shade along the bottom. A banner drawn for a small tile (the VR
// hall's, a fifth of the screen wide) gives its title two lines in large
// letters and leaves the dates out, so that both stay readable at that size.
// A series cover (a member page's) keeps its words above the bottom eighth,
// where the page lays the series' name over the picture.
enum class BannerLook { Wide, Tile, Cover };

void drawBanner(gfx::Canvas& canvas, gfx::Size size, const base::Value& activity, Dice& dice,
                BannerLook look) {
    Color back = Color::fromHex(text(activity.value("banner_colour", base::Value("")))).value_or(Color{0.2, 0.4, 0.45, 1});
    drawLandscape(canvas, {0, 0, size.width, size.height}, dice, false);
    // The exhibition's colour only tints the landscape, at 0.35; shade and words come later and
    // stay untinted.
    canvas.fillRect({0, 0, size.width, size.height}, {back.r(), back.g(), back.b(), 0.35});
    const std::string title = text(activity.value("activity_title", base::Value("")));
    if (look == BannerLook::Tile) {
        const gfx::TextLayout big = tileBannerTitle(title, size);
        // Placed from the bottom up: whether the title takes one line or two, it ends 6% of the
        // height above the edge, and the shade behind it grows with it.
        double top = size.height - big.size().height - size.height * 0.06;
        canvas.fillRect({0, top - size.height * 0.05, size.width, size.height}, {0, 0, 0, 0.45});
        canvas.drawText(big, {size.width * 0.05, top}, Color::white());
        return;
    }
    // A cover's words and shade move up by 0.14 of the height: the dates start at 0.70 instead of
    // 0.84, and the shade ends at 0.86, just above the bottom eighth, which begins at 0.875.
    const double lift = look == BannerLook::Cover ? 0.14 : 0;
    canvas.fillRect({0, size.height * (0.62 - lift), size.width, size.height * 0.38}, {0, 0, 0, 0.35});
    gfx::TextLayout heading(title, gfx::Font::boldSystem(size.height * 0.09));
    canvas.drawText(heading, {size.width * 0.05, size.height * (0.68 - lift)}, Color::white());
    gfx::TextLayout dates(text(activity.value("activity_start_date", base::Value(""))) + " — " +
                              text(activity.value("activity_end_date", base::Value(""))),
                          gfx::Font::system(size.height * 0.055));
    canvas.drawText(dates, {size.width * 0.05, size.height * (0.84 - lift)}, {1, 1, 1, 0.9});
}

// Only shrinks: 2800 by 1400 becomes 1400 by 700, while 600 by 400 stays as it is. A side that is
// zero or negative, as when the record has no size, gives a square of 600.
gfx::Size fitted(double width, double height) {
    if (width <= 0 || height <= 0) return {600, 600};
    double k = std::min(1.0, kMaxSide / std::max(width, height));
    return {std::round(width * k), std::round(height * k)};
}

// A current or past exhibition.
const base::Value* exhibition(State& state, const std::string& id) {
    // The current exhibitions are asked first, so an id found in both lists means the current one.
    if (auto* current = state.find("activities", "activity_id", id)) return current;
    return state.find("past_activities", "activity_id", id);
}

}  // namespace

gfx::TextLayout tileBannerTitle(const std::string& title, gfx::Size size) {
    // Broken between words, as between Chinese characters, so that a number
    // ("360°") or a Latin word stays whole on its line.
    gfx::TextLayout big(title, gfx::Font::boldSystem(size.height * 0.17));
    // The limits are set before the layout is handed out, because drawBanner places the title by
    // its measured height. The width of 0.9 leaves the same 0.05 on both sides that drawBanner
    // starts from.
    big.setMaxSize({size.width * 0.9, size.height});
    big.setMaximumNumberOfLines(2);
    return big;
}

std::optional<Pictures::Order> Pictures::order(State& state, const std::string& path) {
    // Static, so the patterns are compiled once and not for each request. regex_match needs the
    // whole path to fit, so extra text before or after a pattern names no picture.
    static const std::regex goodsPicture(R"(goods/(\d{1,18})(_small|_(\d{1,4}))?\.jpg)");
    static const std::regex avatarPicture(R"(avatar/(\d{1,18})\.jpg)");
    static const std::regex bannerPicture(R"(banner/(\d{1,18})(_cover)?\.jpg)");
    static const std::regex vrBannerPicture(R"(vrbanner/(\d{1,18})\.jpg)");
    static const std::regex postPicture(R"(trace/(\d{1,18})_(\d{1,3})\.jpg)");
    static const std::regex prefacePicture(R"(preface/(\d{1,18})\.jpg)");
    std::smatch m;
    Order order;
    // The path is the starting key. Kinds whose words can change under one address add the changed
    // text after a "#", so that a drawing kept with the old words is not found again.
    order.key = path;
    if (std::regex_match(path, m, goodsPicture)) {
        auto* goods = state.find("goods", "goods_id", m[1].str());
        if (!goods) return std::nullopt;
        // The pictures its seller uploaded are the goods' gallery (the list's is the first).
        if (text(goods->value("picture_uploaded", base::Value(""))) == "1") {
            // goods/7.jpg, goods/7_small.jpg and goods/7_1.jpg all mean upload 1 and goods/7_2.jpg
            // means upload 2; another number gives 0, and no upload is looked for.
            const int n = !m[3].matched || m[3].str() == "1" ? 1 : m[3].str() == "2" ? 2 : 0;
            auto uploaded = n ? state.readBlob(goodsPictureBlob(m[1].str(), n)) : std::nullopt;
            if (uploaded) {
                order.key.clear();
                order.bytes = std::move(uploaded);
                return order;
            }
            // A first upload that cannot be read falls through to a drawing, but a second one
            // names no picture.
            if (n == 2) return std::nullopt;
        }
        // Only the gallery's own pictures: every other number would be one more picture drawn and kept.
        const long long count = std::max(1LL, number(goods->value("picture_count", base::Value(1))));
        // No number means the first picture. The pattern takes four digits at most, so stoll
        // cannot overflow.
        const long long n = m[3].matched ? std::stoll(m[3].str()) : 1;
        if (n < 1 || n > count) return std::nullopt;
        gfx::Size size = fitted(number(goods->value("goods_image_width", base::Value(0))),
                                number(goods->value("goods_image_height", base::Value(0))));
        // A picture of 1400 by 700 becomes 240 by 120; one narrower than 240 is enlarged.
        if (m[2].str() == "_small") size = {kSmallWidth, std::round(size.height * kSmallWidth / size.width)};
        order.kind = Order::Kind::Goods;
        order.width = size.width;
        order.height = size.height;
        // Only the field draw chooses by is copied, since draw runs without the state's lock and
        // must not look back into it.
        order.record = {{"gc_id_1", number(goods->value("gc_id_1", base::Value(1)))}};
        // The gallery's first picture is the list's.
        order.seed = m[1].str() + (n == 1 ? "" : std::to_string(n));
        return order;
    }
    if (std::regex_match(path, m, avatarPicture)) {
        auto* member = state.find("members", "member_id", m[1].str());
        if (!member) return std::nullopt;
        // An uploaded avatar goes before a drawn one; the letter is drawn only when there is no
        // file for the current version.
        if (auto uploaded = state.readBlob(avatarBlobName(*member))) {
            order.key.clear();
            order.bytes = std::move(uploaded);
            return order;
        }
        order.kind = Order::Kind::Avatar;
        order.width = order.height = 160;
        order.record = {{"avatar_colour", member->value("avatar_colour", base::Value(""))},
                        {"member_nick", member->value("member_nick", base::Value(""))}};
        // A new nickname draws a new letter.
        order.key += "#" + text(order.record["member_nick"]);
        return order;
    }
    if (std::regex_match(path, m, postPicture)) {
        // A post's picture as its author sent it.
        auto bytes = state.readBlob("trace_" + m[1].str() + "_" + m[2].str() + ".jpg");
        // Nothing is drawn in place of a post's picture that is not there, unlike a member's
        // avatar.
        if (!bytes) return std::nullopt;
        order.key.clear();
        order.bytes = std::move(bytes);
        return order;
    }
    if (std::regex_match(path, m, bannerPicture)) {
        auto* activity = exhibition(state, m[1].str());
        if (!activity) return std::nullopt;
        // A cover has the same size and seed as the plain banner, so both show the same landscape
        // and differ only in where the words stand.
        order.kind = m[2].matched ? Order::Kind::CoverBanner : Order::Kind::Banner;
        order.width = 750;
        order.height = 489;
        // Its dates as the lists give them.
        order.record = datedExhibition(*activity, "activity", state.sampleDay());
        // The dates are worked out from the sample day, so the end date joins the key and the
        // banner is drawn afresh when they move.
        order.key += "#" + text(order.record["activity_end_date"]);
        // The prefix keeps an exhibition from sharing a landscape with the goods, preface or VR
        // hall of the same id.
        order.seed = "banner" + m[1].str();
        return order;
    }
    if (std::regex_match(path, m, prefacePicture)) {
        // The work an exhibition's preface shows where the catalogue does not
        // sell it (one it sells shows as its goods' picture): a painting of its own.
        if (!exhibition(state, m[1].str())) return std::nullopt;
        order.kind = Order::Kind::Goods;
        order.width = 720;
        order.height = 480;
        // The value 1 leads draw to its default case, a painting.
        order.record = {{"gc_id_1", 1}};
        order.seed = "preface" + m[1].str();
        return order;
    }
    if (std::regex_match(path, m, vrBannerPicture)) {
        // A VR exhibition's banner: the exhibition banner's look, in the grid's proportions and for its small tiles.
        auto* kept = state.find("vrexhibitions", "vrexhibition_id", m[1].str());
        if (!kept) return std::nullopt;
        const auto hall = datedExhibition(*kept, "vrexhibition", state.sampleDay());
        order.kind = Order::Kind::TileBanner;
        order.width = 636;
        order.height = 528;
        // drawBanner reads the activity names only, so the hall's fields are copied under those.
        order.record = {{"activity_title", hall.value("vrexhibition_title", base::Value(""))},
                        {"activity_start_date", hall.value("vrexhibition_start_date", base::Value(""))},
                        {"activity_end_date", hall.value("vrexhibition_end_date", base::Value(""))},
                        {"banner_colour", hall.value("banner_colour", base::Value(""))}};
        order.key += "#" + text(order.record["activity_end_date"]);
        order.seed = "vr" + m[1].str();
        return order;
    }
    return std::nullopt;
}

// The mutex is held for the lookup and again for the keeping, but not while drawing, so a slow
// picture does not block the others. Two threads may therefore draw the same order at once; both
// get equal bytes, and only the first to finish keeps them.
std::optional<std::string> Pictures::draw(const Order& order) {
    if (order.bytes) return order.bytes;
    {
        std::lock_guard lock(mutex_);
        if (auto it = byKey_.find(order.key); it != byKey_.end()) {
            // splice moves the entry to the front without copying it, and the iterator in byKey_
            // stays valid.
            kept_.splice(kept_.begin(), kept_, it->second);
            return it->second->second;
        }
    }
    const gfx::Size size{order.width, order.height};
    Dice dice(order.seed);
    gfx::Canvas canvas(size);
    switch (order.kind) {
        case Order::Kind::Goods:
            switch (number(order.record.value("gc_id_1", base::Value(1)))) {
                case 2: drawVideo(canvas, size, dice); break;
                case 3: drawShirt(canvas, size, dice); break;
                default: drawPainting(canvas, size, dice);
            }
            break;
        case Order::Kind::Avatar: drawAvatar(canvas, size, order.record); break;
        case Order::Kind::Banner: drawBanner(canvas, size, order.record, dice, BannerLook::Wide); break;
        case Order::Kind::TileBanner: drawBanner(canvas, size, order.record, dice, BannerLook::Tile); break;
        case Order::Kind::CoverBanner: drawBanner(canvas, size, order.record, dice, BannerLook::Cover); break;
    }
    auto image = canvas.image();
    auto bytes = image ? image->jpegData(0.85) : std::nullopt;
    // A failed drawing or encoding returns nothing and is not kept, so the next request tries
    // again.
    if (!bytes || order.key.empty()) return bytes;
    std::lock_guard lock(mutex_);
    // The key is checked again because another thread may have kept it in the meantime; a second
    // entry would leave the first in the list with no index to it. A picture larger than the whole
    // limit would push out all the others and then itself.
    if (byKey_.count(order.key) || bytes->size() > keptLimit_) return bytes;
    kept_.emplace_front(order.key, *bytes);
    byKey_[order.key] = kept_.begin();
    // Only the JPEG bytes count towards the limit, not the keys.
    keptBytes_ += bytes->size();
    // Drops the least recently used from the back. The index entry goes before the list entry,
    // because its key is read from there.
    while (keptBytes_ > keptLimit_ && !kept_.empty()) {
        keptBytes_ -= kept_.back().second.size();
        byKey_.erase(kept_.back().first);
        kept_.pop_back();
    }
    return bytes;
}

std::size_t Pictures::keptBytes() const {
    // Draws on other threads change the count, so even reading it takes the lock.
    std::lock_guard lock(mutex_);
    return keptBytes_;
}

std::string avatarLetter(const base::Value& member) {
    return base::text::firstCharacter(text(member.value("member_nick", base::Value(""))));
}

std::string avatarBlobName(const base::Value& member) {
    // The version is part of the name, so a new version is looked for in another file: member 12
    // at version 3 has avatars/12-3.jpg, and a member without a version gets 12-0.
    const auto version = number(member.value(kAvatarVersionField, base::Value(0)));
    return "avatars/" + text(member.value("member_id", base::Value(""))) + "-" + std::to_string(version) + ".jpg";
}

}  // namespace sandbox
