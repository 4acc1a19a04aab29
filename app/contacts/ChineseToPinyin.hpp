#pragma once
// The Latin key a person list files and sorts a name by: every Chinese
// character becomes its syllable in capitals, a-z become A-Z, the other
// ASCII characters stay as they are and every other character is dropped
// whole. The lists file a name under the first character of its key (an
// empty key under "#") and sort a section by the whole key, then by the name.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/IndexedCollation.hpp"

class ChineseToPinyin {
public:
    // None for an empty text; otherwise the key, which may be empty.
    static std::optional<std::string> pinyinFromChineseString(std::string_view text);
    // The capital the text's first character files under, else "#".
    static std::string sortSectionTitle(std::string_view text);
    // The collation's section of a key: by its first character, the last
    // section ("#") for an empty key.
    static int sectionForKey(const ui::IndexedCollation& collation, std::string_view key);
};

// Records in the collation's sections by the keys of their names, each
// section sorted by key, then name, keeping the given order among equals.
template <typename T>
struct PinyinSections {
    std::vector<std::string> titles;
    std::vector<std::vector<T>> sections;

    static PinyinSections make(const std::vector<T>& records, const std::function<std::string(const T&)>& nameOf) {
        const auto& collation = ui::IndexedCollation::currentCollation();
        PinyinSections result;
        result.titles = collation.sectionTitles();
        std::vector<std::vector<std::pair<std::string, T>>> keyed(result.titles.size());
        for (const auto& record : records) {
            std::string key = ChineseToPinyin::pinyinFromChineseString(nameOf(record)).value_or("");
            const int section = ChineseToPinyin::sectionForKey(collation, key);
            keyed[static_cast<std::size_t>(section)].emplace_back(std::move(key), record);
        }
        for (auto& section : keyed) {
            std::stable_sort(section.begin(), section.end(), [&nameOf](const auto& a, const auto& b) {
                if (a.first != b.first) return a.first < b.first;
                return nameOf(a.second) < nameOf(b.second);
            });
            std::vector<T> plain;
            plain.reserve(section.size());
            for (auto& [key, record] : section) plain.push_back(std::move(record));
            result.sections.push_back(std::move(plain));
        }
        return result;
    }
};
