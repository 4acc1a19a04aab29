#pragma once
// A text with per-range attributes (font, colour, underline) and one paragraph
// style. Ranges count UTF-16 units, as the platform's ranges do; a range
// reaching past the end is cut at the end.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"

namespace gfx {

// A range of UTF-16 units (NSRange).
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    constexpr std::size_t end() const { return location + length; }
    constexpr bool contains(std::size_t index) const { return index >= location && index < end(); }
    constexpr bool operator==(const TextRange&) const = default;
};

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class TextAlignment { Left, Center, Right, Justified, Natural };

struct ParagraphStyle {
    double lineSpacing = 0;  // extra points between lines
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Left;

    bool operator==(const ParagraphStyle&) const = default;
};

// What applies at one position; an absent font or colour means "the default
// of whoever draws the text" (a label's own font and colour).
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    bool underline = false;

    bool operator==(const TextAttributes&) const = default;
};

class AttributedText {
public:
    AttributedText() = default;
    // Invalid UTF-8 is kept as it came; layouts show replacement characters for it.
    explicit AttributedText(std::string text, const TextAttributes& attributes = {});

    const std::string& string() const { return text_; }
    // In UTF-16 units.
    std::size_t length() const;
    bool empty() const { return text_.empty(); }

    void setFont(const Font& font, TextRange range);
    void setColor(const Color& color, TextRange range);
    void setUnderline(bool underline, TextRange range);
    void setAttributes(const TextAttributes& attributes, TextRange range);
    // The same over many ranges, in order and not overlapping, in one pass:
    // a text of thousands of links is styled in time linear in its length.
    void setColor(const Color& color, std::span<const TextRange> ranges);
    void setUnderline(bool underline, std::span<const TextRange> ranges);
    // Fills in a font and colour wherever none was set.
    void setDefaults(const std::optional<Font>& font, const std::optional<Color>& color);
    void append(const AttributedText& other);
    void append(std::string_view text, const TextAttributes& attributes = {});

    const std::optional<ParagraphStyle>& paragraphStyle() const { return paragraph_; }
    void setParagraphStyle(const std::optional<ParagraphStyle>& style) { paragraph_ = style; }

    TextAttributes attributesAt(std::size_t index) const;

    // Runs of equal attributes covering the whole text, in order.
    struct Run {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs() const;

    bool operator==(const AttributedText&) const = default;

private:
    void apply(std::span<const TextRange> ranges, const std::function<void(TextAttributes&)>& change);

    std::string text_;
    // Boundaries in UTF-16 units, each starting a run that lasts to the next.
    std::vector<Run> runs_;
    std::optional<ParagraphStyle> paragraph_;
};

}  // namespace gfx
