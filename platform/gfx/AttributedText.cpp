/*
 * Keeps the styling of a text as runs that cover it in order without gaps, measured in UTF-16
 * units. The setters differ only in the change they hand to apply, which rebuilds the whole run
 * list in one pass. Both apply and append join neighbours with equal attributes, so the comparison
 * of two texts does not depend on how their styling was built up.
 */
#include "platform/gfx/AttributedText.hpp"

#include "platform/gfx/detail/Utf16.hpp"

namespace gfx {

AttributedText::AttributedText(std::string text, const TextAttributes& attributes) : text_(std::move(text)) {
    std::size_t n = length();
    // An empty text has no runs, so attributes given with it are dropped.
    if (n > 0) runs_.push_back({{0, n}, attributes});
}

std::size_t AttributedText::length() const { return detail::utf16Length(text_); }

void AttributedText::apply(std::span<const TextRange> ranges, const std::function<void(TextAttributes&)>& change) {
    const std::size_t n = length();
    // A range past the end is cut at the end, one whose end overflows runs to the end.
    auto beginOf = [n](const TextRange& r) { return std::min(r.location, n); };
    // The sum in end() can wrap: location 5 with the largest length ends at 4, below its start,
    // and is taken to reach n.
    auto endOf = [n](const TextRange& r) { return r.end() < r.location ? n : std::min(r.end(), n); };
    std::vector<Run> next;
    // Each range adds at most two boundaries, hence at most two more runs.
    next.reserve(runs_.size() + 2 * ranges.size());
    auto push = [&next](std::size_t from, std::size_t to, const TextAttributes& attributes) {
        if (!next.empty() && next.back().attributes == attributes) {
            next.back().range.length += to - from;
        } else {
            next.push_back({{from, to - from}, attributes});
        }
    };
    // Not reset for each run, since a range may span several; a range that comes out of order and
    // ends before `at` is skipped.
    std::size_t r = 0;
    for (const Run& run : runs_) {
        std::size_t at = run.range.location;
        const std::size_t runEnd = run.range.end();
        while (at < runEnd) {
            while (r < ranges.size() && endOf(ranges[r]) <= at) ++r;
            if (r == ranges.size() || beginOf(ranges[r]) >= runEnd) {
                push(at, runEnd, run.attributes);
                break;
            }
            // For a run 0 to 10 and a range 3 to 7, this pushes 0 to 3 unchanged, then 3 to 7 is
            // changed below, and the next turn pushes 7 to 10.
            if (beginOf(ranges[r]) > at) {
                push(at, beginOf(ranges[r]), run.attributes);
                at = beginOf(ranges[r]);
                continue;
            }
            const std::size_t to = std::min(endOf(ranges[r]), runEnd);
            TextAttributes changed = run.attributes;
            change(changed);
            push(at, to, changed);
            at = to;
        }
    }
    runs_ = std::move(next);
}

void AttributedText::setFont(const Font& font, TextRange range) {
    apply({&range, 1}, [&](TextAttributes& a) { a.font = font; });
}

void AttributedText::setColor(const Color& color, TextRange range) {
    apply({&range, 1}, [&](TextAttributes& a) { a.color = color; });
}

void AttributedText::setUnderline(bool underline, TextRange range) {
    apply({&range, 1}, [&](TextAttributes& a) { a.underline = underline; });
}

void AttributedText::setColor(const Color& color, std::span<const TextRange> ranges) {
    apply(ranges, [&](TextAttributes& a) { a.color = color; });
}

void AttributedText::setUnderline(bool underline, std::span<const TextRange> ranges) {
    apply(ranges, [&](TextAttributes& a) { a.underline = underline; });
}

void AttributedText::setAttributes(const TextAttributes& attributes, TextRange range) {
    apply({&range, 1}, [&](TextAttributes& a) { a = attributes; });
}

void AttributedText::setDefaults(const std::optional<Font>& font, const std::optional<Color>& color) {
    const TextRange whole{0, length()};
    // Runs that already have a font or colour keep it, so a second call only fills what is still
    // absent.
    apply({&whole, 1}, [&](TextAttributes& a) {
        if (!a.font) a.font = font;
        if (!a.color) a.color = color;
    });
}

void AttributedText::append(const AttributedText& other) {
    // Taken before the text grows, as the added runs start at the old end.
    std::size_t offset = length();
    text_ += other.text_;
    for (Run run : other.runs_) {
        run.range.location += offset;
        if (!runs_.empty() && runs_.back().attributes == run.attributes) {
            runs_.back().range.length += run.range.length;
        } else {
            runs_.push_back(run);
        }
    }
    // This text's own paragraph style wins over the appended one.
    if (!paragraph_) paragraph_ = other.paragraph_;
}

void AttributedText::append(std::string_view text, const TextAttributes& attributes) {
    append(AttributedText(std::string(text), attributes));
}

TextAttributes AttributedText::attributesAt(std::size_t index) const {
    for (const Run& run : runs_) {
        if (run.range.contains(index)) return run.attributes;
    }
    // Past the end, or in an empty text, the answer is plain default attributes.
    return {};
}

std::vector<AttributedText::Run> AttributedText::runs() const { return runs_; }

}  // namespace gfx
