#pragma once
// A row (or item) in a section of a table or collection view.

#include <compare>
#include <string>

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;

    static constexpr IndexPath indexPathForRow(int row, int section) { return {section, row}; }
    static constexpr IndexPath indexPathForItem(int item, int section) { return {section, item}; }

    // Collection views call the row an item.
    constexpr int item() const { return row; }

    constexpr auto operator<=>(const IndexPath&) const = default;
    std::string description() const { return "[" + std::to_string(section) + ", " + std::to_string(row) + "]"; }
};

}  // namespace ui
