/*
 * Tests only that the pointer is set, reading no voucher field.
 */
#include "app/model/VoucherLogic.hpp"

#include "app/model/VoucherModel.hpp"

bool VoucherLogic::checkVoucherModel(const VoucherModelPtr& voucher) { return voucher != nullptr; }
