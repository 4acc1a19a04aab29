#pragma once
// The record check of an order: an order_id above 0.

#include "app/model/BaseLogic.hpp"
#include "app/model/ModelForward.hpp"

class OrderLogic : public BaseLogic {
public:
    static bool checkOrderModel(const OrderModelPtr& order);
};
