#pragma once
// The grey band over a letter section of the person lists: the section's
// title at the left, 22 points high.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.hpp"

inline constexpr double kLetterSectionHeaderHeight = 22;

std::shared_ptr<ui::View> makeLetterSectionHeader(const std::string& title, double width);

// The index of a sectioned list: the titles of the sections that hold rows,
// in order.
template <typename Sections>
std::vector<std::string> filledSectionTitles(const std::vector<std::string>& titles, const Sections& sections) {
    std::vector<std::string> filled;
    for (std::size_t i = 0; i < sections.size() && i < titles.size(); ++i) {
        if (!sections[i].empty()) filled.push_back(titles[i]);
    }
    return filled;
}

// The section an index entry scrolls to: the one of that title, `offset`
// sections down; `fallback` for a title the list does not have.
inline int sectionTitled(const std::vector<std::string>& titles, const std::string& title, int fallback, int offset = 0) {
    auto found = std::find(titles.begin(), titles.end(), title);
    return found == titles.end() ? fallback : offset + static_cast<int>(found - titles.begin());
}
