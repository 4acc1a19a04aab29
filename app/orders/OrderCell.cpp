/*
 * Makes one goods line view when the cell is set up and refills that same view on each refresh, so
 * a reused cell does not pile up views. initWithStyle must therefore come before refleshData.
 */
#include "app/orders/OrderCell.hpp"

#include "app/model/GoodsModel.hpp"

void OrderCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    contentView()->setBackgroundColor(gfx::Color::white());
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    line = ui::makeView<OrderItemView>();
    contentView()->addSubview(line);
}

void OrderCell::refleshData(const GoodsModel& goods, double cellwidth, double cellheight) {
    // The size comes from the caller on each refresh; kHeight is not applied here.
    line->setFrame({0, 0, cellwidth, cellheight});
    line->refleshData(goods, 10, goods.image_240_url);
    // The row's own separator parts the rows.
    line->splateView->setHidden(true);
}
