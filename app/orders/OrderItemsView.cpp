/*
 * Stacks the title, a line for each goods entry and the total, then resizes itself to fit. The
 * height passed in is replaced at the end, so a caller places what follows from the resulting
 * frame.
 */
#include "app/orders/OrderItemsView.hpp"

#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/orders/OrderBlocks.hpp"
#include "app/orders/OrderItemView.hpp"

void OrderItemsView::initWithFrame(const gfx::Rect& frame, const OrderModelPtr& order) {
    ui::View::initWithFrame(frame);
    const double w = frame.width();
    order_blocks::title(*this, "商品清单");
    double y = 40.5;
    if (order) {
        for (const auto& goods : order->goods_list) {
            auto item = ui::makeView<OrderItemView>({0, y, w, OrderItemView::kHeight});
            // A null entry still takes its 96 points, as a blank line.
            if (goods) item->refleshData(*goods);
            addSubview(item);
            y += OrderItemView::kHeight;
        }
    }
    // `y` is now just under the last goods line: with two of them 40.5 + 192 = 232.5, so the total
    // starts at 239.5. A null order shows 0.00.
    auto total = order_blocks::label(*this, {11, y + 7, w - 22, 17},
                                     "总金额:¥" + (order ? order->order_amount.yuanText() : std::string("0.00")), 18);
    total->setTextAlignment(gfx::TextAlignment::Right);
    const double height = total->frame().maxY() + 7;
    setFrame({frame.minX(), frame.minY(), w, height});
    order_blocks::line(*this, height - 0.5);
}
