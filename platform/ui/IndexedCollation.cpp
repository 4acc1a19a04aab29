/*
 * Files texts under 27 sections by the first letter of their Latin spelling. Filing and sorting
 * share collationKey, except that sectionForObject answers ASCII-led texts without building a key.
 */
#include "platform/ui/IndexedCollation.hpp"

#include "platform/base/Transliteration.hpp"

namespace ui {

IndexedCollation::IndexedCollation() {
    for (char c = 'A'; c <= 'Z'; ++c) titles_.emplace_back(1, c);
    titles_.emplace_back("#");
}

const IndexedCollation& IndexedCollation::currentCollation() {
    static const IndexedCollation collation;
    return collation;
}

std::string IndexedCollation::collationKey(std::string_view text) {
    std::string key = base::text::toLatin(text);
    // Lowers only ASCII letters, independent of locale; other bytes pass unchanged.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return key;
}

int IndexedCollation::sectionForObject(std::string_view text) const {
    // Latin letters, digits and signs are their own key: a list of names
    // keyed by their pinyin asks only this, thousands of times.
    const int hash = static_cast<int>(titles_.size()) - 1;
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and need transliteration. "b" and
    // "B" both give 1, while "7" gives 26, the "#" section.
    if (!text.empty() && static_cast<unsigned char>(text.front()) < 0x80) {
        const char c = text.front();
        if (c >= 'a' && c <= 'z') return c - 'a';
        return c >= 'A' && c <= 'Z' ? c - 'A' : hash;
    }
    std::string key = collationKey(text);
    if (key.empty()) return hash;
    unsigned char first = static_cast<unsigned char>(key.front());
    if (first >= 'a' && first <= 'z') return first - 'a';
    return hash;
}

std::vector<std::string> IndexedCollation::sortedArrayFromArray(std::vector<std::string> texts) const {
    // T is spelled out because it cannot be deduced from a lambda passed as a std::function.
    return sortedArrayFromArray<std::string>(std::move(texts), [](const std::string& s) { return s; });
}

}  // namespace ui
