#include "platform/ui/detail/Graphemes.hpp"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

namespace ui::detail {

namespace {

icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Visits the [start, end) spans of the characters, in UTF-16 units.
template <typename Visit>
void eachCharacter(const icu::UnicodeString& text, Visit visit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        for (int32_t i = 0; i < text.length();) {
            int32_t next = text.moveIndex32(i, 1);
            visit(i, next);
            i = next;
        }
        return;
    }
    it->setText(text);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) visit(start, end);
}

}  // namespace

std::size_t lastCharacterUtf16Length(std::string_view text) {
    std::size_t last = 0;
    eachCharacter(toUnicode(text), [&](int32_t start, int32_t end) { last = static_cast<std::size_t>(end - start); });
    return last;
}

std::vector<std::string> characters(std::string_view text) {
    auto u = toUnicode(text);
    std::vector<std::string> out;
    eachCharacter(u, [&](int32_t start, int32_t end) {
        std::string piece;
        u.tempSubStringBetween(start, end).toUTF8String(piece);
        out.push_back(std::move(piece));
    });
    return out;
}

}  // namespace ui::detail
