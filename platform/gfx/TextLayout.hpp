#pragma once
// Measuring and drawing share one layout: what a TextLayout measures is what
// Canvas::drawText draws. Coordinates are points with the origin at the top left
// of the first line (the line-fragment origin). Indexes count UTF-16 units.
// Invalid UTF-8 lays out as U+FFFD replacement characters. Safe to use from any
// thread: one process-wide lock serialises the layout engine.
//
// A long text costs what it shows: only its first 16 KiB are ever laid out, and
// a layout whose lines are bounded (a line limit or a height) lays out a prefix
// that grows until its kept lines are settled, or, unwrapped, wider than any
// screen. Truncation at the head or in the middle shows the text's end, so a
// bounded layout truncated so lays out its first 2 KiB at once, and shows the
// end of those.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Geometry.hpp"

namespace gfx {

struct TextLine {
    Rect rect;             // the line's box: its ink advance by ascent + descent
    double baseline = 0;   // y of the baseline
    double ascent = 0;     // above the baseline, positive
    double descent = 0;    // below the baseline, positive
    TextRange range;       // the characters on the line

    bool operator==(const TextLine&) const = default;
};

class TextLayout {
public:
    // A plain text in one font.
    TextLayout(std::string_view text, const Font& font, const ParagraphStyle& style = {});
    // Runs without a font take `defaultFont` (the platform's default for
    // attributed text is 12 points); a missing paragraph style means word wrap.
    explicit TextLayout(const AttributedText& text, const Font& defaultFont = Font::system(12));
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The box to lay out in. The width bounds wrapping (unlimited: one line per
    // paragraph) and is what alignment works against; lines that do not fit in
    // the height are dropped, though the first line is always kept.
    void setMaxSize(Size size);
    Size maxSize() const;
    // 0 keeps every line.
    void setMaximumNumberOfLines(int lines);
    // Override the paragraph style's, as a label's own settings do.
    void setLineBreakMode(LineBreakMode mode);
    void setAlignment(TextAlignment alignment);
    void setLineSpacing(double points);
    // Further places (indexes before which a line may start) where a line may
    // end, though the text's own breaking rules keep the characters on either
    // side together (a hyphen stays with a number after it). The text is
    // unchanged; nothing is drawn at them. Indexes at the start, past the end
    // or inside a character are ignored.
    void setLineBreakOpportunities(const std::vector<std::size_t>& indexes);

    // The kept lines' box: widest line by their heights plus the spacing
    // between them, in fractions (boundingRectWithSize). Empty text is 0 x 0.
    Size size() const;
    Rect boundingRect() const { return {Point{}, size()}; }
    // size() rounded up to whole points (sizeWithFont and label sizing).
    Size roundedSize() const;

    int lineCount() const;
    // Whether a kept line ends where the text offers no break: a word wider
    // than the box, wrapped between two of its characters.
    bool wrapsInsideWords() const;
    std::vector<TextLine> lines() const;
    // The character drawn at `point`, if any: the point must fall inside a kept
    // line's box, between its start and end.
    std::optional<std::size_t> characterIndexAt(Point point) const;
    // The box of the character at `index` (a caret rectangle of zero width at the end).
    Rect characterRect(std::size_t index) const;

    // The whole text (invalid UTF-8 replaced), past what is laid out included.
    const std::string& text() const;

    // For Canvas: draws the kept lines with their top left at `origin`; the
    // caller has set the default colour as the current source.
    struct Access;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct Access;
};

// One-call measurements.
// Fractions, like boundingRectWithSize:options:attributes: with the line-fragment origin.
Rect boundingRect(std::string_view text, const Font& font, Size maxSize, const ParagraphStyle& style = {});
Rect boundingRect(const AttributedText& text, Size maxSize, const Font& defaultFont = Font::system(12));
// Rounded up, like sizeWithFont:constrainedToSize:lineBreakMode:.
Size sizeWithFont(std::string_view text, const Font& font, Size constrained = Size::unlimited(),
                  LineBreakMode mode = LineBreakMode::WordWrap);

// Remembers measurements of plain texts (text, font, box, style) so lists that
// measure the same rows again and again lay each out once. Thread safe; the
// least recently used entries go first when full. The default holds every row
// of a long table (a reload asks each row again, top to bottom, and a cache
// smaller than the table would have dropped each row before it comes back),
// at about 250 bytes an entry.
class TextMeasurementCache {
public:
    static constexpr std::size_t kDefaultCapacity = 16384;
    explicit TextMeasurementCache(std::size_t capacity = kDefaultCapacity);

    Rect boundingRect(std::string_view text, const Font& font, Size maxSize, const ParagraphStyle& style = {});
    Size sizeWithFont(std::string_view text, const Font& font, Size constrained = Size::unlimited(),
                      LineBreakMode mode = LineBreakMode::WordWrap);

    std::size_t count() const;
    void clear();

    static TextMeasurementCache& shared();

private:
    struct Entry {
        std::string key;
        Rect value;
    };
    Rect lookup(std::string key, const std::function<Rect()>& measure);

    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::list<Entry> order_;  // most recent first
    // Keyed by the entries' own keys: list nodes never move, so each key is stored once.
    std::unordered_map<std::string_view, std::list<Entry>::iterator> entries_;
};

// Measurements of a list's rows kept by row, each for as long as the row's
// text (with its font, box and line breaking) stays the same: a reload asks
// every row again and each unchanged row answers at once, whatever the list's
// length. A cache of bounded size would drop, on each pass, the rows of a list
// longer than it just before they come back. Main thread only, like the list.
class RowMeasurements {
public:
    Size sizeWithFont(std::size_t row, std::string_view text, const Font& font, Size constrained = Size::unlimited(),
                      LineBreakMode mode = LineBreakMode::WordWrap);
    // Forgets the rows from `count` on (the list got shorter).
    void truncate(std::size_t count);
    void clear() { rows_.clear(); }
    // Rows measured since they last changed.
    std::size_t count() const;

private:
    struct Row {
        std::string key;  // empty: not measured
        Size size;
    };
    std::vector<Row> rows_;
};

}  // namespace gfx
