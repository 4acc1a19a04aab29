// What buying a video leaves behind: a video is the member's once an order of
// it is paid, whichever way (balance and voucher, or a payment service).

#include <string>

#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

bool boughtVideo(State& state, const std::string& memberId, const std::string& goodsId) {
    if (memberId.empty() || goodsId.empty()) return false;
    for (const auto& order : state.list("orders")) {
        if (text(order.value("buyer_id", base::Value(""))) != memberId) continue;
        if (text(order.value("is_video", base::Value(""))) != "1") continue;
        if (text(order.value("order_state", base::Value(""))) != "20") continue;
        for (const auto& goods : order.value("extend_order_goods", base::Value::array())) {
            if (text(goods.value("goods_id", base::Value(""))) == goodsId) return true;
        }
    }
    return false;
}

}  // namespace sandbox
