/*
 * Tests for a null record first, so refund_id is read only when present.
 */
#include "app/model/RefundReturnLogic.hpp"

#include "app/model/RefundReturnModel.hpp"

bool RefundReturnLogic::checkRefundReturnModel(const RefundReturnModelPtr& refund) {
    return refund && withId(refund->refund_id, "后台传回非法RefundReturnModel，refund_id必须大于0");
}
