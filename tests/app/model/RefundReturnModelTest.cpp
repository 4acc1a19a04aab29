/*
 * Plays a member's refund and return operations against the test server and checks both directions
 * of each call. A table row holds the route, the form that must arrive, the reply to give, the
 * call itself and a check on what the Outcome callbacks collected. showRefund() folds a record
 * into one line, so a whole list can be compared as a single text that also fixes its order. A
 * second test reads the same list fixture field by field, because that line leaves out most of
 * what a record holds.
 */
#include <gtest/gtest.h>

#include "app/model/GoodsModel.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/model/SpecModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using namespace kovi::testing;

// Amounts appear here as money() formats them, with two decimals as in ￥199.99, while the request
// forms carry six. A change to this layout must be made in the expected texts of the table too.
std::string showRefund(const RefundReturnModel& r) {
    std::string out = std::to_string(r.refund_id) + " " + r.order_sn + " " + r.goods_name + " ￥" +
                      money(r.refund_amount) + " type" + std::to_string(r.refund_type) + " seller" +
                      std::to_string(r.seller_state);
    // goods_spec is a pointer that is null when the reply has no spec, so it is tested before it
    // is read, and its absence is printed as "spec=none" to make it visible in the comparison.
    out += r.goods_spec ? " spec=" + r.goods_spec->spec_value_name : " spec=none";
    return out + " goods=" + std::to_string(r.extend_order_goods.size());
}

class RefundReturnModelTest : public OperationTableTest {};

TEST_F(RefundReturnModelTest, EachOperationSendsItsFormAndHandsBackItsResult) {
    runTable({
        {"refund of a whole order, yuan with six decimals",
         "member_order",
         "add_refund_all",
         Form::POST,
         {{"key", "k1"}, {"order_id", "501"}, {"refund_amount", "99.900000"}, {"reason_info", "不想要了"}},
         Reply::of(R"({"state":1,"datas":"退款申请已提交"})"),
         false,
         [](Outcome& o) {
             // Money counts in fen, a hundredth of a yuan: 9990 fen is 99.90 yuan and must go out
             // as "99.900000". The order id is passed as a number and arrives as text.
             RefundReturnModel::add_refund_allWithkey("k1", 501, Money::fromFen(9990), "不想要了", o.start(),
                                                      o.texts(), o.fail());
         },
         textIs("退款申请已提交")},
        {"return of goods sends goods_num even when 0",
         "member_order",
         "add_refund_goods",
         Form::POST,
         {{"key", "k1"},
          {"order_id", "502"},
          {"goods_num", "0"},
          {"refund_amount", "150000.010000"},
          {"reason_info", "画框破损 & 划痕"}},
         Reply::of(R"({"state":1,"datas":"退货申请已提交"})"),
         false,
         [](Outcome& o) {
             // 15000001 fen must arrive as "150000.010000"; the last fen shows that a large amount
             // keeps its precision. The "&" in the reason must reach the server as part of the
             // text and not split the form into another field.
             RefundReturnModel::add_refund_goodsWithkey("k1", 502, 0, Money::fromFen(15000001),
                                                        "画框破损 & 划痕", o.start(), o.texts(), o.fail());
         },
         textIs("退货申请已提交")},
        {"cancel",
         "member_order",
         "member_refund_cancel",
         Form::POST,
         {{"key", "k1"}, {"refund_id", "31"}},
         Reply::of(R"({"state":1,"datas":"已取消"})"),
         false,
         [](Outcome& o) {
             RefundReturnModel::member_refund_cancelWithkey("k1", 31, o.start(), o.texts(), o.fail());
         },
         textIs("已取消")},
        {"waybill of the returned goods",
         "member_order",
         "member_refund_returngoods",
         Form::POST,
         {{"key", "k1"}, {"refund_id", "31"}, {"invoice_no", "SF1029384756"}},
         Reply::of(R"({"state":1,"datas":"提交成功"})"),
         false,
         [](Outcome& o) {
             RefundReturnModel::member_refund_returngoodsWithkey("k1", 31, "SF1029384756", o.start(),
                                                                 o.texts(), o.fail());
         },
         textIs("提交成功")},
        {"delete; a datas that is not a text gives the empty text",
         "member_order",
         "member_refund_del",
         Form::POST,
         {{"key", "k1"}, {"refund_id", "32"}},
         Reply::of(R"({"state":1,"datas":{"ok":1}})"),
         false,
         [](Outcome& o) {
             // State 1 makes this a success even though datas is an object, so the text block is
             // still called and gets an empty text instead of the failure block being called.
             RefundReturnModel::member_refund_delWithkey("k1", 32, o.start(), o.texts(), o.fail());
         },
         textIs("")},
        {"list, in the server's order; missing nested records stay absent or empty",
         "member_order",
         "member_refund_list",
         Form::POST,
         {{"key", "k1"}, {"curpage", "1"}},
         Reply::fixture("app/refund_list.json"),
         false,
         [](Outcome& o) {
             // The expected line covers both shapes of record: 31 has a spec and one goods entry,
             // 32 has neither and must show "spec=none" and "goods=0" without disturbing its
             // neighbour.
             RefundReturnModel::member_refund_listWithkey("k1", 1, o.start(), o.listOf<RefundReturnModel>(),
                                                          o.fail());
         },
         listShows<RefundReturnModel>(
             showRefund,
             "31 8000000000050101 春山图 ￥199.99 type2 seller1 spec=60x90cm goods=1 | "
             "32 8000000000050201 手绘真丝长裙 ￥150000.01 type1 seller2 spec=none goods=0")},
        {"list past the last page",
         "member_order",
         "member_refund_list",
         Form::POST,
         {{"key", "k1"}, {"curpage", "9"}},
         Reply::of(R"({"state":1,"datas":[]})"),
         false,
         [](Outcome& o) {
             // An empty page is a success with an empty list, which listShows() prints as "[]";
             // the caller can tell from it that there is nothing more to load.
             RefundReturnModel::member_refund_listWithkey("k1", 9, o.start(), o.listOf<RefundReturnModel>(),
                                                          o.fail());
         },
         listShows<RefundReturnModel>(showRefund, "[]")},
    });
}

TEST_F(RefundReturnModelTest, ReadsTheServersLooseTypesIntoEveryField) {
    RefundReturnModelList list;
    server.on("member_order", "member_refund_list", Reply::fixture("app/refund_list.json"));
    // The callbacks write to the local list by reference, so the test has to wait for the reply
    // before it goes on. A failure is reported at once through ADD_FAILURE().
    RefundReturnModel::member_refund_listWithkey(
        "k1", 1, [] {}, [&](const RefundReturnModelList& l) { list = l; },
        [](const base::Error& e) { ADD_FAILURE() << e.message(); });
    // Both checks are fatal because the lines after them index the list; going on with fewer than
    // two records would read past its end.
    ASSERT_TRUE(runUntil([&] { return !list.empty(); }));
    ASSERT_EQ(list.size(), 2u);
    const auto& r = *list[0];
    EXPECT_EQ(r.order_goods_id, 611);
    EXPECT_EQ(r.refund_sn, "756120160621101");
    // The same 199.99 yuan that the table prints, compared here as 19999 whole fen, so no rounding
    // is involved.
    EXPECT_EQ(r.refund_amount, Money::fromFen(19999));
    // The refund's times are held as text and compared as such, unlike a seller's last_login_time,
    // which is a number.
    EXPECT_EQ(r.add_time, "1466576400");
    EXPECT_EQ(r.order_add_time, "1466490000");
    EXPECT_EQ(r.reason_info, "画框运输途中破损");
    EXPECT_EQ(r.commis_rate, 5);
    EXPECT_EQ(r.member_nick, "王小明");
    ASSERT_EQ(r.extend_order_goods.size(), 1u);
    EXPECT_EQ(r.extend_order_goods[0]->goods_name, "春山图");
    EXPECT_EQ(r.extend_order_goods[0]->gc_id_1, 1);
    // Fields the reply leaves out keep their defaults.
    const auto& bare = *list[1];
    EXPECT_EQ(bare.refund_sn, "");
    EXPECT_EQ(bare.invoice_no, "");
    EXPECT_EQ(bare.goods_num, 0);
    EXPECT_EQ(bare.gc_id_1, 3);
}

}  // namespace
