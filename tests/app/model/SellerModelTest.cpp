/*
 * Plays the seller's side of orders and refunds against the test server, one table row per call,
 * and checks the form that arrives as well as the result handed back. Two show functions reduce an
 * order and a refund to one line each, so lists and single records can be compared as text.
 * Besides the plain calls, the rows fix how an optional waybill is sent, which numbers the refund
 * decisions stand for, and which record class each reply is read into. A separate test reads a
 * cart line to check the seller record nested in it.
 */
#include <gtest/gtest.h>

#include "app/model/CartModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/model/SellerModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using namespace kovi::testing;

// Appends the goods names last, each after a blank, so an order with several goods stays on one
// line and an order without any ends with its state.
std::string showSellerOrder(const OrderModel& o) {
    std::string out =
        std::to_string(o.order_id) + " " + o.order_sn + " ￥" + money(o.order_amount) + " " + o.state_desc;
    for (const auto& g : o.extend_order_goods) out += " " + g->goods_name;
    return out;
}

// Prints the number of goods instead of their names; the rows using it only need to see that the
// nested list was read.
std::string showSellerRefund(const RefundReturnModel& r) {
    return std::to_string(r.refund_id) + " " + r.order_sn + " ￥" + money(r.refund_amount) + " " +
           r.reason_info + " goods=" + std::to_string(r.extend_order_goods.size());
}

class SellerModelTest : public OperationTableTest {};

TEST_F(SellerModelTest, EachOperationSendsItsFormAndHandsBackItsResult) {
    // The three shipping rows share this check because their replies are equal; what sets them
    // apart is the form that must arrive.
    const auto shipped = textIs("发货成功");
    runTable({
        {"orders in a state",
         "member_sell_order",
         "order_list",
         Form::POST,
         {{"key", "k1"}, {"order_state", "20"}, {"curpage", "1"}},
         Reply::fixture("app/seller_order_list.json"),
         false,
         [](Outcome& o) {
             // State and page are both plain numbers, state first: 20 and 1 must arrive as
             // order_state "20" and curpage "1". Swapped arguments would still compile, and this
             // row would catch them.
             SellerModel::order_listWithkey("k1", 20, 1, o.start(), o.listOf<OrderModel>(), o.fail());
         },
         listShows<OrderModel>(
             showSellerOrder,
             "601 8000000000060101 ￥19.99 待发货 荷塘月色（复制品） | 602 8000000000060201 ￥88.80 "
             "待发货 竹石图")},
        {"orders past the last page",
         "member_sell_order",
         "order_list",
         Form::POST,
         {{"key", "k1"}, {"order_state", "40"}, {"curpage", "3"}},
         Reply::of(R"({"state":1,"datas":[]})"),
         false,
         [](Outcome& o) {
             // A page beyond the last is a success with an empty list, not a failure.
             SellerModel::order_listWithkey("k1", 40, 3, o.start(), o.listOf<OrderModel>(), o.fail());
         },
         listShows<OrderModel>(showSellerOrder, "[]")},
        {"one order",
         "member_sell_order",
         "member_order_info",
         Form::POST,
         {{"key", "k1"}, {"order_id", "601"}},
         Reply::fixture("app/seller_order_info.json"),
         false,
         [](Outcome& o) {
             // The detail is read into one OrderModel and must print the same line as order 601 in
             // the list row, though it comes from another fixture.
             SellerModel::member_order_infoWithkey("k1", 601, o.start(), o.recordOf<OrderModel>(), o.fail());
         },
         recordShows<OrderModel>(showSellerOrder, "601 8000000000060101 ￥19.99 待发货 荷塘月色（复制品）")},
        {"ship under a waybill",
         "member_sell_order",
         "send",
         Form::POST,
         {{"key", "k1"}, {"order_id", "601"}, {"shipping_code", "SF1029384756"}},
         Reply::of(R"({"state":1,"datas":"发货成功"})"),
         false,
         [](Outcome& o) {
             SellerModel::sendWithkey("k1", 601, std::string("SF1029384756"), o.start(), o.texts(), o.fail());
         },
         shipped},
        {"an empty waybill is still sent",
         "member_sell_order",
         "send",
         Form::POST,
         {{"key", "k1"}, {"order_id", "601"}, {"shipping_code", ""}},
         Reply::of(R"({"state":1,"datas":"发货成功"})"),
         false,
         [](Outcome& o) {
             // The waybill is optional, and an empty text counts as present: shipping_code goes
             // out with an empty value. Compare the next row, where the field is missing
             // altogether.
             SellerModel::sendWithkey("k1", 601, std::string(), o.start(), o.texts(), o.fail());
         },
         shipped},
        {"an absent waybill is left out",
         "member_sell_order",
         "send",
         Form::POST,
         {{"key", "k1"}, {"order_id", "601"}},
         Reply::of(R"({"state":1,"datas":"发货成功"})"),
         false,
         [](Outcome& o) {
             // Only std::nullopt drops shipping_code from the form. A caller that turned an empty
             // text into nullopt, or the reverse, would change what the server receives.
             SellerModel::sendWithkey("k1", 601, std::nullopt, o.start(), o.texts(), o.fail());
         },
         shipped},
        {"refund requests of a list",
         "member_sell_order",
         "member_refund_list",
         Form::POST,
         {{"key", "k1"}, {"type", "2"}, {"curpage", "1"}},
         Reply::fixture("app/seller_refund_list.json"),
         false,
         [](Outcome& o) {
             // The argument after the key is the type and the last one the page, so 2 and 1 must
             // arrive as type "2" and curpage "1".
             SellerModel::member_refund_listWithkey("k1", 2, 1, o.start(), o.listOf<RefundReturnModel>(),
                                                    o.fail());
         },
         listShows<RefundReturnModel>(showSellerRefund, "77 8000000000060101 ￥19.99 拍错了 goods=1")},
        {"agree to a refund",
         "member_sell_order",
         "refund_examine",
         Form::POST,
         {{"key", "k1"}, {"refund_id", "77"}, {"seller_state", "2"}},
         Reply::of(R"({"state":1,"datas":"操作成功"})"),
         false,
         [](Outcome& o) {
             // kAgree must go out as "2" and kRefuse, in the next row, as "3". The server sees
             // only these numbers, so changing a constant changes the decision it is told.
             SellerModel::refund_examineWithkey("k1", 77, SellerModel::kAgree, o.start(), o.texts(),
                                                o.fail());
         },
         textIs("操作成功")},
        {"refuse a return",
         "member_sell_order",
         "refund_examine",
         Form::POST,
         {{"key", "k1"}, {"refund_id", "78"}, {"seller_state", "3"}},
         Reply::of(R"({"state":1,"datas":"操作成功"})"),
         false,
         [](Outcome& o) {
             SellerModel::refund_examineWithkey("k1", 78, SellerModel::kRefuse, o.start(), o.texts(),
                                                o.fail());
         },
         textIs("操作成功")},
        {"returned goods received; datas not a text",
         "member_sell_order",
         "refund_receive",
         Form::POST,
         {{"key", "k1"}, {"refund_id", "78"}},
         Reply::of(R"({"state":1,"datas":[1]})"),
         false,
         [](Outcome& o) { SellerModel::refund_receiveWithkey("k1", 78, o.start(), o.texts(), o.fail()); },
         textIs("")},
        {"a refund's detail is the order it concerns",
         "member_sell_order",
         "member_refund_info",
         Form::POST,
         {{"key", "k1"}, {"refund_id", "77"}},
         Reply::fixture("app/seller_refund_info.json"),
         false,
         [](Outcome& o) {
             // Although the call takes a refund id, the record handed back is an OrderModel:
             // refund 77 leads to order 601, whose state text now reads 退款中.
             SellerModel::member_refund_infoWithkey("k1", 77, o.start(), o.recordOf<OrderModel>(), o.fail());
         },
         recordShows<OrderModel>(showSellerOrder, "601 8000000000060101 ￥19.99 退款中 荷塘月色（复制品）")},
    });
}

// The nested store is read as a seller record. Ids sent as texts become numbers, so "3" gives 3,
// and last_login_time becomes 1466490000. The key "unknown" has no field and must not upset the
// reading of the others.
TEST_F(SellerModelTest, ACartLinesStoreIsReadAsASeller) {
    auto line = makeRecord<CartModel>(base::Value::parse(
        R"({"cart_id":"12","store":{"seller_id":"3","seller_name":"墨香画廊","member_id":"15","store_id":"8",
            "is_admin":"1","seller_quicklink":"","last_login_time":"1466490000","unknown":"x"}})"));
    // store is a pointer, so the test has to stop here when it is null; the lines below follow it.
    ASSERT_TRUE(line->store);
    EXPECT_EQ(line->store->seller_id, 3);
    EXPECT_EQ(line->store->seller_name, "墨香画廊");
    EXPECT_EQ(line->store->store_id, 8);
    EXPECT_EQ(line->store->is_admin, 1);
    EXPECT_EQ(line->store->last_login_time, 1466490000);
    // A store that is a text instead of an object gives a null pointer, not a seller filled with
    // defaults. Code that shows a cart line must therefore test the pointer first.
    EXPECT_FALSE(makeRecord<CartModel>(base::Value::parse(R"({"store":"墨香画廊"})"))->store);
}

}  // namespace
