#pragma once
// The record check of a refund or return: a refund_id above 0.

#include "app/model/BaseLogic.hpp"
#include "app/model/ModelForward.hpp"

class RefundReturnLogic : public BaseLogic {
public:
    static bool checkRefundReturnModel(const RefundReturnModelPtr& refund);
};
