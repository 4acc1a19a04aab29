// Refunds and returns. The buyer asks for one on a paid order (the whole
// amount paid back, before shipping) or a shipped one (a return, up to the
// amount paid), cancels it while the seller has not answered, sends the goods back
// once a return is agreed, and deletes it once closed. The seller agrees or
// refuses, and receives the goods sent back; the money then goes back to the
// buyer's balance. Only the order's buyer and its seller act on a request.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Text.hpp"
#include "tools/sandbox/Numbers.hpp"
#include "tools/sandbox/operations/OrderBook.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr const char* kNoRefund = "退款记录不存在";
constexpr const char* kRefundChanged = "退款状态已改变，请刷新";
constexpr std::size_t kReasonMaxChars = 200;
constexpr std::size_t kInvoiceMaxChars = 64;

std::string refundField(const base::Value& record, const char* name) {
    return text(record.value(name, base::Value("")));
}

Reply buyerRefundList(Context& c) {
    const auto page = c.request().page();
    std::vector<base::Value*> mine;
    for (auto& refund : c.state().list("refunds")) {
        if (refundField(refund, "buyer_id") == refundField(c.member(), "member_id") &&
            !order_book::flag(refund, "buyer_deleted")) {
            mine.push_back(&refund);
        }
    }
    return Reply::ok(order_book::pageOf(c, mine, page, order_book::refundOut));
}

// The buyer's own request named by "refund_id".
base::Value* buyersRefund(Context& c) {
    auto id = order_book::strictNumber(c.request().param("refund_id"));
    if (!id) return nullptr;
    auto* refund = c.state().find("refunds", "refund_id", std::to_string(*id));
    return refund && refundField(*refund, "buyer_id") == refundField(c.member(), "member_id") &&
                   !order_book::flag(*refund, "buyer_deleted")
               ? refund
               : nullptr;
}

Reply refundCancel(Context& c) {
    auto* refund = buyersRefund(c);
    if (!refund) return Reply::refuse(kNoRefund);
    if (refundField(*refund, "seller_state") != "1") return Reply::refuse(kRefundChanged);
    auto& refunds = c.state().list("refunds");
    const auto id = refundField(*refund, "refund_id");
    refunds.erase(std::remove_if(refunds.begin(), refunds.end(),
                                 [&](const base::Value& r) { return refundField(r, "refund_id") == id; }),
                  refunds.end());
    c.changed();
    return Reply::ok("取消退款成功");
}

Reply refundDelete(Context& c) {
    auto* refund = buyersRefund(c);
    if (!refund) return Reply::refuse(kNoRefund);
    if (refundField(*refund, "refund_state") != "3") return Reply::refuse(kRefundChanged);
    (*refund)["buyer_deleted"] = "1";
    c.changed();
    return Reply::ok("删除成功");
}

Reply refundReturnGoods(Context& c) {
    auto* refund = buyersRefund(c);
    if (!refund) return Reply::refuse(kNoRefund);
    const auto invoice = c.request().param("invoice_no");
    if (!base::text::isValidUtf8(invoice)) return Reply::refuse(order_book::kBadParameter);
    if (invoice.empty() || base::text::length(invoice) > kInvoiceMaxChars) return Reply::refuse("请填写快递名称及运单号");
    if (refundField(*refund, "seller_state") != "2" || refundField(*refund, "refund_type") != "2" ||
        refundField(*refund, "goods_state") != "1") {
        return Reply::refuse(kRefundChanged);
    }
    (*refund)["goods_state"] = "2";
    (*refund)["invoice_no"] = invoice;
    (*refund)["ship_time"] = std::to_string(c.state().now());
    c.changed();
    return Reply::ok("寄回成功");
}

// A new request of the buyer's own order in `orderState` for `fen`.
Reply addRefund(Context& c, long long orderState, int type) {
    auto id = order_book::strictNumber(c.request().param("order_id"));
    auto* order = id ? c.state().find("orders", "order_id", std::to_string(*id)) : nullptr;
    if (!order || !order_book::isBuyer(*order, c.member()) || order_book::flag(*order, "delete_state")) {
        return Reply::refuse("订单不存在");
    }
    const auto fen = c.request().fenParam("refund_amount");
    if (!fen || *fen <= 0) return Reply::refuse("请填写正确的退款金额");
    // What the member paid, the order's amount as its detail and the refund
    // form show it; a voucher's share goes back as the voucher. The amount
    // asked for is the amount recorded, or the request is refused.
    const long long paid = order_book::moneyPaidFen(c.state(), *order);
    if (*fen > paid) return Reply::refuse("退款金额不能超过订单金额" + yuanText(paid) + "元");
    if (type == 1 && *fen != paid) return Reply::refuse("退款金额应为订单金额" + yuanText(paid) + "元");
    const auto reason = c.request().param("reason_info");
    if (!base::text::isValidUtf8(reason)) return Reply::refuse(order_book::kBadParameter);
    if (base::text::length(reason) > kReasonMaxChars) return Reply::refuse("问题描述不能超过200字");
    if (type == 2 && !c.request().param("goods_num").empty() && !order_book::strictNumber(c.request().param("goods_num"))) {
        return Reply::refuse(order_book::kBadParameter);
    }
    if (order_book::orderState(*order) != orderState) return Reply::refuse("订单状态已改变，请刷新");
    if (order_book::openRefund(c.state(), text((*order)["order_id"]))) return Reply::refuse("该订单已申请退款");
    c.state().list("refunds").push_back(
        {{"refund_id", std::to_string(c.state().nextNumber("refund_id", 600))},
         {"order_id", text((*order)["order_id"])},
         {"order_sn", text((*order)["order_sn"])},
         {"refund_sn", std::to_string(c.state().nextNumber("refund_sn", 7000000000))},
         {"buyer_id", refundField(c.member(), "member_id")},
         {"seller_id", order_book::sellerOf(c.state(), *order)},
         {"refund_type", std::to_string(type)},
         {"seller_state", "1"},
         {"refund_state", "1"},
         {"goods_state", type == 2 ? "1" : "0"},
         {"refund_amount", yuanText(*fen)},
         {"reason_info", reason},
         {"add_time", std::to_string(c.state().now())}});
    c.changed();
    return Reply::ok("申请成功，等待卖家处理");
}

// The seller's side.
Reply sellerRefundList(Context& c) {
    const auto type = order_book::strictNumber(c.request().param("type"));
    const auto page = c.request().page();
    if (!type || *type < 1 || *type > 3) return Reply::refuse(order_book::kBadParameter);
    std::vector<base::Value*> listed;
    for (auto& refund : c.state().list("refunds")) {
        if (refundField(refund, "seller_id") != refundField(c.member(), "member_id")) continue;
        const bool closed = refundField(refund, "refund_state") == "3";
        const bool waiting = refundField(refund, "seller_state") == "1";
        const bool goodsOnTheWay = !closed && !waiting && refundField(refund, "refund_type") == "2";
        if ((*type == 1 && waiting) || (*type == 2 && goodsOnTheWay) || (*type == 3 && closed)) listed.push_back(&refund);
    }
    return Reply::ok(order_book::pageOf(c, listed, page, order_book::refundOut));
}

base::Value* sellersRefund(Context& c) {
    auto id = order_book::strictNumber(c.request().param("refund_id"));
    if (!id) return nullptr;
    auto* refund = c.state().find("refunds", "refund_id", std::to_string(*id));
    return refund && refundField(*refund, "seller_id") == refundField(c.member(), "member_id") ? refund : nullptr;
}

// Goods of a refunded or returned order are for sale again: a one-of-a-kind
// painting sold by it goes back on sale instead of staying sold for good. Only
// units counted sold come back, so stock and sales together never grow: a
// piece whose sale was never counted is not made twice.
void restock(State& state, const base::Value& order) {
    for (const auto& line : order.value("extend_order_goods", base::Value::array())) {
        auto* goods = state.find("goods", "goods_id", refundField(line, "goods_id"));
        if (!goods || refundField(*goods, "is_virtual") == "1") continue;
        const long long sold = std::max(0LL, number(goods->value("goods_salenum", base::Value(0))));
        const long long back = std::clamp(number(line.value("goods_num", base::Value(0))), 0LL, sold);
        (*goods)["goods_storage"] = std::to_string(number(goods->value("goods_storage", base::Value(0))) + back);
        (*goods)["goods_salenum"] = std::to_string(sold - back);
    }
}

// The money goes back to the buyer and the order closes.
void payBack(Context& c, base::Value& refund) {
    refund["refund_state"] = "3";
    refund["admin_time"] = std::to_string(c.state().now());
    auto* order = c.state().find("orders", "order_id", refundField(refund, "order_id"));
    // Never more than the order took in money, whatever the request says.
    const long long fen = std::min(storedFen(refund, "refund_amount"), order ? order_book::moneyPaidFen(c.state(), *order) : 0);
    refund["refund_amount"] = yuanText(fen);
    order_book::creditBalance(c.state(), refundField(refund, "buyer_id"), fen);
    if (order) {
        (*order)["order_state"] = "0";
        (*order)["refund_amount"] = yuanText(fen);
        order_book::releaseVoucher(c.state(), *order);
        restock(c.state(), *order);
    }
}

Reply refundExamine(Context& c) {
    auto* refund = sellersRefund(c);
    if (!refund) return Reply::refuse(kNoRefund);
    const auto decision = c.request().param("seller_state");
    if (decision != "2" && decision != "3") return Reply::refuse(order_book::kBadParameter);
    if (refundField(*refund, "seller_state") != "1") return Reply::refuse(kRefundChanged);
    (*refund)["seller_state"] = decision;
    (*refund)["seller_time"] = std::to_string(c.state().now());
    if (decision == "3") {
        (*refund)["refund_state"] = "3";
    } else if (refundField(*refund, "refund_type") == "1") {
        payBack(c, *refund);
    } else {
        (*refund)["refund_state"] = "2";
    }
    c.changed();
    return Reply::ok(decision == "2" ? "已同意" : "已拒绝");
}

Reply refundReceive(Context& c) {
    auto* refund = sellersRefund(c);
    if (!refund) return Reply::refuse(kNoRefund);
    if (refundField(*refund, "refund_type") != "2" || refundField(*refund, "seller_state") != "2" ||
        refundField(*refund, "goods_state") != "2") {
        return Reply::refuse(kRefundChanged);
    }
    (*refund)["goods_state"] = "4";
    (*refund)["receive_time"] = std::to_string(c.state().now());
    payBack(c, *refund);
    c.changed();
    return Reply::ok("确认收货成功");
}

Reply sellerRefundInfo(Context& c) {
    auto* refund = sellersRefund(c);
    if (!refund) return Reply::refuse(kNoRefund);
    return Reply::ok(order_book::refundOut(c, *refund));
}

}  // namespace

void addRefundOperations(Registry& registry) {
    registry.add("member_order", "member_refund_list", Access::Member, buyerRefundList);
    registry.add("member_order", "member_refund_cancel", Access::Member, refundCancel);
    registry.add("member_order", "member_refund_del", Access::Member, refundDelete);
    registry.add("member_order", "member_refund_returngoods", Access::Member, refundReturnGoods);
    registry.add("member_order", "add_refund_all", Access::Member, [](Context& c) { return addRefund(c, 20, 1); });
    registry.add("member_order", "add_refund_goods", Access::Member, [](Context& c) { return addRefund(c, 30, 2); });
    registry.add("member_sell_order", "member_refund_list", Access::Member, sellerRefundList);
    registry.add("member_sell_order", "refund_examine", Access::Member, refundExamine);
    registry.add("member_sell_order", "refund_receive", Access::Member, refundReceive);
    registry.add("member_sell_order", "member_refund_info", Access::Member, sellerRefundInfo);
}

}  // namespace sandbox
