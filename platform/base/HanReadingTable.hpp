#pragma once
// Every Han character's reading, worked out from the system's ICU when the
// program is built (tools/han_readings writes the table): ICU builds its
// Han-to-Latin rules from their text on first use, a fifth of a second that a
// list of Chinese names would otherwise spend before its first draw.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace base::text::han_table {

// What the readings are made with, here and in the table's maker alike:
// Han-Latin gives pinyin with tone marks; decomposing and dropping the marks
// leaves the bare letters.
inline constexpr const char* kToLatinRules = "Any-Latin; NFD; [:Nonspacing Mark:] Remove; NFC";

// A reading is the letters of a character's transliteration, in lower case.
inline std::string readingLetters(std::string_view latin) {
    std::string reading;
    for (char letter : latin) {
        if (letter >= 'a' && letter <= 'z') reading += letter;
        else if (letter >= 'A' && letter <= 'Z') reading += static_cast<char>(letter - 'A' + 'a');
    }
    return reading;
}

// The Han characters from `first` to `last` have their readings at
// `readings[offset + (c - first)]`, each the number of a syllable (0: none).
struct Range {
    char32_t first;
    char32_t last;
    std::uint32_t offset;
};

extern const std::span<const std::string_view> syllables;
extern const std::span<const Range> ranges;
extern const std::span<const std::uint16_t> readings;

}  // namespace base::text::han_table
