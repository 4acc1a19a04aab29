// The mine page's counts (cart lines, favorites, bought videos, vouchers to
// use, orders to pay) are kept as the state changes instead of counted over
// the whole state at every member record. Each road that changes one runs on
// a fresh sandbox kept in a data folder, and after every step every member's
// kept counts must equal a count over the whole state.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/sandbox/SandboxInProcess.hpp"
#include "tools/sandbox/operations/ExhibitionDates.hpp"
#include "tools/sandbox/operations/MemberCounts.hpp"
#include "tools/sandbox/operations/OrderBook.hpp"

namespace kovi::testing {
namespace {

// Cart lines, favorites, bought videos, vouchers to use, orders to pay.
using Counts = std::array<std::size_t, 5>;

// A field that is missing is read as if it held an empty string, and an entry that is not an
// object gives an empty string without being looked into.
std::string fieldText(const base::Value& record, const char* name) {
    return record.is_object() ? sandbox::text(record.value(name, base::Value(""))) : std::string();
}

// The result refers either into root or to the static empty array, so it can be looped over
// without a copy as long as root lives. A missing list and one that is not an array both count as
// empty.
const base::Value& listIn(const base::Value& root, const char* name) {
    static const base::Value kNone = base::Value::array();
    const auto it = root.find(name);
    return it != root.end() && it->is_array() ? *it : kNone;
}

// The member's counts read from the whole state, record by record.
// Vouchers count while unused and within their days on `today`.
Counts countedOver(const base::Value& root, const std::string& memberId, long long today) {
    // Gathered first because cart lines, favorites and videos count only while their goods are
    // still in this list.
    std::set<std::string> catalogue;
    for (const auto& goods : listIn(root, "goods")) catalogue.insert(fieldText(goods, "goods_id"));
    // The braces set all five places to zero, which the additions below rely on.
    Counts counts{};
    for (const auto& line : listIn(root, "cart")) {
        // The condition adds 0 or 1 per line, whatever quantity the line holds: one line with
        // three pieces still counts as 1.
        counts[0] += fieldText(line, "member_id") == memberId && catalogue.count(fieldText(line, "goods_id"));
    }
    for (const auto& favorite : listIn(root, "favorites")) {
        counts[1] += fieldText(favorite, "member_id") == memberId && catalogue.count(fieldText(favorite, "goods_id"));
    }
    // A set, so that a video bought in two orders counts once.
    std::set<std::string> videos;
    for (const auto& order : listIn(root, "orders")) {
        if (fieldText(order, "buyer_id") != memberId) continue;
        const auto orderState = sandbox::number(order.value("order_state", base::Value(0)));
        // Counted before the video check below, since an order to pay counts whatever was bought.
        // An order without delete_state reads as an empty string here and therefore counts.
        counts[4] += orderState == 10 && fieldText(order, "delete_state") != "1";
        // An order to pay has state 10 and stops here, so a video joins the set only from an order
        // whose state is 20 or more.
        if (orderState < 20 || fieldText(order, "is_video") != "1") continue;
        for (const auto& line : order.value("extend_order_goods", base::Value::array())) {
            if (catalogue.count(fieldText(line, "goods_id"))) videos.insert(fieldText(line, "goods_id"));
        }
    }
    counts[2] = videos.size();
    for (const auto& voucher : listIn(root, "vouchers")) {
        // Both calls get the same day, so the voucher is dated and judged against one moment.
        counts[3] += fieldText(voucher, "voucher_owner_id") == memberId && fieldText(voucher, "voucher_state") == "1" &&
                     sandbox::voucherCurrent(sandbox::datedVoucher(voucher, today), today);
    }
    return counts;
}

// The names stand in the order of Counts, as the comparison goes by position. A field missing from
// the record falls back to -1, which becomes a huge unsigned number and so cannot pass for a true
// count of zero.
Counts countsIn(const base::Value& member) {
    Counts counts{};
    const char* const kNames[] = {"member_carts", "member_favorites", "member_videos", "member_vouchers", "member_order"};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        counts[i] = static_cast<std::size_t>(sandbox::number(member.value(kNames[i], base::Value("-1"))));
    }
    return counts;
}

// Turns the counts into one line of text, so that a failed comparison prints all five at once: {0,
// 0, 0, 3, 1} becomes "0 0 0 3 1 ".
std::string shown(const Counts& counts) {
    std::string out;
    for (const auto count : counts) out += std::to_string(count) + " ";
    return out;
}

// Replaces the state and service of the base fixture with ones backed by a file. A test calls
// fresh() first, then sends requests through ok(), which recounts every member after each one, and
// may call reopen() to see what was kept on disk.
class SandboxMemberCountsTest : public SandboxInProcessTest {
protected:
    // Runs while data still exists, so the folder is removed even when an assertion ended the test
    // early.
    ~SandboxMemberCountsTest() override { close(); }

    // A new sandbox on the sample, kept in a data folder of its own.
    void fresh() {
        // Must come before data is given a new path, or the folder of the previous road would no
        // longer be known and would stay on disk.
        close();
        // The counter tells apart the folders made within one process, and the process id those of
        // test programs running at the same time.
        static int made = 0;
        data = std::filesystem::temp_directory_path() /
               ("kovi-member-counts-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        reopen();
    }

    // The sandbox started again on what its data folder holds.
    void reopen() {
        // The service was built on *state, so it goes first. Unlike close(), this leaves the
        // folder alone, which is what lets the next State::open find the saved file.
        service.reset();
        state.reset();
        sandbox::State::Options options;
        options.seedDir = KOVI_SANDBOX_SEED_DIR;
        options.file = data / "state.json";
        options.samplePassword = "kovi2016";
        std::string error;
        state = sandbox::State::open(options, error);
        // On failure this leaves the function before the service is built on a null state.
        ASSERT_TRUE(state) << error;
        service = std::make_unique<sandbox::Service>(*state, registry, services);
        // An empty log function keeps the requests out of the test's output.
        service->setLog([](const std::string&) {});
    }

    void close() {
        service.reset();
        state.reset();
        // With an error code remove_all reports a failure instead of throwing, which matters
        // because the destructor comes through here. The path is empty until the first fresh(),
        // and removing a folder that is already gone is no error.
        std::error_code ec;
        if (!data.empty()) std::filesystem::remove_all(data, ec);
    }

    // What the member's record says, through the door.
    Counts recordOf(const std::string& key) {
        // Asks by request instead of reading MemberCounts, so it checks what the mine page is
        // really given.
        auto reply = call("POST", "member_index", "member_info", {{"key", key}});
        EXPECT_EQ(reply.state, 1) << reply.datas.dump();
        return countsIn(reply.datas);
    }

    // Every member's kept counts against a count over the whole state.
    void expectEveryMemberCountedRight(const std::string& after) {
        // Goes over members who took no part as well, so a change booked to the wrong member shows
        // up. The kept fields are laid out in the order of Counts, and the vouchers are judged on
        // the state's own sampleDay().
        for (const auto& member : state->read()["members"]) {
            const auto id = sandbox::text(member["member_id"]);
            const auto kept = sandbox::MemberCounts::of(*state).countsOf(id);
            const Counts keptCounts{kept.carts, kept.favorites, kept.videos, kept.vouchers, kept.unpaidOrders};
            EXPECT_EQ(shown(keptCounts), shown(countedOver(state->read(), id, state->sampleDay()))) << "member " << id << " after " << after;
        }
    }

    // For requests that must succeed. The recount also covers the steps that only prepare a road.
    // It walks the whole state, so it is called only while no other thread is changing it.
    Reply ok(const std::string& act, const std::string& op, std::vector<std::pair<std::string, std::string>> fields) {
        auto reply = call("POST", act, op, fields);
        EXPECT_EQ(reply.state, 1) << act << "/" << op << ": " << reply.datas.dump();
        expectEveryMemberCountedRight(act + "/" + op);
        return reply;
    }

    // With ifcart 0 the cart_id field holds goods and quantity, so "20540|1" buys one of goods
    // 20540 without touching the cart. Address 31 is linmo's; another member needs one from
    // addressOf().
    std::string placeOrder(const std::string& key, const std::string& goods, const std::string& voucher = "") {
        std::vector<std::pair<std::string, std::string>> fields{
            {"key", key}, {"cart_id", goods + "|1"}, {"ifcart", "0"}, {"address_id", "31"}};
        if (!voucher.empty()) fields.emplace_back("voucher", voucher);
        return ok("member_buy", "buy_step2", fields).datas.value("pay_sn", std::string());
    }

    // Buying answers with a pay_sn while cancelling needs the order_id, so this finds one from the
    // other. It gives an empty string when no order matches.
    std::string orderOf(const std::string& paySn) {
        for (const auto& order : state->read()["orders"]) {
            if (sandbox::text(order["pay_sn"]) == paySn) return sandbox::text(order["order_id"]);
        }
        return {};
    }

    // linmo pays a video from the balance, its video voucher taking ten yuan.
    std::string buyVideo(const std::string& key) {
        // The 19.90 paid is what remains after the voucher: 29.90 less 10. The order is paid
        // within the same request, so it never waits as an order to pay.
        auto paid = ok("member_buy", "buy_step2",
                       {{"key", key}, {"cart_id", "30102|1"}, {"ifcart", "0"}, {"is_video", "1"}, {"voucher", "703|10"},
                        {"pd_pay", "1"}, {"pd_amount", "19.90"}, {"member_paypwd", "201606"}});
        return orderOf(paid.datas.value("pay_sn", std::string()));
    }

    // A new address of the member's, who may have none.
    std::string addressOf(const std::string& key) {
        return ok("member_address", "address_add",
                  {{"key", key}, {"true_name", "青衫"}, {"mob_phone", "13800000021"}, {"province_id", "9"},
                   {"city_id", "39"}, {"area_id", "40"}, {"address", "南京东路1号"}})
            .datas.value("address_id", std::string());
    }

    // Set by fresh(), reused by reopen(), and emptied from disk by close().
    std::filesystem::path data;
};

// linmo holds three vouchers and one order to pay in the sample.
constexpr Counts kSample{0, 0, 0, 3, 1};

// Each road starts from its own new sandbox, so the order of the table does not matter. The result
// is checked twice, once in the running sandbox and once after it is opened again from its file.
TEST_F(SandboxMemberCountsTest, EveryRoadThatChangesACountKeepsItRight) {
    // A null `given` means that the road starts from the sample as it is. `after` holds linmo's
    // counts at the end, not the change.
    struct Road {
        const char* what;
        // Brings the sandbox to where the road starts.
        std::function<void(const std::string& linmo)> given;
        std::function<void(const std::string& linmo)> road;
        Counts after;
    };
    // The lambdas get linmo's key as a parameter because every road signs in anew, after the table
    // has been built.
    const std::vector<Road> roads{
        {"a cart line added", nullptr,
         [&](const std::string& linmo) {
             ok("member_cart", "cart_add", {{"key", linmo}, {"goods_id", "20533"}, {"quantity", "1"}});
         },
         {1, 0, 0, 3, 1}},
        {"more of goods already in the cart",
         [&](const std::string& linmo) {
             ok("member_cart", "cart_add", {{"key", linmo}, {"goods_id", "20540"}, {"quantity", "1"}});
         },
         [&](const std::string& linmo) {
             // The second request raises the quantity of the line already there, so the count
             // stays at 1: it counts lines, not pieces.
             ok("member_cart", "cart_add", {{"key", linmo}, {"goods_id", "20540"}, {"quantity", "2"}});
         },
         {1, 0, 0, 3, 1}},
        {"the cart checked out into an order to pay",
         [&](const std::string& linmo) {
             ok("member_cart", "cart_add", {{"key", linmo}, {"goods_id", "20540"}, {"quantity", "1"}});
             ok("member_cart", "cart_add", {{"key", linmo}, {"goods_id", "40201"}, {"quantity", "1"}});
         },
         [&](const std::string& linmo) {
             // With ifcart 1 the cart_id field names a cart line, not goods. One of the two lines
             // is checked out, which leaves 1 in the cart and makes 1 + 1 = 2 orders to pay.
             const auto cartId = sandbox::text(state->read()["cart"].front()["cart_id"]);
             ok("member_buy", "buy_step2", {{"key", linmo}, {"cart_id", cartId + "|1"}, {"ifcart", "1"}, {"address_id", "31"}});
         },
         {1, 0, 0, 3, 2}},
        {"a favorite added", nullptr,
         [&](const std::string& linmo) { ok("member_favorites", "favorites_add", {{"key", linmo}, {"goods_id", "20533"}}); },
         {0, 1, 0, 3, 1}},
        {"a favorite removed",
         [&](const std::string& linmo) {
             // Two are added and one is removed, so a removal that emptied the whole list would
             // end at 0 instead of 1.
             ok("member_favorites", "favorites_add", {{"key", linmo}, {"goods_id", "20533"}});
             ok("member_favorites", "favorites_add", {{"key", linmo}, {"goods_id", "30102"}});
         },
         [&](const std::string& linmo) { ok("member_favorites", "favorites_del", {{"key", linmo}, {"goods_id", "20533"}}); },
         {0, 1, 0, 3, 1}},
        {"an order placed", nullptr, [&](const std::string& linmo) { placeOrder(linmo, "20540"); }, {0, 0, 0, 3, 2}},
        {"an order paid by a payment service", nullptr,
         [&](const std::string& linmo) {
             // Orders to pay go from 1 to 2 and back to 1. The end equals the sample, so it is the
             // recount inside ok() that checks the step between.
             const auto paySn = placeOrder(linmo, "20540");
             ok("member_payment", "wxunifiedorder", {{"key", linmo}, {"pay_sn", paySn}, {"api_pay_amount", "2799"}});
         },
         kSample},
        {"the sample's order to pay cancelled", nullptr,
         [&](const std::string& linmo) { ok("member_order", "order_cancel", {{"key", linmo}, {"order_id", "8001"}}); },
         {0, 0, 0, 3, 0}},
        {"a voucher used on a video paid from the balance", nullptr,
         [&](const std::string& linmo) { buyVideo(linmo); }, {0, 0, 1, 2, 1}},
        {"a voucher given back with the order to pay it covered cancelled", nullptr,
         [&](const std::string& linmo) {
             // Vouchers go from 3 to 2 and back to 3, and orders to pay from 1 to 2 and back to 1.
             // The check in the middle is needed because a voucher that was never taken would end
             // with the same counts.
             const auto order = orderOf(placeOrder(linmo, "20533", "702|100"));
             EXPECT_EQ(shown(recordOf(linmo)), shown({0, 0, 0, 2, 2})) << "the voucher taken";
             ok("member_order", "order_cancel", {{"key", linmo}, {"order_id", order}});
         },
         kSample},
        {"a bought video refunded",
         [&](const std::string&) {
             // As an earlier sandbox left a paid video: waiting under 待发货, where a refund may be asked.
             state->append("orders", videoOrderLeftWaiting());
             // The order was put into the list directly, not by a request, so the state is saved
             // by hand.
             ASSERT_TRUE(state->save());
         },
         [&](const std::string& linmo) {
             ok("member_order", "add_refund_all",
                {{"key", linmo}, {"order_id", "9500"}, {"refund_amount", "29.90"}, {"reason_info", "买错了"}});
             // A new refund is added at the end of the list. The buyer asks for it, and the seller
             // then answers it from a session of their own.
             const auto refundId = sandbox::text(state->read()["refunds"].back()["refund_id"]);
             ok("member_sell_order", "refund_examine",
                {{"key", signIn("zhouruoxi")}, {"refund_id", refundId}, {"seller_state", "2"}});
         },
         kSample},
        {"goods bought by another member", nullptr,
         [&](const std::string&) {
             // Nothing here may move linmo's counts, while the recounts inside ok() see to it that
             // qingshan's are right.
             const auto qingshan = signIn("qingshan");
             ok("member_cart", "cart_add", {{"key", qingshan}, {"goods_id", "20533"}, {"quantity", "1"}});
             ok("member_favorites", "favorites_add", {{"key", qingshan}, {"goods_id", "20533"}});
             ok("member_buy", "buy_step2",
                {{"key", qingshan}, {"cart_id", "20540|1"}, {"ifcart", "0"}, {"address_id", addressOf(qingshan)}});
         },
         kSample},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        fresh();
        const auto linmo = signIn("linmo");
        // The expected results are worked out from these starting counts, so the test stops if
        // they differ.
        ASSERT_EQ(shown(recordOf(linmo)), shown(kSample));
        expectEveryMemberCountedRight("signing in");
        if (road.given) road.given(linmo);
        // Used only in the failure message, to show where the road set out from.
        const auto before = recordOf(linmo);
        road.road(linmo);
        EXPECT_EQ(shown(recordOf(linmo)), shown(road.after)) << "from " << shown(before);
        // And as the next sandbox reads them from its data folder.
        reopen();
        // The key from before still works, so the session must have been kept in the data folder
        // along with the lists.
        EXPECT_EQ(shown(recordOf(linmo)), shown(road.after)) << "started again";
        expectEveryMemberCountedRight("starting again");
    }
}

// Whatever reaches a list counts: a record found and changed in place, one
// added at the end, and a state put back whole (a restore, a reset).
TEST_F(SandboxMemberCountsTest, ARecordFoundOrAddedAndAStatePutBackWholeAreCountedAnew) {
    fresh();
    const auto linmo = signIn("linmo");
    ASSERT_EQ(shown(recordOf(linmo)), shown(kSample));
    // This is a copy, so the edits below reach the sandbox only through restore().
    auto root = state->read();
    root["favorites"].push_back({{"member_id", "15"}, {"goods_id", "20533"}});
    // No goods 99999 exist, so of the two favorites added here only the first is counted.
    root["favorites"].push_back({{"member_id", "15"}, {"goods_id", "99999"}});
    root["cart"].push_back({{"cart_id", "900"}, {"member_id", "15"}, {"goods_id", "20540"}, {"goods_num", "1"}});
    // Only state "1" counts as unused, so linmo's three vouchers drop to 0.
    for (auto& voucher : root["vouchers"]) voucher["voucher_state"] = "2";
    service->restore(root);
    EXPECT_EQ(shown(recordOf(linmo)), shown({1, 1, 0, 0, 1})) << "goods no longer in the catalogue are not counted";
    expectEveryMemberCountedRight("a restore");

    (*state->find("vouchers", "voucher_id", "701"))["voucher_state"] = "1";
    // Voucher 701 is set back to unused, giving 1, and this order in state 10 makes 2 orders to
    // pay.
    state->append("orders", {{"order_id", "9900"}, {"buyer_id", "15"}, {"order_state", "10"}});
    EXPECT_EQ(shown(recordOf(linmo)), shown({1, 1, 0, 1, 2})) << "a voucher found and changed, an order added";
    (*state->find("orders", "order_id", "9900"))["order_state"] = "0";
    // State 0 takes order 9900 out of the orders to pay, from 2 back to 1. The count must still be
    // right after forgetReached().
    state->forgetReached();
    EXPECT_EQ(shown(recordOf(linmo)), shown({1, 1, 0, 1, 1}));
    expectEveryMemberCountedRight("records changed in place");
    std::string error;
    ASSERT_TRUE(state->reset(error)) << error;
    // Signs in again instead of counting on the old key outliving the reset.
    EXPECT_EQ(shown(recordOf(signIn("linmo"))), shown(kSample)) << "back to the sample";
    expectEveryMemberCountedRight("a reset");
}

// Members buy, fill their carts and read their records at once from several
// connections: the state's one lock keeps the counts with the lists.
TEST_F(SandboxMemberCountsTest, CountsKeptWhileMembersChangeThemAtOnce) {
    fresh();
    const auto linmo = signIn("linmo");
    const auto qingshan = signIn("qingshan");
    constexpr int kOrders = 20;
    // Atomic because two buying threads may add to it at once.
    std::atomic<int> refused{0};
    auto place = [&](const std::string& key, const std::string& address) {
        for (int i = 0; i < kOrders; ++i) {
            sandbox::Request request;
            request.method = "POST";
            request.act = "member_buy";
            request.op = "buy_step2";
            request.params = {{"key", key}, {"cart_id", "40201|1"}, {"ifcart", "0"}, {"address_id", address}};
            // A reply without a pay_sn placed no order. It is only counted here and checked once
            // the threads have ended.
            if (service->api(request).body.find("\"pay_sn\"") == std::string::npos) ++refused;
        }
    };
    // Made before the threads start, since ok() recounts the whole state.
    const auto qingshanAddress = addressOf(qingshan);
    std::vector<std::thread> threads;
    threads.emplace_back(place, linmo, "31");
    threads.emplace_back(place, qingshan, qingshanAddress);
    // Fills qingshan's cart while reading linmo's record, so both members' counts are in use
    // during the buying. The replies are not looked at; the recount at the end judges the outcome.
    threads.emplace_back([&] {
        for (int i = 0; i < kOrders; ++i) {
            sandbox::Request request;
            request.method = "POST";
            request.act = "member_cart";
            request.op = "cart_add";
            request.params = {{"key", qingshan}, {"goods_id", i % 2 ? "20533" : "20540"}, {"quantity", "1"}};
            service->api(request);
            request.act = "member_index";
            request.op = "member_info";
            request.params = {{"key", linmo}};
            service->api(request);
        }
    });
    // All threads must be done before the counts are compared, or the lists could change during
    // the recount.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(refused, 0);
    // The sample's one order to pay and 20 new ones make 21. The cart stays at 0 because the lines
    // added were qingshan's.
    EXPECT_EQ(shown(recordOf(linmo)), shown({0, 0, 0, 3, 1 + kOrders}));
    expectEveryMemberCountedRight("orders placed at once");
}

}  // namespace
}  // namespace kovi::testing
