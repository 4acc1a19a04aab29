#include "app/model/SellerModel.hpp"

#include <gtest/gtest.h>

#include "app/model/CartModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "tests/app/model/OperationTable.hpp"

namespace {

using kovi::testing::money;
using kovi::testing::OperationRow;
using kovi::testing::Outcome;
using kovi::testing::Reply;

std::string showOrder(const OrderModel& o) {
    std::string out = std::to_string(o.order_id) + " " + o.order_sn + " ￥" + money(o.order_amount) + " " + o.state_desc;
    for (const auto& g : o.extend_order_goods) out += " " + g->goods_name;
    return out;
}

std::string showRefund(const RefundReturnModel& r) {
    return std::to_string(r.refund_id) + " " + r.order_sn + " ￥" + money(r.refund_amount) + " " + r.reason_info +
           " goods=" + std::to_string(r.extend_order_goods.size());
}

class SellerModelTest : public kovi::testing::OperationTableTest {};

TEST_F(SellerModelTest, EachOperationSendsItsFormAndHandsBackItsResult) {
    std::vector<OperationRow> rows = {
        {"orders in a state", Reply::fixture("app/seller_order_list.json"),
         [](Outcome& o) { SellerModel::order_listWithkey("k1", 20, 1, o.start(), o.list<OrderModel>(showOrder), o.failure()); },
         "POST", "member_sell_order", "order_list", {{"key", "k1"}, {"order_state", "20"}, {"curpage", "1"}},
         "601 8000000000060101 ￥19.99 待发货 荷塘月色（复制品） | 602 8000000000060201 ￥88.80 待发货 竹石图"},
        {"orders past the last page", Reply::of(R"({"state":1,"datas":[]})"),
         [](Outcome& o) { SellerModel::order_listWithkey("k1", 40, 3, o.start(), o.list<OrderModel>(showOrder), o.failure()); },
         "POST", "member_sell_order", "order_list", {{"key", "k1"}, {"order_state", "40"}, {"curpage", "3"}}, "[]"},
        {"one order", Reply::fixture("app/seller_order_info.json"),
         [](Outcome& o) {
             SellerModel::member_order_infoWithkey("k1", 601, o.start(), o.record<OrderModel>(showOrder), o.failure());
         },
         "POST", "member_sell_order", "member_order_info", {{"key", "k1"}, {"order_id", "601"}},
         "601 8000000000060101 ￥19.99 待发货 荷塘月色（复制品）"},
        {"ship under a waybill", Reply::of(R"({"state":1,"datas":"发货成功"})"),
         [](Outcome& o) { SellerModel::sendWithkey("k1", 601, std::string("SF1029384756"), o.start(), o.text(), o.failure()); },
         "POST", "member_sell_order", "send", {{"key", "k1"}, {"order_id", "601"}, {"shipping_code", "SF1029384756"}},
         "发货成功"},
        {"an empty waybill is still sent", Reply::of(R"({"state":1,"datas":"发货成功"})"),
         [](Outcome& o) { SellerModel::sendWithkey("k1", 601, std::string(), o.start(), o.text(), o.failure()); },
         "POST", "member_sell_order", "send", {{"key", "k1"}, {"order_id", "601"}, {"shipping_code", ""}}, "发货成功"},
        {"an absent waybill is left out", Reply::of(R"({"state":1,"datas":"发货成功"})"),
         [](Outcome& o) { SellerModel::sendWithkey("k1", 601, std::nullopt, o.start(), o.text(), o.failure()); },
         "POST", "member_sell_order", "send", {{"key", "k1"}, {"order_id", "601"}}, "发货成功"},
        {"refund requests of a list", Reply::fixture("app/seller_refund_list.json"),
         [](Outcome& o) {
             SellerModel::member_refund_listWithkey("k1", 2, 1, o.start(), o.list<RefundReturnModel>(showRefund),
                                                    o.failure());
         },
         "POST", "member_sell_order", "member_refund_list", {{"key", "k1"}, {"type", "2"}, {"curpage", "1"}},
         "77 8000000000060101 ￥19.99 拍错了 goods=1"},
        {"agree to a refund", Reply::of(R"({"state":1,"datas":"操作成功"})"),
         [](Outcome& o) {
             SellerModel::refund_examineWithkey("k1", 77, SellerModel::kAgree, o.start(), o.text(), o.failure());
         },
         "POST", "member_sell_order", "refund_examine", {{"key", "k1"}, {"refund_id", "77"}, {"seller_state", "2"}},
         "操作成功"},
        {"refuse a return", Reply::of(R"({"state":1,"datas":"操作成功"})"),
         [](Outcome& o) {
             SellerModel::refund_examineWithkey("k1", 78, SellerModel::kRefuse, o.start(), o.text(), o.failure());
         },
         "POST", "member_sell_order", "refund_examine", {{"key", "k1"}, {"refund_id", "78"}, {"seller_state", "3"}},
         "操作成功"},
        {"returned goods received; datas not a text", Reply::of(R"({"state":1,"datas":[1]})"),
         [](Outcome& o) { SellerModel::refund_receiveWithkey("k1", 78, o.start(), o.text(), o.failure()); },
         "POST", "member_sell_order", "refund_receive", {{"key", "k1"}, {"refund_id", "78"}}, ""},
        {"a refund's detail is the order it concerns", Reply::fixture("app/seller_refund_info.json"),
         [](Outcome& o) {
             SellerModel::member_refund_infoWithkey("k1", 77, o.start(), o.record<OrderModel>(showOrder), o.failure());
         },
         "POST", "member_sell_order", "member_refund_info", {{"key", "k1"}, {"refund_id", "77"}},
         "601 8000000000060101 ￥19.99 退款中 荷塘月色（复制品）"},
    };
    checkAll(rows);
    for (auto row : rows) {
        row.reply = Reply::of(R"({"state":2,"datas":"您不是该订单的卖家"})");
        row.expected = "失败 -1 您不是该订单的卖家";
        check(row);
    }
}

TEST_F(SellerModelTest, ACartLinesStoreIsReadAsASeller) {
    auto line = makeRecord<CartModel>(base::Value::parse(
        R"({"cart_id":"12","store":{"seller_id":"3","seller_name":"墨香画廊","member_id":"15","store_id":"8",
            "is_admin":"1","seller_quicklink":"","last_login_time":"1466490000","unknown":"x"}})"));
    ASSERT_TRUE(line->store);
    EXPECT_EQ(line->store->seller_id, 3);
    EXPECT_EQ(line->store->seller_name, "墨香画廊");
    EXPECT_EQ(line->store->store_id, 8);
    EXPECT_EQ(line->store->is_admin, 1);
    EXPECT_EQ(line->store->last_login_time, 1466490000);
    EXPECT_FALSE(makeRecord<CartModel>(base::Value::parse(R"({"store":"墨香画廊"})"))->store);
}

}  // namespace
