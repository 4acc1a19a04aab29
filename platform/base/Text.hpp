#pragma once
// Texts are UTF-8 std::string; lengths, indexes and ranges are counted in UTF-16
// units, as the screens' labels and fields count them (an emoji is two). Invalid
// UTF-8 reads as U+FFFD, one per maximal bad sequence.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base::text {

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

// A span of UTF-16 units.
struct Range {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool operator==(const Range&) const = default;
};

std::size_t length(std::string_view text);
// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or
// code points past U+10FFFF. Replies are checked with it before anything reads them.
bool isValidUtf8(std::string_view text);
// The text with each maximal invalid sequence replaced by U+FFFD, as the
// functions here read it; a well-formed text comes back unchanged.
std::string validUtf8(std::string_view text);
std::u16string toUtf16(std::string_view text);
// Lone surrogates become U+FFFD.
std::string fromUtf16(std::u16string_view units);

// Unit indexes past the end are clipped, and a boundary that falls between the
// two halves of a surrogate pair moves back to the pair's start, so no
// character is ever split: cutting an emoji in half drops it from the end of a
// substring and keeps it whole at the start.
Range clippedRange(std::string_view text, Range range);
std::string substring(std::string_view text, Range range);
std::string substringFrom(std::string_view text, std::size_t from);
std::string substringTo(std::string_view text, std::size_t to);
std::string replace(std::string_view text, Range range, std::string_view replacement);
// The first code point whole, however many bytes or UTF-16 units it takes
// (empty for an empty text): an initial, a letter for an avatar.
std::string firstCharacter(std::string_view text);

// Without the bidirectional embeddings, overrides and isolates (U+202A to
// U+202E, U+2066 to U+2069): a name holding them could show its letters in
// another order than they are written ("\u202Eevil" drawn as "live"). The
// marks (U+200E, U+200F, U+061C) stay: they move no letter.
std::string withoutBidiControls(std::string_view text);
// True when the text holds one of those controls.
bool hasBidiControls(std::string_view text);
// True when the text holds what no name or line shown to others may: a C0 or
// C1 control (a NUL, a line break), DEL, a direction mark or override, or a
// line or paragraph separator. With `lineBreaks`, "\n" and "\r" may part the
// lines of a longer text.
bool hasControlCharacters(std::string_view text, bool lineBreaks = false);

// The form in which two texts that differ only in case or width compare
// equal ("ｔｗｉｎ@x.com", "TWIN@x.com" and "twin@X.COM" all give
// "twin@x.com"): compatibility-normalised and case-folded (NFKC_Casefold).
std::string foldedForMatching(std::string_view text);

// Strips Unicode white space and newlines (the ideographic space included) at both ends.
std::string trim(std::string_view text);

// Whole-text scans: leading and trailing blanks are skipped, everything else
// must be the number. An integer too large saturates, as the platform's scanner did.
std::optional<long long> scanInteger(std::string_view text);
std::optional<double> scanDouble(std::string_view text);

// A leading number after blanks, else 0; the rest of the text is ignored.
int intValue(std::string_view text);
long long longLongValue(std::string_view text);
float floatValue(std::string_view text);  // single precision, as stored versions rely on
double doubleValue(std::string_view text);

}  // namespace base::text
