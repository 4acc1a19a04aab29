#include "platform/base/Transliteration.hpp"

#include <unicode/translit.h>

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

}  // namespace base::text
