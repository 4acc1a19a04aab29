#include "app/model/PaymentModel.hpp"

#include <gtest/gtest.h>

#include "app/foundation/Money.hpp"
#include "tests/app/model/OperationTable.hpp"

namespace {

using kovi::testing::OperationRow;
using kovi::testing::Outcome;
using kovi::testing::Reply;

std::string showMethod(const PaymentModel& p) { return p.payment_code + " " + p.payment_name; }

std::string showAlipay(const PaymentModel& p) {
    return "alipay " + p.order_info.substr(0, p.order_info.find('&')) + " sign=" + p.sign;
}

std::string showWeChat(const PaymentModel& p) {
    return "wx " + p.partnerid + " " + p.prepayid + " " + p.noncestr + " " + std::to_string(p.timestamp) + " " +
           p.sign;
}

// Text answers show as text:..., record answers as the prepared payment.
PaymentModel::DorloAddBlock dorloResult(Outcome& o) {
    auto text = o.text();
    auto record = o.record<PaymentModel>([](const PaymentModel& p) {
        if (!p.order_info.empty()) return showAlipay(p);
        return p.prepayid.empty() ? std::string("record without payment fields") : showWeChat(p);
    });
    return [text, record](const PaymentModel::DorloAddResult& result) {
        if (const auto* number = std::get_if<std::string>(&result)) {
            text("text:" + *number);
        } else {
            record(std::get<PaymentModelPtr>(result));
        }
    };
}

const char* kWxFields = "wx 1230000000 wx201612141105021a2b3c4d5e6f0000000001 5K8264ILTKCH16CQ2502SI8ZNMTM67VS "
                        "1481713502 C380BEC2BFD727A4B6845133519F3AD6";
const char* kAlipayFields = R"(alipay partner="2088000000000000" sign=bU9k2xq7Vd+Yc3H0nO1l8ZrS4wT6pQ5aE2jF9gK1mL0=)";

class PaymentModelTest : public kovi::testing::OperationTableTest {};

TEST_F(PaymentModelTest, EachOperationSendsItsFormAndHandsBackItsResult) {
    // The amounts a payment handle passes: an order's api_pay_amount in fen.
    const long long fen = Money::fenFromYuan(19.99).value();
    std::vector<OperationRow> rows = {
        {"methods", Reply::fixture("app/payment_list.json"),
         [](Outcome& o) { PaymentModel::payment_listWithKey("k1", o.start(), o.list<PaymentModel>(showMethod), o.failure()); },
         "POST", "member_payment", "payment_list", {{"key", "k1"}},
         "alipay 支付宝 | wxpay 微信支付 | ylpay 银联支付"},
        {"no methods", Reply::of(R"({"state":1,"datas":[]})"),
         [](Outcome& o) { PaymentModel::payment_listWithKey("k1", o.start(), o.list<PaymentModel>(showMethod), o.failure()); },
         "POST", "member_payment", "payment_list", {{"key", "k1"}}, "[]"},
        {"Alipay signature", Reply::fixture("app/payment_alipay_sign.json"),
         [](Outcome& o) {
             PaymentModel::CreatePaymentSignatureWithKey("k1", "cGFydG5lcj0iMjA4OCI=", o.start(),
                                                         o.record<PaymentModel>(showAlipay), o.failure());
         },
         "POST", "member_payment", "create_sign", {{"key", "k1"}, {"order_info", "cGFydG5lcj0iMjA4OCI="}},
         kAlipayFields},
        {"balance payment keeps its own text", Reply::of(R"({"state":1,"datas":"余额支付完成"})"),
         [](Outcome& o) { PaymentModel::BalancePaymentWithKey("k1", "820512345678901021", o.start(), o.text(), o.failure()); },
         "POST", "member_payment", "predeposit", {{"key", "k1"}, {"pay_sn", "820512345678901021"}}, "支付成功"},
        {"WeChat prepay of 19.99 yuan goes as 1999 fen", Reply::fixture("app/payment_wx_prepay.json"),
         [fen](Outcome& o) {
             PaymentModel::WXPaymentSignatureWithkey("k1", "荷塘月色（复制品）", "820512345678906011", fen, o.start(),
                                                     o.record<PaymentModel>(showWeChat), o.failure());
         },
         "POST", "member_payment", "wxunifiedorder",
         {{"key", "k1"}, {"body", "荷塘月色（复制品）"}, {"pay_sn", "820512345678906011"}, {"api_pay_amount", "1999"}},
         kWxFields},
        {"UnionPay transaction number", Reply::fixture("app/payment_unionpay.json"),
         [fen](Outcome& o) {
             PaymentModel::YLPaymentWithkey("k1", "荷塘月色（复制品）", "820512345678906011", "", fen, o.start(),
                                            o.text(), o.failure());
         },
         "POST", "member_payment", "unionpay",
         {{"key", "k1"},
          {"orderDesc", "荷塘月色（复制品）"},
          {"pay_sn", "820512345678906011"},
          {"order_sn", ""},
          {"api_pay_amount", "1999"}},
         "201612141105021234567"},
        {"dorlo recharge by Alipay", Reply::fixture("app/payment_alipay_sign.json"),
         [](Outcome& o) { PaymentModel::dorlo_addWithkey("k1", 50, "alipay", o.start(), dorloResult(o), o.failure()); },
         "POST", "member_dorlo", "dorlo_add", {{"key", "k1"}, {"member_add_dorlo", "50"}, {"dlr_payment_code", "alipay"}},
         kAlipayFields},
        {"dorlo recharge by WeChat", Reply::fixture("app/payment_wx_prepay.json"),
         [](Outcome& o) { PaymentModel::dorlo_addWithkey("k1", 10, "wxpay", o.start(), dorloResult(o), o.failure()); },
         "POST", "member_dorlo", "dorlo_add", {{"key", "k1"}, {"member_add_dorlo", "10"}, {"dlr_payment_code", "wxpay"}},
         kWxFields},
        {"dorlo recharge by UnionPay", Reply::fixture("app/payment_unionpay.json"),
         [](Outcome& o) { PaymentModel::dorlo_addWithkey("k1", 100, "ylpay", o.start(), dorloResult(o), o.failure()); },
         "POST", "member_dorlo", "dorlo_add", {{"key", "k1"}, {"member_add_dorlo", "100"}, {"dlr_payment_code", "ylpay"}},
         "text:201612141105021234567"},
        {"the code, not the reply, decides: ylpay with an object datas", Reply::fixture("app/payment_wx_prepay.json"),
         [](Outcome& o) { PaymentModel::dorlo_addWithkey("k1", 100, "ylpay", o.start(), dorloResult(o), o.failure()); },
         "POST", "member_dorlo", "dorlo_add", {{"key", "k1"}, {"member_add_dorlo", "100"}, {"dlr_payment_code", "ylpay"}},
         "text:"},
        {"the code is compared exactly: YLPAY answers a record", Reply::fixture("app/payment_unionpay.json"),
         [](Outcome& o) { PaymentModel::dorlo_addWithkey("k1", 100, "YLPAY", o.start(), dorloResult(o), o.failure()); },
         "POST", "member_dorlo", "dorlo_add", {{"key", "k1"}, {"member_add_dorlo", "100"}, {"dlr_payment_code", "YLPAY"}},
         "record without payment fields"},
    };
    checkAll(rows);
    for (auto row : rows) {
        row.reply = Reply::of(R"({"state":2,"datas":"订单已支付"})");
        row.expected = "失败 -1 订单已支付";
        check(row);
    }
}

TEST_F(PaymentModelTest, TransportFailureIsTheNetworkMessage) {
    check({"server error page", Reply::of("<html>500</html>", 500),
           [](Outcome& o) { PaymentModel::dorlo_addWithkey("k1", 10, "ylpay", o.start(), dorloResult(o), o.failure()); },
           "POST", "member_dorlo", "dorlo_add", {{"key", "k1"}, {"member_add_dorlo", "10"}, {"dlr_payment_code", "ylpay"}},
           "失败 -999 网络超时，请检查网络"});
}

}  // namespace
