/*
 * Checks the three voucher list calls by table: the form each one sends and the list it hands
 * back. Two rows decode the same fixture, the third an empty list. Vouchers are compared through
 * the one-line text of showVoucher.
 */
#include <gtest/gtest.h>

#include "app/model/VoucherModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using namespace kovi::testing;

// The price prints as a bare "20", which holds for a whole-number field; a floating one would
// print "20.000000" and break the expected texts.
std::string showVoucher(const VoucherModel& v) {
    return std::to_string(v.voucher_id) + " " + v.voucher_title + " ￥" + std::to_string(v.voucher_price) +
           " type" + std::to_string(v.voucher_type) + " " + v.voucher_start_date + "~" + v.voucher_end_date;
}

// Has to match app/voucher_list.json in order as well as content.
const std::string kFixtureList =
    "41 满100减20通用券 ￥20 type2 2016-12-01~2016-12-31 | "
    "42 视频券 ￥5 type1 2016-12-05~2017-01-05";

class VoucherModelTest : public OperationTableTest {};

TEST_F(VoucherModelTest, EachOperationSendsItsFormAndHandsBackItsResult) {
    runTable({
        {"usable for an order amount, six decimals",
         "member_buy",
         "member_availablevoucher_list",
         Form::POST,
         {{"key", "k1"}, {"order_amount", "150.000000"}},
         Reply::fixture("app/voucher_list.json"),
         false,
         [](Outcome& o) {
             // The amount is held in fen but sent in yuan: 15000 / 100 gives "150.000000".
             VoucherModel::member_availablevoucher_listWithkey("k1", Money::fromFen(15000), o.start(),
                                                               o.listOf<VoucherModel>(), o.fail());
         },
         listShows<VoucherModel>(showVoucher, kFixtureList)},
        {"usable for a video",
         "member_buy",
         "member_avavideovoucher_list",
         Form::POST,
         {{"key", "k1"}},
         Reply::fixture("app/voucher_list.json"),
         false,
         [](Outcome& o) {
             VoucherModel::member_avavideovoucher_listWithkey("k1", o.start(), o.listOf<VoucherModel>(),
                                                              o.fail());
         },
         listShows<VoucherModel>(showVoucher, kFixtureList)},
        {"all vouchers, none held",
         "member_index",
         "member_voucher_list",
         Form::POST,
         {{"key", "k1"}},
         Reply::of(R"({"state":1,"datas":[]})"),
         false,
         [](Outcome& o) {
             // Holding no vouchers is a success with an empty list, shown as "[]", and not an
             // error.
             VoucherModel::member_voucher_listWithkey("k1", o.start(), o.listOf<VoucherModel>(), o.fail());
         },
         listShows<VoucherModel>(showVoucher, "[]")},
    });
}

}  // namespace
