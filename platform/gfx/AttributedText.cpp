#include "platform/gfx/AttributedText.hpp"

#include "platform/gfx/detail/Utf16.hpp"

namespace gfx {

AttributedText::AttributedText(std::string text, const TextAttributes& attributes) : text_(std::move(text)) {
    std::size_t n = length();
    if (n > 0) runs_.push_back({{0, n}, attributes});
}

std::size_t AttributedText::length() const { return detail::utf16Length(text_); }

void AttributedText::apply(TextRange range, const std::function<void(TextAttributes&)>& change) {
    std::size_t n = length();
    std::size_t begin = std::min(range.location, n);
    std::size_t end = std::min(range.end() < range.location ? n : range.end(), n);  // overflow-safe
    if (begin >= end) return;
    std::vector<Run> next;
    next.reserve(runs_.size() + 2);
    for (const Run& run : runs_) {
        std::size_t a = run.range.location, b = run.range.end();
        // Split the run where the changed range starts and ends.
        std::size_t cuts[4] = {a, std::clamp(begin, a, b), std::clamp(end, a, b), b};
        for (int i = 0; i < 3; ++i) {
            if (cuts[i + 1] <= cuts[i]) continue;
            Run piece{{cuts[i], cuts[i + 1] - cuts[i]}, run.attributes};
            if (i == 1) change(piece.attributes);
            if (!next.empty() && next.back().attributes == piece.attributes) {
                next.back().range.length += piece.range.length;
            } else {
                next.push_back(piece);
            }
        }
    }
    runs_ = std::move(next);
}

void AttributedText::setFont(const Font& font, TextRange range) {
    apply(range, [&](TextAttributes& a) { a.font = font; });
}

void AttributedText::setColor(const Color& color, TextRange range) {
    apply(range, [&](TextAttributes& a) { a.color = color; });
}

void AttributedText::setUnderline(bool underline, TextRange range) {
    apply(range, [&](TextAttributes& a) { a.underline = underline; });
}

void AttributedText::setAttributes(const TextAttributes& attributes, TextRange range) {
    apply(range, [&](TextAttributes& a) { a = attributes; });
}

void AttributedText::setDefaults(const std::optional<Font>& font, const std::optional<Color>& color) {
    apply({0, length()}, [&](TextAttributes& a) {
        if (!a.font) a.font = font;
        if (!a.color) a.color = color;
    });
}

void AttributedText::append(const AttributedText& other) {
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
    if (!paragraph_) paragraph_ = other.paragraph_;
}

void AttributedText::append(std::string_view text, const TextAttributes& attributes) {
    append(AttributedText(std::string(text), attributes));
}

TextAttributes AttributedText::attributesAt(std::size_t index) const {
    for (const Run& run : runs_) {
        if (run.range.contains(index)) return run.attributes;
    }
    return {};
}

std::vector<AttributedText::Run> AttributedText::runs() const { return runs_; }

}  // namespace gfx
