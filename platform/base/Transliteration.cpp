#include "platform/base/Transliteration.hpp"

#include <unicode/translit.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/base/HanReadingTable.hpp"
#include "platform/base/Icu.hpp"
#include "platform/base/Log.hpp"

namespace base::text {
namespace {

struct Transform {
    std::mutex mutex;  // an ICU transliterator is not safe to share between threads
    std::unique_ptr<icu::Transliterator> engine;
    // The readings of Han characters the built-in table does not hold (a
    // newer ICU's), each read once.
    std::unordered_map<UChar32, std::string> readings;

    Transform() {
        UErrorCode status = U_ZERO_ERROR;
        engine.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(han_table::kToLatinRules),
                                                         UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            engine.reset();
            logError("Han-to-Latin transliteration is unavailable");
        }
    }
};

// Made on first use only: most processes never transliterate anything but
// single Han characters, which the table answers.
Transform& theTransform() {
    static Transform transform;
    return transform;
}

// The built-in table's reading of `c`, none when it does not hold `c`.
std::optional<std::string_view> tableReading(UChar32 c) {
    const auto& ranges = han_table::ranges;
    const auto range = std::upper_bound(ranges.begin(), ranges.end(), static_cast<char32_t>(c),
                                        [](char32_t code, const han_table::Range& r) { return code < r.first; });
    if (range == ranges.begin()) return std::nullopt;
    const auto& found = *std::prev(range);
    if (static_cast<char32_t>(c) > found.last) return std::nullopt;
    return han_table::syllables[han_table::readings[found.offset + (static_cast<char32_t>(c) - found.first)]];
}

// The reading of one Han character `c` (the text `character`), in a-z.
std::string readingOf(UChar32 c, const icu::UnicodeString& character) {
    if (auto known = tableReading(c)) return std::string(*known);
    auto& transform = theTransform();
    std::lock_guard lock(transform.mutex);
    if (auto known = transform.readings.find(c); known != transform.readings.end()) return known->second;
    std::string reading;
    if (transform.engine) {
        icu::UnicodeString s(character);
        transform.engine->transliterate(s);
        reading = han_table::readingLetters(icu_bridge::fromIcu(s));
    }
    transform.readings.emplace(c, reading);
    return reading;
}

}  // namespace

std::string toLatin(std::string_view text) {
    auto& transform = theTransform();
    if (!transform.engine) return std::string(text);
    icu::UnicodeString s = icu_bridge::toIcu(text);
    {
        std::lock_guard lock(transform.mutex);
        transform.engine->transliterate(s);
    }
    return icu_bridge::fromIcu(s);
}

std::vector<CharacterReading> readingsByCharacter(std::string_view text) {
    std::vector<CharacterReading> out;
    const icu::UnicodeString s = icu_bridge::toIcu(text);
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        const int32_t next = s.moveIndex32(i, 1);
        CharacterReading piece;
        const icu::UnicodeString character(s, i, next - i);
        piece.character = icu_bridge::fromIcu(character);
        UErrorCode status = U_ZERO_ERROR;
        piece.han = uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
        if (piece.han) piece.reading = readingOf(c, character);
        out.push_back(std::move(piece));
        i = next;
    }
    return out;
}

}  // namespace base::text
