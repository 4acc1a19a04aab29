#pragma once
// The index of a contact list: sections "A" to "Z" then "#". A text files
// under the first letter of its Latin spelling (Chinese by its pinyin, through
// ICU), anything else under "#".

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class IndexedCollation {
public:
    static const IndexedCollation& currentCollation();

    const std::vector<std::string>& sectionTitles() const { return titles_; }
    const std::vector<std::string>& sectionIndexTitles() const { return titles_; }
    int sectionForSectionIndexTitleAtIndex(int index) const { return index; }

    int sectionForObject(std::string_view text) const;
    // The Latin spelling, lower case: what texts are filed and sorted by.
    static std::string collationKey(std::string_view text);

    // Sorted by their keys; equal keys keep their order.
    template <typename T>
    std::vector<T> sortedArrayFromArray(std::vector<T> items, const std::function<std::string(const T&)>& text) const {
        std::vector<std::pair<std::string, std::size_t>> keys;
        keys.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) keys.emplace_back(collationKey(text(items[i])), i);
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T> sorted;
        sorted.reserve(items.size());
        for (const auto& [key, i] : keys) sorted.push_back(std::move(items[i]));
        return sorted;
    }
    std::vector<std::string> sortedArrayFromArray(std::vector<std::string> texts) const;

private:
    IndexedCollation();
    std::vector<std::string> titles_;
};

}  // namespace ui
