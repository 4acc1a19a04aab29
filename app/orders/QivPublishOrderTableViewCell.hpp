#pragma once
// One seller order in a single code-built cell: the state and number, a goods
// view a goods, then the order time and, while it waits to ship, "发货", which
// reports the cell's tag to the owner.

#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "app/orders/QivPublisProductView.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class QivPublishOrderTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kBand = 30;

    // The height of a cell for `goods` goods.
    static double heightForGoods(std::size_t goods);

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    // The state (10, 20, 30, 40) goes first, then the order.
    void setState(int state) { state_ = state; }
    void setModel(const OrderModelPtr& model);

    base::Callback<void(int tag)> sendGoodBlock;
    std::shared_ptr<ui::Label> stateLabel;
    std::shared_ptr<ui::Label> orderLabel;
    std::shared_ptr<ui::View> lineView;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Button> sendBut;
    std::vector<std::shared_ptr<QivPublisProductView>> array;

private:
    OrderModelPtr model_;
    int state_ = 0;
};
