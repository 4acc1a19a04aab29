#include "platform/base/Transliteration.hpp"

#include <unicode/translit.h>
#include <unicode/uscript.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/Icu.hpp"
#include "platform/base/Log.hpp"

namespace base::text {
namespace {

struct Transform {
    std::mutex mutex;  // an ICU transliterator is not safe to share between threads
    std::unique_ptr<icu::Transliterator> engine;
    // Each Han character's reading, read once: a list of thousands of names
    // repeats a few hundred characters, and a transliteration costs
    // microseconds where a look-up costs nanoseconds.
    std::unordered_map<UChar32, std::string> readings;

    Transform() {
        UErrorCode status = U_ZERO_ERROR;
        // Han-Latin gives pinyin with tone marks; decomposing and dropping the
        // marks leaves the bare letters.
        engine.reset(icu::Transliterator::createInstance(
            "Any-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            engine.reset();
            logError("Han-to-Latin transliteration is unavailable");
        }
    }
};

Transform& theTransform() {
    static Transform transform;
    return transform;
}

// The reading of one Han character `c` (the text `character`), in a-z.
std::string readingOf(UChar32 c, const icu::UnicodeString& character) {
    auto& transform = theTransform();
    std::lock_guard lock(transform.mutex);
    if (auto known = transform.readings.find(c); known != transform.readings.end()) return known->second;
    std::string reading;
    if (transform.engine) {
        icu::UnicodeString s(character);
        transform.engine->transliterate(s);
        for (char letter : icu_bridge::fromIcu(s)) {
            if (letter >= 'a' && letter <= 'z') reading += letter;
            else if (letter >= 'A' && letter <= 'Z') reading += static_cast<char>(letter - 'A' + 'a');
        }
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
