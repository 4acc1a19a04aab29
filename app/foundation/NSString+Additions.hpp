#pragma once
// String operations in the manner of other languages' string classes.
// Indexes and lengths count UTF-16 units, as the platform's strings do (an
// emoji is two); "not found" is -1. An empty needle is never found.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Geometry.hpp"

// -1, 0 or 1, comparing UTF-16 units as the platform's compare: does.
int compareTo(std::string_view text, std::string_view other);
// compareTo of both texts in lower case.
int compareToIgnoreCase(std::string_view text, std::string_view other);

bool contains(std::string_view text, std::string_view part);
bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

// The first occurrence, or -1.
std::int32_t indexOf(std::string_view text, std::string_view part);
// The first occurrence at or after `start`, counted from `start`:
// indexOf("abcabc", "c", 3) is 2.
std::int32_t indexOf(std::string_view text, std::string_view part, std::int32_t start);
// The last occurrence, or -1.
std::int32_t lastIndexOf(std::string_view text, std::string_view part);
// The last occurrence at or after `start`, counted from `start`.
std::int32_t lastIndexOf(std::string_view text, std::string_view part, std::int32_t start);

// From `from` up to, not including, `to`: substringFromIndex("abcdef", 1, 3) is "bc".
// Indexes past the end are clipped; `to` before `from` gives "".
std::string substringFromIndex(std::string_view text, std::int32_t from, std::int32_t to);
// Without white space and line breaks at either end.
std::string trim(std::string_view text);

// Pieces between the separators. A leading separator gives an empty first
// piece, a trailing one no empty last piece: "a,b," gives {"a", "b"}, ",a"
// gives {"", "a"}. A positive limit gives at most that many pieces, the last
// holding the rest unsplit.
std::vector<std::string> split(std::string_view text, std::string_view separator, int limit = 0);
// Every occurrence of `target` replaced.
std::string replace(std::string_view text, std::string_view target, std::string_view replacement);

// The text in the font, with that line spacing and line breaking over its whole length.
gfx::AttributedText attributedStringFromStingWithFont(std::string_view text, const gfx::Font& font,
                                                      double lineSpacing, gfx::LineBreakMode lineBreakMode);
// The size that text takes inside `size` (fractions, from the line-fragment origin).
gfx::Size boundingRectWithSize(std::string_view text, gfx::Size size, const gfx::Font& font, double lineSpacing,
                               gfx::LineBreakMode lineBreakMode);
