/*
 * Replaces ill-formed UTF-8 with U+FFFD and converts between byte offsets and UTF-16 unit indexes.
 * One decoder, sequenceLength, drives every loop over the text, so cleaning, counting and mapping
 * agree on where each character starts. Ill-formed input advances by `bad`, at least one byte, so
 * those loops end.
 */
#include "platform/gfx/detail/Utf16.hpp"

namespace gfx::detail {
namespace {

// Length of the well-formed sequence at `i`, or 0 with `*bad` set to the length
// of the maximal ill-formed subpart there (one U+FFFD each, as base::text and ICU
// count them). Follows the Unicode table of well-formed byte sequences, so
// overlongs and surrogates are refused.
std::size_t sequenceLength(std::string_view s, std::size_t i, char32_t* out, std::size_t* bad) {
    *bad = 1;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        *out = b0;
        return 1;
    }
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
        // Only the second byte's range narrows: E0 80 would be overlong, ED A0 a surrogate, F4 90
        // above U+10FFFF.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        // Text cut short keeps the bytes accepted so far in `bad`: a final E4 B8 gives 2, hence
        // one U+FFFD.
        if (i + k >= s.size()) return 0;
        unsigned char b = byte(i + k);
        // The offending byte is not counted, so the caller decodes it afresh: E4 41 gives U+FFFD,
        // then "A".
        if (b < lo || b > hi) return 0;
        *bad = k + 1;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    *out = cp;
    return n;
}

}  // namespace

std::string sanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t bad;
        std::size_t n = sequenceLength(text, i, &cp, &bad);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            i += bad;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t bad;
        std::size_t n = sequenceLength(text, i, &cp, &bad);
        // Four bytes need a surrogate pair; an ill-formed part counts as its one U+FFFD.
        units += (n == 4) ? 2 : 1;
        i += n == 0 ? bad : n;
    }
    return units;
}

// For "a😀", byteOf_ becomes {0, 1, 1, 5} and unitOf_ {0, 1, 1, 1, 1, 3}.
Utf16Map::Utf16Map(std::string_view s) {
    byteOf_.reserve(s.size() + 1);
    unitOf_.reserve(s.size() + 1);
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp;
        std::size_t bad;
        std::size_t n = sequenceLength(s, i, &cp, &bad);
        if (n == 0) n = bad;  // callers pass sanitized text; stay total anyway
        std::size_t unit = byteOf_.size();
        byteOf_.push_back(i);
        if (n == 4) byteOf_.push_back(i);
        for (std::size_t k = 0; k < n; ++k) unitOf_.push_back(unit);
        i += n;
    }
    // The end entries keep both tables non-empty, which back() relies on; unitOf_'s is the total
    // units, so it comes second.
    byteOf_.push_back(s.size());
    unitOf_.push_back(byteOf_.size() - 1);
}

// A low surrogate's index gives its character's first byte; indexes past the end give the text's
// size.
std::size_t Utf16Map::byteAt(std::size_t index) const {
    return index < byteOf_.size() ? byteOf_[index] : byteOf_.back();
}

std::size_t Utf16Map::unitAt(std::size_t byte) const {
    return byte < unitOf_.size() ? unitOf_[byte] : unitOf_.back();
}

}  // namespace gfx::detail
