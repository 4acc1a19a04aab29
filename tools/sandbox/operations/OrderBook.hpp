#pragma once
// What the order and refund operations share: ids from requests, who an order belongs to on either side, pages newest first, and
// orders and refunds as the app reads them (goods lines filled from the goods
// they name).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "tools/sandbox/Registry.hpp"

namespace sandbox::order_book {

inline constexpr const char* kBadParameter = Registry::kBadParameter;
inline constexpr long long kPageSize = 10;

// An id or a count as text: digits only, at most twelve ("07" is 7; "+7",
// "-7", "7.0", " 7" and "" are not).
std::optional<long long> strictNumber(const std::string& text);

bool flag(const base::Value& record, const char* field);
long long orderState(const base::Value& order);
// An order of a video: bought without address or freight, and nothing to ship.
bool isVideoOrder(const base::Value& order);
// The order paid at `now` (seconds as text). A video is its buyer's the moment
// it is paid, so its order is finished at once (ready to evaluate) instead of
// waiting under 待发货 for a waybill that never comes; anything else waits for
// its seller to ship it.
void markOrderPaid(base::Value& order, const std::string& now);
bool isBuyer(const base::Value& order, const base::Value& member);
// The member selling the order's goods.
std::string sellerOf(State& state, const base::Value& order);
bool isSeller(State& state, const base::Value& order, const base::Value& member);
// The refund of an order still waiting or under way, if any.
base::Value* openRefund(State& state, const std::string& orderId);
// A paid order its seller may ship: its buyer's refund, while it waits for
// the seller's answer or runs, comes first.
bool awaitsShipping(State& state, const base::Value& order);
inline constexpr const char* kRefundFirst = "买家已申请退款，请先处理退款申请";

// "2015-12-15 10:00:00" in China time for seconds since 1970 kept as text.
std::string timeText(const std::string& seconds);
// How a payment code reads on an order: "微信支付", "余额支付".
std::string paymentName(State& state, const std::string& code);

base::Value orderOut(Context& c, const base::Value& order);
base::Value refundOut(Context& c, const base::Value& refund);
// The page `page` (from 1) of the records, newest first.
base::Value pageOf(Context& c, std::vector<base::Value*> records, long long page,
                   const std::function<base::Value(Context&, const base::Value&)>& out);

// A voucher shared out over the orders of one purchase in proportion to
// their amounts, to the fen: the shares sum to the voucher (to the orders'
// total when it is worth more), the fen left over by rounding going to the
// largest remainders, the earlier order first on a tie.
std::vector<long long> voucherShares(long long voucherFen, const std::vector<long long>& amountsFen);

// What of an order its pay number's voucher and balance covered, in fen; the
// rest is what a payment service collects. An order keeps its shares from
// the moment it is placed ("voucher_amount", "pd_amount"); orders placed
// before they were kept read them from the pay number's record, its voucher
// covering them in the order they were placed, then its balance.
struct OrderShares {
    long long voucherFen = 0;
    long long balanceFen = 0;
};
OrderShares orderShares(State& state, const base::Value& order);
// What the buyer paid for the order in money (balance and payment services),
// never what a voucher covered: the order's amount as every reply gives it,
// and the most a refund gives back.
long long moneyPaidFen(State& state, const base::Value& order);
// Cancels an unpaid order: the balance it took goes back, the voucher goes
// back once no order it covered is left, and its pay number owes that much
// less (nothing, and cannot be paid, once each of its orders is cancelled).
// Once it owes nothing the orders left are paid, or, when their goods are no
// longer in stock, cancelled as well.
void cancelUnpaidOrder(State& state, base::Value& order);
// The voucher of the order's pay number back to its owner, unused, once every
// order it covered is closed (cancelled or refunded).
void releaseVoucher(State& state, const base::Value& order);
// Marks the order evaluated and keeps an evaluation of each of its goods,
// which the goods detail then shows.
// `scores` 1 to 5 stars (0 when not given); an anonymous evaluation does not show who wrote it.
void evaluate(Context& c, base::Value& order, const std::string& content, bool praise, int scores = 0,
              bool anonymous = false);
// Credits the member's balance.
void creditBalance(State& state, const std::string& memberId, long long fen);

}  // namespace sandbox::order_book
