#pragma once
// A goods row of the second order list: the order's goods line drawn 10
// points from the edges, its picture the small one.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "app/orders/OrderItemView.hpp"
#include "platform/ui/TableViewCell.hpp"

class OrderCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "OrderCell";
    static constexpr double kHeight = 96;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void refleshData(const GoodsModel& goods, double cellwidth, double cellheight);

    std::shared_ptr<OrderItemView> line;
};
