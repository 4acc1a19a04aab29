#pragma once
// One goods line of an order on the seller's side and in the order detail. It
// shows what the buyer's goods row shows, by the goods' class; the seller's
// lists and the detail reuse it under their own identifier.

#include "app/orders/QivBuyerOrderTableViewCell.hpp"

class QivOrderTableViewCell : public QivBuyerOrderTableViewCell {
public:
    static constexpr const char* kIdentifier = "QivPublishOrderTableViewCell";

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
};
