// Orders after buying, for their buyer and their seller: the buyer's lists by
// state, cancelling, confirming receipt, deleting, a written evaluation; the
// seller's list and shipping with a waybill. Whose order it is comes from the
// session key alone: an order of someone else is "not found", whatever id a
// request names. Amounts are worked in fen.

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Text.hpp"
#include "tools/sandbox/operations/OrderBook.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr const char* kNoOrder = "订单不存在";
constexpr const char* kOrderChanged = "订单状态已改变，请刷新";
constexpr std::size_t kCommentMaxChars = 500;
constexpr std::size_t kWaybillMaxChars = 32;

// The state a tab asks for: 10, 20, 30 or 40.
std::optional<long long> listedState(const Request& r) {
    auto state = order_book::strictNumber(r.param("order_state"));
    if (!state || *state < 10 || *state > 40 || *state % 10 != 0) return std::nullopt;
    return state;
}

// Orders whose refund or return is under way: the seller has not closed it.
std::set<std::string> refundingOrders(const State& state) {
    std::set<std::string> ids;
    for (const auto& refund : state.read().value("refunds", base::Value::array())) {
        if (text(refund.value("refund_state", base::Value(""))) != "3") ids.insert(text(refund.value("order_id", base::Value(""))));
    }
    return ids;
}

Reply buyerOrderList(Context& c) {
    const auto state = listedState(c.request());
    const auto page = c.request().page();
    if (!state) return Reply::refuse(order_book::kBadParameter);
    // While its refund or return runs an order is the buyer's request under
    // 退款单, not an order to ask a refund of, receive or return again: it
    // comes back to its state's list if the seller refuses, and leaves the
    // lists closed once the money is back.
    const auto refunding = refundingOrders(c.state());
    std::vector<base::Value*> mine;
    for (auto& order : c.state().list("orders")) {
        if (!order_book::isBuyer(order, c.member()) || order_book::flag(order, "delete_state")) continue;
        if (refunding.count(text(order.value("order_id", base::Value(""))))) continue;
        const long long s = order_book::orderState(order);
        if (s >= *state && s < *state + 10) mine.push_back(&order);
    }
    return Reply::ok(order_book::pageOf(c, mine, page, order_book::orderOut));
}

// The buyer's own order named by "order_id", or nothing.
base::Value* buyersOrder(Context& c) {
    auto id = order_book::strictNumber(c.request().param("order_id"));
    if (!id) return nullptr;
    auto* order = c.state().find("orders", "order_id", std::to_string(*id));
    return order && order_book::isBuyer(*order, c.member()) && !order_book::flag(*order, "delete_state") ? order : nullptr;
}

Reply orderCancel(Context& c) {
    auto* order = buyersOrder(c);
    if (!order) return Reply::refuse(kNoOrder);
    if (order_book::orderState(*order) != 10) return Reply::refuse(kOrderChanged);
    order_book::cancelUnpaidOrder(c.state(), *order);
    c.changed();
    return Reply::ok("取消订单成功");
}

Reply orderReceive(Context& c) {
    auto* order = buyersOrder(c);
    if (!order) return Reply::refuse(kNoOrder);
    if (order_book::orderState(*order) != 30) return Reply::refuse(kOrderChanged);
    if (order_book::openRefund(c.state(), text((*order)["order_id"]))) return Reply::refuse("订单正在退款中");
    (*order)["order_state"] = "40";
    (*order)["finnshed_time"] = std::to_string(c.state().now());
    c.changed();
    return Reply::ok("确认收货成功");
}

Reply memberDelete(Context& c) {
    auto* order = buyersOrder(c);
    if (!order) return Reply::refuse(kNoOrder);
    const long long s = order_book::orderState(*order);
    // Only a finished or cancelled order leaves the buyer's lists.
    if (s != 40 && s != 0) return Reply::refuse(kOrderChanged);
    (*order)["delete_state"] = "1";
    c.changed();
    return Reply::ok("删除成功");
}

Reply orderInfo(Context& c) {
    auto* order = buyersOrder(c);
    if (!order) return Reply::refuse(kNoOrder);
    return Reply::ok(order_book::orderOut(c, *order));
}

Reply evaluationAdd(Context& c) {
    auto* order = buyersOrder(c);
    if (!order) return Reply::refuse(kNoOrder);
    const auto comment = c.request().param("comment");
    if (!base::text::isValidUtf8(comment)) return Reply::refuse(order_book::kBadParameter);
    if (comment.empty()) return Reply::refuse("请输入评论内容");
    if (base::text::length(comment) > kCommentMaxChars) return Reply::refuse("评论不能超过500字");
    if (order_book::orderState(*order) != 40) return Reply::refuse(kOrderChanged);
    if (order_book::flag(*order, "evaluation_state")) return Reply::refuse("该订单已评价");
    order_book::evaluate(c, *order, comment, true);
    return Reply::ok("评价成功");
}

// The seller's side: the orders of goods the member sells. A paid order
// whose buyer asked for a refund waits under 退款管理 for the seller's answer,
// not under 待发货: it comes back there if the seller refuses the refund.
Reply sellerOrderList(Context& c) {
    const auto state = listedState(c.request());
    const auto page = c.request().page();
    if (!state) return Reply::refuse(order_book::kBadParameter);
    std::vector<base::Value*> sold;
    for (auto& order : c.state().list("orders")) {
        if (!order_book::isSeller(c.state(), order, c.member())) continue;
        const long long s = order_book::orderState(order);
        if (s == 20 && !order_book::awaitsShipping(c.state(), order)) continue;
        if (s >= *state && s < *state + 10) sold.push_back(&order);
    }
    return Reply::ok(order_book::pageOf(c, sold, page, order_book::orderOut));
}

base::Value* sellersOrder(Context& c) {
    auto id = order_book::strictNumber(c.request().param("order_id"));
    if (!id) return nullptr;
    auto* order = c.state().find("orders", "order_id", std::to_string(*id));
    return order && order_book::isSeller(c.state(), *order, c.member()) ? order : nullptr;
}

Reply sellerOrderInfo(Context& c) {
    auto* order = sellersOrder(c);
    if (!order) return Reply::refuse(kNoOrder);
    return Reply::ok(order_book::orderOut(c, *order));
}

bool waybillText(const std::string& code) {
    return !code.empty() && code.size() <= kWaybillMaxChars &&
           std::all_of(code.begin(), code.end(), [](char ch) {
               return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
           });
}

Reply sellerSend(Context& c) {
    auto* order = sellersOrder(c);
    if (!order) return Reply::refuse(kNoOrder);
    // A video is delivered the moment it is paid: a waybill would only take
    // it from its buyer's bought videos.
    if (order_book::isVideoOrder(*order)) return Reply::refuse("视频无需发货");
    // The buyer's refund is answered first, whatever the waybill.
    const bool paid = order_book::orderState(*order) == 20;
    if (paid && !order_book::awaitsShipping(c.state(), *order)) return Reply::refuse(order_book::kRefundFirst);
    const auto code = c.request().param("shipping_code");
    if (!waybillText(code)) return Reply::refuse("请填写正确的运单号");
    if (!paid) return Reply::refuse(kOrderChanged);
    (*order)["order_state"] = "30";
    (*order)["shipping_code"] = code;
    (*order)["shipping_time"] = std::to_string(c.state().now());
    c.changed();
    return Reply::ok("发货成功");
}

}  // namespace

void addOrderOperations(Registry& registry) {
    registry.add("member_order", "order_list", Access::Member, buyerOrderList);
    registry.add("member_order", "order_cancel", Access::Member, orderCancel);
    registry.add("member_order", "order_receive", Access::Member, orderReceive);
    registry.add("member_order", "member_delete", Access::Member, memberDelete);
    registry.add("member_order", "member_order_info", Access::Member, orderInfo);
    registry.add("member_order", "member_evaluation_add", Access::Member, evaluationAdd);
    registry.add("member_sell_order", "order_list", Access::Member, sellerOrderList);
    registry.add("member_sell_order", "member_order_info", Access::Member, sellerOrderInfo);
    registry.add("member_sell_order", "send", Access::Member, sellerSend);
}

}  // namespace sandbox
