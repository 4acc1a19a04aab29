/*
 * Checks the order calls of OrderModel against a fake server in both directions: the form a call
 * posts and the result its callbacks deliver. Marketplace calls run as rows of one table, each row
 * pairing an expected form and a canned reply with a check of the outcome. The parcel query goes
 * to a separate address taken from QivConfig, so the fixture points that address at the same fake
 * server before each test. Orders and freights are compared as one rendered line, which covers
 * nested goods and receivers in a single comparison.
 */
#include <gtest/gtest.h>

#include "app/model/AddressModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/StoreModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using namespace kovi::testing;

// Goods names follow 商品 in list order, and an order without goods has nothing between that label
// and 收货人. The rows compare the whole string, so changing a label or a blank here means changing
// their expected texts too.
std::string showOrder(const OrderModel& o) {
    std::string out = std::to_string(o.order_id) + " " + o.store_name + " " + o.state_desc + " ¥" +
                      money(o.order_amount) + " 商品";
    for (const auto& g : o.extend_order_goods) out += " " + g->goods_name;
    // reciver_info is null when the reply brings no receiver, so it is tested before use and shown
    // as 无. The phone comes from shownPhone(), which is how the rows see a mobile number in the
    // list and a fixed line in the detail reply.
    out += " 收货人 " + (o.reciver_info ? o.reciver_info->reciver_name + " " + o.reciver_info->shownPhone()
                                        : std::string("无"));
    return out;
}

std::string showFreight(const StoreModel& s) {
    std::string out = "运费";
    for (const auto& f : s.freight_list) {
        // A store without a freight shows "-", which keeps a missing price apart from a free
        // delivery, shown as 0.00.
        out += " " + std::to_string(f->store_id) + ":" + (f->store_freight ? money(*f->store_freight) : "-");
    }
    return out;
}

class OrderModelTest : public OperationTableTest {
  protected:
    OrderModelTest() {
        // Works on a copy of the shared configuration, so settings other than the two below carry
        // over. GoogleTest builds a new fixture for each test, so this runs before each of them.
        QivConfig config = QivConfig::shared();
        // The base class is constructed first, so the server already exists when its address is
        // read here.
        config.set("logistics_host", server.baseUrl());
        config.set("logistics_key", "0123456789abcdef");
        QivConfig::setShared(std::move(config));
    }

    // The text or failure a parcel query delivers when the service answers `reply`.
    std::string track(const std::string& shipping_code, Reply reply) {
        // The logistics request carries no act or op, so the reply is registered by path instead.
        server.onPath("/applyurl", std::move(reply));
        Outcome o = play([&](Outcome& call) {
            OrderModel::kuaidiWithshipping_code(shipping_code, call.start(), call.texts(), call.fail());
        });
        // Success and failure come back as one string: the delivered address as it is, or "失败
        // <code> <text>". That lets the parcel tests compare both kinds with a plain EXPECT_EQ.
        return shown(o);
    }
};

TEST_F(OrderModelTest, EachOperationSendsItsParametersAndHandsBackItsResult) {
    runTable({
        {"order_list gives one page of orders",
         "member_order",
         "order_list",
         Form::POST,
         {{"key", "k1"}, {"order_state", "30"}, {"curpage", "1"}},
         Reply::fixture("app/order_list.json"),
         false,
         [](Outcome& o) {
             // The numbers 30 and 1 must arrive as the texts "30" and "1". The reply is canned, so
             // it may hold a 待付款 order whatever state was asked for; only the form shows that the
             // filter was sent.
             OrderModel::order_listWithkey("k1", 30, 1, o.start(), o.listOf<OrderModel>(), o.fail());
         },
         listShows<OrderModel>(showOrder,
                               "501 墨香画廊 待收货 ¥212.49 商品 春山图 收货人 王小明 13900001111 | "
                               "502 青衣工作室 待付款 ¥150000.01 商品 手绘真丝长裙 收货人 无")},
        {"order_list past the last page",
         "member_order",
         "order_list",
         Form::POST,
         {{"key", "k1"}, {"order_state", "10"}, {"curpage", "4"}},
         Reply::of(R"({"state":1,"datas":[]})"),
         false,
         [](Outcome& o) {
             // An empty datas array is a success with an empty list, not a failure, so a caller
             // that pages can tell the end from an error.
             OrderModel::order_listWithkey("k1", 10, 4, o.start(), o.listOf<OrderModel>(), o.fail());
         },
         listShows<OrderModel>(showOrder, "[]")},
        {"member_order_info; the receiver without a mobile shows the fixed line",
         "member_order",
         "member_order_info",
         Form::POST,
         {{"key", "k1"}, {"order_id", "501"}},
         Reply::fixture("app/order_info.json"),
         false,
         [](Outcome& o) {
             OrderModel::member_order_infoWithkey("k1", 501, o.start(), o.recordOf<OrderModel>(), o.fail());
         },
         recordShows<OrderModel>(showOrder,
                                 "501 墨香画廊 待收货 ¥212.49 商品 春山图 收货人 王小明 0571-88886666")},
        {"member_order_info refused with state 0",
         "member_order",
         "member_order_info",
         Form::POST,
         {{"key", "k1"}, {"order_id", "9"}},
         Reply::of(R"({"state":0,"datas":"订单不存在"})"),
         false,
         [](Outcome& o) {
             // State 0 turns the text in datas into the failure's message, with code -1, although
             // the HTTP request itself succeeded.
             OrderModel::member_order_infoWithkey("k1", 9, o.start(), o.recordOf<OrderModel>(), o.fail());
         },
         failsWith(-1, "订单不存在")},
        {"order_cancel hands back the server's text",
         "member_order",
         "order_cancel",
         Form::POST,
         {{"key", "k1"}, {"order_id", "502"}},
         Reply::of(R"({"state":1,"datas":"订单已取消"})"),
         false,
         [](Outcome& o) { OrderModel::order_cancelWithkey("k1", 502, o.start(), o.texts(), o.fail()); },
         textIs("订单已取消")},
        {"order_cancel whose datas is not a text hands back the empty text",
         "member_order",
         "order_cancel",
         Form::POST,
         {{"key", "k1"}, {"order_id", "502"}},
         Reply::of(R"({"state":1,"datas":[1]})"),
         false,
         [](Outcome& o) { OrderModel::order_cancelWithkey("k1", 502, o.start(), o.texts(), o.fail()); },
         textIs("")},
        {"order_receive",
         "member_order",
         "order_receive",
         Form::POST,
         {{"key", "k1"}, {"order_id", "501"}},
         Reply::of(R"({"state":1,"datas":"确认收货成功"})"),
         false,
         [](Outcome& o) { OrderModel::order_receiveWithkey("k1", 501, o.start(), o.texts(), o.fail()); },
         textIs("确认收货成功")},
        {"member_delete",
         "member_order",
         "member_delete",
         Form::POST,
         {{"key", "k1"}, {"order_id", "501"}},
         Reply::of(R"({"state":1,"datas":"删除成功"})"),
         false,
         [](Outcome& o) { OrderModel::member_deleteWithkey("k1", 501, o.start(), o.texts(), o.fail()); },
         textIs("删除成功")},
        {"member_evaluation_add keeps a typed & = # inside the comment",
         "member_order",
         "member_evaluation_add",
         Form::POST,
         {{"key", "k1"}, {"order_id", "501"}, {"comment", "画很美 & 包装=好 #推荐"}},
         Reply::of(R"({"state":1,"datas":"评价成功"})"),
         false,
         [](Outcome& o) {
             // The comment must reach the server as one field. Unescaped, its "&" would end the
             // value after "画很美 " and the rest would be read as another parameter.
             OrderModel::member_evaluation_addWithkey("k1", 501, "画很美 & 包装=好 #推荐", o.start(),
                                                      o.texts(), o.fail());
         },
         textIs("评价成功")},
        {"change_address prices each store's freight",
         "member_buy",
         "change_address",
         Form::POST,
         {{"key", "k1"},
          {"city_id", "36"},
          {"freight_hash", "c2f1d9a3e7b04f68a1d2e3f4a5b6c7d8"},
          {"area_id", "37"}},
         Reply::fixture("app/order_change_address.json"),
         false,
         [](Outcome& o) {
             // The call takes the hash before the two ids, while the form lists city_id,
             // freight_hash, area_id. The ids differ, 36 for the city and 37 for the area, so
             // swapping them would fail the row.
             OrderModel::change_addressWithKey("k1", "c2f1d9a3e7b04f68a1d2e3f4a5b6c7d8", 36, 37, o.start(),
                                               o.recordOf<StoreModel>(), o.fail());
         },
         recordShows<StoreModel>(showFreight, "运费 8:12.50 9:0.10")},
        {"change_address over a failed request",
         "member_buy",
         "change_address",
         Form::POST,
         {{"key", "k1"}, {"city_id", "36"}, {"freight_hash", "h"}, {"area_id", "37"}},
         Reply::of("Internal Server Error", 500),
         false,
         [](Outcome& o) {
             // The body is plain text, not JSON, and the status is 500. The caller gets the
             // general network failure and not the server's wording.
             OrderModel::change_addressWithKey("k1", "h", 36, 37, o.start(), o.recordOf<StoreModel>(),
                                               o.fail());
         },
         failsWith(QivOperation::networkError())},
    });
}

TEST_F(OrderModelTest, PreviewAndOrderRecordsKeepDefaultsForWhatTheyLack) {
    auto order =
        makeRecord<OrderModel>(base::Value::parse(R"({"order_id":"7","finnshed_time":"1466500000"})"));
    // The time stays the text the server sent; it is not turned into a number or a date.
    EXPECT_EQ(order->finnshed_time, "1466500000");
    // Absent nested records stay null and absent lists stay empty. Code that reads an order must
    // therefore test these pointers first, as showOrder does with reciver_info.
    EXPECT_FALSE(order->reciver_info);
    EXPECT_FALSE(order->address_info);
    EXPECT_FALSE(order->extend_order_common);
    EXPECT_TRUE(order->store_cart_list.empty());
    EXPECT_TRUE(order->extend_order_goods.empty());

    // extend_order_common is itself an order record, so parsing has to follow it to the depth the
    // reply has. Here the inner order sits two levels down, and its quoted "8" is read as the
    // number 8.
    auto listed = makeRecord<OrderModel>(base::Value::parse(
        R"({"extend_order_common":{"order_id":"7","extend_order_common":{"order_id":"8"}}})"));
    ASSERT_TRUE(listed->extend_order_common);
    ASSERT_TRUE(listed->extend_order_common->extend_order_common);
    EXPECT_EQ(listed->extend_order_common->extend_order_common->order_id, 8);
}

TEST_F(OrderModelTest, ParcelQueryAsksTheLogisticsServiceWithTheWaybillEncoded) {
    // The caller passes only the waybill; the key comes from the configuration set in the fixture,
    // and the model adds com itself.
    EXPECT_EQ(track("SF1234567890", Reply::of("http://m.kuaidi.example/track?nu=SF1234567890")),
              "http://m.kuaidi.example/track?nu=SF1234567890");
    auto req = server.lastRequest();
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.path, "/applyurl");
    EXPECT_EQ(req.query,
              (net::FormFields{{"key", "0123456789abcdef"}, {"com", "shunfeng"}, {"nu", "SF1234567890"}}));

    // A waybill with "&", "#" or a blank cannot add parameters or cut the address.
    track("SF 12&com=ems#x", Reply::of("http://m.kuaidi.example/t/1"));
    req = server.lastRequest();
    // The raw query shows the escaping itself: the blank becomes %20, "&" %26, "=" %3D and "#"
    // %23.
    EXPECT_EQ(req.rawQuery, "key=0123456789abcdef&com=shunfeng&nu=SF%2012%26com%3Dems%23x");
    EXPECT_EQ(req.queryValue("nu"), "SF 12&com=ems#x");
    // Still key, com and nu: the "com=ems" typed into the waybill did not become a fourth
    // parameter.
    EXPECT_EQ(req.query.size(), 3u);
}

TEST_F(OrderModelTest, ParcelQueryHandsBackOnlyATrackingPageAddress) {
    // A reply that arrives but is not a usable address gives this one fixed text, so wording from
    // the service, such as "key错误", does not reach the caller. A failed request differs, as the
    // 503 case shows with code -999.
    const std::string bad = "失败 -1 物流信息查询失败，请稍后再试";
    struct Case {
        const char* what;
        Reply reply;
        std::string expected;
    } cases[] = {
        {"an https address", Reply::of("https://m.kuaidi.example/t/SF1"), "https://m.kuaidi.example/t/SF1"},
        {"blanks around the address are dropped", Reply::of("  http://m.kuaidi.example/t/SF1\r\n"),
         "http://m.kuaidi.example/t/SF1"},
        {"a scheme in capitals", Reply::of("HTTP://M.KUAIDI.EXAMPLE/T"), "HTTP://M.KUAIDI.EXAMPLE/T"},
        {"bytes that are not UTF-8", Reply::of(std::string("http://m.kuaidi.example/\xC3\x28")), bad},
        {"a truncated UTF-8 sequence", Reply::of(std::string("http://m.kuaidi.example/\xE4\xB8")), bad},
        {"an encoded surrogate", Reply::of(std::string("http://m.kuaidi.example/\xED\xA0\x80")), bad},
        {"an empty body", Reply::of(""), bad},
        {"a marketplace envelope", Reply::of(R"({"state":0,"datas":"key错误"})"), bad},
        {"an error text", Reply::of("查询失败：快递单号不存在"), bad},
        {"another scheme", Reply::of("javascript:alert(1)"), bad},
        {"a scheme alone", Reply::of("https://"), bad},
        {"two addresses", Reply::of("http://a.example/1 http://b.example/2"), bad},
        {"the service down", Reply::of("Service Unavailable", 503), "失败 -999 网络超时，请检查网络"},
    };
    // Each pass registers its reply on the same path again, so the newest registration has to be
    // the one served. EXPECT_EQ lets the loop go on after a mismatch, and c.what names the case
    // that failed.
    for (auto& c : cases) EXPECT_EQ(track("SF1", c.reply), c.expected) << c.what;
}

}  // namespace
