// Orders after buying against the real sandbox, through the app's own record
// operations: the buyer's lists by state and only their own, an order's life
// from paid to shipped (by its seller, also from the command line), traced,
// received and evaluated on the web page, refunds and returns with the
// seller's answers and the money back, a video delivered the moment it is
// paid, and requests that are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/foundation/QivConfig.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/model/SellerModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/Value.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "services/im/transport/HubServer.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"
#include "tests/tools/sandbox/SandboxWire.hpp"
#include "tools/sandbox/Numbers.hpp"

namespace kovi::testing {
namespace {

// Puts the sandbox's order, refund and seller operations to work without any screen, through the
// app's model calls and through raw requests. start launches the process, points the logistics
// host at it and signs linmo in as buyer, so it comes first in each test. The helpers turn an
// answer into ids, a text or an amount, which lets a test compare whole lists and exact refusals.
// Orders and refunds live in dataDir, so a test can end the process, even edit the stored state,
// and call start again to go on from there.
class SandboxOrdersTest : public MemberTest {
protected:
    SandboxOrdersTest() {
        // The secret is set before the server starts, so no client reaches the hub without it.
        // launchSandbox later passes the server's port on to the sandbox.
        hub->setAdministratorSecret(sandboxHubSecret());
        hubServer.start();
        dataDir = env.home() / "sandbox";
    }

    // May be called again in the same test once the earlier process has ended: the data folder
    // stays, while origin and buyer are renewed. The settings go to the launch as they are, for
    // example a TZ for the child. A failed ASSERT leaves this function only, not the test.
    void start(std::map<std::string, std::string> settings = {}) {
        origin = launchSandbox(sandbox,
                               {.data = dataDir, .hubPort = hubServer.port(), .settings = std::move(settings)});
        ASSERT_FALSE(origin.empty());
        // Copied, changed and put back whole. This is repeated at each start because the sandbox's
        // address can differ from one run to the next.
        QivConfig config = QivConfig::shared();
        config.set("logistics_host", origin);
        QivConfig::setShared(std::move(config));
        buyer = keyOf("linmo");
    }

    // The key is what later calls send to say who asks. A refused login is recorded under the name
    // and gives an empty key, so the test goes on and fails where that key is used.
    std::string keyOf(const std::string& name) {
        auto login = play<MemberModelPtr>([&](auto& o) {
            MemberModel::loginWithusername(name, "kovi2016", "ios", o.start(), o.success(), o.failure());
        });
        EXPECT_TRUE(login.result) << name;
        return login.result ? (*login.result)->key : "";
    }

    // Reads the first page of a buyer's list and keeps its order, so tests check the sorting as
    // well as the contents. A refused call also gives an empty list; where the two must be told
    // apart, a test looks at the outcome itself.
    std::vector<int> orderIds(const std::string& key, int state) {
        auto list = play<std::vector<OrderModelPtr>>([&](auto& o) {
            OrderModel::order_listWithkey(key, state, 1, o.start(), o.success(), o.failure());
        });
        std::vector<int> ids;
        for (const auto& order : list.result.value_or(std::vector<OrderModelPtr>{})) ids.push_back(order->order_id);
        return ids;
    }

    // The seller's counterpart of orderIds. It takes the same state numbers but lists what the
    // member sold, so one order can be checked from both sides.
    std::vector<int> soldIds(const std::string& key, int state) {
        auto list = play<std::vector<OrderModelPtr>>([&](auto& o) {
            SellerModel::order_listWithkey(key, state, 1, o.start(), o.success(), o.failure());
        });
        std::vector<int> ids;
        for (const auto& order : list.result.value_or(std::vector<OrderModelPtr>{})) ids.push_back(order->order_id);
        return ids;
    }

    // The type chooses the group: in the tests below 1 gives requests that wait for an answer, 2
    // returns on their way and 3 closed ones.
    std::vector<int> sellerRefundIds(const std::string& key, int type) {
        auto list = play<std::vector<RefundReturnModelPtr>>([&](auto& o) {
            SellerModel::member_refund_listWithkey(key, type, 1, o.start(), o.success(), o.failure());
        });
        std::vector<int> ids;
        for (const auto& refund : list.result.value_or(std::vector<RefundReturnModelPtr>{})) ids.push_back(refund->refund_id);
        return ids;
    }

    // First page of the buyer's own requests. Tests take front() right after asking for a refund,
    // which relies on the newest request standing first.
    std::vector<RefundReturnModelPtr> refunds(const std::string& key) {
        auto list = play<std::vector<RefundReturnModelPtr>>([&](auto& o) {
            RefundReturnModel::member_refund_listWithkey(key, 1, o.start(), o.success(), o.failure());
        });
        return list.result.value_or(std::vector<RefundReturnModelPtr>{});
    }

    // The text or the refusal of an operation answering a text.
    std::string text(const std::function<void(MemberOutcome<std::string>&)>& call) {
        // Success gives the answer's own words. A refusal gets the prefix "refused: ", so it can't
        // be mistaken for a success with the same text.
        auto outcome = play<std::string>(call);
        return outcome.result ? *outcome.result : "refused: " + (outcome.error ? outcome.error->domain : "");
    }

    // Gives the balance as a text in yuan. Tests turn it back into Money before they add to it, so
    // the sum is made on amounts and not on strings.
    std::string balance(const std::string& key) {
        auto info = play<MemberModelPtr>([&](auto& o) { MemberModel::member_infoWithkey(key, o.start(), o.success(), o.failure()); });
        return info.result ? (*info.result)->available_predeposit.yuanText() : "";
    }

    // A raw request, as any client could send it.
    base::Value raw(const std::string& act, const std::string& op, const std::string& query) {
        // The query is joined on unchanged, so the caller encodes what needs it, and odd bytes
        // such as %FF reach the sandbox as written. A request without an answer reads as an empty
        // object, which has no state.
        auto body = fetchFromSandbox(origin + "/mobile/index.php?act=" + act + "&op=" + op + "&" + query);
        return base::Value::parse(body.value_or("{}"), nullptr, false);
    }

    // Chosen once per test, so a second start finds the orders that the first run left.
    std::filesystem::path dataDir;
    // The running process. Tests end it with stop or reset before they start another on the same
    // folder.
    std::unique_ptr<ChildProcess> sandbox;
    // Scheme, host and port of the current run, set by start. The raw requests and expected links
    // are built from it.
    std::string origin;
    // linmo's key, not the member itself. linmo also sells in the sample, so some tests pass this
    // key to seller operations.
    std::string buyer;
    // Refers to the base fixture's hub, which outlives it.
    im::HubServer hubServer{hub};
};

// The states asked for are 10 for unpaid, 20 for paid and waiting to ship, 30 for shipped and 40
// for finished. After the lists come the fields of single orders, and last what a stranger is told
// who names these orders by id.
TEST_F(SandboxOrdersTest, TheBuyerSeesOnlyTheirOwnOrdersByStateNewestFirst) {
    start();
    EXPECT_EQ(orderIds(buyer, 10), (std::vector<int>{8001}));
    // 8006 and 8007, whose refund and return run, are the buyer's requests, not orders to act on.
    EXPECT_EQ(orderIds(buyer, 20), (std::vector<int>{8002}));
    // Two orders show the sorting, which a list of one can't: the later 8008 stands before 8003.
    EXPECT_EQ(orderIds(buyer, 30), (std::vector<int>{8008, 8003}));
    EXPECT_EQ(orderIds(buyer, 40), (std::vector<int>{8005, 8004}));
    auto page = play<std::vector<OrderModelPtr>>([&](auto& o) {
        OrderModel::order_listWithkey(buyer, 30, 1, o.start(), o.success(), o.failure());
    });
    ASSERT_TRUE(page.result);
    // The last one on the page is 8003, the older of the two shipped orders.
    const auto& shipped = page.result->back();
    EXPECT_EQ(shipped->shipping_code, "SF1200000803");
    EXPECT_TRUE(std::regex_match(shipped->add_time, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")))
        << shipped->add_time << ": the order time reads as a time, as a refund's does";
    // Every paid order says how it was paid and what the balance covered;
    // one paid from the balance alone used its whole amount.
    EXPECT_EQ(shipped->payment_name, "余额支付");
    EXPECT_EQ(shipped->pd_amount, shipped->order_amount);
    const auto unpaid = play<std::vector<OrderModelPtr>>([&](auto& o) {
        OrderModel::order_listWithkey(buyer, 10, 1, o.start(), o.success(), o.failure());
    });
    // Checked for content before front() is read, which an empty list would not allow.
    ASSERT_TRUE(unpaid.result && !unpaid.result->empty());
    EXPECT_GT(unpaid.result->front()->api_pay_amount, Money()) << "an unpaid order carries what is left to pay";
    ASSERT_EQ(shipped->extend_order_goods.size(), 2u);
    EXPECT_EQ(shipped->extend_order_goods[0]->gc_id_1, 1);
    EXPECT_EQ(shipped->extend_order_goods[0]->goods_material.empty(), false);
    auto empty = play<std::vector<OrderModelPtr>>([&](auto& o) {
        OrderModel::order_listWithkey(buyer, 10, 2, o.start(), o.success(), o.failure());
    });
    // Both halves count: the call has to succeed and the page has to be empty, so a refusal does
    // not pass for an empty page.
    EXPECT_TRUE(empty.result && empty.result->empty()) << "a page past the last is empty";

    // Another member sees none of them and acts on none, whatever ids they name.
    const auto other = keyOf("qingshan");
    EXPECT_TRUE(orderIds(other, 20).empty());
    EXPECT_TRUE(refunds(other).empty());
    // To a member who is not a party to it, the order or the refund does not exist. The answer
    // does not say that it belongs to someone else.
    EXPECT_EQ(text([&](auto& o) { OrderModel::order_cancelWithkey(other, 8001, o.start(), o.success(), o.failure()); }),
              "refused: 订单不存在");
    EXPECT_EQ(text([&](auto& o) { OrderModel::order_receiveWithkey(other, 8003, o.start(), o.success(), o.failure()); }),
              "refused: 订单不存在");
    EXPECT_EQ(text([&](auto& o) {
                  RefundReturnModel::member_refund_returngoodsWithkey(other, 502, "SF1", o.start(), o.success(), o.failure());
              }),
              "refused: 退款记录不存在");
    EXPECT_EQ(text([&](auto& o) { SellerModel::sendWithkey(other, 8002, std::string("SF1"), o.start(), o.success(), o.failure()); }),
              "refused: 订单不存在")
        << "only the order's seller ships it";
}

// Sends malformed or unfitting values one at a time and expects each to be refused, then checks
// that 8002 stands where it stood.
TEST_F(SandboxOrdersTest, NumbersAndAmountsAreReadStrictly) {
    start();
    const auto key = "key=" + net::percentEncode(buyer);
    // One request to the order operations: its name and the rest of the query, already encoded
    // where needed.
    struct Case {
        const char* op;
        std::string query;
    };
    // The states fail as unknown (15), with a decimal, a sign, trailing text or nothing at all;
    // %2B20 is "+20". Of the amounts for 8002, which cost 178.00, one has a third decimal, one an
    // exponent, one no digit, and 100 is a plain number but not the whole sum. For 8003, zero is
    // refused and so is 2628.00, one fen above the 2627.99 that another test gets accepted. The
    // bytes FF FE and C0 AF are not valid UTF-8.
    const Case cases[] = {
        {"order_list", "order_state=15&curpage=1"},   {"order_list", "order_state=20.0&curpage=1"},
        {"order_list", "order_state=-10&curpage=1"},  {"order_list", "order_state=20&curpage=1x"},
        {"order_list", "order_state=%2B20&curpage=1"}, {"order_list", "order_state=&curpage=1"},
        {"member_refund_list", "curpage=1.0"},
        {"order_cancel", "order_id=8001abc"},         {"order_cancel", "order_id=%208001"},
        {"add_refund_all", "order_id=8002&refund_amount=178.001&reason_info=x"},
        {"add_refund_all", "order_id=8002&refund_amount=1e2&reason_info=x"},
        {"add_refund_all", "order_id=8002&refund_amount=.&reason_info=x"},
        {"add_refund_all", "order_id=8002&refund_amount=100&reason_info=x"},
        {"add_refund_all", "order_id=8002&refund_amount=178.00&reason_info=%FF%FE"},
        {"add_refund_goods", "order_id=8003&goods_num=0&refund_amount=0&reason_info=x"},
        {"add_refund_goods", "order_id=8003&goods_num=0&refund_amount=2628.00&reason_info=x"},
        {"member_evaluation_add", "order_id=8004&comment=%C0%AF"},
    };
    for (const auto& c : cases) {
        // Names the request in any failure inside the loop, which would otherwise not show which
        // case it was.
        SCOPED_TRACE(std::string(c.op) + "?" + c.query);
        auto reply = raw("member_order", c.op, key + "&" + c.query);
        ASSERT_TRUE(reply.is_object());
        // The default is 1, the value of a success, so a reply without a state fails the check
        // instead of passing as refused.
        EXPECT_NE(reply.value("state", 1), 1);
    }
    // Pages past either end are clamped, as every list of the sandbox is.
    EXPECT_EQ(raw("member_order", "order_list", key + "&order_state=30&curpage=0")["datas"].size(), 2u);
    // The page number does not fit in 32 bits. It still has to give an empty page.
    EXPECT_TRUE(raw("member_order", "member_refund_list", key + "&curpage=9999999999")["datas"].empty());
    // The key says who asks: a member id in the request changes nothing.
    auto reply = raw("member_order", "order_list", "key=" + net::percentEncode(keyOf("qingshan")) + "&buyer_id=15&member_id=15&order_state=10&curpage=1");
    // Here the default is 0, the other way round from the loop above, because this reply has to be
    // a success and a missing state must not count as one.
    EXPECT_EQ(reply.value("state", 0), 1);
    EXPECT_TRUE(reply["datas"].empty());
    EXPECT_EQ(raw("member_order", "order_list", "key=nobody&order_state=10&curpage=1").value("datas", ""), "请登录");
    EXPECT_EQ(orderIds(buyer, 20), (std::vector<int>{8002})) << "nothing refused changed anything";
}

// Takes 8002 from paid to deleted in one run. Each step needs the state the step before left, so
// their order can't be changed.
TEST_F(SandboxOrdersTest, AnOrderIsShippedTracedReceivedAndEvaluated) {
    start();
    const auto seller = keyOf("xiaoman");
    // A waybill to try, and whether the sandbox is expected to take it.
    struct Waybill {
        std::string code;
        bool taken;
    };
    // The good waybill comes last, because once 8002 has shipped a further attempt is refused for
    // its state and would say nothing about the code. The others are empty, hold a hyphen, run to
    // 33 characters, or hold "&nu=1", which would add a second parameter if it were put unencoded
    // into the tracking address.
    for (const auto& w : {Waybill{"", false}, Waybill{"SF-123", false}, Waybill{std::string(33, '7'), false},
                          Waybill{"SF&nu=1", false}, Waybill{"SF9876543210", true}}) {
        // Compares two yes-or-no answers: whether the reply was the success text and whether it
        // should have been. The wording of a refusal is left open here.
        EXPECT_EQ(text([&](auto& o) { SellerModel::sendWithkey(seller, 8002, w.code, o.start(), o.success(), o.failure()); }) ==
                      "发货成功",
                  w.taken)
            << w.code;
    }
    EXPECT_EQ(text([&](auto& o) { SellerModel::sendWithkey(seller, 8002, std::string("SF1"), o.start(), o.success(), o.failure()); }),
              "refused: 订单状态已改变，请刷新")
        << "an order ships once";
    EXPECT_EQ(orderIds(buyer, 30), (std::vector<int>{8008, 8003, 8002})) << "kept in the order placed, newest first";

    // The logistics service names the tracking page, which tells where the parcel is.
    auto page = play<std::string>([&](auto& o) { OrderModel::kuaidiWithshipping_code("SF9876543210", o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(page.result) << (page.error ? page.error->domain : "");
    // The link leads back to the sandbox, because start made it the logistics host.
    EXPECT_EQ(*page.result, origin + "/logistics/trace?nu=SF9876543210");
    auto trace = fetchFromSandbox(*page.result);
    ASSERT_TRUE(trace);
    EXPECT_NE(trace->find("卖家已发货"), std::string::npos);
    // fetchFromSandbox gives no body here, so the refusal shows as an empty optional.
    auto wrongKey = fetchFromSandbox(origin + "/applyurl?key=guess&com=shunfeng&nu=SF9876543210");
    EXPECT_FALSE(wrongKey) << "the service answers only its own key";

    EXPECT_EQ(text([&](auto& o) { OrderModel::order_receiveWithkey(buyer, 8002, o.start(), o.success(), o.failure()); }),
              "确认收货成功");
    // 8002 finished last but stands last in the list, since the sorting goes by when the orders
    // were placed.
    EXPECT_EQ(orderIds(buyer, 40), (std::vector<int>{8005, 8004, 8002}));

    // The evaluation page, with the member's key, offers its form; sending it evaluates.
    const std::string address = origin + "/wapofqiv/index.php?act=member_evaluate&op=add&order_id=8002&key=" + net::percentEncode(buyer);
    auto evaluation = fetchFromSandbox(address);
    ASSERT_TRUE(evaluation);
    // The page names the goods, which shows that it was built for this order and not a bare form.
    EXPECT_NE(evaluation->find("手绘T恤·山月"), std::string::npos);
    EXPECT_FALSE(fetchFromSandbox(origin + "/wapofqiv/index.php?act=member_evaluate&op=add&order_id=8002&key=" +
                                  net::percentEncode(keyOf("qingshan"))))
        << "another member's order is not found";
    EXPECT_NE(evaluation->find("提交评价"), std::string::npos);
    // One of the two callbacks sets its variable, and the wait ends on either. A failed request
    // therefore ends the wait at once instead of using up the time limit.
    std::optional<std::string> saved;
    bool failed = false;
    net::HttpClient::shared().post(
        origin + "/wapofqiv/index.php?act=member_evaluate&op=save&order_id=8002&key=" + net::percentEncode(buyer),
        {{"geval_scores", "5"}, {"geval_content", "好"}}, [&](std::string body) { saved = std::move(body); },
        [&](const net::HttpError&) { failed = true; });
    // The callbacks run on the main run loop, so the test has to turn it; simply waiting for saved
    // would never see it set.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return saved || failed; }, 10));
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("该订单已评价"), std::string::npos) << "the redirect after the form shows the order evaluated";
    auto evaluated = play<OrderModelPtr>([&](auto& o) { OrderModel::member_order_infoWithkey(buyer, 8002, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(evaluated.result);
    // Read through the app's operation after the web page took the evaluation, so both see the
    // same record.
    EXPECT_EQ((*evaluated.result)->evaluation_state, 1);
    // The app's own way of evaluating is refused as well: an order is evaluated once, whichever
    // way was used.
    EXPECT_EQ(text([&](auto& o) { OrderModel::member_evaluation_addWithkey(buyer, 8002, "好", o.start(), o.success(), o.failure()); }),
              "refused: 该订单已评价");

    // Deleting works on a finished order and takes it out of the finished list. The attempt on
    // 8006 below shows the state that is not allowed.
    EXPECT_EQ(text([&](auto& o) { OrderModel::member_deleteWithkey(buyer, 8002, o.start(), o.success(), o.failure()); }),
              "删除成功");
    EXPECT_EQ(orderIds(buyer, 40), (std::vector<int>{8005, 8004}));
    EXPECT_EQ(text([&](auto& o) { OrderModel::member_deleteWithkey(buyer, 8006, o.start(), o.success(), o.failure()); }),
              "refused: 订单状态已改变，请刷新")
        << "a paid order is not deleted";
}

// The shipment is made by a second process, and the check asks the sandbox that was running all
// along, so the command has to change the live orders and not a copy.
TEST_F(SandboxOrdersTest, TheCommandLineShipsAsTheSeller) {
    start();
    // The port is what follows the last colon of the address.
    const auto port = origin.substr(origin.rfind(':') + 1);
    ChildProcess ship({KOVI_SANDBOX_PROGRAM, "--port", port, "--data", dataDir.string(), "--ship", "8000000000008002"},
                      {{"KOVI_SANDBOX_PASSWORD", ""}});
    EXPECT_TRUE(ship.waitFor(std::regex("shipped with waybill (SF\\d+)"), 30));
    EXPECT_EQ(orderIds(buyer, 30), (std::vector<int>{8008, 8003, 8002})) << "kept in the order placed, newest first";
}

// A paid order whose buyer asked for a refund is the seller's to answer
// first: it is not offered for shipping, nor shipped by the app or the command
// line, until the seller refuses the refund; then it waits under 待发货 again.
TEST_F(SandboxOrdersTest, AnOrderWhoseRefundWaitsIsAnsweredBeforeItShips) {
    start();
    // zhouruoxi sold 8006, so both the refund and the shipment are this member's to handle.
    const auto ruoxi = keyOf("zhouruoxi");
    // 8006, linmo's purchase from zhouruoxi, waits for zhouruoxi's answer to its refund.
    EXPECT_EQ(sellerRefundIds(ruoxi, 1), (std::vector<int>{501}));
    EXPECT_TRUE(soldIds(ruoxi, 20).empty()) << "not under 待发货 while its refund waits";
    // Keeps the seller fixed and varies the order and the waybill, so that the same call can be
    // made before and after the refund is answered.
    const auto send = [&](int order, const std::string& waybill) {
        return text([&](auto& o) { SellerModel::sendWithkey(ruoxi, order, waybill, o.start(), o.success(), o.failure()); });
    };
    // The empty waybill gets the same refusal as the good one. The waiting refund is therefore
    // looked at before the waybill is.
    for (const char* waybill : {"SF5550006", ""}) {
        SCOPED_TRACE(waybill);
        EXPECT_EQ(send(8006, waybill), "refused: 买家已申请退款，请先处理退款申请");
    }
    const auto port = origin.substr(origin.rfind(':') + 1);
    // The command has to give the same reason as the app, after its own "not shipped" wording.
    ChildProcess ship({KOVI_SANDBOX_PROGRAM, "--port", port, "--data", dataDir.string(), "--ship", "8000000000008006"},
                      {{"KOVI_SANDBOX_PASSWORD", ""}});
    EXPECT_TRUE(ship.waitFor(std::regex("not shipped: 买家已申请退款，请先处理退款申请"), 30));

    EXPECT_EQ(text([&](auto& o) {
                  SellerModel::refund_examineWithkey(ruoxi, 501, SellerModel::kRefuse, o.start(), o.success(), o.failure());
              }),
              "已拒绝");
    // The refusal of the refund puts 8006 back among the orders to ship, and the same waybill that
    // was turned down before is now taken.
    EXPECT_EQ(soldIds(ruoxi, 20), (std::vector<int>{8006}));
    EXPECT_EQ(send(8006, "SF5550006"), "发货成功");
}

// A video is its buyer's the moment it is paid, from the balance or by a
// payment service: its order is finished at once in both members' lists,
// nothing is offered for shipping (nor can a waybill be given, by the app or
// the command line), and it stays bought once evaluated, deleted from the
// lists or asked back.
TEST_F(SandboxOrdersTest, APaidVideoIsDeliveredAtOnceNeverShippedAndStaysBought) {
    start();
    // zhouruoxi is the seller in both rounds below.
    const auto seller = keyOf("zhouruoxi");
    const auto port = origin.substr(origin.rfind(':') + 1);
    // The ids of the videos a member may watch as bought. This list does not come from the orders'
    // lists, so it can be checked after the order has been deleted from them.
    auto boughtIds = [&](const std::string& key) {
        auto list = play<GoodsModelList>(
            [&](auto& o) { MemberModel::member_buy_videosWithkey(key, o.start(), o.success(), o.failure()); });
        std::vector<int> ids;
        for (const auto& goods : list.result.value_or(GoodsModelList{})) ids.push_back(goods->goods_id);
        return ids;
    };
    const std::vector<int> video{30102};
    // One round per way of paying: who buys, and whether the balance pays or WeChat Pay does.
    struct Case {
        const char* buyer;
        bool byBalance;
    };
    // Two members are needed, because a video stays bought. If linmo bought it again, the list
    // would already hold it and the check that it is not yet paid could not hold.
    for (const auto& c : {Case{"linmo", true}, Case{"chenyizhou", false}}) {
        SCOPED_TRACE(c.buyer);
        const auto key = keyOf(c.buyer);
        // The finished sales before the purchase. The list has to be longer by exactly one
        // afterwards, which also rules out a sale counted twice.
        const auto sold = soldIds(seller, 40);
        // 29.90, by the balance and the pay password, or left for WeChat Pay.
        auto placed = play<OrderModelPtr>([&](auto& o) {
            // Paid from the balance, the call passes 2990 fen and the pay password. Otherwise it
            // passes no amount, and the whole price is left over for WeChat Pay.
            CartModel::buy_step2WithKey(key, 0, "30102|1", 0, "online", c.byBalance ? 1 : 0,
                                        c.byBalance ? Money::fromFen(2990) : Money(), c.byBalance ? "201606" : "",
                                        std::nullopt, 1, o.start(), o.success(), o.failure());
        });
        ASSERT_TRUE(placed.result) << (placed.error ? placed.error->domain : "");
        const auto order = *placed.result;
        if (!c.byBalance) {
            // The full 29.90 is still to pay, so the order exists without being paid. This is the
            // only moment at which the video must not be in the list of bought ones.
            EXPECT_EQ(order->api_pay_amount, Money::fromFen(2990));
            EXPECT_TRUE(boughtIds(key).empty()) << "not yet paid";
            // Preparing the payment is the last step taken before the order is expected to be
            // finished: the sandbox counts it as paid from here.
            auto prepared = play<PaymentModelPtr>([&](auto& o) {
                PaymentModel::WXPaymentSignatureWithkey(key, "工笔花鸟技法十讲", order->pay_sn, 2990, o.start(),
                                                        o.success(), o.failure());
            });
            ASSERT_TRUE(prepared.result) << (prepared.error ? prepared.error->domain : "");
        }

        auto finished = play<std::vector<OrderModelPtr>>(
            [&](auto& o) { OrderModel::order_listWithkey(key, 40, 1, o.start(), o.success(), o.failure()); });
        ASSERT_TRUE(finished.result);
        // Found by order number, and the id for the later calls is taken from the listed record.
        // The ASSERT on the end iterator has to come before it is read.
        const auto mine = std::find_if(finished.result->begin(), finished.result->end(),
                                       [&](const auto& o) { return o->order_sn == order->order_sn; });
        ASSERT_NE(mine, finished.result->end()) << "finished the moment it is paid";
        const int id = (*mine)->order_id;
        EXPECT_EQ((*mine)->evaluation_state, 0) << "waiting for the buyer's evaluation";
        const auto paid = orderIds(key, 20);
        // Counting the id, instead of expecting an empty list, leaves room for the member's other
        // orders: linmo has 8002 waiting to ship in the sample.
        EXPECT_EQ(std::count(paid.begin(), paid.end(), id), 0) << "nothing waits for shipping";
        const auto waiting = soldIds(seller, 20);
        EXPECT_EQ(std::count(waiting.begin(), waiting.end(), id), 0) << "nothing waits for the seller to ship";
        const auto done = soldIds(seller, 40);
        EXPECT_EQ(done.size(), sold.size() + 1);
        EXPECT_EQ(std::count(done.begin(), done.end(), id), 1);
        EXPECT_EQ(boughtIds(key), video);

        // The waybill itself would be acceptable in form, so the refusal comes from the order
        // being for a video.
        EXPECT_EQ(text([&](auto& o) {
                      SellerModel::sendWithkey(seller, id, std::string("SF1234"), o.start(), o.success(), o.failure());
                  }),
                  "refused: 视频无需发货");
        ChildProcess ship({KOVI_SANDBOX_PROGRAM, "--port", port, "--data", dataDir.string(), "--ship", order->order_sn},
                          {{"KOVI_SANDBOX_PASSWORD", ""}});
        // The command's exit status is what a script would see, so it must not be zero.
        EXPECT_NE(ship.wait(30), 0);
        EXPECT_EQ(boughtIds(key), video) << "still bought after a waybill was tried";

        // Refused by the order's state: it went straight to finished, and the whole amount can't
        // be asked back from there.
        EXPECT_EQ(text([&](auto& o) {
                      RefundReturnModel::add_refund_allWithkey(key, id, Money::fromFen(2990), "不想要了", o.start(),
                                                               o.success(), o.failure());
                  }),
                  "refused: 订单状态已改变，请刷新")
            << "a delivered video is not sent back";
        EXPECT_EQ(text([&](auto& o) {
                      OrderModel::member_evaluation_addWithkey(key, id, "讲得清楚。", o.start(), o.success(), o.failure());
                  }),
                  "评价成功");
        EXPECT_EQ(boughtIds(key), video) << "still bought once evaluated";
        // Deleting comes last, as the steps before it need the order. The video has to remain
        // bought even then.
        EXPECT_EQ(text([&](auto& o) { OrderModel::member_deleteWithkey(key, id, o.start(), o.success(), o.failure()); }),
                  "删除成功");
        EXPECT_EQ(boughtIds(key), video) << "still bought once the order has left the lists";
    }
}

// An order keeps its goods' picture across restarts of the sandbox, whose
// port changes from run to run.
TEST_F(SandboxOrdersTest, AnOrdersPicturesComeFromWhereTheSandboxListensNow) {
    start();
    // Any order with a picture would do; the video paid from the balance needs no further step to
    // be listed.
    auto placed = play<OrderModelPtr>([&](auto& o) {
        CartModel::buy_step2WithKey(buyer, 0, "30102|1", 0, "online", 1, Money::fromFen(2990), "201606", std::nullopt, 1,
                                    o.start(), o.success(), o.failure());
    });
    ASSERT_TRUE(placed.result) << (placed.error ? placed.error->domain : "");
    // Stopped before the second start, since both runs use the same data folder.
    sandbox->stop();
    // Renews origin and buyer. The checks below therefore compare with the address of the second
    // run.
    start();
    auto finished = play<std::vector<OrderModelPtr>>(
        [&](auto& o) { OrderModel::order_listWithkey(buyer, 40, 1, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(finished.result && !finished.result->empty());
    const auto& order = finished.result->front();
    // The newest order stands first, and this makes sure that it is the one placed before the
    // restart.
    ASSERT_EQ(order->order_sn, (*placed.result)->order_sn);
    const auto picture = order->extend_order_goods.at(0)->goods_image_url;
    // A search that may only match at position 0 is a test for a prefix. The link has to begin
    // with the present address, though the order was placed under the earlier one.
    EXPECT_EQ(picture.rfind(origin + "/pictures/", 0), 0u) << picture;
    // The right address is not enough: the picture has to be served there as well.
    EXPECT_TRUE(fetchFromSandbox(picture));
}

// Runs a refund without goods coming back, then a return, then the giving up and deleting of
// requests. The balance is read just before each step that should pay, so the difference belongs
// to that step.
TEST_F(SandboxOrdersTest, RefundsAndReturnsRunToTheMoneyBack) {
    start();
    // A whole refund of a paid order: the seller agrees and the balance grows by it.
    EXPECT_EQ(text([&](auto& o) {
                  RefundReturnModel::add_refund_allWithkey(buyer, 8006, Money::fromFen(130050), "x", o.start(), o.success(), o.failure());
              }),
              "refused: 该订单已申请退款");
    // 17800 fen is 178.00 yuan, the full price of 8002.
    EXPECT_EQ(text([&](auto& o) {
                  RefundReturnModel::add_refund_allWithkey(buyer, 8002, Money::fromFen(17800), "不想要了", o.start(), o.success(), o.failure());
              }),
              "申请成功，等待卖家处理");
    EXPECT_TRUE(orderIds(buyer, 20).empty()) << "an order asked back leaves the orders to ship";
    auto mine = refunds(buyer);
    ASSERT_FALSE(mine.empty());
    // The newest request stands first, so this is the one just made. Its id serves both the wrong
    // seller and the right one.
    const int whole = mine.front()->refund_id;
    EXPECT_EQ(mine.front()->seller_state, 1);
    EXPECT_EQ(mine.front()->extend_order_goods.size(), 1u);
    // Read after the request and before the agreement, so the 178.00 has to come from the
    // agreement.
    const auto before = balance(buyer);
    const auto xiaoman = keyOf("xiaoman");
    // A seller who did not make this sale is told that the refund does not exist. It has to be
    // tried first, while the request still waits.
    EXPECT_EQ(text([&](auto& o) { SellerModel::refund_examineWithkey(keyOf("chenyizhou"), whole, 2, o.start(), o.success(), o.failure()); }),
              "refused: 退款记录不存在");
    EXPECT_EQ(text([&](auto& o) { SellerModel::refund_examineWithkey(xiaoman, whole, 2, o.start(), o.success(), o.failure()); }),
              "已同意");
    // State 3 marks a closed request. For a refund without a return the agreement closes it, while
    // the return below needs two more steps.
    EXPECT_EQ(refunds(buyer).front()->refund_state, 3);
    // The amount is added in Money and turned into text again, so both sides are written in the
    // same form.
    EXPECT_EQ(balance(buyer), (Money::fromYuan(before).value() + Money::fromFen(17800)).yuanText());

    // A return of a shipped order: agreed, sent back, received, paid back.
    const auto chen = keyOf("chenyizhou");
    EXPECT_EQ(text([&](auto& o) {
                  RefundReturnModel::add_refund_goodsWithkey(buyer, 8003, 0, Money::fromFen(10050), "画框破损", o.start(), o.success(), o.failure());
              }),
              "申请成功，等待卖家处理");
    // Taken at once, while the return is the newest request on the list.
    const int ret = refunds(buyer).front()->refund_id;
    EXPECT_EQ(text([&](auto& o) { SellerModel::refund_examineWithkey(chen, ret, 2, o.start(), o.success(), o.failure()); }), "已同意");
    EXPECT_EQ(text([&](auto& o) { SellerModel::refund_receiveWithkey(chen, ret, o.start(), o.success(), o.failure()); }),
              "refused: 退款状态已改变，请刷新")
        << "nothing to receive before it is sent";
    // The carrier and the number are one text, and an empty one leaves the return where it was, so
    // the next call can still send it.
    EXPECT_EQ(text([&](auto& o) {
                  RefundReturnModel::member_refund_returngoodsWithkey(buyer, ret, "", o.start(), o.success(), o.failure());
              }),
              "refused: 请填写快递名称及运单号");
    EXPECT_EQ(text([&](auto& o) {
                  RefundReturnModel::member_refund_returngoodsWithkey(buyer, ret, "顺丰 SF100", o.start(), o.success(), o.failure());
              }),
              "寄回成功");
    // Read after the agreement and the sending back, so the 100.50 has to be paid by the receipt
    // itself.
    const auto beforeReturn = balance(buyer);
    EXPECT_EQ(text([&](auto& o) { SellerModel::refund_receiveWithkey(chen, ret, o.start(), o.success(), o.failure()); }),
              "确认收货成功");
    const auto closed = refunds(buyer).front();
    // A return closes on two fields: goods_state 4 for the goods and refund_state 3 for the money.
    EXPECT_EQ(closed->goods_state, 4);
    EXPECT_EQ(closed->refund_state, 3);
    EXPECT_EQ(balance(buyer), (Money::fromYuan(beforeReturn).value() + Money::fromFen(10050)).yuanText());

    // Cancelling a waiting request, deleting a closed one.
    EXPECT_EQ(text([&](auto& o) { RefundReturnModel::member_refund_delWithkey(buyer, 501, o.start(), o.success(), o.failure()); }),
              "refused: 退款状态已改变，请刷新");
    // The waiting request 501 can't be deleted but can be given up, while the closed 503 can be
    // deleted. Each is tried in the state that allows it.
    EXPECT_EQ(text([&](auto& o) { RefundReturnModel::member_refund_cancelWithkey(buyer, 501, o.start(), o.success(), o.failure()); }),
              "取消退款成功");
    EXPECT_EQ(orderIds(buyer, 20), (std::vector<int>{8006})) << "a request given up gives the order back to its list";
    EXPECT_EQ(text([&](auto& o) { RefundReturnModel::member_refund_delWithkey(buyer, 503, o.start(), o.success(), o.failure()); }),
              "删除成功");
    // Both are gone from the buyer's list, whichever way they ended.
    for (const auto& refund : refunds(buyer)) {
        EXPECT_NE(refund->refund_id, 501);
        EXPECT_NE(refund->refund_id, 503);
    }
}

// The account the README names sells too: its seller centre opens on orders to
// ship, shipped and finished, and on refunds waiting, coming back and closed,
// each of which it can answer.
TEST_F(SandboxOrdersTest, TheSampleSellerHasOrdersAndRefundsToAnswer) {
    start();
    // start signs linmo in as buyer. The same key opens the seller's lists, and the second name
    // makes clear which side is meant.
    const auto& linmo = buyer;
    EXPECT_EQ(soldIds(linmo, 20), (std::vector<int>{8011})) << "8014's refund waits for an answer first";
    EXPECT_EQ(soldIds(linmo, 30), (std::vector<int>{8015, 8012}));
    EXPECT_EQ(soldIds(linmo, 40), (std::vector<int>{8013}));
    // The full records are needed here, since soldIds keeps only the ids.
    const auto toShip = play<std::vector<OrderModelPtr>>([&](auto& o) {
        SellerModel::order_listWithkey(linmo, 20, 1, o.start(), o.success(), o.failure());
    });
    ASSERT_TRUE(toShip.result && !toShip.result->empty());
    // Checked before it is followed, because the receiver's details are reached through a pointer.
    ASSERT_TRUE(toShip.result->back()->reciver_info);
    EXPECT_EQ(toShip.result->back()->reciver_info->address, "江苏省 苏州市 姑苏区 平江路128号")
        << "the seller ships to the whole address, region and street";
    // One request in each group, so the three types can be told apart.
    EXPECT_EQ(sellerRefundIds(linmo, 1), (std::vector<int>{511}));
    EXPECT_EQ(sellerRefundIds(linmo, 2), (std::vector<int>{512}));
    EXPECT_EQ(sellerRefundIds(linmo, 3), (std::vector<int>{513}));
    EXPECT_EQ(orderIds(linmo, 20), (std::vector<int>{8002})) << "what linmo sold is not among what linmo bought";

    const auto ruoxi = keyOf("zhouruoxi");
    EXPECT_EQ(orderIds(ruoxi, 20), (std::vector<int>{8011})) << "the buyer sees the same orders but 8014, refunding";
    // 8011 and 8014 differ in the refund that waits on 8014. The same seller ships the one and is
    // refused the other.
    EXPECT_EQ(text([&](auto& o) { SellerModel::sendWithkey(linmo, 8011, std::string("SF5550001"), o.start(), o.success(), o.failure()); }),
              "发货成功");
    EXPECT_EQ(text([&](auto& o) { SellerModel::sendWithkey(linmo, 8014, std::string("SF5550002"), o.start(), o.success(), o.failure()); }),
              "refused: 买家已申请退款，请先处理退款申请");
    // Read once before both answers, because the two refunds go to the same buyer.
    const auto before = balance(ruoxi);
    EXPECT_EQ(text([&](auto& o) {
                  SellerModel::refund_examineWithkey(linmo, 511, SellerModel::kAgree, o.start(), o.success(), o.failure());
              }),
              "已同意");
    EXPECT_EQ(text([&](auto& o) { SellerModel::refund_receiveWithkey(linmo, 512, o.start(), o.success(), o.failure()); }),
              "确认收货成功");
    // The two amounts are 5200.00 and 3800.00, so the balance has to grow by 9000.00 in all.
    EXPECT_EQ(balance(ruoxi), (Money::fromYuan(before).value() + Money::fromFen(520000 + 380000)).yuanText());
    EXPECT_TRUE(sellerRefundIds(linmo, 1).empty());
    // Both answered requests have joined 513 among the closed ones, and the later ids stand first.
    EXPECT_EQ(sellerRefundIds(linmo, 3), (std::vector<int>{513, 512, 511}));
}

// A one-of-a-kind painting sold by an order that is returned goes back on
// sale: it leaves the seller's sold list for the on-sale one.
TEST_F(SandboxOrdersTest, AReturnedOneOfAKindPaintingIsOnSaleAgain) {
    start();
    const auto chen = keyOf("chenyizhou");
    // Tells whether painting 20545 is on the first page of one of the seller's lists: type 3 is
    // sold and type 2 on sale.
    auto listed = [&](int type) {
        auto page = play<std::vector<GoodsModelPtr>>([&](auto& o) {
            GoodsModel::member_onsell_paintingsWithkey(chen, type, 1, o.start(), o.success(), o.failure());
        });
        std::vector<int> ids;
        for (const auto& g : page.result.value_or(std::vector<GoodsModelPtr>{})) ids.push_back(g->goods_id);
        // 渔港夕照, which order 8003 holds.
        return std::find(ids.begin(), ids.end(), 20545) != ids.end();
    };
    // Both lists are checked beforehand, so the end of the test shows a real change of place.
    ASSERT_TRUE(listed(3)) << "sold";
    ASSERT_FALSE(listed(2));
    EXPECT_EQ(text([&](auto& o) {
                  // 262799 fen is 2627.99 yuan, the largest amount that the tests get accepted for
                  // 8003.
                  RefundReturnModel::add_refund_goodsWithkey(buyer, 8003, 0, Money::fromFen(262799), "颜色不符", o.start(), o.success(), o.failure());
              }),
              "申请成功，等待卖家处理");
    const int ret = refunds(buyer).front()->refund_id;
    EXPECT_EQ(text([&](auto& o) { SellerModel::refund_examineWithkey(chen, ret, 2, o.start(), o.success(), o.failure()); }), "已同意");
    EXPECT_EQ(text([&](auto& o) {
                  RefundReturnModel::member_refund_returngoodsWithkey(buyer, ret, "顺丰 SF1234567890", o.start(), o.success(), o.failure());
              }),
              "寄回成功");
    EXPECT_TRUE(listed(3)) << "still sold while the goods are on their way back";
    // The receipt is the moment the painting changes lists; the agreement and the sending back
    // left it among the sold ones.
    EXPECT_EQ(text([&](auto& o) { SellerModel::refund_receiveWithkey(chen, ret, o.start(), o.success(), o.failure()); }),
              "确认收货成功");
    EXPECT_TRUE(listed(2)) << "back on sale";
    EXPECT_FALSE(listed(3));
}

// A painting's stock and sales together: what there is of it.
std::map<std::string, long long> piecesOf(const base::Value& state) {
    // A sale moves a piece from stock to sales, 1 + 0 to 0 + 1, and a restock moves it back, so
    // the sum stays 1. Putting back a piece that was not counted as sold makes 1 + 0 into 2 + 0,
    // which the sum shows. The stored numbers are texts, hence the conversions.
    std::map<std::string, long long> pieces;
    for (const auto& goods : state["goods"]) {
        // Virtual goods are left out of the map, so a caller has to expect ids that are missing
        // from it.
        if (goods.value("is_virtual", std::string()) == "1") continue;
        pieces[goods.value("goods_id", std::string())] = std::stoll(goods.value("goods_storage", std::string("0"))) +
                                                         std::stoll(goods.value("goods_salenum", std::string("0")));
    }
    return pieces;
}

// Two members pay for each one-of-a-kind painting on sale: how many of the
// two payments of each went through.
std::map<std::string, int> twoBuyersPayForEach(const std::string& origin, const base::Value& state) {
    // Member ids with their logins. The ids are kept because they are compared with a painting's
    // seller_id further down.
    const std::map<std::string, std::string> logins = {
        {"15", "linmo"}, {"16", "zhouruoxi"}, {"17", "chenyizhou"}, {"21", "qingshan"}};
    SandboxWire wire(sandboxPort(origin));
    std::map<std::string, std::string> keys;
    for (const auto& [id, login] : logins) {
        auto signedIn = wire.post("login", "index", {{"username", login}, {"password", "kovi2016"}, {"client", "ios"}});
        keys[id] = signedIn ? signedIn->datas().value("key", std::string()) : "";
        // An order needs an address, so a member without a default one gets one here. Those who
        // have one are left as they are.
        auto address = wire.post("member_address", "member_default_address", {{"key", keys[id]}});
        if (address && address->datas().is_object() && address->datas().contains("address_id")) continue;
        wire.post("member_address", "address_add",
                  {{"key", keys[id]}, {"true_name", "买家"}, {"mob_phone", "13900000000"}, {"province_id", "9"},
                   {"city_id", "39"}, {"area_id", "40"}, {"address", "南京东路1号"}});
    }
    // Holds an entry for each painting tried, also when no payment went through, so a missing id
    // means that it was not on sale.
    std::map<std::string, int> paid;
    for (const auto& goods : state["goods"]) {
        const auto id = goods.value("goods_id", std::string());
        // The class is compared first, and && then skips the lookup for other goods. That matters
        // because at throws for an id that piecesOf left out.
        const bool oneOfAKind = goods.value("gc_id_1", std::string()) == "1" && piecesOf(state).at(id) == 1;
        // On sale means one in stock, and both goods_state and goods_verify at 1. These come from
        // the state passed in, not from the live sandbox.
        const bool onSale = goods.value("goods_storage", std::string()) == "1" &&
                            goods.value("goods_state", std::string()) == "1" &&
                            goods.value("goods_verify", std::string()) == "1";
        if (!oneOfAKind || !onSale) continue;
        // Both orders are placed before either is paid, so two members hold an order for the same
        // single piece. Paying within the first loop would take it off sale before the second
        // could order.
        std::vector<std::pair<std::string, WireAnswer>> placed;
        for (const auto& [memberId, key] : keys) {
            // The seller can't be one of the buyers, and two are enough. Of the four members at
            // least three remain, so two can be found.
            if (memberId == goods.value("seller_id", std::string()) || placed.size() == 2) continue;
            auto address = wire.post("member_address", "member_default_address", {{"key", key}});
            auto order = wire.post("member_buy", "buy_step2",
                                   {{"key", key}, {"cart_id", id + "|1"}, {"ifcart", "0"},
                                    {"address_id", address ? address->datas().value("address_id", std::string()) : ""}});
            EXPECT_TRUE(order && order->state() == 1) << id << ": " << (order ? order->body : "no answer");
            if (order) placed.emplace_back(key, *order);
        }
        paid[id] = 0;
        for (const auto& [key, order] : placed) {
            // The answer gives the amount in yuan as a text and the payment wants fen, so 29.90
            // becomes 2990. An unreadable amount is sent as 0.
            const auto fen = sandbox::fenOf(order.datas().value("api_pay_amount", std::string()));
            auto payment = wire.post("member_payment", "wxunifiedorder",
                                     {{"key", key},
                                      {"pay_sn", order.datas().value("pay_sn", std::string())},
                                      {"api_pay_amount", std::to_string(fen.value_or(0))}});
            // Counts accepted payments only. A refused second payment is the expected course, so
            // it is not recorded as a failure here.
            if (payment && payment->state() == 1) ++paid[id];
        }
    }
    return paid;
}

// The sample held paid orders of one-of-a-kind paintings whose stock still
// read 1 with none sold, so another member could buy a piece a paid order
// held; and agreeing to refund 511 took 秋山图 from 1 in stock to 2, after
// which two members both paid for the one painting (returning 512 did the
// same to 江南春雨).
TEST_F(SandboxOrdersTest, AfterEverySampleRefundAndReturnIsAnsweredEachOneOfAKindPaintingSellsOnce) {
    // Works in three stages: the untouched sample has to agree with its own orders, then five
    // steps settle its refunds and returns, and then two members try to buy each painting that is
    // on sale.
    start();
    const auto sample = storedSandboxState(dataDir);
    ASSERT_TRUE(sample.is_object());
    // A one-of-a-kind painting is sold, and counted sold, exactly when a paid order holds it.
    std::map<std::string, long long> held;
    // Adds up the pieces held by orders in states 20, 30 and 40, those that are paid, shipped or
    // finished. Unpaid orders are passed over.
    for (const auto& order : sample["orders"]) {
        const auto state = order.value("order_state", std::string());
        if (state != "20" && state != "30" && state != "40") continue;
        for (const auto& line : order["extend_order_goods"]) {
            held[line.value("goods_id", std::string())] += std::stoll(line.value("goods_num", std::string("0")));
        }
    }
    const auto before = piecesOf(sample);
    for (const auto& goods : sample["goods"]) {
        const auto id = goods.value("goods_id", std::string());
        if (!before.count(id)) continue;
        // Sales may be higher than what these orders hold, but not lower.
        EXPECT_GE(std::stoll(goods.value("goods_salenum", std::string("0"))), held[id]) << id << " sold by its orders";
        if (before.at(id) == 1) {
            // For a painting of which there is one, stock is 0 when a paid order holds it and 1
            // when none does.
            EXPECT_EQ(goods.value("goods_storage", std::string()), held[id] ? "0" : "1") << id;
        }
    }

    SandboxWire wire(sandboxPort(origin));
    // Signs the named member in, adds the key to its own copy of the fields and expects success.
    // These steps only prepare the sales below, so the answers' words are not compared.
    auto answered = [&](const std::string& act, const std::string& op, const std::string& login,
                        std::vector<std::pair<std::string, std::string>> fields) {
        fields.emplace_back("key", keyOf(login));
        auto answer = wire.post(act, op, fields);
        EXPECT_TRUE(answer && answer->state() == 1) << op << " " << (answer ? answer->body : "no answer");
    };
    answered("member_sell_order", "refund_examine", "linmo", {{"refund_id", "511"}, {"seller_state", "2"}});
    answered("member_sell_order", "refund_receive", "linmo", {{"refund_id", "512"}});
    answered("member_sell_order", "refund_examine", "zhouruoxi", {{"refund_id", "501"}, {"seller_state", "2"}});
    // 502 has to be sent back before its seller can receive it, so this line stands before the
    // receipt. 512 is on its way already in the sample and needs no such step.
    answered("member_order", "member_refund_returngoods", "linmo", {{"refund_id", "502"}, {"invoice_no", "顺丰 SF1300000502"}});
    answered("member_sell_order", "refund_receive", "xiaoman", {{"refund_id", "502"}});
    const auto after = storedSandboxState(dataDir);
    // Whole maps are compared, so goods that no refund touched have to be unchanged as well.
    EXPECT_EQ(piecesOf(after), before) << "a restock gives back only what was sold";

    const auto paid = twoBuyersPayForEach(origin, after);
    // Without this, a state with nothing on sale would pass the loop below with no check made.
    EXPECT_FALSE(paid.empty());
    for (const auto& [id, payments] : paid) EXPECT_EQ(payments, 1) << id << " sells once";
    EXPECT_EQ(paid.count("20490"), 1u) << "溪山清远, back on sale after refund 511";
}

// A state kept before the sample agreed with its orders: 秋山图 in stock and
// held by the paid order 8014 without a sale counted. Refunding 8014 gives
// back no second painting.
TEST_F(SandboxOrdersTest, ARefundGivesBackNoPieceThatWasNeverCountedSold) {
    start();
    // The process is ended before its stored state is read and rewritten, so it can't write over
    // the change, and the next start reads it.
    sandbox.reset();
    {
        // Exchanges the goods of 8014 for painting 20498 and leaves that painting's stock and
        // sales alone. The order then holds a piece that was never taken from stock.
        auto state = storedSandboxState(dataDir);
        ASSERT_TRUE(state.is_object());
        for (auto& order : state["orders"]) {
            if (order.value("order_id", std::string()) != "8014") continue;
            order["extend_order_goods"][0]["goods_id"] = "20498";
            order["extend_order_goods"][0]["goods_name"] = "秋山图";
        }
        // The old contents are cut off before writing. The block ends right after, which closes
        // the stream, so the whole file is on disk when the sandbox starts again.
        std::ofstream out(dataDir / "state.json", std::ios::binary | std::ios::trunc);
        out << state.dump();
    }
    start();
    // The key is linmo's, who is the seller of 8014 and so the one to answer request 511.
    EXPECT_EQ(text([&](auto& o) { SellerModel::refund_examineWithkey(buyer, 511, 2, o.start(), o.success(), o.failure()); }),
              "已同意");
    const auto after = storedSandboxState(dataDir);
    // The piece stays 1 in stock with none sold. Giving one back regardless would make it 2.
    EXPECT_EQ(piecesOf(after).at("20498"), 1) << "stock and sales of 秋山图 together";
    EXPECT_EQ(twoBuyersPayForEach(origin, after).at("20498"), 1);
}

// The marketplace is in China: an order, a refund, a parcel's trace and an
// older post read in China time on a host whose clock runs in another zone,
// so they agree with what the app words itself.
TEST_F(SandboxOrdersTest, EveryTimeReadsInChinaTimeWhateverTheHostsZone) {
    // Only the sandbox gets this zone, through its settings. Its clock and China's are 15 or 16
    // hours apart, so a time worded in the host's zone can't pass by chance.
    start({{"TZ", "America/Los_Angeles"}});
    auto unpaid = play<std::vector<OrderModelPtr>>([&](auto& o) {
        OrderModel::order_listWithkey(buyer, 10, 1, o.start(), o.success(), o.failure());
    });
    ASSERT_TRUE(unpaid.result && unpaid.result->size() == 1u);
    // China is eight hours ahead of UTC, so 15:40 reads as 23:40. In the host's zone it would read
    // 07:40.
    EXPECT_EQ(unpaid.result->front()->add_time, "2026-12-11 23:40:00") << "placed at 15:40 UTC";

    const auto asked = refunds(buyer);
    const auto refund =
        std::find_if(asked.begin(), asked.end(), [](const auto& r) { return r->refund_id == 501; });
    // The iterator is compared with the end before it is followed, as 501 might not be on the
    // page.
    ASSERT_NE(refund, asked.end());
    // In UTC this is 22:40 of the day before, so the date has to move along with the hour.
    EXPECT_EQ((*refund)->add_time, "2026-12-12 06:40:00");

    const auto trace = fetchFromSandbox(origin + "/logistics/trace?nu=SF1200000803");
    ASSERT_TRUE(trace);
    // The trace is a page of text, so the time is looked for together with the words that follow
    // it. A failure prints the whole page.
    EXPECT_NE(trace->find("2026-12-14 01:40:00 卖家已发货"), std::string::npos) << *trace;

    std::string posted;
    // The post's page is not known beforehand, so up to ten pages are read until it turns up. If
    // it does not, posted stays empty and the comparison at the end fails.
    for (int page = 1; page <= 10 && posted.empty(); ++page) {
        const auto feed =
            raw("member_index", "member_friends_trace", "key=" + buyer + "&curpage=" + std::to_string(page));
        // An answer without a list counts as an empty page, so the search simply goes on.
        for (const auto& post : feed.value("datas", base::Value::array())) {
            if (!post.is_object() || post.value("trace_id", std::string()) != "101") continue;
            posted = post.value("time", std::string());
        }
    }
    // The feed words an older post to the minute, without the seconds that orders and refunds
    // carry.
    EXPECT_EQ(posted, "2016-06-28 16:00");
}

}  // namespace
}  // namespace kovi::testing
