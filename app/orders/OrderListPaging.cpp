/*
 * Sets up the table that the order and refund lists share, and stops its pull controls once
 * loading is over.
 */
#include "app/orders/OrderListPaging.hpp"

#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"

namespace order_paging {

std::shared_ptr<ui::TableView> makeListTable(const gfx::Rect& frame) {
    auto table = std::make_shared<ui::TableView>();
    table->initWithFrame_style(frame, ui::TableViewStyle::Grouped);
    table->setShowsVerticalScrollIndicator(false);
    table->setShowsHorizontalScrollIndicator(false);
    table->setBackgroundColor(gfx::Color::clear());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setTableFooterView(ui::makeView());
    return table;
}

void endRefreshing(ui::TableView& table) {
    // Either control may be absent, so each is checked. Ending both spares the caller from
    // tracking which pull started the request.
    if (auto header = table.refreshHeader()) header->endRefreshing();
    if (auto footer = table.refreshFooter()) footer->endRefreshing();
}

}  // namespace order_paging
