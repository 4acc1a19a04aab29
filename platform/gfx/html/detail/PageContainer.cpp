/*
 * Answers the layout engine's questions while a page is read and laid out, and turns its paint
 * calls into fills, strokes and text on a canvas. During reading, create_element swaps form fields
 * for FormControlElement, while load_image and import_css note the addresses the page wants; the
 * owner hands pictures back through setImage under those same addresses. Layout works with
 * numbered font handles and a cache of measured words, which drawing then uses again. Form
 * controls pass for pictures with a made-up address, which get_image_size traces back to the
 * element to work out its size. Painting needs beginDrawing first, as the drawing calls return at
 * once without a canvas.
 */
#include "platform/gfx/html/detail/PageContainer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/gfx/detail/TextEngine.hpp"
#include "platform/gfx/html/HtmlDocument.hpp"
#include "platform/gfx/html/detail/Markup.hpp"

namespace gfx::html {

namespace {

// Font sizes pages ask for are kept within what a phone can show.
constexpr int kMinFontSize = 1;
// Also bounds the font size from which controlSize derives a control's room, so fields and their
// text keep to the same limits.
constexpr int kMaxFontSize = 300;
// Measured words kept for drawing; a page with more distinct words starts over.
constexpr std::size_t kMaxMeasurements = 20000;
// A dashed or dotted border of more dashes than this is drawn solid.
constexpr int kMaxDashes = 4096;

// Alpha comes as 0 to 255 and leaves as 0 to 1, so 51 becomes 0.2.
Color colorOf(const litehtml::web_color& c) {
    return Color::fromRGB(c.red, c.green, c.blue, c.alpha / 255.0);
}

Rect rectOf(const litehtml::position& p) { return {double(p.x), double(p.y), double(p.width), double(p.height)}; }

// Changes ASCII letters only, whatever the locale; the bytes of longer UTF-8 characters pass
// through untouched.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The first family of a CSS list that the app can draw: Helvetica and Arial
// are Liberation Sans; generic families are the system face. Names it does not
// have are passed over, as a browser does; none at all gives the system face.
bool prefersLatinFace(std::string_view families) {
    // The first known name decides: "Georgia, Arial, serif" passes over Georgia and gives true,
    // while "serif, Arial" gives false before Arial is looked at.
    while (!families.empty()) {
        std::size_t comma = families.find(',');
        std::string name = lowered(families.substr(0, comma));
        families = comma == std::string_view::npos ? std::string_view() : families.substr(comma + 1);
        // Quotes go before the trimming, so blanks just inside them are trimmed too.
        std::erase_if(name, [](char c) { return c == '"' || c == '\''; });
        name.erase(0, name.find_first_not_of(" \t"));
        // For a blank name the search finds nothing and npos + 1 wraps to 0, which erases from the
        // start of an already empty string and does no harm.
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name == "helvetica" || name == "helvetica neue" || name == "helveticaneue" || name == "arial" ||
            name == "liberation sans") {
            return true;
        }
        if (name == "sans-serif" || name == "serif" || name == "monospace" || name == "system-ui" ||
            name == "-apple-system" || name == "cursive" || name == "fantasy") {
            return false;
        }
    }
    return false;
}

// A no-break space is not in this list, so split_text keeps it inside its word.
bool isSpace(gunichar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The picture a control's element stands for: no page can load it, as no
// address with this scheme is ever fetched.
constexpr std::string_view kControlKey = "about:form-control/";

// A missing attribute and an empty one both give ""; a caller that must tell them apart asks
// get_attr itself, as controlSize does for a button's value.
std::string attribute(const litehtml::element::ptr& element, const char* name) {
    const char* value = element->get_attr(name);
    return value ? value : "";
}

// A number attribute (size, cols, rows) within bounds, or the fallback.
int boundedNumber(const std::string& text, int fallback, int low, int high) {
    // Six digits at most keep the sum below a million, so the int cannot overflow.
    if (text.empty() || text.size() > 6) return fallback;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return fallback;
        n = n * 10 + (c - '0');
    }
    // Too small counts as not given, too large is cut: with a fallback of 20 and bounds 1 to 500,
    // "0" gives 20 and "900" gives 500.
    return n < low ? fallback : std::min(n, high);
}

litehtml::size sizeOf(int width, int height) {
    litehtml::size size;
    size.width = width;
    size.height = height;
    return size;
}

}  // namespace

FormControlElement::FormControlElement(const std::shared_ptr<litehtml::document>& doc, std::string key)
    : litehtml::el_image(doc), key_(std::move(key)) {}

// The child is not passed on to the base class, so layout does not meet it; controlSize reads a
// select's options through content() instead.
bool FormControlElement::appendChild(const litehtml::element::ptr& el) {
    if (el) content_.push_back(el);
    return true;
}

void FormControlElement::parse_attributes() {
    // Must come before the base class reads the attributes, as it takes the picture's address from
    // src. This also replaces a src the page wrote itself.
    set_attr("src", key_.c_str());
    litehtml::el_image::parse_attributes();
}

void FormControlElement::draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) {
    // The background and borders the page gives it, not a picture.
    litehtml::html_tag::draw(hdc, x, y, clip);
}

// A picture keeps its proportions when the page sets one side; a control
// does not: a field made full width stays one line high.
int FormControlElement::render(int x, int y, int max_width, bool second_pass) {
    const int rendered = litehtml::el_image::render(x, y, max_width, second_pass);
    const bool widthSet = !get_css_width().is_predefined();
    const bool heightSet = !get_css_height().is_predefined();
    // With both sides set, or neither, no proportion was applied and the engine's result stands.
    if (widthSet == heightSet) return rendered;
    litehtml::size natural;
    get_document()->container()->get_image_size(key_.c_str(), "", natural);
    // A field of natural size 200 by 24 made 400 wide would come out 48 high; its height goes back
    // to 24. The returned width is already right.
    if (widthSet) {
        m_pos.height = natural.height;
        return rendered;
    }
    // Here the width itself changes, so the value returned to the engine has to be worked out
    // again, margins included.
    m_pos.width = natural.width;
    return m_pos.width + content_margins_left() + content_margins_right();
}

PageContainer::PageContainer(std::string address, Resolver resolve)
    : address_(std::move(address)), resolve_(std::move(resolve)) {}

// The address must be the absolute one listed by imageAddresses, since imageFor looks pictures up
// by resolved address. A second call for an address replaces the picture, and a null one counts as
// no picture.
void PageContainer::setImage(const std::string& address, std::shared_ptr<const Image> image) {
    images_[address] = std::move(image);
}

std::string PageContainer::resolve(std::string_view reference, const char* base) const {
    // The base handed in wins (a style sheet's own address, for instance), then the page's
    // declared base, then the address of the page. Without a resolver the reference comes back
    // unchanged.
    std::string_view against = base && *base ? std::string_view(base) : base_.empty() ? address_ : base_;
    return resolve_ ? resolve_(reference, against) : std::string(reference);
}

void PageContainer::setViewport(int width, int height) {
    viewportWidth_ = std::max(1, width);
    viewportHeight_ = std::max(1, height);
}

// Clips are lifted last first, as canvas states must be restored in the reverse order of their
// saving; clearing the vector in one go would not promise that order. The guards refer to the
// canvas, so this has to run while it still exists.
void PageContainer::endDrawing() {
    while (!clips_.empty()) clips_.pop_back();
    canvas_ = nullptr;
}

litehtml::uint_ptr PageContainer::create_font(const char* faceName, int size, int weight, litehtml::font_style,
                                              unsigned int decoration, litehtml::font_metrics* fm) {
    bool bold = weight >= 600;
    bool latin = prefersLatinFace(faceName ? faceName : "");
    double points = std::clamp(size, kMinFontSize, kMaxFontSize);
    Font font = bold ? Font::boldSystem(points) : Font::system(points);
    // When the named face cannot be had, the system face chosen above stays.
    if (latin) font = Font::named(bold ? "Helvetica-Bold" : "Helvetica", points).value_or(font);
    // The descender is negated so that both values count as distances from the baseline and can be
    // added up.
    PageFont entry{font, decoration, font.ascender(), -font.descender()};
    if (fm) {
        // Both parts are rounded up before they are added: 14.8 and 3.9 give 15 + 4 = 19.
        // draw_text rounds the descent the same way to find the baseline again, so the two must
        // change together.
        fm->ascent = static_cast<int>(std::ceil(entry.ascent));
        fm->descent = static_cast<int>(std::ceil(entry.descent));
        fm->height = fm->ascent + fm->descent;
        fm->x_height = static_cast<int>(std::lround(points * 0.52));
        // Spaces matter only where a line runs under or through them.
        fm->draw_spaces = decoration != litehtml::font_decoration_none;
    }
    fonts_.push_back(entry);
    // The handle is the index plus one, which leaves 0 to mean no font. Entries are not removed,
    // so handles stay valid.
    return fonts_.size();
}

void PageContainer::delete_font(litehtml::uint_ptr) {
    // Fonts are small values kept for the document's life.
}

// The pointer leads into a vector and holds until create_font next adds a font.
const PageContainer::PageFont* PageContainer::fontFor(litehtml::uint_ptr handle) const {
    return handle >= 1 && handle <= fonts_.size() ? &fonts_[handle - 1] : nullptr;
}

// Lays the text out once for each font and keeps the result. The reference holds until the cache
// is emptied, which a later call may do, so finish with one word before measuring the next.
const PageContainer::Measured& PageContainer::measured(litehtml::uint_ptr handle, std::string_view text) {
    std::string key = std::to_string(handle);
    // The newline ends the handle's digits; without it font 1 with "2x" and font 12 with "x" would
    // share a key.
    key += '\n';
    key += text;
    if (auto found = measurements_.find(key); found != measurements_.end()) return found->second;
    if (measurements_.size() >= kMaxMeasurements) measurements_.clear();
    const PageFont* font = fontFor(handle);
    TextLayout layout(text, font ? font->font : Font::system(16));
    double width = layout.size().width;
    auto lines = layout.lines();
    // Width and baseline are read before the layout is moved into the cache below.
    double baseline = lines.empty() ? (font ? font->ascent : 0) : lines.front().baseline;
    return measurements_.emplace(std::move(key), Measured{std::move(layout), width, baseline}).first->second;
}

int PageContainer::text_width(const char* text, litehtml::uint_ptr font) {
    if (!text || !*text) return 0;
    // Rounded up, so 31.2 takes 32 pixels and the engine's box is not narrower than the word drawn
    // in it.
    return static_cast<int>(std::ceil(measured(font, text).width));
}

void PageContainer::draw_text(litehtml::uint_ptr, const char* text, litehtml::uint_ptr handle,
                              litehtml::web_color color, const litehtml::position& pos) {
    const PageFont* font = fontFor(handle);
    if (!canvas_ || !font || !text || !*text) return;
    const Measured& word = measured(handle, text);
    // Undoes the sum made in create_font: with the box's bottom at 119 and a descent of 3.9, the
    // baseline lies at 115.
    double baseline = pos.bottom() - std::ceil(font->descent);
    Color ink = colorOf(color);
    // The layout is placed by its top, so its own baseline is taken off; words whose layouts
    // differ in height still stand on one line.
    canvas_->drawText(word.layout, {double(pos.x), baseline - word.baseline}, ink);
    double thickness = std::max(1.0, font->font.pointSize() / 16);
    auto line = [&](double y) { canvas_->strokeLine({double(pos.x), y}, {pos.x + word.width, y}, ink, thickness); };
    // Decorations are bits and may be combined, hence three separate tests. Thickness grows with
    // the font, 2 for size 32, and is at least 1.
    if (font->decoration & litehtml::font_decoration_underline) line(baseline + thickness * 1.5);
    if (font->decoration & litehtml::font_decoration_linethrough) line(baseline - font->font.pointSize() * 0.3);
    if (font->decoration & litehtml::font_decoration_overline) line(baseline - font->ascent);
}

int PageContainer::pt_to_px(int pt) const { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }

int PageContainer::get_default_font_size() const { return 16; }

const char* PageContainer::get_default_font_name() const { return "sans-serif"; }

void PageContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) {
    if (!canvas_) return;
    Rect box = rectOf(marker.pos);
    if (!marker.image.empty()) {
        // A picture marker whose picture is not there draws nothing; it does not fall back to a
        // disc.
        if (const Image* image = imageFor(marker.image, marker.baseurl)) canvas_->drawImage(*image, box);
        return;
    }
    Color ink = colorOf(marker.color);
    switch (marker.marker_type) {
        case litehtml::list_style_type_disc: canvas_->fillEllipse(box, ink); break;
        case litehtml::list_style_type_circle:
            canvas_->strokeRoundedRect(box, box.width() / 2, ink, std::max(1.0, box.width() / 6));
            break;
        case litehtml::list_style_type_square: canvas_->fillRect(box, ink); break;
        default: break;  // numbered markers are drawn as text by the engine
    }
}

// Fetches nothing: it notes the address for the page's owner, once and in the order of first
// asking. Control keys are left out, as they name no real picture.
void PageContainer::load_image(const char* src, const char* baseurl, bool) {
    if (!src || !*src || std::string_view(src).starts_with(kControlKey)) return;
    std::string address = resolve(src, baseurl);
    if (imageAddresses_.size() >= kMaxImages ||
        std::find(imageAddresses_.begin(), imageAddresses_.end(), address) != imageAddresses_.end()) {
        return;
    }
    imageAddresses_.push_back(std::move(address));
}

const Image* PageContainer::imageFor(const std::string& src, const char* base) const {
    if (src.empty()) return nullptr;
    // Resolved just as load_image did it, or the lookup would miss the address under which the
    // owner stored the picture.
    auto found = images_.find(resolve(src, base));
    return found == images_.end() ? nullptr : found->second.get();
}

void PageContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& sz) {
    // Controls come first, since a control key would find no picture. A picture that has not been
    // handed in measures 0 by 0.
    if (auto control = src ? controlSize(src) : std::nullopt) {
        sz = *control;
        return;
    }
    const Image* image = src ? imageFor(src, baseurl) : nullptr;
    sz.width = image ? static_cast<int>(std::lround(image->size().width)) : 0;
    sz.height = image ? static_cast<int>(std::lround(image->size().height)) : 0;
}

void PageContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) {
    if (!canvas_) return;
    Rect clip = rectOf(bg.clip_box);
    double radius = bg.border_radius.top_left_x;
    // Restores the canvas on leaving the function, early returns included, so the clips below do
    // not reach later drawing.
    auto guard = canvas_->save();
    if (radius > 0) {
        // The corners are rounded on the border box and then cut by the clip box, so what is
        // painted lies within both.
        canvas_->clipToRoundedRect(rectOf(bg.border_box), radius);
    }
    canvas_->clipToRect(clip);
    if (bg.color.alpha > 0) canvas_->fillRect(clip, colorOf(bg.color));
    const Image* image = imageFor(bg.image, bg.baseurl.c_str());
    // A tile without width or height cannot be drawn or repeated.
    if (!image || bg.image_size.width <= 0 || bg.image_size.height <= 0) return;
    double w = bg.image_size.width, h = bg.image_size.height;
    bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    // One tile on the picture's position; repeated, they cover the clip box.
    Rect tile{double(bg.position_x), double(bg.position_y), w, h};
    if (!repeatX && !repeatY) {
        canvas_->drawImage(*image, tile);
        return;
    }
    // A repeated axis spans the clip box, the other keeps the tile's own extent: a 20 by 20 tile
    // repeated along x in a box 300 wide covers 300 by 20.
    double x0 = repeatX ? clip.minX() : tile.minX(), x1 = repeatX ? clip.maxX() : tile.maxX();
    double y0 = repeatY ? clip.minY() : tile.minY(), y1 = repeatY ? clip.maxY() : tile.maxY();
    canvas_->drawTiledImage(*image, tile, Rect{x0, y0, x1 - x0, y1 - y0});
}

void PageContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
    if (!canvas_) return;
    Rect box = rectOf(draw_pos);
    auto visible = [](const litehtml::border& b) {
        return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
    };
    const litehtml::border& top = borders.top;
    auto same = [&](const litehtml::border& b) {
        return b.width == top.width && b.style == top.style && b.color.red == top.color.red &&
               b.color.green == top.color.green && b.color.blue == top.color.blue && b.color.alpha == top.color.alpha;
    };
    double radius = borders.radius.top_left_x;
    // One rounded outline works only when the four sides match; otherwise they are drawn one by
    // one with straight ends.
    if (radius > 0 && visible(top) && same(borders.left) && same(borders.right) && same(borders.bottom)) {
        canvas_->strokeRoundedRect(box, radius, colorOf(top.color), top.width);
        return;
    }
    // Each side along the inside of the box; dashes and dots as short strokes.
    auto side = [&](const litehtml::border& b, Point from, Point to) {
        if (!visible(b)) return;
        Color ink = colorOf(b.color);
        double length = std::hypot(to.x - from.x, to.y - from.y);
        if (length <= 0) return;
        double dash = b.style == litehtml::border_style_dashed ? 3.0 * b.width
                      : b.style == litehtml::border_style_dotted ? double(b.width)
                                                                 : 0;
        // A dash and the gap after it are equally long, so length / (2 * dash) is the number of
        // dashes. A 1 pixel dotted side 10000 long would need 5000 and is drawn solid.
        if (dash <= 0 || length / (2 * dash) > kMaxDashes) {
            canvas_->strokeLine(from, to, ink, b.width);
            return;
        }
        double dx = (to.x - from.x) / length, dy = (to.y - from.y) / length;
        for (double at = 0; at < length; at += 2 * dash) {
            // The last dash is cut at the corner: a 2 pixel dashed side 16 long has strokes from 0
            // to 6 and from 12 to 16.
            double end = std::min(length, at + dash);
            canvas_->strokeLine({from.x + dx * at, from.y + dy * at}, {from.x + dx * end, from.y + dy * end}, ink,
                                b.width);
        }
    };
    double l = box.minX(), r = box.maxX(), t = box.minY(), btm = box.maxY();
    // A stroke lies centred on its path, so the path moves inwards by half the width: a 4 pixel
    // top border at y 100 runs along 102 and covers 100 to 104.
    side(borders.top, {l, t + top.width / 2.0}, {r, t + top.width / 2.0});
    side(borders.bottom, {l, btm - borders.bottom.width / 2.0}, {r, btm - borders.bottom.width / 2.0});
    side(borders.left, {l + borders.left.width / 2.0, t}, {l + borders.left.width / 2.0, btm});
    side(borders.right, {r - borders.right.width / 2.0, t}, {r - borders.right.width / 2.0, btm});
}

void PageContainer::set_caption(const char* caption) { title_ = caption ? caption : ""; }

void PageContainer::set_base_url(const char* base_url) {
    // Resolved before it is stored, so a relative base becomes absolute against the page's
    // address. An empty one leaves the present base in place.
    if (base_url && *base_url) base_ = resolve(base_url);
}

void PageContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void PageContainer::on_anchor_click(const char*, const litehtml::element::ptr&) {
    // Taps are found by HtmlDocument::linkAt, which never changes the page.
}

void PageContainer::set_cursor(const char*) {}

// Works on ASCII letters in place, so the text keeps its length and other UTF-8 characters stay
// whole. Capitalising starts a word after a blank only: "don't stop" becomes "Don't Stop".
void PageContainer::transform_text(std::string& text, litehtml::text_transform tt) {
    bool wordStart = true;
    for (char& c : text) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool upper = tt == litehtml::text_transform_uppercase || (tt == litehtml::text_transform_capitalize && wordStart);
        if (letter && upper && c >= 'a') c = static_cast<char>(c - 'a' + 'A');
        if (letter && tt == litehtml::text_transform_lowercase && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        wordStart = c == ' ' || c == '\t' || c == '\n';
    }
}

void PageContainer::import_css(std::string& text, const std::string& url, std::string& baseurl) {
    std::string address = resolve(url, baseurl.c_str());
    // Emptied first, so a sheet that is missing or over a limit adds no rules.
    text.clear();
    // The sheet's own references are relative to the sheet, so its address becomes the base for
    // them.
    baseurl = address;
    if (auto sheet = styleSheets_ ? styleSheets_(address) : std::nullopt) {
        // A sheet that imports itself gets its text four times and nothing the fifth, which ends
        // the chain. Reads refused by the first test do not reach the second counter, so they use
        // up none of the page's total.
        if (++styleSheetReads_[address] <= kMaxStyleSheetReads && ++styleSheetsRead_ <= kMaxStyleSheets) {
            text = boundedStyleSheet(*sheet);
        }
    } else if (std::find(missingStyleSheets_.begin(), missingStyleSheets_.end(), address) ==
               missingStyleSheets_.end()) {
        // Listed once however often it is imported, so that the owner can see which sheets were
        // lacking.
        missingStyleSheets_.push_back(address);
    }
}

void PageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius,
                             bool valid_x, bool valid_y) {
    if (!canvas_) return;
    constexpr double kFar = 1e7;
    Rect clip = rectOf(pos);
    // A side the engine calls not valid is not to be clipped, so the rectangle is stretched far
    // beyond a page in that direction.
    if (!valid_x) clip = {-kFar, clip.minY(), 2 * kFar, clip.height()};
    if (!valid_y) clip = {clip.minX(), -kFar, clip.width(), 2 * kFar};
    // The state is saved before the clip is set, so that dropping the guard in del_clip takes this
    // clip away again.
    clips_.push_back(std::make_unique<Canvas::SaveGuard>(*canvas_));
    if (bdr_radius.top_left_x > 0) {
        canvas_->clipToRoundedRect(clip, bdr_radius.top_left_x);
    } else {
        canvas_->clipToRect(clip);
    }
}

void PageContainer::del_clip() {
    // Without a canvas set_clip stores no guard, so a call with nothing to lift is let pass.
    if (!clips_.empty()) clips_.pop_back();
}

void PageContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0, 0, viewportWidth_, viewportHeight_);
}

// Null tells the engine to build its own element, which is what happens for other tags, hidden
// inputs and controls past the limit.
std::shared_ptr<litehtml::element> PageContainer::create_element(const char* tag,
                                                                 const litehtml::string_map& attributes,
                                                                 const std::shared_ptr<litehtml::document>& doc) {
    std::string name = lowered(tag ? tag : "");
    if (name == "input") {
        auto type = attributes.find("type");
        if (type != attributes.end() && lowered(type->second) == "hidden") return nullptr;
    } else if (name != "select" && name != "textarea") {
        return nullptr;  // the engine's own elements
    }
    if (controls_.size() >= kMaxControls) return nullptr;
    // The number in the key is the element's index in controls_, so the third control gets 2.
    // Nothing may be added between making the key and the push below, and entries must not be
    // removed later.
    auto element = std::make_shared<FormControlElement>(doc, std::string(kControlKey) + std::to_string(controls_.size()));
    // Held weakly, so the container does not keep a page's elements alive.
    controls_.push_back(element);
    return element;
}

// Nothing means the key is no control's and may be a picture; a control key that leads to no
// living element gives an empty size instead.
std::optional<litehtml::size> PageContainer::controlSize(std::string_view key) {
    if (!key.starts_with(kControlKey)) return std::nullopt;
    litehtml::size none;
    // Numbers above kMaxControls are cut to it, and the list never grows past that, so the next
    // test turns them away.
    int index = boundedNumber(std::string(key.substr(kControlKey.size())), -1, 0, int(kMaxControls));
    if (index < 0 || std::size_t(index) >= controls_.size()) return none;
    auto element = std::dynamic_pointer_cast<FormControlElement>(controls_[std::size_t(index)].lock());
    if (!element) return none;
    std::string tag = lowered(element->get_tagName() ? element->get_tagName() : "");
    std::string type = lowered(attribute(element, "type"));
    double f = std::clamp(element->get_font_size(), kMinFontSize, kMaxFontSize);
    litehtml::uint_ptr font = element->get_font();
    // At font size 16 a line is 24 high and a column 10 wide (9.6 rounded up).
    int line = static_cast<int>(std::ceil(f * 1.5));
    int column = static_cast<int>(std::ceil(f * 0.6));
    auto width = [&](const std::string& text) { return text.empty() ? 0 : text_width(text.c_str(), font); };
    if (tag == "textarea") {
        int cols = boundedNumber(attribute(element, "cols"), 20, 1, 500);
        int rows = boundedNumber(attribute(element, "rows"), 2, 1, 500);
        // The first row counts as a full line and later ones add 1.3 of the font size: at 16, two
        // rows give 2 * 21 + 24 - 21 = 45, and one row gives 24, as high as a one-line field.
        return sizeOf(cols * column, rows * static_cast<int>(std::ceil(f * 1.3)) + line - static_cast<int>(std::ceil(f * 1.3)));
    }
    if (tag == "select") {
        int widest = 0;
        // A list of nodes still to visit takes the place of recursion, which finds options inside
        // groups too. It is filled backwards so that nodes come off in page order.
        std::vector<litehtml::element::ptr> pending(element->content().rbegin(), element->content().rend());
        while (!pending.empty()) {
            auto node = pending.back();
            pending.pop_back();
            const char* nodeTag = node->get_tagName();
            if (nodeTag && lowered(nodeTag) == "option") {
                std::string label;
                node->get_text(label);
                widest = std::max(widest, width(label));
                // The option's text was read whole, so its children need no visit.
                continue;
            }
            for (std::size_t i = node->get_children_count(); i > 0; --i) {
                pending.push_back(node->get_child(static_cast<int>(i - 1)));
            }
        }
        return sizeOf(widest + static_cast<int>(std::ceil(f * 1.5)), line);
    }
    if (type == "checkbox" || type == "radio") return sizeOf(int(f), int(f));
    if (type == "submit" || type == "reset" || type == "button") {
        std::string label = attribute(element, "value");
        // An empty value attribute is the page's wish and leaves the button blank; the stock label
        // is for a button that has no value attribute.
        if (label.empty() && element->get_attr("value") == nullptr) {
            label = type == "submit" ? HtmlDocument::kSubmitLabel : type == "reset" ? HtmlDocument::kResetLabel : "";
        }
        return sizeOf(width(label) + int(f), line);
    }
    if (type == "file") return sizeOf(width(HtmlDocument::kChooseFileLabel) + int(f) + width(HtmlDocument::kNoFileLabel), line);
    // Other input types count as a one-line text field: without a size attribute, 20 columns, so
    // 200 by 24 at font size 16.
    return sizeOf(boundedNumber(attribute(element, "size"), 20, 1, 500) * column, line);
}

void PageContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    // The device is reported as large as the viewport, so media queries on either give the same
    // answer.
    media.width = media.device_width = viewportWidth_;
    media.height = media.device_height = viewportHeight_;
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    media.resolution = 96;
}

void PageContainer::get_language(std::string& language, std::string& culture) const {
    language = "zh";
    culture = "zh-CN";
}

// Cuts text into words at blanks and wherever a line may break, so Chinese text goes out mostly
// character by character. The engine breaks lines between the pieces it is given here.
void PageContainer::split_text(const char* text, const std::function<void(const char*)>& on_word,
                               const std::function<void(const char*)>& on_space) {
    if (!text || !*text) return;
    std::string_view all(text);
    // The markup was made valid UTF-8 before parsing; anything else is one word.
    if (!g_utf8_validate(all.data(), static_cast<gssize>(all.size()), nullptr)) {
        on_word(text);
        return;
    }
    int characters = static_cast<int>(g_utf8_strlen(all.data(), static_cast<gssize>(all.size())));
    // Pango fills one entry for the position before each character and one for the end of the
    // text, hence the extra one.
    std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(characters) + 1);
    {
        // The lock covers the Pango call alone and is released before the callbacks run.
        auto lock = gfx::detail::engineLock();
        pango_get_log_attrs(all.data(), static_cast<int>(all.size()), -1, pango_language_from_string("zh-cn"),
                            attrs.data(), static_cast<int>(attrs.size()));
    }
    std::string word;
    const char* at = all.data();
    gunichar previous = 0;
    for (int i = 0; i < characters; ++i) {
        const char* next = g_utf8_next_char(at);
        gunichar c = g_utf8_get_char(at);
        // A number stays with the character it counts ("1星", "3件"), as a
        // line is never begun by a unit cut off from its number.
        if (g_unichar_isdigit(previous) && g_unichar_get_script(c) == G_UNICODE_SCRIPT_HAN) {
            // For "3件好" the break before 件 is struck out and the one before 好 stays, which gives
            // "3件" and "好".
            attrs[static_cast<std::size_t>(i)].is_line_break = false;
        }
        previous = c;
        if (isSpace(c)) {
            if (!word.empty()) on_word(word.c_str());
            word.clear();
            // Blanks are reported one at a time, so two in a row make two calls.
            on_space(std::string(at, next).c_str());
        } else {
            // The flag speaks of the position before this character, so the word gathered so far
            // goes out first and the character begins the next one.
            if (!word.empty() && attrs[static_cast<std::size_t>(i)].is_line_break) {
                on_word(word.c_str());
                word.clear();
            }
            word.append(at, next);
        }
        at = next;
    }
    // The last word has no blank or break after it to send it out.
    if (!word.empty()) on_word(word.c_str());
}

}  // namespace gfx::html
