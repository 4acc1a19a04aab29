#pragma once
// What the two voucher lists share: the screen's bones (title bar back button,
// background, a hidden table with a pull-down), its rows, and showing the list
// once a load has answered.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Action.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

namespace VoucherList {

// The table, 10 points below the top of the screen's view to its bottom; the
// screen is its data source and delegate.
std::shared_ptr<ui::TableView> build(ui::ViewController& screen, ui::Action<ui::Control> back,
                                     base::Callback<void()> refresh);
std::shared_ptr<ui::TableViewCell> cell(ui::TableView& table, const ui::IndexPath& indexPath,
                                        const VoucherModelList& vouchers);
// Shows and reloads the table and closes its pull-down.
void show(ui::TableView& table);
void endRefreshing(ui::TableView& table);

}  // namespace VoucherList
