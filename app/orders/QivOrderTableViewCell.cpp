#include "app/orders/QivOrderTableViewCell.hpp"

#include "platform/gfx/Color.hpp"

void QivOrderTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    QivBuyerOrderTableViewCell::initWithStyle(style, reuseIdentifier);
    // Rows stand on the white of their order's header and footer.
    contentView()->setBackgroundColor(gfx::Color::white());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}
