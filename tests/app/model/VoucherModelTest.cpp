#include "app/model/VoucherModel.hpp"

#include <gtest/gtest.h>

#include "tests/app/model/OperationTable.hpp"

namespace {

using kovi::testing::OperationRow;
using kovi::testing::Outcome;
using kovi::testing::Reply;

std::string showVoucher(const VoucherModel& v) {
    return std::to_string(v.voucher_id) + " " + v.voucher_title + " ￥" + std::to_string(v.voucher_price) +
           " type" + std::to_string(v.voucher_type) + " " + v.voucher_start_date + "~" + v.voucher_end_date;
}

const std::string kFixtureList = "41 满100减20通用券 ￥20 type2 2016-12-01~2016-12-31 | "
                                 "42 视频券 ￥5 type1 2016-12-05~2017-01-05";

class VoucherModelTest : public kovi::testing::OperationTableTest {};

TEST_F(VoucherModelTest, EachOperationSendsItsFormAndHandsBackItsResult) {
    std::vector<OperationRow> rows = {
        {"usable for an order amount, six decimals", Reply::fixture("app/voucher_list.json"),
         [](Outcome& o) {
             VoucherModel::member_availablevoucher_listWithkey("k1", 150, o.start(), o.list<VoucherModel>(showVoucher),
                                                               o.failure());
         },
         "POST", "member_buy", "member_availablevoucher_list", {{"key", "k1"}, {"order_amount", "150.000000"}},
         kFixtureList},
        {"usable for a video", Reply::fixture("app/voucher_list.json"),
         [](Outcome& o) {
             VoucherModel::member_avavideovoucher_listWithkey("k1", o.start(), o.list<VoucherModel>(showVoucher),
                                                              o.failure());
         },
         "POST", "member_buy", "member_avavideovoucher_list", {{"key", "k1"}}, kFixtureList},
        {"all vouchers, none held", Reply::of(R"({"state":1,"datas":[]})"),
         [](Outcome& o) {
             VoucherModel::member_voucher_listWithkey("k1", o.start(), o.list<VoucherModel>(showVoucher), o.failure());
         },
         "POST", "member_index", "member_voucher_list", {{"key", "k1"}}, "[]"},
    };
    checkAll(rows);
    for (auto row : rows) {
        row.reply = Reply::of(R"({"state":2,"datas":"请登录"})");
        row.expected = "失败 -1 请登录";
        check(row);
    }
}

}  // namespace
