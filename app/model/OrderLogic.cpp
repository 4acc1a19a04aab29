/*
 * Refuses a null order before its order_id reaches withId.
 */
#include "app/model/OrderLogic.hpp"

#include "app/model/OrderModel.hpp"

bool OrderLogic::checkOrderModel(const OrderModelPtr& order) {
    return order && withId(order->order_id, "后台传回非法OrderModel，order_id必须大于0");
}
