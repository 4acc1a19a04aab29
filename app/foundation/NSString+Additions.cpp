/*
 * Compares, searches, cuts and measures UTF-8 text. Ordering and index searches convert to UTF-16
 * first, so their positions count its units, while prefix, suffix, split and replace work on the
 * bytes directly. All index searches end in find or findLast and differ only in the units they
 * pass, and contains is an index search too. Measuring uses the same attributed text that
 * attributedStringFromStingWithFont gives to callers.
 */
#include "app/foundation/NSString+Additions.hpp"

#include <algorithm>

#include "platform/base/Text.hpp"
#include "platform/base/TextCase.hpp"
#include "platform/gfx/TextLayout.hpp"

namespace {

std::int32_t toIndex(std::size_t position) {
    return position == std::u16string::npos ? -1 : static_cast<std::int32_t>(position);
}

// The text from `start` on, in units; a start past the end leaves nothing.
std::u16string unitsFrom(std::string_view text, std::int32_t start) {
    auto units = base::text::toUtf16(text);
    // A negative start counts as 0. The clamp has to come before the cast, which would turn -1
    // into a huge position.
    auto from = static_cast<std::size_t>(std::max(start, 0));
    return from < units.size() ? units.substr(from) : std::u16string();
}

std::int32_t find(const std::u16string& units, std::string_view part) {
    // The library search finds an empty string at position 0, so it is refused here, and contains
    // gets the same answer through indexOf.
    if (part.empty()) return -1;
    return toIndex(units.find(base::text::toUtf16(part)));
}

std::int32_t findLast(const std::u16string& units, std::string_view part) {
    if (part.empty()) return -1;
    return toIndex(units.rfind(base::text::toUtf16(part)));
}

}  // namespace

int compareTo(std::string_view text, std::string_view other) {
    // The library's compare promises only a sign, so the result is reduced to -1, 0 or 1.
    auto order = base::text::toUtf16(text).compare(base::text::toUtf16(other));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compareToIgnoreCase(std::string_view text, std::string_view other) {
    return compareTo(base::text::lowercase(text), base::text::lowercase(other));
}

bool contains(std::string_view text, std::string_view part) { return indexOf(text, part) >= 0; }

// starts_with accepts an empty prefix, so that case is ruled out first.
bool startsWith(std::string_view text, std::string_view prefix) { return !prefix.empty() && text.starts_with(prefix); }

bool endsWith(std::string_view text, std::string_view suffix) { return !suffix.empty() && text.ends_with(suffix); }

std::int32_t indexOf(std::string_view text, std::string_view part) { return find(base::text::toUtf16(text), part); }

std::int32_t indexOf(std::string_view text, std::string_view part, std::int32_t start) {
    return find(unitsFrom(text, start), part);
}

std::int32_t lastIndexOf(std::string_view text, std::string_view part) {
    return findLast(base::text::toUtf16(text), part);
}

std::int32_t lastIndexOf(std::string_view text, std::string_view part, std::int32_t start) {
    return findLast(unitsFrom(text, start), part);
}

std::string substringFromIndex(std::string_view text, std::int32_t from, std::int32_t to) {
    if (from < 0) from = 0;
    // With `from` at 0 or more and `to` above it, the unsigned length below cannot wrap: from -2
    // to 3 gives start 0 and length 3.
    if (to <= from) return {};
    return base::text::substring(
        text, {static_cast<std::size_t>(from), static_cast<std::size_t>(to) - static_cast<std::size_t>(from)});
}

std::string trim(std::string_view text) { return base::text::trim(text); }

std::vector<std::string> split(std::string_view text, std::string_view separator, int limit) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        if (!text.empty()) pieces.emplace_back(text);
        return pieces;
    }
    std::string_view rest = text;
    for (auto at = rest.find(separator); at != std::string_view::npos; at = rest.find(separator)) {
        // Stops one piece short of the limit to leave room for the rest: "a,b,c" with limit 2
        // gives {"a", "b,c"}, and with limit 1 the whole text.
        if (limit > 0 && pieces.size() == static_cast<std::size_t>(limit - 1)) break;
        pieces.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at + separator.size());
    }
    // After a trailing separator the rest is empty and is dropped, but an empty piece in the
    // middle stays: "a,,b" gives {"a", "", "b"}.
    if (!rest.empty()) pieces.emplace_back(rest);
    return pieces;
}

std::string replace(std::string_view text, std::string_view target, std::string_view replacement) {
    std::string result(text);
    // An empty target matches at every position, so the loop below would never end.
    if (target.empty()) return result;
    // The search goes on behind the inserted text, so a replacement that holds the target is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa".
    for (auto at = result.find(target); at != std::string::npos; at = result.find(target, at + replacement.size())) {
        result.replace(at, target.size(), replacement);
    }
    return result;
}

gfx::AttributedText attributedStringFromStingWithFont(std::string_view text, const gfx::Font& font,
                                                      double lineSpacing, gfx::LineBreakMode lineBreakMode) {
    gfx::AttributedText attributed{std::string(text), gfx::TextAttributes{font, std::nullopt, false}};
    gfx::ParagraphStyle style;
    style.lineSpacing = lineSpacing;
    style.lineBreakMode = lineBreakMode;
    attributed.setParagraphStyle(style);
    return attributed;
}

gfx::Size boundingRectWithSize(std::string_view text, gfx::Size size, const gfx::Font& font, double lineSpacing,
                               gfx::LineBreakMode lineBreakMode) {
    return gfx::boundingRect(attributedStringFromStingWithFont(text, font, lineSpacing, lineBreakMode), size, font)
        .size;
}
