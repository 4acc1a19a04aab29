#pragma once
// A cell of class T for a table whose cells are all reused as "cellID": a free
// one from the table, else a new one from the nib named after the class.
//
//   auto cell = cellWithTableView<OrderCell>(tableView);

#include <memory>

#include "app/foundation/UIView+Extend.hpp"
#include "platform/ui/TableView.hpp"

inline constexpr const char* kCellWithTableViewIdentifier = "cellID";

template <typename T>
std::shared_ptr<T> cellWithTableView(ui::TableView& tableView) {
    if (auto cell = std::dynamic_pointer_cast<T>(tableView.dequeueReusableCellWithIdentifier(kCellWithTableViewIdentifier))) {
        return cell;
    }
    return viewFromXIB<T>();
}
