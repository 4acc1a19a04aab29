#include "platform/base/Characters.hpp"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/base/Text.hpp"

namespace base::text {

std::string droppingLastCharacter(std::string_view text) {
    if (text.empty()) return {};
    const auto units = toUtf16(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::size_t keep = units.size() - 1;
    if (U_SUCCESS(status) && characters) {
        icu::UnicodeString whole(false, units.data(), int32_t(units.size()));
        characters->setText(whole);
        characters->last();
        int32_t start = characters->previous();
        keep = start == icu::BreakIterator::DONE ? 0 : std::size_t(start);
    }
    return fromUtf16(std::u16string_view(units).substr(0, keep));
}

}  // namespace base::text
