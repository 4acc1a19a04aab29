/*
 * Reads and changes order records: who bought and sold, the state, how an order is shown, and how
 * one payment's money is split over its orders. Orders paid together carry the same pay_sn, and
 * the payments record under it holds the voucher, the balance used and what is still owed.
 * orderShares divides these between the orders; moneyPaidFen, releaseVoucher and cancelUnpaidOrder
 * build on its result. Amounts are computed in whole fen and stored as yuan text. Of the functions
 * here only evaluate calls changed() on the context.
 */
#include "tools/sandbox/operations/OrderBook.hpp"

#include <algorithm>
#include <ctime>
#include <utility>

#include "tools/sandbox/ChinaTime.hpp"
#include "tools/sandbox/Numbers.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox::order_book {

namespace {

std::string field(const base::Value& record, const char* name) { return text(record.value(name, base::Value(""))); }

}  // namespace

std::optional<long long> strictNumber(const std::string& text) {
    // Twelve characters is the length of the upper bound below, so longer text is refused before
    // it is parsed.
    if (text.empty() || text.size() > 12 || text.front() == '-') return std::nullopt;
    return integerOf(text, 0, 999'999'999'999LL);
}

bool flag(const base::Value& record, const char* name) { return field(record, name) == "1"; }

// A missing or unreadable state counts as 0, the same as a cancelled order.
long long orderState(const base::Value& order) { return strictNumber(field(order, "order_state")).value_or(0); }

bool isVideoOrder(const base::Value& order) { return flag(order, "is_video"); }

void markOrderPaid(base::Value& order, const std::string& now) {
    // A video order goes straight to finished, with its finishing time. Others go to 20, the state
    // awaitsShipping looks for.
    if (!isVideoOrder(order)) {
        order["order_state"] = "20";
        return;
    }
    order["order_state"] = "40";
    order["finnshed_time"] = now;
}

bool isBuyer(const base::Value& order, const base::Value& member) {
    const auto id = field(member, "member_id");
    // Without the empty check a member with no id would match an order with no buyer_id.
    return !id.empty() && field(order, "buyer_id") == id;
}

std::string sellerOf(State& state, const base::Value& order) {
    // The seller kept on the order wins. Without one, the first line whose goods can still be
    // found decides, even if further lines follow.
    const auto kept = field(order, "seller_id");
    if (!kept.empty()) return kept;
    for (const auto& line : order.value("extend_order_goods", base::Value::array())) {
        if (auto* goods = state.find("goods", "goods_id", field(line, "goods_id"))) return field(*goods, "seller_id");
    }
    return "";
}

bool isSeller(State& state, const base::Value& order, const base::Value& member) {
    const auto id = field(member, "member_id");
    return !id.empty() && sellerOf(state, order) == id;
}

base::Value* openRefund(State& state, const std::string& orderId) {
    for (auto& refund : state.list("refunds")) {
        // The pointer is to the state's own record, so what a caller writes through it stays.
        if (field(refund, "order_id") == orderId && field(refund, "refund_state") != "3") return &refund;
    }
    return nullptr;
}

bool awaitsShipping(State& state, const base::Value& order) {
    return orderState(order) == 20 && !openRefund(state, field(order, "order_id"));
}

std::string timeText(const std::string& seconds) {
    const auto whole = strictNumber(seconds);
    // Text that is not a plain number comes back unchanged, so a time already formatted can pass
    // through again.
    if (!whole) return seconds;
    return chinaTime(*whole, "%Y-%m-%d %H:%M:%S");
}

namespace {

// A goods line as the lists show it: what the order kept, with the class,
// size, material, running time and artist of the goods it names.
base::Value lineOut(Context& c, const base::Value& line) {
    base::Value out = line;
    // When the goods cannot be found the line goes out with just what the order kept.
    if (auto* goods = c.state().find("goods", "goods_id", field(line, "goods_id"))) {
        for (const char* name : {"gc_id_1", "goods_size", "goods_material", "goods_video_time"}) {
            // Only gaps are filled: a value the order kept from the time of purchase is not
            // replaced by the goods' present one.
            if (goods->contains(name) && !out.contains(name)) out[name] = (*goods)[name];
        }
        if (auto* seller = c.state().find("members", "member_id", field(*goods, "seller_id"))) {
            out["member_nick"] = field(*seller, "member_nick");
        }
        // Served where the sandbox listens now: the address an order kept
        // names the port of the run it was placed in.
        out["goods_image_url"] = goodsSummary(c.state(), *goods, c.request())["goods_image_url"];
    }
    if (!out.contains("spec_name")) out["spec_name"] = base::Value::array();
    return out;
}

const char* stateText(long long state) {
    // Tested from the highest down, so a state between two steps takes the lower one's text: 35
    // reads as shipped. Reversing the order would make every state from 10 up read as unpaid.
    if (state >= 40) return "交易完成";
    if (state >= 30) return "已发货";
    if (state >= 20) return "待发货";
    if (state >= 10) return "待付款";
    return "已取消";
}

// What paying reads off an order: while unpaid, what its pay number still
// owes (the app pays exactly that); once paid, the balance it used and how it
// was paid. Orders kept before both were written read them from how they were
// paid: a balance payment paid all the money.
void paymentOut(State& state, const base::Value& order, base::Value& out) {
    const auto code = field(order, "payment_code");
    if (orderState(order) == 10) {
        auto* payment = state.find("payments", "pay_sn", field(order, "pay_sn"));
        // This is what the whole pay number owes, so several unpaid orders under one number show
        // the same amount.
        if (payment && field(*payment, "state") == "unpaid") out["api_pay_amount"] = field(*payment, "api_pay_amount");
    }
    if (!order.contains("pd_amount")) {
        out["pd_amount"] = code == "predeposit" ? yuanText(moneyPaidFen(state, order)) : "0.00";
    }
    if (!order.contains("payment_name")) out["payment_name"] = paymentName(state, code);
}

}  // namespace

std::string paymentName(State& state, const std::string& code) {
    if (code == "predeposit") return "余额支付";
    if (code == "online" || code.empty()) return "在线支付";
    for (const auto& method : state.list("payment_methods")) {
        if (field(method, "payment_code") == code) return field(method, "payment_name");
    }
    // A code no payment method lists is shown as it stands.
    return code;
}

base::Value orderOut(Context& c, const base::Value& order) {
    // Everything below edits this copy; the kept order stays as it was.
    base::Value out = order;
    base::Value lines = base::Value::array();
    for (const auto& line : order.value("extend_order_goods", base::Value::array())) lines.push_back(lineOut(c, line));
    out["extend_order_goods"] = lines;
    // The same lines go out under both names.
    out["goods_list"] = lines;
    out["state_desc"] = stateText(orderState(order));
    // Kept as seconds for the clock's sake; every reply reads as a time.
    out["add_time"] = timeText(field(order, "add_time"));
    // Passes the kept order for reading and the copy for writing, since the copy's add_time is
    // already text and its order_amount is about to be replaced.
    paymentOut(c.state(), order, out);
    // What the member paid for this order: its share of a voucher is not
    // money, and a refund gives back no more than this.
    out["order_amount"] = yuanText(moneyPaidFen(c.state(), order));
    // Worked out from `order`, not `out`, whose order_amount is already without the voucher. An
    // order of 100.00 with a 30.00 voucher shows 70.00; computing from `out` again could take the
    // 30.00 off twice.
    out["voucher_amount"] = yuanText(orderShares(c.state(), order).voucherFen);
    if (!out.contains("evaluation_state")) out["evaluation_state"] = "0";
    if (!out.contains("shipping_code")) out["shipping_code"] = "";
    // An order with no address, or with one that is not an object, skips this step.
    if (auto* address = out.contains("reciver_info") ? &out["reciver_info"] : nullptr; address && address->is_object()) {
        out["reciver_name"] = field(*address, "true_name");
        // The consignee's whole address, region first, as a seller ships to
        // it; the address book keeps the two apart.
        const auto region = field(*address, "area_info");
        const auto street = field(*address, "address");
        // The prefix test keeps the region from appearing twice when the street already begins
        // with it.
        if (!region.empty() && !street.starts_with(region)) (*address)["address"] = region + " " + street;
    }
    return out;
}

base::Value refundOut(Context& c, const base::Value& refund) {
    base::Value out = refund;
    out["add_time"] = timeText(field(refund, "add_time"));
    // A refund whose order is not found still goes out, with its own fields only.
    if (auto* order = c.state().find("orders", "order_id", field(refund, "order_id"))) {
        // Goes through orderOut so that the refund shows the same goods lines as the order does.
        auto shown = orderOut(c, *order);
        out["order_sn"] = shown["order_sn"];
        out["order_add_time"] = timeText(field(*order, "add_time"));
        out["extend_order_goods"] = shown["extend_order_goods"];
    }
    return out;
}

base::Value pageOf(Context& c, std::vector<base::Value*> records, long long page,
                   const std::function<base::Value(Context&, const base::Value&)>& out) {
    // The newest first: records are kept in the order they were made.
    std::reverse(records.begin(), records.end());
    base::Value shown = base::Value::array();
    // Pages count from 1, and the caller must not pass less, as the result is cast to an unsigned
    // type. A page past the end gives an empty array. The list was passed by value, so reversing
    // it leaves the caller's order alone.
    const auto from = static_cast<std::size_t>((page - 1) * kPageSize);
    for (std::size_t i = from; i < records.size() && i < from + kPageSize; ++i) shown.push_back(out(c, *records[i]));
    return shown;
}

void creditBalance(State& state, const std::string& memberId, long long fen) {
    // Zero or less changes nothing, so callers may pass a share without testing it. An unknown
    // member is passed over silently.
    if (fen <= 0) return;
    if (auto* member = state.find("members", "member_id", memberId)) {
        (*member)["available_predeposit"] = yuanText(storedFen(*member, "available_predeposit") + fen);
    }
}

namespace {

std::vector<base::Value*> ordersOfPaySn(State& state, const std::string& paySn) {
    std::vector<base::Value*> orders;
    // Without this, all orders lacking a pay number would be taken for one payment.
    if (paySn.empty()) return orders;
    for (auto& order : state.list("orders")) {
        if (field(order, "pay_sn") == paySn) orders.push_back(&order);
    }
    return orders;
}

}  // namespace

std::vector<long long> voucherShares(long long voucherFen, const std::vector<long long>& amountsFen) {
    // Exact products of two amounts, each far below 2^63.
    __extension__ typedef __int128 Wide;
    std::vector<long long> shares(amountsFen.size(), 0);
    long long total = 0;
    for (const long long amount : amountsFen) total += std::max(0LL, amount);
    // Held to the total, so no order's share exceeds its amount. When all amounts are zero the
    // voucher becomes 0 too, and the return below comes before any division by the total.
    const long long voucher = std::clamp(voucherFen, 0LL, total);
    if (voucher == 0) return shares;
    std::vector<std::pair<long long, std::size_t>> remainders;
    long long given = 0;
    for (std::size_t i = 0; i < amountsFen.size(); ++i) {
        const Wide product = Wide{voucher} * std::max(0LL, amountsFen[i]);
        // Rounded down first. A voucher of 100 over three amounts of 100 gives 33 each, 99 in all,
        // each with a remainder of 100 out of 300.
        shares[i] = static_cast<long long>(product / total);
        given += shares[i];
        remainders.emplace_back(static_cast<long long>(product % total), i);
    }
    // Stable, so equal remainders favour the earlier order: the example above ends as 34, 33, 33.
    std::stable_sort(remainders.begin(), remainders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The fen left over are fewer than the amounts with a remainder, so `k` stays in range and an
    // amount of zero gets nothing.
    for (std::size_t k = 0; given < voucher; ++k, ++given) ++shares[remainders[k].second];
    return shares;
}

OrderShares orderShares(State& state, const base::Value& order) {
    // An order that records its own shares is believed as it stands. The rest of the function
    // rebuilds them for orders without that field.
    if (order.contains("voucher_amount")) {
        return {std::max(0LL, storedFen(order, "voucher_amount")), std::max(0LL, storedFen(order, "pd_amount"))};
    }
    const auto paySn = field(order, "pay_sn");
    auto* payment = paySn.empty() ? nullptr : state.find("payments", "pay_sn", paySn);
    if (!payment) return {};
    // The voucher price is in whole yuan, hence the 100; the balance is already read in fen.
    long long voucherLeft = std::max(0LL, number(payment->value("voucher_price", base::Value(0)))) * 100;
    long long balanceLeft = std::max(0LL, storedFen(*payment, "pd_amount"));
    // Starts from the payment's first order, because each takes what the earlier ones left. With a
    // voucher of 3000 fen, a balance of 5000 and orders of 2000 and 6000, the first takes 2000 of
    // voucher and no balance, the second 1000 of voucher and 5000 of balance.
    for (auto* placed : ordersOfPaySn(state, paySn)) {
        const long long amount = std::max(0LL, storedFen(*placed, "order_amount"));
        OrderShares shares;
        shares.voucherFen = std::min(voucherLeft, amount);
        shares.balanceFen = std::min(balanceLeft, amount - shares.voucherFen);
        voucherLeft -= shares.voucherFen;
        balanceLeft -= shares.balanceFen;
        if (field(*placed, "order_id") == field(order, "order_id")) return shares;
    }
    return {};
}

long long moneyPaidFen(State& state, const base::Value& order) {
    return std::max(0LL, storedFen(order, "order_amount") - orderShares(state, order).voucherFen);
}

void releaseVoucher(State& state, const base::Value& order) {
    const auto paySn = field(order, "pay_sn");
    std::vector<std::string> covered;
    for (auto* placed : ordersOfPaySn(state, paySn)) {
        if (orderShares(state, *placed).voucherFen <= 0) continue;
        // One order that used the voucher and is not cancelled keeps it spent, so this leaves
        // before anything is released.
        if (orderState(*placed) != 0) return;
        covered.push_back(field(*placed, "order_sn"));
    }
    // The voucher is kept against the pay number's first order.
    const auto orders = ordersOfPaySn(state, paySn);
    // Added even when that order's own share is zero, since the voucher may carry its number.
    if (!orders.empty()) covered.push_back(field(*orders.front(), "order_sn"));
    for (auto& voucher : state.list("vouchers")) {
        if (field(voucher, "voucher_state") == "2" &&
            std::find(covered.begin(), covered.end(), field(voucher, "voucher_order_sn")) != covered.end()) {
            // With the state back at "1" and the order number gone, a second call finds nothing to
            // release.
            voucher["voucher_state"] = "1";
            voucher.erase("voucher_order_sn");
        }
    }
}

void cancelUnpaidOrder(State& state, base::Value& order) {
    const auto shares = orderShares(state, order);
    const auto paySn = field(order, "pay_sn");
    // Set before releaseVoucher and the search for orders left, as both read this state.
    order["order_state"] = "0";
    auto* payment = paySn.empty() ? nullptr : state.find("payments", "pay_sn", paySn);
    // With no payment, or one no longer unpaid, the order is cancelled but no balance, voucher or
    // amount due is touched.
    if (!payment || field(*payment, "state") != "unpaid") return;
    creditBalance(state, field(*payment, "member_id"), shares.balanceFen);
    // The part of the amount due that came from this order. For 10000 fen with 3000 of voucher and
    // 2000 of balance it is 5000, so a due amount of 8000 falls to 3000.
    const long long owed = std::max(0LL, storedFen(order, "order_amount") - shares.voucherFen - shares.balanceFen);
    const long long due = std::max(0LL, storedFen(*payment, "api_pay_amount") - owed);
    (*payment)["api_pay_amount"] = yuanText(due);
    if (shares.voucherFen > 0) releaseVoucher(state, order);
    const auto orders = ordersOfPaySn(state, paySn);
    // Decides between three ends: no unpaid order left cancels the payment; orders left with money
    // due go on waiting; orders left with nothing due are marked paid at once, as no payment would
    // come for them.
    const bool anyLeft = std::any_of(orders.begin(), orders.end(), [](const base::Value* o) { return orderState(*o) == 10; });
    if (!anyLeft) {
        (*payment)["state"] = "cancelled";
    } else if (due == 0 && !markPaySnPaid(state, paySn, "predeposit")) {
        // What is left was covered by the balance and the voucher alone, but
        // another buyer has taken the goods meanwhile: the orders left are
        // cancelled too, each giving back the balance it took.
        for (auto* left : orders) {
            // The state is read again each time round, because the call may itself have settled or
            // cancelled the later orders. Each call first takes one order out of state 10, so the
            // recursion ends.
            if (orderState(*left) == 10) cancelUnpaidOrder(state, *left);
        }
    }
}

void evaluate(Context& c, base::Value& order, const std::string& content, bool praise, int scores, bool anonymous) {
    order["evaluation_state"] = "1";
    const std::string day = chinaTime(c.state().now(), "%Y-%m-%d");
    // Every goods line gets its own evaluation with the same content, praise and scores, so an
    // order of three lines adds three records. An order without lines is still marked as
    // evaluated.
    for (const auto& line : order.value("extend_order_goods", base::Value::array())) {
        c.state().list("evaluations").push_back({{"geval_id", std::to_string(c.state().nextNumber("geval_id", 300))},
                                                 {"goods_id", field(line, "goods_id")},
                                                 {"member_id", field(c.member(), "member_id")},
                                                 {"geval_content", content},
                                                 {"geval_addtime", std::string(day)},
                                                 {"target_geval_id", "0"},
                                                 {"is_praise", praise ? "1" : "0"},
                                                 {"geval_scores", std::to_string(scores)},
                                                 {"geval_isanonymous", anonymous ? "1" : "0"}});
    }
    c.changed();
}

}  // namespace sandbox::order_book
