// The sandbox's money under buying, cancelling, paying and refunding in any
// order: no sequence creates money. What members hold in their balances,
// less what the payment services collected from them, never grows; a
// cancelled order cannot be paid, paying marks only the orders still waiting,
// and a refund gives back money, never a voucher's value (the voucher itself
// goes back).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/sandbox/SandboxInProcess.hpp"
#include "tools/sandbox/Numbers.hpp"
#include "tools/sandbox/operations/OrderBook.hpp"

namespace kovi::testing {
namespace {

// Drives the sandbox's shop calls through tables of steps and fixed scenarios, then compares
// stored balances, orders and vouchers with hand-worked totals. A Sequence is a list of Steps, and
// each Step's Act picks the request to send; the pay number returned by Buy ties the later steps
// to the same purchase, so Buy has to come first. The fixture's helpers read the shared state
// directly, while purchases, payments and refunds go through call(). Sums are compared in whole
// fen, and the money rule is that balances less collected payments stay at or below their starting
// total.
enum class Act { Buy, Cancel, Pay, Refund };

// A step names only what its act uses, so the defaults let {Act::Cancel} mean "cancel the first
// order, and expect success". Fields are filled by position: a refused payment is written
// {Act::Pay, "", 0, "", "", 0}, where the last 0 is the expected state. A field added in the
// middle would shift the values in these rows.
struct Step {
    Act act;
    // Buy: the cart lines; Cancel and Refund: which order of the purchase
    // (from 0, in the order placed).
    std::string lines = "";
    int order = 0;
    // Buy: the voucher's price in whole yuan ("" for none) and the balance to use.
    std::string voucher = "";
    std::string balance = "";
    // The envelope's state the step is answered with.
    int expected = 1;
};

// The two closing values catch what the running money check cannot: that check is only an upper
// bound, so money lost on the way would pass it, while an exact final balance does not allow that.
struct Sequence {
    const char* what;
    std::vector<Step> steps;
    // The buyer's balance and voucher 702's state after the last step.
    const char* balanceAfter;
    // Each row expects "1", including those that never spend the voucher, since a cancelled or
    // refunded purchase has to hand it back in the state it started in.
    const char* voucherAfter;
};

class SandboxMoneyTest : public SandboxInProcessTest {
protected:
    // The amount is in fen, so 1024.50 yuan reads as 102450. An unknown member reads as 0 rather
    // than failing.
    long long balanceOf(const std::string& memberId) {
        auto* member = state->find("members", "member_id", memberId);
        return member ? sandbox::storedFen(*member, "available_predeposit") : 0;
    }
    // Every member's balance, frozen withdrawals included.
    long long balances() {
        // Adding the frozen part means that money moved between a member's available and frozen
        // balance leaves the sum unchanged and cannot look like a gain or a loss.
        long long sum = 0;
        for (const auto& member : state->list("members")) {
            sum += sandbox::storedFen(member, "available_predeposit") + sandbox::storedFen(member, "freeze_predeposit");
        }
        return sum;
    }
    // Ids come back in the order the state lists them, and the tests index into that: entry 0 is
    // taken as the order for the first cart line. An order without a pay number compares as an
    // empty string.
    std::vector<std::string> ordersOf(const std::string& paySn) {
        std::vector<std::string> ids;
        for (const auto& order : state->list("orders")) {
            if (sandbox::text(order.value("pay_sn", base::Value(""))) == paySn) ids.push_back(sandbox::text(order["order_id"]));
        }
        return ids;
    }
    // Fits a member who already has a default address, as the buyer here does; without an
    // address_id in the answer the result is an empty string.
    std::string defaultAddressOf(const std::string& key) {
        return call("POST", "member_address", "member_default_address", {{"key", key}})
            .datas.value("address_id", std::string());
    }
    // The order's amount as its detail and the refund form show it.
    std::string orderAmount(const std::string& key, const std::string& orderId) {
        auto detail = call("POST", "member_order", "member_order_info", {{"key", key}, {"order_id", orderId}});
        EXPECT_EQ(detail.state, 1) << detail.datas.dump();
        // If the answer is not an object the amount becomes an empty string, so a failed lookup
        // shows up as a failed expectation instead of breaking the test run.
        return detail.datas.is_object() ? detail.datas.value("order_amount", std::string()) : std::string();
    }
    // Follows the order's first goods line to its seller and signs in as that member, because the
    // refund is examined with the seller's key and not the buyer's. The lookups are dereferenced
    // directly, so the order, its goods and the seller must all exist in the state.
    std::string sellerKey(const std::string& orderId) {
        auto* order = state->find("orders", "order_id", orderId);
        auto* goods = state->find("goods", "goods_id", sandbox::text((*order)["extend_order_goods"][0]["goods_id"]));
        auto* seller = state->find("members", "member_id", sandbox::text((*goods)["seller_id"]));
        return signIn(sandbox::text((*seller)["member_name"]));
    }
};

TEST_F(SandboxMoneyTest, NoSequenceOfBuyingCancellingPayingAndRefundingCreatesMoney) {
    // 荷塘清趣 (store 91): 1280.50 + 20.00 freight; 手绘T恤·山月 (store 95): 168.00 + 10.00. Voucher 702 takes
    // 100 yuan off 1,000 of goods, shared out over the orders of its pay number by their amounts: 87.96 of the
    // painting's 1300.50 and 12.04 of the shirt's 178.00. The balance covers the orders in the order placed.
    const std::string one = "20533|1";
    // Goods from two stores become two orders under one pay number, and the line order decides
    // which is order 0.
    const std::string two = "20533|1,40201|1";
    // Putting the shirt first lets the balance reach it first. With the voucher it costs 178.00 −
    // 12.04 = 165.96, exactly the balance used in one row below, so that order is covered in full
    // while the painting's still waits for payment.
    const std::string shirtFirst = "40201|1,20533|1";
    // The closing balances start from 1024.50. In the second row the cancelled painting returns
    // the 100.00 of balance it took, the shirt's 165.96 is paid from outside and then refunded to
    // the balance: 1024.50 + 165.96 = 1190.46. In the third, 1300.50 − 100.00 = 1200.50 is
    // refunded, giving 2225.00; the voucher's 100 never becomes money. In the fourth nothing is
    // deducted, so 1300.50 comes back and gives 2325.00.
    const std::vector<Sequence> sequences = {
        {"cancelled with a voucher and some balance, then paid for the rest and refunded",
         {{Act::Buy, one, 0, "100", "5.00"}, {Act::Cancel}, {Act::Pay, "", 0, "", "", 0}, {Act::Refund, "", 0, "", "", 0}},
         "1024.50", "1"},
        {"one order of two cancelled, the other paid and refunded",
         {{Act::Buy, two, 0, "100", "100.00"},
          {Act::Cancel},
          {Act::Pay},
          {Act::Refund, "", 0, "", "", 0},
          {Act::Refund, "", 1}},
         "1190.46", "1"},
        {"paid partly by a voucher, then refunded whole", {{Act::Buy, one, 0, "100"}, {Act::Pay}, {Act::Refund}}, "2225.00",
         "1"},
        {"paid twice", {{Act::Buy, one}, {Act::Pay}, {Act::Pay, "", 0, "", "", 0}, {Act::Refund}}, "2325.00", "1"},
        {"both orders of a pay number cancelled",
         {{Act::Buy, two, 0, "", "200.00"}, {Act::Cancel}, {Act::Cancel, "", 1}, {Act::Pay, "", 0, "", "", 0}},
         "1024.50", "1"},
        {"the voucher and the balance cover what is left once the other order is cancelled",
         {{Act::Buy, shirtFirst, 0, "100", "165.96"},
          {Act::Cancel, "", 1},
          {Act::Cancel, "", 0, "", "", 0},
          {Act::Pay, "", 0, "", "", 0},
          {Act::Refund}},
         "1024.50", "1"},
        {"the balance covers what is left once the other order is cancelled",
         {{Act::Buy, shirtFirst, 0, "", "200.00"}, {Act::Cancel, "", 1}, {Act::Pay, "", 0, "", "", 0}, {Act::Refund}},
         "1024.50", "1"},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        std::string error;
        // Each sequence gets a newly opened state and a service built on it, so orders, balances
        // and a used voucher from one row cannot affect the next. Signing in and reading the
        // address follow, since they go through that service.
        state = sandbox::State::openRepeatable(KOVI_SANDBOX_SEED_DIR, error);
        service = std::make_unique<sandbox::Service>(*state, registry, services);
        service->setLog([](const std::string&) {});
        const auto buyer = signIn("linmo");
        const auto addressId = defaultAddressOf(buyer);
        // Taken before the first purchase, and over all members rather than the buyer alone, so
        // money that appears in a seller's balance counts too.
        const long long start = balances();
        long long collected = 0;
        std::string paySn;
        std::string due;
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const auto& step = sequence.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            Reply reply;
            // Looked up again at each step, because the pay number is known only after Buy. For
            // the Buy step itself the result is not used.
            const auto orders = ordersOf(paySn);
            // An index beyond the purchase's orders gives an empty id, which a refund step then
            // stops on through its assertion.
            const std::string orderId = step.order < static_cast<int>(orders.size()) ? orders[step.order] : "";
            switch (step.act) {
            case Act::Buy: {
                std::vector<std::pair<std::string, std::string>> fields = {
                    {"key", buyer}, {"cart_id", step.lines}, {"ifcart", "0"}, {"address_id", addressId}};
                // The voucher goes as its id and its price joined by a bar, such as "702|100".
                if (!step.voucher.empty()) fields.push_back({"voucher", "702|" + step.voucher});
                if (!step.balance.empty()) {
                    // The three balance fields go together: the switch, the amount in yuan and the
                    // payment password. A step without a balance sends none of them.
                    fields.insert(fields.end(), {{"pd_pay", "1"}, {"pd_amount", step.balance}, {"member_paypwd", "201606"}});
                }
                reply = call("POST", "member_buy", "buy_step2", fields);
                // The pay number carries over to the steps that follow; a refused purchase may
                // answer with something other than an object, and then it is left empty.
                paySn = reply.datas.is_object() ? reply.datas.value("pay_sn", std::string()) : "";
                break;
            }
            case Act::Cancel:
                reply = call("POST", "member_order", "order_cancel", {{"key", buyer}, {"order_id", orderId}});
                break;
            case Act::Pay: {
                auto* payment = state->find("payments", "pay_sn", paySn);
                ASSERT_TRUE(payment);
                // Read before the request, so it is the sum due at that moment, after any
                // cancelled order has been taken off. The request takes it as whole fen, not as
                // yuan text.
                const long long fen = sandbox::storedFen(*payment, "api_pay_amount");
                reply = call("POST", "member_payment", "wxunifiedorder",
                             {{"key", buyer}, {"pay_sn", paySn}, {"api_pay_amount", std::to_string(fen)}});
                // Only an accepted payment counts as collected. Counting a refused one would raise
                // the allowed total and could hide money made by a later refund.
                if (reply.state == 1) collected += fen;
                break;
            }
            case Act::Refund: {
                ASSERT_TRUE(state->find("orders", "order_id", orderId));
                // What the refund form offers: the order's amount as the app reads it.
                const auto amount = orderAmount(buyer, orderId);
                reply = call("POST", "member_order", "add_refund_all",
                             {{"key", buyer}, {"order_id", orderId}, {"refund_amount", amount}, {"reason_info", "不想要了"}});
                // A refund takes two requests: the buyer asks, then the seller agrees. The second
                // answer replaces the first, so the expected state is judged on the seller's
                // approval, or on the refusal if the buyer's request was turned down. The new
                // refund is taken to be the last in the list.
                if (reply.state == 1) {
                    const auto refundId = sandbox::text(state->list("refunds").back()["refund_id"]);
                    reply = call("POST", "member_sell_order", "refund_examine",
                                 {{"key", sellerKey(orderId)}, {"refund_id", refundId}, {"seller_state", "2"}});
                }
                break;
            }
            }
            EXPECT_EQ(reply.state, step.expected) << reply.datas.dump();
            // Checked after each step, not just at the end, so a gain that a later step would
            // cancel out is still caught. Buying with a balance lowers the total, which is why
            // this is a bound and not an equality. For example, a payment of 1200.50 lowers the
            // left side by that much, and its refund brings it back to the start.
            EXPECT_LE(balances() - collected, start) << "money was made";
        }
        EXPECT_EQ(sandbox::yuanText(balanceOf("15")), sequence.balanceAfter);
        auto* voucher = state->find("vouchers", "voucher_id", "702");
        ASSERT_TRUE(voucher);
        EXPECT_EQ(sandbox::text((*voucher)["voucher_state"]), sequence.voucherAfter) << "the voucher can be used again";
    }
}

TEST_F(SandboxMoneyTest, ACancelLeavingNothingToPayNeverSellsTheLastUnitTwice) {
    // One 雪夜归舟 (store 93, 19.99 + 8.00 freight) left. linmo's balance covers its order and not the shirt's
    // (store 95) beside it, so nothing is paid and no stock taken; qingshan then buys the unit and pays.
    (*state->find("goods", "goods_id", "20540"))["goods_storage"] = "1";
    // Gives the member's default address, or adds one when there is none to be had, so that either
    // buyer can place an order.
    auto addressOf = [&](const std::string& key) {
        auto address = call("POST", "member_address", "member_default_address", {{"key", key}});
        if (address.datas.is_object() && address.datas.contains("address_id")) {
            return address.datas.value("address_id", std::string());
        }
        return call("POST", "member_address", "address_add",
                    {{"key", key}, {"true_name", "青衫"}, {"mob_phone", "13800000021"}, {"province_id", "9"},
                     {"city_id", "39"}, {"area_id", "40"}, {"address", "南京东路1号"}})
            .datas.value("address_id", std::string());
    };
    const auto linmo = signIn("linmo");
    const long long start = balances();
    auto first = call("POST", "member_buy", "buy_step2",
                      {{"key", linmo}, {"cart_id", "20540|1,40201|1"}, {"ifcart", "0"}, {"address_id", addressOf(linmo)},
                       {"pd_pay", "1"}, {"pd_amount", "27.99"}, {"member_paypwd", "201606"}});
    ASSERT_EQ(first.state, 1) << first.datas.dump();
    const auto paySn = first.datas.value("pay_sn", std::string());
    const auto orders = ordersOf(paySn);
    // Order 0 is the painting, fully covered by the 27.99 of balance, and order 1 is the shirt,
    // which still owes its 178.00. The checks below rely on these positions.
    ASSERT_EQ(orders.size(), 2u);

    const auto qingshan = signIn("qingshan");
    auto second = call("POST", "member_buy", "buy_step2",
                       {{"key", qingshan}, {"cart_id", "20540|1"}, {"ifcart", "0"}, {"address_id", addressOf(qingshan)}});
    ASSERT_EQ(second.state, 1) << second.datas.dump();
    auto paid = call("POST", "member_payment", "wxunifiedorder",
                     {{"key", qingshan}, {"pay_sn", second.datas.value("pay_sn", std::string())}, {"api_pay_amount", "2799"}});
    ASSERT_EQ(paid.state, 1) << paid.datas.dump();
    // The 27.99 paid by qingshan is the only money from outside; linmo's 27.99 came from a balance
    // that is already part of the total.
    const long long collected = 2799;

    // The shirt's order cancelled: the pay number owes nothing, and the unit is gone.
    auto cancelled = call("POST", "member_order", "order_cancel", {{"key", linmo}, {"order_id", orders[1]}});
    EXPECT_EQ(cancelled.state, 1) << cancelled.datas.dump();
    int paidOrders = 0;
    // Counts over both purchases, since the point is that the single unit ends up in one paid
    // order whoever bought it. Each order here holds a single goods line, so looking at the first
    // is enough.
    for (const auto& sn : {paySn, second.datas.value("pay_sn", std::string())}) {
        for (const auto& id : ordersOf(sn)) {
            const auto& order = *state->find("orders", "order_id", id);
            const auto& lines = order.value("extend_order_goods", base::Value::array());
            if (sandbox::text(lines[0]["goods_id"]) == "20540" && sandbox::text(order["order_state"]) == "20") ++paidOrders;
        }
    }
    EXPECT_EQ(paidOrders, 1) << "one unit, one paid order";
    EXPECT_EQ(sandbox::text((*state->find("orders", "order_id", orders[0]))["order_state"]), "0");
    EXPECT_EQ(sandbox::yuanText(balanceOf("15")), "1024.50") << "the balance the order took is back";
    EXPECT_EQ(sandbox::text((*state->find("goods", "goods_id", "20540"))["goods_storage"]), "0");
    EXPECT_LE(balances() - collected, start) << "money was made";
    // After the cancel neither of linmo's orders is waiting, so even a payment of nothing is
    // refused and cannot mark the painting's order as paid.
    EXPECT_EQ(call("POST", "member_payment", "wxunifiedorder", {{"key", linmo}, {"pay_sn", paySn}, {"api_pay_amount", "0"}})
                  .state,
              0);
}


// Amounts are in fen. Each order gets its proportional share rounded down, and the fen left over
// go to the largest remainders: 10000 over 130050 and 17800 gives 8796.08 and 1203.92, so the
// spare fen makes the second 1204. The shares add up to the voucher or to the orders' total,
// whichever is smaller; the three even orders meet that limit too, at 300 fen.
TEST(SandboxVoucherSharesTest, AVoucherIsSharedOutByTheOrdersAmountsToTheFen) {
    struct Case {
        const char* what;
        long long voucher;
        std::vector<long long> amounts;
        std::vector<long long> shares;
    };
    const Case cases[] = {
        {"one order takes it whole", 10000, {260000}, {10000}},
        {"two orders by their amounts, the fen left to the larger remainder", 10000, {130050, 17800}, {8796, 1204}},
        {"a tie leaves the fen to the earlier order", 1, {500, 500}, {1, 0}},
        {"three even orders", 10000, {100, 100, 100}, {100, 100, 100}},
        {"worth more than the orders: it covers them whole", 30000, {100, 200}, {100, 200}},
        {"no voucher", 0, {100, 200}, {0, 0}},
        {"an order of nothing takes nothing", 999, {0, 1000, 3000}, {0, 250, 749}},
        {"amounts near the cap stay exact", 10000, {9'999'999'999LL, 1}, {10000, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shares = sandbox::order_book::voucherShares(c.voucher, c.amounts);
        EXPECT_EQ(shares, c.shares);
    }
}

// Bought with a 100-yuan voucher, part balance, part WeChat Pay: the member
// paid 2500.00, but the order said 2600.00, its refund form offered 2600.00
// and the refund recorded 2500.00 without a word.
TEST_F(SandboxMoneyTest, AVoucherOrdersAmountIsWhatWasPaidAndItsRefundIsThatMuchAndNoMore) {
    const auto buyer = signIn("linmo");
    const auto addressId = defaultAddressOf(buyer);
    // 海港晨光 (store 93): 2600.00 without freight.
    auto bought = call("POST", "member_buy", "buy_step2",
                       {{"key", buyer}, {"cart_id", "20552|1"}, {"ifcart", "0"}, {"address_id", addressId},
                        {"voucher", "702|100"}, {"pd_pay", "1"}, {"pd_amount", "500.00"}, {"member_paypwd", "201606"}});
    ASSERT_EQ(bought.state, 1) << bought.datas.dump();
    // 2600.00 less the voucher's 100.00 and the balance's 500.00. The payment below sends the same
    // sum in fen, 200000.
    EXPECT_EQ(bought.datas.value("api_pay_amount", std::string()), "2000.00");
    const auto paySn = bought.datas.value("pay_sn", std::string());
    ASSERT_EQ(call("POST", "member_payment", "wxunifiedorder", {{"key", buyer}, {"pay_sn", paySn}, {"api_pay_amount", "200000"}})
                  .state,
              1);
    const auto orders = ordersOf(paySn);
    ASSERT_EQ(orders.size(), 1u);
    const auto& orderId = orders[0];

    // Kept for the rest of the test: its order_sn is what later finds this order's refund in the
    // buyer's list.
    auto detail = call("POST", "member_order", "member_order_info", {{"key", buyer}, {"order_id", orderId}}).datas;
    EXPECT_EQ(detail.value("order_amount", std::string()), "2500.00");
    EXPECT_EQ(detail.value("voucher_amount", std::string()), "100.00");
    EXPECT_EQ(detail.value("pd_amount", std::string()), "500.00");
    EXPECT_EQ(detail.value("goods_amount", std::string()), "2600.00") << "the goods' price is kept";
    // Stays empty if the order is not on the first page of the list, so its absence fails the
    // comparison as well.
    std::string listed;
    for (const auto& order : call("POST", "member_order", "order_list", {{"key", buyer}, {"order_state", "20"}, {"curpage", "1"}}).datas) {
        if (order.value("order_id", std::string()) == orderId) listed = order.value("order_amount", std::string());
    }
    EXPECT_EQ(listed, "2500.00") << "the list as the detail";
    std::string sold;
    for (const auto& order : call("POST", "member_sell_order", "order_list", {{"key", sellerKey(orderId)}, {"order_state", "20"}, {"curpage", "1"}}).datas) {
        if (order.value("order_id", std::string()) == orderId) sold = order.value("order_amount", std::string());
    }
    EXPECT_EQ(sold, "2500.00") << "the seller's list as the buyer's";

    struct Asked {
        const char* amount;
        const char* refusal;
    };
    // One fen either side of 2500.00 is refused, with a different message above and below, so only
    // the exact amount gets through. The 2600.00 case is the price before the voucher, which would
    // turn the voucher into money.
    for (const auto& asked : {Asked{"2600.00", "退款金额不能超过订单金额2500.00元"}, Asked{"2500.01", "退款金额不能超过订单金额2500.00元"},
                              Asked{"2499.99", "退款金额应为订单金额2500.00元"}}) {
        SCOPED_TRACE(asked.amount);
        auto refused = call("POST", "member_order", "add_refund_all",
                            {{"key", buyer}, {"order_id", orderId}, {"refund_amount", asked.amount}, {"reason_info", "不想要了"}});
        EXPECT_EQ(refused.state, 0);
        EXPECT_EQ(refused.text(), asked.refusal);
    }
    // The state may already hold refunds of other orders, so this looks at whether the last one
    // belongs to this order instead of expecting an empty list.
    EXPECT_TRUE(state->list("refunds").empty() ||
                sandbox::text(state->list("refunds").back()["order_id"]) != orderId)
        << "nothing refused is recorded";
    auto asked = call("POST", "member_order", "add_refund_all",
                      {{"key", buyer}, {"order_id", orderId}, {"refund_amount", "2500.00"}, {"reason_info", "不想要了"}});
    ASSERT_EQ(asked.state, 1) << asked.datas.dump();
    // Asks for the list anew on each call, so the same helper shows the refund both before and
    // after the seller's approval. With no matching row it returns an empty object, whose fields
    // read as empty strings and fail the comparisons.
    auto refundOf = [&] {
        for (const auto& refund : call("POST", "member_order", "member_refund_list", {{"key", buyer}, {"curpage", "1"}}).datas) {
            if (refund.value("order_sn", std::string()) == detail.value("order_sn", std::string())) return refund;
        }
        return base::Value::object();
    };
    EXPECT_EQ(refundOf().value("refund_amount", std::string()), "2500.00");
    const auto refundId = refundOf().value("refund_id", std::string());
    ASSERT_EQ(call("POST", "member_sell_order", "refund_examine",
                   {{"key", sellerKey(orderId)}, {"refund_id", refundId}, {"seller_state", "2"}})
                  .state,
              1);
    EXPECT_EQ(refundOf().value("refund_amount", std::string()), "2500.00") << "the amount paid back is the one asked for";
    EXPECT_EQ(sandbox::yuanText(balanceOf("15")), "3024.50") << "1024.50 − 500.00 + 2500.00";
    EXPECT_EQ(sandbox::text((*state->find("vouchers", "voucher_id", "702"))["voucher_state"]), "1") << "the voucher goes back";
}

// Two orders of one purchase each show what they cost less their share of the voucher.
TEST_F(SandboxMoneyTest, TheOrdersOfOnePurchaseShareItsVoucherAndEachShowsItsPart) {
    const auto buyer = signIn("linmo");
    const auto addressId = defaultAddressOf(buyer);
    auto bought = call("POST", "member_buy", "buy_step2",
                       {{"key", buyer}, {"cart_id", "20533|1,40201|1"}, {"ifcart", "0"}, {"address_id", addressId},
                        {"voucher", "702|100"}});
    ASSERT_EQ(bought.state, 1) << bought.datas.dump();
    // 1300.50 + 178.00 − 100.00. The two amounts below, 1212.54 and 165.96, add up to this same
    // sum, so no fen is lost or counted twice in the split.
    EXPECT_EQ(bought.datas.value("api_pay_amount", std::string()), "1378.50");
    const auto orders = ordersOf(bought.datas.value("pay_sn", std::string()));
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orderAmount(buyer, orders[0]), "1212.54") << "1300.50 − 87.96";
    EXPECT_EQ(orderAmount(buyer, orders[1]), "165.96") << "178.00 − 12.04";
}

}  // namespace
}  // namespace kovi::testing
