#pragma once
// One goods line of a request on the seller's refund list: picture, name, its
// first two specifications and the count. It stands as the order rows do.

#include "app/orders/QivOrderTableViewCell.hpp"

class QivPublisRefundTableViewCell : public QivOrderTableViewCell {
public:
    static constexpr const char* kIdentifier = "QivPublisRefundTableViewCell";

    void bindGoodsModelWithGm(const GoodsModel& gm);
};
