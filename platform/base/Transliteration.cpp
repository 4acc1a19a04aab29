#include "platform/base/Transliteration.hpp"

#include <unicode/translit.h>
#include <unicode/uscript.h>

#include <memory>
#include <mutex>

#include "platform/base/Icu.hpp"
#include "platform/base/Log.hpp"

namespace base::text {
namespace {

struct Transform {
    std::mutex mutex;  // an ICU transliterator is not safe to share between threads
    std::unique_ptr<icu::Transliterator> engine;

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

}  // namespace

std::string toLatin(std::string_view text) {
    static Transform transform;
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
        piece.character = icu_bridge::fromIcu(icu::UnicodeString(s, i, next - i));
        UErrorCode status = U_ZERO_ERROR;
        piece.han = uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
        if (piece.han) {
            for (char letter : toLatin(piece.character)) {
                if (letter >= 'a' && letter <= 'z') piece.reading += letter;
                else if (letter >= 'A' && letter <= 'Z') piece.reading += static_cast<char>(letter - 'A' + 'a');
            }
        }
        out.push_back(std::move(piece));
        i = next;
    }
    return out;
}

}  // namespace base::text
