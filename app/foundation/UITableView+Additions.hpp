#pragma once
// A table reload that can slide the new rows in, and the default row height
// of a cell class.
//
//   reloadData(*tableView, true);
//   tableView->setRowHeight(heightForCell<OrderCell>());

#include <concepts>

#include "platform/ui/TableView.hpp"

// The key the animated reload is added under: a second reload replaces the
// first rather than stacking on it.
inline constexpr const char* kTableReloadAnimationKey = "UITableViewReloadDataAnimationKey";

// Reloads; when animated, the new content is revealed from the bottom over 0.3 s.
void reloadData(ui::TableView& tableView, bool animated);

// The row height a cell class declares with a static heightForCell(), else 0.
template <typename Cell>
double heightForCell() {
    if constexpr (requires {
                      { Cell::heightForCell() } -> std::convertible_to<double>;
                  }) {
        return Cell::heightForCell();
    } else {
        return 0.0;
    }
}
