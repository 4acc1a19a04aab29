/*
 * Holds what voucher screens share: building the table, filling a row, and showing a loaded list.
 * build returns a hidden table that calls back into the screen for rows and taps, and show reveals
 * it once the screen has its vouchers. No state is kept here; the voucher list stays with the
 * caller and is passed in for each row.
 */
#include "app/checkout/VoucherList.hpp"

#include "app/checkout/QivMyVoucherTableViewCell.hpp"
#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"

namespace VoucherList {

std::shared_ptr<ui::TableView> build(ui::ViewController& screen, ui::Action<ui::Control> back,
                                     base::Callback<void()> refresh) {
    screen.navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(std::move(back)));
    auto root = screen.view();
    const auto background = gfx::Color::fromRGB(235, 233, 235);
    root->setBackgroundColor(background);
    const auto bounds = root->bounds();
    auto table = ui::makeView<ui::TableView>();
    table->initWithFrame_style({0, 10, bounds.width(), bounds.height() - 10}, ui::TableViewStyle::Plain);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(gfx::Color::clear());
    table->registerClass<QivMyVoucherTableViewCell>(QivMyVoucherTableViewCell::kIdentifier);
    // The screen is cast to both table roles, so it must implement TableViewDataSource and
    // TableViewDelegate.
    table->setDataSource(screen.weakSelf<ui::TableViewDataSource>());
    table->setDelegate(screen.weakSelf<ui::TableViewDelegate>());
    table->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(std::move(refresh)));
    // Nothing shows until a list has come.
    table->setHidden(true);
    root->addSubview(table);
    return table;
}

std::shared_ptr<ui::TableViewCell> cell(ui::TableView& table, const ui::IndexPath& indexPath,
                                        const VoucherModelList& vouchers) {
    auto row = table.dequeueReusableCell<QivMyVoucherTableViewCell>(QivMyVoucherTableViewCell::kIdentifier, indexPath);
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A row beyond the list or a null voucher still returns a cell, because the table needs one
    // for each row it asks about; refleshData is then skipped.
    if (index < vouchers.size() && vouchers[index]) {
        row->refleshData(*vouchers[index], static_cast<float>(table.bounds().width()),
                         static_cast<float>(QivMyVoucherTableViewCell::kRowHeight));
    }
    return row;
}

void show(ui::TableView& table) {
    table.setHidden(false);
    // Reloads before the refresh header is stopped, so the new rows are in place when it closes.
    table.reloadData();
    endRefreshing(table);
}

void endRefreshing(ui::TableView& table) {
    // A table may have no refresh header, and then there is nothing to stop.
    if (const auto& header = table.refreshHeader()) header->endRefreshing();
}

}  // namespace VoucherList
