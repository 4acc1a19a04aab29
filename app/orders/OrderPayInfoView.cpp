/*
 * Fills the payment block once from an order, at fixed heights from the top: title, two columns of
 * rows, a dividing line and the order time. Only the closing line follows the frame's height, so
 * the caller has to pass a frame tall enough for the rest.
 */
#include "app/orders/OrderPayInfoView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/OrderModel.hpp"
#include "app/orders/OrderBlocks.hpp"

void OrderPayInfoView::initWithFrame(const gfx::Rect& frame, const OrderModelPtr& order) {
    ui::View::initWithFrame(frame);
    const double w = frame.width();
    order_blocks::title(*this, "订单信息");
    // Without an order the block keeps just its title.
    if (!order) return;
    // The right column is always 183 wide and the left takes the rest: at a width of 320 it runs
    // from 11 to 137.
    const double right = w - 183;
    const struct {
        double y;
        std::string left, right;
    } rows[] = {
        {50.5, "支付方式:" + order->payment_name, "订单号:" + order->order_sn},
        {68.5, "订单金额:¥" + order->order_amount.yuanText(), "订单状态:" + order->state_desc},
        {86.5, "使用余额:¥" + order->pd_amount.yuanText(), ""},
    };
    for (const auto& row : rows) {
        order_blocks::label(*this, {11, row.y, right - 11, 18}, row.left, 18);
        // The balance row has no right text and gets no second label.
        if (!row.right.empty()) order_blocks::label(*this, {right, row.y, 183, 18}, row.right, 18);
    }
    order_blocks::line(*this, 114.5);
    auto time = order_blocks::label(*this, {11, 121.5, w - 22, 17},
                                    "下单时间:" + DVUtils::getTimeWithTimeStmpText(order->add_time), 18);
    time->setTextAlignment(gfx::TextAlignment::Right);
    order_blocks::line(*this, frame.height() - 0.5);
}
