/*
 * Turns a name into the Latin key that lists file and sort it by, and a key into its section
 * number. Both text functions work from the per-character readings of the text, while the section
 * lookup needs only the first character of a finished key.
 */
#include "app/contacts/ChineseToPinyin.hpp"

#include "platform/base/Transliteration.hpp"

namespace {

char capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::optional<std::string> ChineseToPinyin::pinyinFromChineseString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string key;
    for (const auto& piece : base::text::readingsByCharacter(text)) {
        if (piece.han) {
            for (char c : piece.reading) key += capital(c);
        } else if (piece.character.size() == 1 && static_cast<unsigned char>(piece.character[0]) < 0x80) {
            // Digits, spaces and punctuation pass through, so "Bob 2" gives "BOB 2".
            key += capital(piece.character[0]);
        }
        // Anything else (symbols, emoji, other scripts) adds nothing: no
        // fragment of it ever reaches the key.
    }
    return key;
}

std::string ChineseToPinyin::sortSectionTitle(std::string_view text) {
    const auto pieces = base::text::readingsByCharacter(text);
    if (pieces.empty()) return "#";
    const auto& first = pieces.front();
    if (first.han) return first.reading.empty() ? "#" : std::string(1, capital(first.reading.front()));
    if (first.character.size() == 1) {
        const char c = capital(first.character[0]);
        if (c >= 'A' && c <= 'Z') return std::string(1, c);
    }
    return "#";
}

int ChineseToPinyin::sectionForKey(const ui::IndexedCollation& collation, std::string_view key) {
    const int last = static_cast<int>(collation.sectionTitles().size()) - 1;
    if (key.empty()) return last;
    const int section = collation.sectionForObject(key.substr(0, 1));
    // An answer outside the titles falls back to the last section. With 27 titles, last is 26, and
    // both -1 and 27 become 26.
    return section < 0 || section > last ? last : section;
}
