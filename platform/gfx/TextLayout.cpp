#include "platform/gfx/TextLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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

void splitLongRuns(std::vector<AttributeSpan>& out, std::string_view text) {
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
            if (marked) out.push_back({at, cut, pango_attr_fallback_new(TRUE)});
            marked = !marked;
            at = cut;
        }
        i = runEnd;
    }
}

// Marks that close what comes before them: a line never starts with one.
// ASCII marks count only after a character that is not ASCII ("了," or
// "了)"), so Latin text lays out as it always has.
bool closesText(gunichar c, gunichar before) {
    if (c < 0x80) return c != 0 && before >= 0x80 && std::strchr(",.;:?!)]}", static_cast<int>(c)) != nullptr;
    const GUnicodeType type = g_unichar_type(c);
    if (type == G_UNICODE_CLOSE_PUNCTUATION || type == G_UNICODE_FINAL_PUNCTUATION) return true;
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF1F:
        case 0xFF01:
        case 0xFF61:
        case 0xFF64:
        case 0x2026:
            return true;
        default:
            return false;
    }
}

// Marks that open what comes after them: a line never ends with one.
bool opensText(gunichar c, gunichar after) {
    if (c < 0x80) return c != 0 && after >= 0x80 && std::strchr("([{", static_cast<int>(c)) != nullptr;
    const GUnicodeType type = g_unichar_type(c);
    return type == G_UNICODE_OPEN_PUNCTUATION || type == G_UNICODE_INITIAL_PUNCTUATION;
}

// The engine's own rules keep these marks with their neighbours only when it
// breaks between words; breaking between any two characters, or within a
// word too long for its line, it would start a line with "、" or end one
// with "「". Each stretch of characters such marks bind is kept whole. A
// stretch stops growing at this many characters, so a long row of marks
// still wraps instead of running off its line.
constexpr std::size_t kMostBoundCharacters = 4;

void keepMarksWithNeighbours(std::vector<AttributeSpan>& out, std::string_view text) {
    std::size_t begin = 0, end = 0, bound = 0;  // the open stretch, in bytes, and its characters
    auto close = [&] {
        if (bound > 1) out.push_back({begin, end, pango_attr_allow_breaks_new(FALSE)});
        bound = 0;
    };
    const char* previous = nullptr;
    for (const char* p = text.data(); p < text.data() + text.size(); previous = p, p = g_utf8_next_char(p)) {
        const auto at = static_cast<std::size_t>(p - text.data());
        const auto after = static_cast<std::size_t>(g_utf8_next_char(p) - text.data());
        const gunichar c = g_utf8_get_char(p);
        const gunichar before = previous ? g_utf8_get_char(previous) : 0;
        if (previous && (closesText(c, before) || opensText(before, c))) {
            const bool follows = bound > 0 && end == at;
            if (follows && bound < kMostBoundCharacters) {
                end = after;
                ++bound;
                continue;
            }
            close();
            if (follows) continue;  // a full stretch: a line may end here
            begin = static_cast<std::size_t>(previous - text.data());
            end = after;
            bound = 2;
        }
    }
    close();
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

// The engine's cost per byte grows with the length it lays out at once, and
// it walks a line's attributes from the first of the whole text. A long
// wrapped text is laid out in pieces of about this much, each starting where
// a line of the one before starts: lines break the same way from any line
// start, so the pieces hold the lines the whole would.
constexpr std::size_t kPieceBytes = 1024;
// A piece's last lines may have been broken by where the piece ends; the
// next piece starts at the first of them.
constexpr int kUnsettledLinesOfAPiece = 2;

// Whether a paragraph's direction could come from a character past a piece's
// start: any right-to-left letter or mark keeps the text in one piece.
bool hasRightToLeft(std::string_view text) {
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
        if (static_cast<unsigned char>(*p) < 0xD6) continue;  // below U+0590
        gunichar c = g_utf8_get_char(p);
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
            (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x202B ||
            c == 0x202E || c == 0x2067) {
            return true;
        }
    }
    return false;
}

}  // namespace

struct TextLayout::Impl {
    // A layout of the text from `begin` (a line start) to `end`, whose first
    // `lines` lines count, the first of them `top` units down the whole.
    struct Piece {
        std::size_t begin = 0, end = 0;
        PangoLayout* layout = nullptr;  // null until it is needed
        int lines = 0;
        int top = 0;
        std::size_t firstLine = 0;
    };
    // A kept line of a text laid out in pieces, in the whole's units and bytes.
    struct PlannedLine {
        PangoRectangle logical;
        int baseline;
        std::size_t start, end;
    };
    // Where the pieces of a long text start and where every kept line lies:
    // what a later layout of the same text, font and breaking needs to
    // measure it and lay out only the pieces it draws.
    struct Plan {
        std::vector<Piece> pieces;  // without layouts
        std::vector<PlannedLine> lines;
        int width = 0;   // units it was laid out in
        int widest = 0;  // its widest line
        int bottom = 0;
        bool whole = false;  // every line of what may be laid out
    };

    std::string text;  // sanitized
    detail::Utf16Map map{std::string_view{}};
    detail::GObjectPtr<PangoLayout> layout;
    // The bytes of `text` the engine holds: a prefix, cut at a character.
    std::size_t laidOut = 0;
    std::size_t measurable = 0;
    // Every attribute over what may be laid out, sorted by start; each
    // layout gets copies of those over its bytes.
    std::vector<AttributeSpan> attributes;
    bool mayGoInPieces = false;
    // The first is `layout`; the others come from `pieceLayouts`.
    std::vector<Piece> pieces;
    std::vector<detail::GObjectPtr<PangoLayout>> pieceLayouts;
    std::shared_ptr<const Plan> plan;  // when laid out in pieces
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
        mayGoInPieces = measurable > 2 * kPieceBytes && !hasRightToLeft(std::string_view(text).substr(0, measurable));
        layOut(measurable);
        pango_layout_set_font_description(layout.get(), font);
    }

    ~Impl() {
        for (const AttributeSpan& span : attributes) pango_attribute_destroy(span.attribute);
    }

    void layOut(std::size_t bytes) {
        if (bytes == laidOut && bytes != 0) return;
        laidOut = bytes;
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(bytes));
    }

    // Takes `spans` (sorted by start) with the attributes every text gets,
    // and hands the layout its own. A word broken across lines gets no
    // hyphen: the platform draws none, and one drawn at a line's end reads as
    // part of the text. No line starts with a closing mark or ends with an
    // opening one, in every wrap mode.
    void setAttributes(std::vector<AttributeSpan> spans) {
        const std::size_t sorted = spans.size();
        const auto byStart = [](const AttributeSpan& x, const AttributeSpan& y) { return x.begin < y.begin; };
        gfx::splitLongRuns(spans, std::string_view(text).substr(0, measurable));
        const std::size_t split = spans.size();
        gfx::keepMarksWithNeighbours(spans, std::string_view(text).substr(0, measurable));
        std::inplace_merge(spans.begin() + static_cast<std::ptrdiff_t>(sorted),
                           spans.begin() + static_cast<std::ptrdiff_t>(split), spans.end(), byStart);
        std::inplace_merge(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(sorted), spans.end(),
                           byStart);
        auto afterFirst = std::find_if(spans.begin(), spans.end(), [](const AttributeSpan& x) { return x.begin > 0; });
        spans.insert(afterFirst, {0, measurable, pango_attr_insert_hyphens_new(FALSE)});
        attributes = std::move(spans);
        applyAttributes(layout.get(), 0, measurable);
    }

    // A place the text's own rules keep together is offered to the engine
    // as the start of a word lasting to the text's next break: the engine lets
    // a line end before a word, and takes away the breaks inside one, so the
    // word stops where the text's own breaks go on.
    void setBreakOpportunities(const std::vector<std::size_t>& units) {
        std::erase_if(attributes, [](const AttributeSpan& span) {
            if (span.attribute->klass->type != PANGO_ATTR_WORD) return false;
            pango_attribute_destroy(span.attribute);
            return true;
        });
        std::vector<std::size_t> starts;
        for (std::size_t unit : units) {
            if (unit >= map.length()) continue;
            const std::size_t at = map.byteAt(unit);
            if (at > 0 && at < measurable && map.unitAt(at) == unit) starts.push_back(at);
        }
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        if (!starts.empty()) {
            std::vector<std::size_t> byteOf;  // of each character, and the end
            for (const char* p = text.data(); p < text.data() + measurable; p = g_utf8_next_char(p)) {
                byteOf.push_back(static_cast<std::size_t>(p - text.data()));
            }
            byteOf.push_back(measurable);
            std::vector<PangoLogAttr> own(byteOf.size());
            pango_get_log_attrs(text.data(), static_cast<int>(measurable), -1,
                                pango_context_get_language(detail::engineContext()), own.data(),
                                static_cast<int>(own.size()));
            auto breaksBefore = [&](std::size_t c) { return own[c].is_line_break || own[c].is_mandatory_break; };
            std::size_t c = 0;
            for (std::size_t i = 0; i < starts.size(); ++i) {
                while (byteOf[c] < starts[i]) ++c;
                if (breaksBefore(c)) continue;
                const std::size_t limit = i + 1 < starts.size() ? starts[i + 1] : measurable;
                std::size_t end = c + 1;
                while (byteOf[end] < limit && !breaksBefore(end)) ++end;
                attributes.push_back({starts[i], byteOf[end], pango_attr_word_new()});
            }
        }
        std::stable_sort(attributes.begin(), attributes.end(),
                         [](const AttributeSpan& x, const AttributeSpan& y) { return x.begin < y.begin; });
        applyAttributes(layout.get(), 0, measurable);
        dirty = true;
    }

    // The attributes over [begin, end), for a layout of those bytes.
    void applyAttributes(PangoLayout* l, std::size_t begin, std::size_t end) const {
        detail::AttrListPtr list(pango_attr_list_new());
        for (const AttributeSpan& span : attributes) {
            if (span.begin >= end) break;
            if (span.end <= begin) continue;
            insert(list.get(), pango_attribute_copy(span.attribute), std::max(span.begin, begin) - begin,
                   std::min(span.end, end) - begin);
        }
        pango_layout_set_attributes(l, list.get());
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

    void configure(PangoLayout* l) const {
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
    }

    // Pieces need lines of a width they all share, and nothing that looks
    // at the whole text's end.
    bool inPieces() const { return mayGoInPieces && wraps() && !truncates(style.lineBreakMode); }

    // Where a piece from `begin` of about `bytes` ends: after a space where
    // one is near, else between two characters that may part.
    std::size_t pieceEnd(std::size_t begin, std::size_t bytes) const {
        if (bytes >= measurable - begin) return measurable;
        const std::size_t target = characterStart(text, begin + bytes);
        for (std::size_t at = target; at > begin + bytes / 2 && at + 64 > target; --at) {
            if (isAsciiSpace(text[at - 1]) && !isAsciiSpace(text[at])) return at;
        }
        std::size_t cut = target;
        for (int tries = 0; tries < 16 && !mayCutBefore(text, cut); ++tries) cut = characterStart(text, cut - 1);
        return cut > begin ? cut : target;
    }

    PangoLayout* pieceLayout(std::size_t index) {
        while (pieceLayouts.size() <= index) {
            pieceLayouts.emplace_back(pango_layout_new(detail::engineContext()));
            pango_layout_set_font_description(pieceLayouts.back().get(),
                                              pango_layout_get_font_description(layout.get()));
        }
        return pieceLayouts[index].get();
    }

    // Lays piece `index` of the plan out, once.
    PangoLayout* pieceLaidOut(std::size_t index) {
        Piece& piece = pieces[index];
        if (piece.layout) return piece.layout;
        if (index == 0) {
            layOut(piece.end);
            piece.layout = layout.get();
        } else {
            piece.layout = pieceLayout(index - 1);
            configure(piece.layout);
            pango_layout_set_text(piece.layout, text.data() + piece.begin, static_cast<int>(piece.end - piece.begin));
            applyAttributes(piece.layout, piece.begin, piece.end);
        }
        return piece.layout;
    }

    // Lays the text out piece by piece until its kept lines are all there;
    // null when its lines are too wide for pieces.
    std::shared_ptr<Plan> planPieces() {
        auto made = std::make_shared<Plan>();
        made->width = toPango(maxSize.width);
        const int lineLimit = maxLines > 0 ? maxLines : std::numeric_limits<int>::max();
        std::size_t begin = 0;
        int top = 0;
        for (;;) {
            pieces.push_back({begin, 0, nullptr, 0, top, made->lines.size()});
            const std::size_t index = pieces.size() - 1;
            int total = 0;
            for (std::size_t bytes = kPieceBytes;; bytes *= 2) {
                pieces[index].end = pieceEnd(begin, bytes);
                pieces[index].layout = nullptr;
                total = pango_layout_get_line_count(pieceLaidOut(index));
                if (pieces[index].end >= measurable || total > kUnsettledLinesOfAPiece) break;
                // Lines so wide that a piece holds hardly any: one layout costs less.
                if (index == 0) {
                    pieces.clear();
                    return nullptr;
                }
            }
            Piece& piece = pieces[index];
            const bool last = piece.end >= measurable;
            const int settled = last ? total : total - kUnsettledLinesOfAPiece;
            bool full = false;
            PangoLayoutIter* iter = pango_layout_get_iter(piece.layout);
            for (int line = 0;; ++line) {
                PangoRectangle logical;
                pango_layout_iter_get_line_extents(iter, nullptr, &logical);
                const PangoLayoutLine* own = pango_layout_iter_get_line_readonly(iter);
                if (line == settled) {
                    begin += static_cast<std::size_t>(own->start_index);
                    top += logical.y;
                    break;
                }
                logical.y += top;
                const bool fits = !isLimited(maxSize.height) ||
                                  fromPango(logical.y + logical.height) <= maxSize.height + 1e-6;
                const int kept = static_cast<int>(made->lines.size());
                if (kept >= lineLimit || (kept > 0 && !fits)) {
                    full = true;
                    break;
                }
                const std::size_t start = piece.begin + static_cast<std::size_t>(own->start_index);
                made->lines.push_back({logical, top + pango_layout_iter_get_baseline(iter), start,
                                       start + static_cast<std::size_t>(own->length)});
                made->widest = std::max(made->widest, logical.width);
                made->bottom = logical.y + logical.height;
                ++piece.lines;
                if (!pango_layout_iter_next_line(iter)) break;
            }
            pango_layout_iter_free(iter);
            if (last || full) {
                made->whole = last && !full;
                break;
            }
        }
        made->pieces = pieces;
        for (Piece& piece : made->pieces) piece.layout = nullptr;
        return made;
    }

    // What a plan depends on besides the width and the bounds: the text, the
    // font and every attribute that changes a glyph's size.
    std::string planKey() const {
        std::string key(text, 0, measurable);
        auto put = [&](auto value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
        char* font = pango_font_description_to_string(pango_layout_get_font_description(layout.get()));
        key.push_back('\0');
        key += font;
        g_free(font);
        put(static_cast<int>(style.lineBreakMode));
        put(toPango(std::max(0.0, style.lineSpacing)));
        put(static_cast<int>(style.alignment));
        for (const AttributeSpan& span : attributes) {
            const PangoAttrType type = span.attribute->klass->type;
            if (type == PANGO_ATTR_FOREGROUND || type == PANGO_ATTR_FOREGROUND_ALPHA || type == PANGO_ATTR_UNDERLINE) {
                continue;
            }
            put(span.begin);
            put(span.end);
            put(static_cast<int>(type));
            if (type == PANGO_ATTR_FONT_DESC) {
                char* described =
                    pango_font_description_to_string(reinterpret_cast<PangoAttrFontDesc*>(span.attribute)->desc);
                key += described;
                key.push_back('\0');
                g_free(described);
            } else {
                put(reinterpret_cast<PangoAttrInt*>(span.attribute)->value);
            }
        }
        return key;
    }

    // Whether a plan holds this layout's lines: made at this width, or, with
    // lines at the left, at a width between its widest line and this (each
    // line still fits and no further word would); with every line kept.
    bool fits(const Plan& candidate) const {
        if (!candidate.whole) return false;
        const int width = toPango(maxSize.width);
        const bool left = style.alignment == TextAlignment::Left || style.alignment == TextAlignment::Natural;
        if (width != candidate.width && !(left && candidate.widest <= width && width <= candidate.width)) return false;
        if (maxLines > 0 && static_cast<int>(candidate.lines.size()) > maxLines) return false;
        return !isLimited(maxSize.height) || fromPango(candidate.bottom) <= maxSize.height + 1e-6;
    }

    // Plans of the last long texts laid out, most recent first: a row of a
    // long message is measured, then drawn, and drawn again as it scrolls
    // back into view. Requires the engine lock.
    static std::list<std::pair<std::string, std::shared_ptr<const Plan>>>& plans() {
        static auto* kept = new std::list<std::pair<std::string, std::shared_ptr<const Plan>>>;
        return *kept;
    }
    static constexpr std::size_t kKeptPlans = 8;

    // Whether the text went in pieces.
    bool layOutInPieces() {
        pieces.clear();
        std::string key = planKey();
        auto& kept = plans();
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it->first != key || !fits(*it->second)) continue;
            kept.splice(kept.begin(), kept, it);
            plan = it->second;
            pieces = plan->pieces;
            return true;
        }
        auto made = planPieces();
        if (!made) return false;
        plan = made;
        if (!made->whole) return true;
        std::erase_if(kept, [&](const auto& entry) { return entry.first == key; });
        kept.emplace_front(std::move(key), plan);
        if (kept.size() > kKeptPlans) kept.pop_back();
        return true;
    }

    // The lines that stay, then the size of what stays. Requires the engine lock.
    void ensure() {
        if (!dirty) return;
        dirty = false;
        configure(layout.get());
        pieces.clear();
        plan.reset();

        if (text.empty()) {
            keptLines = 0;
            measured = {};
            return;
        }
        double width = 0, bottom = 0;
        if (inPieces() && layOutInPieces()) {
            keptLines = static_cast<int>(plan->lines.size());
            width = fromPango(plan->widest);
            bottom = fromPango(plan->bottom);
        } else {
            layOutWhole();
            forEachLine([&](const LineAt& at) {
                PangoRectangle logical;
                pango_layout_iter_get_line_extents(at.iter, nullptr, &logical);
                width = std::max(width, fromPango(logical.width));
                bottom = fromPango(logical.y + logical.height);
            });
        }
        if (isLimited(maxSize.width) && style.lineBreakMode == LineBreakMode::Clip) {
            width = std::min(width, maxSize.width);
        }
        measured = {width, bottom};
    }

    // One layout of a prefix that grows until its kept lines are settled.
    void layOutWhole() {
        PangoLayout* l = layout.get();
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
        pieces.push_back({0, laidOut, l, kept, 0});
    }

    // A kept line: the iterator stands on it in its piece's layout, whose
    // first byte is `begin` of the text and whose top is `top` units down.
    struct LineAt {
        PangoLayoutIter* iter;
        PangoLayout* layout;
        std::size_t begin;
        int top;
    };

    // Each kept line, or, of a text in pieces, those of the pieces that
    // reach between `from` and `to` (units from the top), laid out as needed.
    template <typename Fn>
    void forEachLine(Fn&& fn, int from = std::numeric_limits<int>::min(), int to = std::numeric_limits<int>::max()) {
        for (std::size_t index = 0; index < pieces.size(); ++index) {
            const Piece& piece = pieces[index];
            if (piece.lines == 0) continue;
            if (plan) {
                const PangoRectangle& first = plan->lines[piece.firstLine].logical;
                const PangoRectangle& last = plan->lines[piece.firstLine + piece.lines - 1].logical;
                if (last.y + last.height < from || first.y > to) continue;
            }
            PangoLayout* l = plan ? pieceLaidOut(index) : piece.layout;
            PangoLayoutIter* iter = pango_layout_get_iter(l);
            int line = 0;
            do {
                fn(LineAt{iter, l, piece.begin, piece.top});
            } while (++line < piece.lines && pango_layout_iter_next_line(iter));
            pango_layout_iter_free(iter);
        }
    }

    TextRange rangeOf(const LineAt& at) const {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(at.iter);
        std::size_t begin = map.unitAt(at.begin + static_cast<std::size_t>(line->start_index));
        std::size_t end = map.unitAt(at.begin + static_cast<std::size_t>(line->start_index + line->length));
        return {begin, end - begin};
    }

    // The piece that lays out byte `at` (the last one, past its end).
    std::size_t pieceAt(std::size_t at) const {
        std::size_t found = 0;
        while (found + 1 < pieces.size() && pieces[found + 1].begin <= at) ++found;
        return found;
    }
};

TextLayout::TextLayout(std::string_view text, const Font& font, const ParagraphStyle& style) {
    auto lock = detail::engineLock();
    auto description = detail::describe(font);
    impl_ = std::make_unique<Impl>(text, description.get(), style);
    impl_->setAttributes({});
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
        // The default font as an attribute changes nothing but what a plan is kept under.
        font.add(a.font == defaultFont ? std::nullopt : a.font, begin, end, spans, makeFont);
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
    impl_->setAttributes(std::move(spans));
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

void TextLayout::setLineBreakOpportunities(const std::vector<std::size_t>& indexes) {
    auto lock = detail::engineLock();
    impl_->setBreakOpportunities(indexes);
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

bool TextLayout::wrapsInsideWords() const {
    auto lock = detail::engineLock();
    impl_->ensure();
    bool inside = false;
    impl_->forEachLine([&](const Impl::LineAt& at) {
        const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(at.iter);
        if (inside || line->start_index == 0) return;
        int count = 0;
        const PangoLogAttr* breaks = pango_layout_get_log_attrs_readonly(at.layout, &count);
        const char* laid = pango_layout_get_text(at.layout);
        const glong c = g_utf8_pointer_to_offset(laid, laid + line->start_index);
        if (c < count && !breaks[c].is_line_break && !breaks[c].is_mandatory_break) inside = true;
    });
    return inside;
}

std::vector<TextLine> TextLayout::lines() const {
    auto lock = detail::engineLock();
    impl_->ensure();
    std::vector<TextLine> result;
    if (impl_->plan) {
        for (const Impl::PlannedLine& planned : impl_->plan->lines) {
            const PangoRectangle& logical = planned.logical;
            TextLine line;
            line.rect = {fromPango(logical.x), fromPango(logical.y), fromPango(logical.width),
                         fromPango(logical.height)};
            line.baseline = fromPango(planned.baseline);
            line.ascent = line.baseline - line.rect.minY();
            line.descent = line.rect.maxY() - line.baseline;
            const std::size_t begin = impl_->map.unitAt(planned.start);
            line.range = {begin, impl_->map.unitAt(planned.end) - begin};
            result.push_back(line);
        }
        return result;
    }
    impl_->forEachLine([&](const Impl::LineAt& at) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(at.iter, nullptr, &logical);
        logical.y += at.top;
        TextLine line;
        line.rect = {fromPango(logical.x), fromPango(logical.y), fromPango(logical.width), fromPango(logical.height)};
        line.baseline = fromPango(at.top + pango_layout_iter_get_baseline(at.iter));
        line.ascent = line.baseline - line.rect.minY();
        line.descent = line.rect.maxY() - line.baseline;
        line.range = impl_->rangeOf(at);
        result.push_back(line);
    });
    return result;
}

std::optional<std::size_t> TextLayout::characterIndexAt(Point point) const {
    auto lock = detail::engineLock();
    impl_->ensure();
    std::optional<std::size_t> found;
    bool done = false;
    impl_->forEachLine([&](const Impl::LineAt& at) {
        if (done) return;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(at.iter, nullptr, &logical);
        logical.y += at.top;
        Rect box{fromPango(logical.x), fromPango(logical.y), fromPango(logical.width), fromPango(logical.height)};
        if (point.y < box.minY() || point.y >= box.maxY()) return;
        done = true;
        if (point.x < box.minX() || point.x > box.maxX() || box.width() == 0) return;
        // Just inside the right edge, so the last character answers for its far side.
        double x = std::min(point.x, box.maxX() - 1.0 / kScale);
        int index = 0, trailing = 0;
        pango_layout_xy_to_index(at.layout, toPango(x), toPango(point.y) - at.top, &index, &trailing);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(at.iter);
        if (index >= line->start_index + line->length) return;  // the line's break, not a character
        found = impl_->map.unitAt(at.begin + static_cast<std::size_t>(index));
    }, toPango(point.y), toPango(point.y));
    return found;
}

Rect TextLayout::characterRect(std::size_t index) const {
    auto lock = detail::engineLock();
    impl_->ensure();
    const std::size_t byte = impl_->map.byteAt(index);
    PangoLayout* l = impl_->layout.get();
    std::size_t begin = 0, end = impl_->laidOut;
    int top = 0;
    if (impl_->plan) {
        const std::size_t at = impl_->pieceAt(byte);
        l = impl_->pieceLaidOut(at);
        begin = impl_->pieces[at].begin;
        end = impl_->pieces[at].end;
        top = impl_->pieces[at].top;
    }
    PangoRectangle pos;
    pango_layout_index_to_pos(l, static_cast<int>(std::min(byte, end) - begin), &pos);
    pos.y += top;
    Rect r{fromPango(pos.x), fromPango(pos.y), fromPango(pos.width), fromPango(pos.height)};
    return r.standardized();
}

const std::string& TextLayout::text() const { return impl_->text; }

void TextLayout::Access::draw(const TextLayout& layout, cairo_t* cr, Point origin) {
    auto lock = detail::engineLock();
    Impl& impl = *layout.impl_;
    impl.ensure();
    // Pieces of a long text away from what the canvas shows are not drawn, nor
    // laid out; a glyph's ink reaches well within this much past its line.
    constexpr double kInkReach = 64;
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    auto units = [](double points) {
        return static_cast<int>(std::clamp(points * kScale, double(std::numeric_limits<int>::min() / 2),
                                           double(std::numeric_limits<int>::max() / 2)));
    };
    impl.forEachLine([&](const Impl::LineAt& at) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(at.iter, nullptr, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(at.iter);
        PangoRectangle own;
        pango_layout_line_get_extents(line, nullptr, &own);
        cairo_move_to(cr, origin.x + fromPango(logical.x - own.x),
                      origin.y + fromPango(at.top + pango_layout_iter_get_baseline(at.iter)));
        pango_cairo_show_layout_line(cr, line);
    }, units(top - origin.y - kInkReach), units(bottom - origin.y + kInkReach));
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
