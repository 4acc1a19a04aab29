#include "platform/gfx/TextLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gfx/detail/TextEngine.hpp"
#include "platform/gfx/detail/TextLayoutAccess.hpp"
#include "platform/gfx/detail/Utf16.hpp"

namespace gfx {
namespace {

constexpr double kScale = PANGO_SCALE;

int toPango(double points) { return static_cast<int>(std::lround(points * kScale)); }
double fromPango(int units) { return units / kScale; }
bool isLimited(double v) { return std::isfinite(v) && v > 0; }

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
           mode == LineBreakMode::TruncateMiddle;
}

guint16 channel(double v) { return static_cast<guint16>(std::lround(v * 65535.0)); }

void insert(PangoAttrList* list, PangoAttribute* attribute, std::size_t begin, std::size_t end) {
    attribute->start_index = static_cast<guint>(begin);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

// An attribute made for the engine and the bytes it covers.
struct AttributeSpan {
    std::size_t begin, end;
    PangoAttribute* attribute;
};

// Consecutive runs with the same value of one attribute, as one attribute.
template <typename T>
class Stretch {
public:
    // Extends the open stretch by [begin, end) when the value is the same and
    // follows on; otherwise closes it and opens another.
    template <typename Make>
    void add(const std::optional<T>& value, std::size_t begin, std::size_t end, std::vector<AttributeSpan>& out,
             const Make& make) {
        if (value == value_ && begin == end_) {
            end_ = end;
            return;
        }
        close(out, make);
        value_ = value;
        begin_ = begin;
        end_ = end;
    }
    template <typename Make>
    void close(std::vector<AttributeSpan>& out, const Make& make) {
        if (value_ && begin_ < end_) out.push_back({begin_, end_, make(*value_)});
        value_.reset();
        begin_ = end_ = 0;
    }

private:
    std::optional<T> value_;
    std::size_t begin_ = 0, end_ = 0;
};

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The start of the character holding byte `at`.
std::size_t characterStart(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    while (at > 0 && at < text.size() && isContinuation(text[at])) --at;
    return at;
}

// Where a layout may cut the text without splitting what is drawn as one
// character: not before a mark, a joiner or a variation selector, nor after
// a joiner or a virama.
bool mayCutBefore(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    gunichar next = g_utf8_get_char(text.data() + at);
    gunichar previous = g_utf8_get_char(g_utf8_find_prev_char(text.data(), text.data() + at));
    if (g_unichar_ismark(next) || g_unichar_type(next) == G_UNICODE_FORMAT) return false;
    if ((next >= 0xFE00 && next <= 0xFE0F) || (next >= 0xE0100 && next <= 0xE01EF)) return false;
    if ((next >= 0x1F3FB && next <= 0x1F3FF) || (next >= 0x1F1E6 && next <= 0x1F1FF)) return false;
    return g_unichar_type(previous) != G_UNICODE_FORMAT && g_unichar_combining_class(previous) != 9;
}

// Pango shapes what is left of a run without a break opportunity again for
// each line it wraps, so one long word costs the square of its length. Runs
// without spaces are cut into items of about kItemBytes (an attribute that
// changes nothing ends an item), which keeps the cost in proportion to the length.
constexpr std::size_t kItemBytes = 64;

void splitLongRuns(PangoAttrList* list, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isAsciiSpace(text[i])) ++i;
        std::size_t runEnd = i;
        while (runEnd < text.size() && !isAsciiSpace(text[runEnd])) ++runEnd;
        std::size_t at = i;
        bool marked = false;
        while (runEnd - at > 2 * kItemBytes) {
            std::size_t cut = characterStart(text, at + kItemBytes);
            // A few characters on at most, to a place where a cut changes no drawing.
            for (int tries = 0; tries < 16 && !mayCutBefore(text, cut); ++tries) {
                cut = static_cast<std::size_t>(g_utf8_next_char(text.data() + cut) - text.data());
            }
            if (!mayCutBefore(text, cut) || cut >= runEnd) break;
            if (marked) insert(list, pango_attr_fallback_new(TRUE), at, cut);
            marked = !marked;
            at = cut;
        }
        i = runEnd;
    }
}

// Only this much of a text is ever laid out: past it no screen shows anything.
constexpr std::size_t kMaxLaidOutBytes = 16 * 1024;
// Where a layout whose lines are bounded starts: it grows, doubling, until the
// lines it keeps are settled, so a long text costs what it shows.
constexpr std::size_t kFirstLaidOutBytes = 512;
// An unwrapped line wider than this shows nothing more on any screen.
constexpr double kMaxUnwrappedWidth = 8192;
// A truncation at the head or in the middle shows the text's end, so it
// cannot stop at a prefix that settles its lines: it lays out this much at once.
constexpr std::size_t kMaxElidedBytes = 2 * 1024;

}  // namespace

struct TextLayout::Impl {
    std::string text;  // sanitized
    detail::Utf16Map map{std::string_view{}};
    detail::GObjectPtr<PangoLayout> layout;
    // The bytes of `text` the engine holds: a prefix, cut at a character.
    std::size_t laidOut = 0;
    std::size_t measurable = 0;
    ParagraphStyle style;
    Size maxSize = Size::unlimited();
    int maxLines = 0;
    bool dirty = true;
    int keptLines = 0;
    Size measured;

    Impl(std::string_view source, const PangoFontDescription* font, const ParagraphStyle& paragraph)
        : text(detail::sanitizeUtf8(source)), map(text), style(paragraph) {
        layout.reset(pango_layout_new(detail::engineContext()));
        measurable = characterStart(text, kMaxLaidOutBytes);
        for (int tries = 0; tries < 16 && !mayCutBefore(text, measurable); ++tries) {
            measurable = characterStart(text, measurable - 1);
        }
        layOut(measurable);
        pango_layout_set_font_description(layout.get(), font);
        detail::AttrListPtr list(pango_attr_list_new());
        splitLongRuns(list.get());
        pango_layout_set_attributes(layout.get(), list.get());
    }

    void layOut(std::size_t bytes) {
        if (bytes == laidOut && bytes != 0) return;
        laidOut = bytes;
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(bytes));
    }

    // Added to the layout's attributes, over what it may ever lay out. A
    // word broken across lines gets no hyphen: the platform draws none, and
    // one drawn at a line's end reads as part of the text.
    void splitLongRuns(PangoAttrList* list) const {
        gfx::splitLongRuns(list, std::string_view(text).substr(0, measurable));
        pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
    }

    bool wraps() const { return isLimited(maxSize.width); }

    // How many lines stay of what the engine holds: the line limit, then the
    // lines whose bottom fits (the first always stays).
    int keptOf(int total) const {
        int kept = total;
        if (maxLines > 0) kept = std::min(kept, maxLines);
        if (isLimited(maxSize.height)) {
            PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
            int fitting = 0;
            do {
                PangoRectangle logical;
                pango_layout_iter_get_line_extents(iter, nullptr, &logical);
                if (fitting > 0 && fromPango(logical.y + logical.height) > maxSize.height + 1e-6) break;
                ++fitting;
            } while (fitting < kept && pango_layout_iter_next_line(iter));
            pango_layout_iter_free(iter);
            kept = std::min(kept, fitting);
        }
        return kept;
    }

    bool bounded() const { return maxLines > 0 || isLimited(maxSize.height); }
    bool elidesEnd() const {
        return style.lineBreakMode == LineBreakMode::TruncateHead ||
               style.lineBreakMode == LineBreakMode::TruncateMiddle;
    }

    // How far the engine may ever go for the present settings.
    std::size_t reach() const {
        if (!bounded() || !elidesEnd() || measurable <= kMaxElidedBytes) return measurable;
        std::size_t cut = characterStart(text, kMaxElidedBytes);
        for (int tries = 0; tries < 16 && !mayCutBefore(text, cut); ++tries) cut = characterStart(text, cut - 1);
        return cut;
    }

    // Whether what the engine holds settles the kept lines: all it may hold
    // does; a prefix does once a further line begins past them (the cut then
    // lies beyond every kept line's end and break), or, unwrapped, once they
    // are wider than any screen.
    bool settled(int total, int kept) const {
        if (laidOut >= reach()) return true;
        if (!bounded() || elidesEnd()) return false;
        if (total >= kept + 2) return true;
        if (wraps()) return false;
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        return fromPango(logical.width) >= kMaxUnwrappedWidth;
    }

    // The lines that stay, then the size of what stays. Requires the engine lock.
    void ensure() {
        if (!dirty) return;
        dirty = false;
        PangoLayout* l = layout.get();
        pango_layout_set_width(l, isLimited(maxSize.width) ? toPango(maxSize.width) : -1);
        pango_layout_set_wrap(l, style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR
                                                                                 : PANGO_WRAP_WORD_CHAR);
        pango_layout_set_spacing(l, toPango(std::max(0.0, style.lineSpacing)));
        pango_layout_set_justify(l, style.alignment == TextAlignment::Justified);
        switch (style.alignment) {
            case TextAlignment::Center: pango_layout_set_alignment(l, PANGO_ALIGN_CENTER); break;
            case TextAlignment::Right: pango_layout_set_alignment(l, PANGO_ALIGN_RIGHT); break;
            default: pango_layout_set_alignment(l, PANGO_ALIGN_LEFT); break;
        }
        pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_height(l, -1);

        if (text.empty()) {
            keptLines = 0;
            measured = {};
            return;
        }
        std::size_t limit = reach();
        std::size_t bytes =
            bounded() && !elidesEnd() ? characterStart(text, std::min(limit, kFirstLaidOutBytes)) : limit;
        int total = 0, kept = 0;
        for (;;) {
            layOut(bytes);
            total = pango_layout_get_line_count(l);
            kept = keptOf(total);
            if (settled(total, kept)) break;
            bytes = characterStart(text, std::min(limit, laidOut * 2));
            if (bytes <= laidOut) bytes = limit;
        }
        if (kept < total && truncates(style.lineBreakMode) && isLimited(maxSize.width)) {
            PangoEllipsizeMode mode = style.lineBreakMode == LineBreakMode::TruncateHead   ? PANGO_ELLIPSIZE_START
                                      : style.lineBreakMode == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                             : PANGO_ELLIPSIZE_END;
            // A height in units, not -lines: Pango counts negative heights per paragraph.
            int keptBottom = 0;
            PangoLayoutIter* iter = pango_layout_get_iter(l);
            for (int i = 0; i < kept; ++i) {
                PangoRectangle logical;
                pango_layout_iter_get_line_extents(iter, nullptr, &logical);
                keptBottom = logical.y + logical.height;
                if (!pango_layout_iter_next_line(iter)) break;
            }
            pango_layout_iter_free(iter);
            pango_layout_set_ellipsize(l, mode);
            pango_layout_set_height(l, keptBottom);
            kept = std::min(kept, pango_layout_get_line_count(l));
        }
        keptLines = kept;

        double width = 0, bottom = 0;
        forEachLine([&](PangoLayoutIter* iter, int) {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            width = std::max(width, fromPango(logical.width));
            bottom = fromPango(logical.y + logical.height);
        });
        if (isLimited(maxSize.width) && style.lineBreakMode == LineBreakMode::Clip) {
            width = std::min(width, maxSize.width);
        }
        measured = {width, bottom};
    }

    template <typename Fn>
    void forEachLine(Fn&& fn) const {
        if (keptLines == 0) return;
        PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
        int index = 0;
        do {
            fn(iter, index);
        } while (++index < keptLines && pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }

    TextRange rangeOf(PangoLayoutLine* line) const {
        std::size_t begin = map.unitAt(static_cast<std::size_t>(line->start_index));
        std::size_t end = map.unitAt(static_cast<std::size_t>(line->start_index + line->length));
        return {begin, end - begin};
    }
};

TextLayout::TextLayout(std::string_view text, const Font& font, const ParagraphStyle& style) {
    auto lock = detail::engineLock();
    auto description = detail::describe(font);
    impl_ = std::make_unique<Impl>(text, description.get(), style);
}

TextLayout::TextLayout(const AttributedText& text, const Font& defaultFont) {
    auto lock = detail::engineLock();
    auto description = detail::describe(defaultFont);
    impl_ = std::make_unique<Impl>(text.string(), description.get(),
                                   text.paragraphStyle().value_or(ParagraphStyle{}));
    const detail::Utf16Map& map = impl_->map;
    // One attribute per stretch of equal value, not one per run: the engine
    // walks its attributes from the start for each piece of a line it draws,
    // so a text of thousands of links cost it quadratic time. What is never
    // laid out gets none.
    std::vector<AttributeSpan> spans;
    Stretch<Font> font;
    Stretch<Color> color;
    Stretch<guint16> alpha;
    Stretch<bool> underline;
    auto makeFont = [](const Font& f) { return pango_attr_font_desc_new(detail::describe(f).get()); };
    auto makeColor = [](const Color& c) { return pango_attr_foreground_new(channel(c.r()), channel(c.g()), channel(c.b())); };
    auto makeAlpha = [](guint16 a) { return pango_attr_foreground_alpha_new(a); };
    auto makeUnderline = [](bool) { return pango_attr_underline_new(PANGO_UNDERLINE_SINGLE); };
    for (const AttributedText::Run& run : text.runs()) {
        const std::size_t begin = map.byteAt(run.range.location);
        if (begin >= impl_->measurable) break;
        const std::size_t end = std::min(map.byteAt(run.range.end()), impl_->measurable);
        if (begin >= end) continue;
        const TextAttributes& a = run.attributes;
        font.add(a.font, begin, end, spans, makeFont);
        color.add(a.color, begin, end, spans, makeColor);
        alpha.add(a.color ? std::optional(std::max<guint16>(1, channel(a.color->a()))) : std::nullopt, begin, end,
                  spans, makeAlpha);
        underline.add(a.underline ? std::optional(true) : std::nullopt, begin, end, spans, makeUnderline);
    }
    font.close(spans, makeFont);
    color.close(spans, makeColor);
    alpha.close(spans, makeAlpha);
    underline.close(spans, makeUnderline);
    // In order of their starts each goes at the list's end.
    std::stable_sort(spans.begin(), spans.end(),
                     [](const AttributeSpan& x, const AttributeSpan& y) { return x.begin < y.begin; });
    detail::AttrListPtr list(pango_attr_list_new());
    for (const AttributeSpan& span : spans) insert(list.get(), span.attribute, span.begin, span.end);
    impl_->splitLongRuns(list.get());
    pango_layout_set_attributes(impl_->layout.get(), list.get());
}

TextLayout::~TextLayout() {
    if (!impl_) return;
    auto lock = detail::engineLock();
    impl_.reset();
}

TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&& other) noexcept {
    if (this != &other) {
        auto lock = detail::engineLock();
        impl_ = std::move(other.impl_);
    }
    return *this;
}

void TextLayout::setMaxSize(Size size) {
    if (size == impl_->maxSize) return;
    impl_->maxSize = size;
    impl_->dirty = true;
}

Size TextLayout::maxSize() const { return impl_->maxSize; }

void TextLayout::setMaximumNumberOfLines(int lines) {
    lines = std::max(0, lines);
    if (lines == impl_->maxLines) return;
    impl_->maxLines = lines;
    impl_->dirty = true;
}

void TextLayout::setLineBreakMode(LineBreakMode mode) {
    impl_->style.lineBreakMode = mode;
    impl_->dirty = true;
}

void TextLayout::setAlignment(TextAlignment alignment) {
    impl_->style.alignment = alignment;
    impl_->dirty = true;
}

void TextLayout::setLineSpacing(double points) {
    impl_->style.lineSpacing = points;
    impl_->dirty = true;
}

Size TextLayout::size() const {
    auto lock = detail::engineLock();
    impl_->ensure();
    return impl_->measured;
}

Size TextLayout::roundedSize() const {
    Size s = size();
    // A hair of tolerance, so 17.0000001 from unit conversion stays 17.
    return {std::ceil(s.width - 1e-6), std::ceil(s.height - 1e-6)};
}

int TextLayout::lineCount() const {
    auto lock = detail::engineLock();
    impl_->ensure();
    return impl_->keptLines;
}

std::vector<TextLine> TextLayout::lines() const {
    auto lock = detail::engineLock();
    impl_->ensure();
    std::vector<TextLine> result;
    impl_->forEachLine([&](PangoLayoutIter* iter, int) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        TextLine line;
        line.rect = {fromPango(logical.x), fromPango(logical.y), fromPango(logical.width), fromPango(logical.height)};
        line.baseline = fromPango(pango_layout_iter_get_baseline(iter));
        line.ascent = line.baseline - line.rect.minY();
        line.descent = line.rect.maxY() - line.baseline;
        line.range = impl_->rangeOf(pango_layout_iter_get_line_readonly(iter));
        result.push_back(line);
    });
    return result;
}

std::optional<std::size_t> TextLayout::characterIndexAt(Point point) const {
    auto lock = detail::engineLock();
    impl_->ensure();
    std::optional<std::size_t> found;
    bool done = false;
    impl_->forEachLine([&](PangoLayoutIter* iter, int) {
        if (done) return;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        Rect box{fromPango(logical.x), fromPango(logical.y), fromPango(logical.width), fromPango(logical.height)};
        if (point.y < box.minY() || point.y >= box.maxY()) return;
        done = true;
        if (point.x < box.minX() || point.x > box.maxX() || box.width() == 0) return;
        // Just inside the right edge, so the last character answers for its far side.
        double x = std::min(point.x, box.maxX() - 1.0 / kScale);
        int index = 0, trailing = 0;
        pango_layout_xy_to_index(impl_->layout.get(), toPango(x), toPango(point.y), &index, &trailing);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        if (index >= line->start_index + line->length) return;  // the line's break, not a character
        found = impl_->map.unitAt(static_cast<std::size_t>(index));
    });
    return found;
}

Rect TextLayout::characterRect(std::size_t index) const {
    auto lock = detail::engineLock();
    impl_->ensure();
    PangoRectangle pos;
    std::size_t byte = std::min(impl_->map.byteAt(index), impl_->laidOut);
    pango_layout_index_to_pos(impl_->layout.get(), static_cast<int>(byte), &pos);
    Rect r{fromPango(pos.x), fromPango(pos.y), fromPango(pos.width), fromPango(pos.height)};
    return r.standardized();
}

const std::string& TextLayout::text() const { return impl_->text; }

void TextLayout::Access::draw(const TextLayout& layout, cairo_t* cr, Point origin) {
    auto lock = detail::engineLock();
    Impl& impl = *layout.impl_;
    impl.ensure();
    impl.forEachLine([&](PangoLayoutIter* iter, int) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle own;
        pango_layout_line_get_extents(line, nullptr, &own);
        cairo_move_to(cr, origin.x + fromPango(logical.x - own.x),
                      origin.y + fromPango(pango_layout_iter_get_baseline(iter)));
        pango_cairo_show_layout_line(cr, line);
    });
}

Rect boundingRect(std::string_view text, const Font& font, Size maxSize, const ParagraphStyle& style) {
    TextLayout layout(text, font, style);
    layout.setMaxSize(maxSize);
    return layout.boundingRect();
}

Rect boundingRect(const AttributedText& text, Size maxSize, const Font& defaultFont) {
    TextLayout layout(text, defaultFont);
    layout.setMaxSize(maxSize);
    return layout.boundingRect();
}

Size sizeWithFont(std::string_view text, const Font& font, Size constrained, LineBreakMode mode) {
    TextLayout layout(text, font, ParagraphStyle{0, mode, TextAlignment::Left});
    layout.setMaxSize(constrained);
    return layout.roundedSize();
}

// ---------------------------------------------------------------------------

TextMeasurementCache::TextMeasurementCache(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {}

namespace {

std::string keyOf(std::string_view text, const Font& font, Size box, const ParagraphStyle& style, char kind) {
    std::string key;
    key.reserve(text.size() + 48);
    auto put = [&](const auto& value) {
        char bytes[sizeof(value)];
        std::memcpy(bytes, &value, sizeof(value));
        key.append(bytes, sizeof(value));
    };
    key.push_back(kind);
    put(static_cast<int>(font.face()));
    put(font.pointSize());
    put(box.width);
    put(box.height);
    put(style.lineSpacing);
    put(static_cast<int>(style.lineBreakMode));
    key.append(text);
    return key;
}

}  // namespace

Rect TextMeasurementCache::lookup(std::string key, const std::function<Rect()>& measure) {
    {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(key);
        if (it != entries_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            return it->second->value;
        }
    }
    Rect value = measure();
    std::lock_guard lock(mutex_);
    if (entries_.count(key)) return value;
    order_.push_front(Entry{std::move(key), value});
    entries_.emplace(order_.front().key, order_.begin());
    while (order_.size() > capacity_) {
        entries_.erase(order_.back().key);
        order_.pop_back();
    }
    return value;
}

Rect TextMeasurementCache::boundingRect(std::string_view text, const Font& font, Size maxSize,
                                        const ParagraphStyle& style) {
    return lookup(keyOf(text, font, maxSize, style, 'b'),
                  [&] { return gfx::boundingRect(text, font, maxSize, style); });
}

Size TextMeasurementCache::sizeWithFont(std::string_view text, const Font& font, Size constrained,
                                        LineBreakMode mode) {
    ParagraphStyle style{0, mode, TextAlignment::Left};
    return lookup(keyOf(text, font, constrained, style, 's'), [&] {
               return Rect{Point{}, gfx::sizeWithFont(text, font, constrained, mode)};
           }).size;
}

std::size_t TextMeasurementCache::count() const {
    std::lock_guard lock(mutex_);
    return order_.size();
}

void TextMeasurementCache::clear() {
    std::lock_guard lock(mutex_);
    order_.clear();
    entries_.clear();
}

TextMeasurementCache& TextMeasurementCache::shared() {
    static TextMeasurementCache cache;
    return cache;
}

Size RowMeasurements::sizeWithFont(std::size_t row, std::string_view text, const Font& font, Size constrained,
                                   LineBreakMode mode) {
    std::string key = keyOf(text, font, constrained, ParagraphStyle{0, mode, TextAlignment::Left}, 's');
    if (row >= rows_.size()) rows_.resize(row + 1);
    Row& kept = rows_[row];
    if (kept.key != key) {
        kept.size = gfx::sizeWithFont(text, font, constrained, mode);
        kept.key = std::move(key);
    }
    return kept.size;
}

void RowMeasurements::truncate(std::size_t count) {
    if (count < rows_.size()) rows_.resize(count);
}

std::size_t RowMeasurements::count() const {
    return static_cast<std::size_t>(
        std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return !row.key.empty(); }));
}

}  // namespace gfx
