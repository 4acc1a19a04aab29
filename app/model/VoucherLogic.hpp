#pragma once
// The record check of a voucher: present.

#include "app/model/BaseLogic.hpp"
#include "app/model/ModelForward.hpp"

class VoucherLogic : public BaseLogic {
public:
    static bool checkVoucherModel(const VoucherModelPtr& voucher);
};
