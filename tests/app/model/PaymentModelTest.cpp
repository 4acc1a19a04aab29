/*
 * Checks the payment calls of PaymentModel: the form each one posts and the text, record or
 * failure it hands back. Most calls have one kind of result, but dorlo_add delivers a variant, so
 * dorloResult sorts it into the outcome's text or record callback and dorloGives then checks
 * whichever arrived. The expected Alipay and WeChat lines are shared constants, because an order
 * payment and a recharge read the same fixtures and must yield the same fields.
 */
#include <gtest/gtest.h>

#include "app/foundation/Money.hpp"
#include "app/model/PaymentModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using namespace kovi::testing;

std::string showMethod(const PaymentModel& p) { return p.payment_code + " " + p.payment_name; }

// Shows order_info only up to its first "&", which is enough to recognise the signed order, and
// the signature in full. Without an "&", find returns npos and substr keeps the whole text.
std::string showAlipay(const PaymentModel& p) {
    return "alipay " + p.order_info.substr(0, p.order_info.find('&')) + " sign=" + p.sign;
}

std::string showWeChat(const PaymentModel& p) {
    return "wx " + p.partnerid + " " + p.prepayid + " " + p.noncestr + " " + std::to_string(p.timestamp) +
           " " + p.sign;
}

// A recharge hands back either a text (UnionPay) or a prepared payment.
PaymentModel::DorloAddBlock dorloResult(Outcome& o) {
    // Both callbacks are made up front and copied into the returned block, because these locals
    // are gone by the time the reply arrives.
    auto text = o.texts();
    auto record = o.recordOf<PaymentModel>();
    return [text, record](const PaymentModel::DorloAddResult& result) {
        // get_if returns null unless the variant holds a string, so the else branch can take the
        // record with std::get.
        if (const auto* number = std::get_if<std::string>(&result)) {
            text(*number);
        } else {
            record(std::get<PaymentModelPtr>(result));
        }
    };
}

// Text answers show as text:..., record answers as the prepared payment.
Verify dorloGives(std::string expected) {
    // The prefix keeps the two kinds of answer apart, so a text cannot pass for a record that
    // renders alike.
    return [expected](const Outcome& o) {
        // Tests whether a text was delivered, not whether it has content. An empty text therefore
        // still shows as "text:", which one row below relies on.
        if (o.text) {
            EXPECT_EQ("text:" + *o.text, expected);
            return;
        }
        auto p = o.as<PaymentModel>();
        ASSERT_TRUE(p) << "expected a text or a record";
        // The filled fields tell the payments apart: order_info means Alipay, otherwise prepayid
        // means WeChat. A record with neither gets a fixed phrase, so an empty record can be
        // expected by name.
        if (!p->order_info.empty()) {
            EXPECT_EQ(showAlipay(*p), expected);
        } else {
            EXPECT_EQ(p->prepayid.empty() ? std::string("record without payment fields") : showWeChat(*p),
                      expected);
        }
    };
}

// The pieces stand in the order showWeChat writes them.
const char* kWxFields =
    "wx 1230000000 wx201612141105021a2b3c4d5e6f0000000001 5K8264ILTKCH16CQ2502SI8ZNMTM67VS "
    "1481713502 C380BEC2BFD727A4B6845133519F3AD6";
const char* kAlipayFields =
    R"(alipay partner="2088000000000000" sign=bU9k2xq7Vd+Yc3H0nO1l8ZrS4wT6pQ5aE2jF9gK1mL0=)";

// The amount is given as the text the server must see, so a row also checks how the number passed
// to dorlo_addWithkey is written out.
net::FormFields dorloForm(const std::string& amount, const std::string& code) {
    return {{"key", "k1"}, {"member_add_dorlo", amount}, {"dlr_payment_code", code}};
}

class PaymentModelTest : public OperationTableTest {};

TEST_F(PaymentModelTest, EachOperationSendsItsFormAndHandsBackItsResult) {
    // The amounts a payment handle passes: an order's api_pay_amount in fen.
    const long long fen = Money::fromYuan(19.99).value().fen();
    // The amount has to be rounded, not cut: in binary floating point 19.99 * 100 falls just below
    // 1999, and plain truncation would send 1998.
    runTable({
        {"methods",
         "member_payment",
         "payment_list",
         Form::POST,
         {{"key", "k1"}},
         Reply::fixture("app/payment_list.json"),
         false,
         [](Outcome& o) {
             PaymentModel::payment_listWithKey("k1", o.start(), o.listOf<PaymentModel>(), o.fail());
         },
         listShows<PaymentModel>(showMethod, "alipay 支付宝 | wxpay 微信支付 | ylpay 银联支付")},
        {"no methods",
         "member_payment",
         "payment_list",
         Form::POST,
         {{"key", "k1"}},
         Reply::of(R"({"state":1,"datas":[]})"),
         false,
         [](Outcome& o) {
             PaymentModel::payment_listWithKey("k1", o.start(), o.listOf<PaymentModel>(), o.fail());
         },
         listShows<PaymentModel>(showMethod, "[]")},
        {"Alipay signature",
         "member_payment",
         "create_sign",
         Form::POST,
         {{"key", "k1"}, {"order_info", "cGFydG5lcj0iMjA4OCI="}},
         Reply::fixture("app/payment_alipay_sign.json"),
         false,
         [](Outcome& o) {
             // The trailing "=" also separates names from values in a form, so it has to be
             // escaped on the way for order_info to arrive unchanged.
             PaymentModel::CreatePaymentSignatureWithKey("k1", "cGFydG5lcj0iMjA4OCI=", o.start(),
                                                         o.recordOf<PaymentModel>(), o.fail());
         },
         recordShows<PaymentModel>(showAlipay, kAlipayFields)},
        {"balance payment keeps its own text",
         "member_payment",
         "predeposit",
         Form::POST,
         {{"key", "k1"}, {"pay_sn", "820512345678901021"}},
         Reply::of(R"({"state":1,"datas":"余额支付完成"})"),
         false,
         [](Outcome& o) {
             // The server answers 余额支付完成, yet the caller receives 支付成功: on success the model
             // delivers its own text and drops the one in datas.
             PaymentModel::BalancePaymentWithKey("k1", "820512345678901021", o.start(), o.texts(), o.fail());
         },
         textIs("支付成功")},
        {"WeChat prepay of 19.99 yuan goes as 1999 fen",
         "member_payment",
         "wxunifiedorder",
         Form::POST,
         {{"key", "k1"},
          {"body", "荷塘月色（复制品）"},
          {"pay_sn", "820512345678906011"},
          {"api_pay_amount", "1999"}},
         Reply::fixture("app/payment_wx_prepay.json"),
         false,
         [fen](Outcome& o) {
             // The model receives fen already converted and sends the number as it is; a second
             // conversion here would ask for a hundred times the price.
             PaymentModel::WXPaymentSignatureWithkey("k1", "荷塘月色（复制品）", "820512345678906011", fen,
                                                     o.start(), o.recordOf<PaymentModel>(), o.fail());
         },
         recordShows<PaymentModel>(showWeChat, kWxFields)},
        {"UnionPay transaction number",
         "member_payment",
         "unionpay",
         Form::POST,
         {{"key", "k1"},
          {"orderDesc", "荷塘月色（复制品）"},
          {"pay_sn", "820512345678906011"},
          {"order_sn", ""},
          {"api_pay_amount", "1999"}},
         Reply::fixture("app/payment_unionpay.json"),
         false,
         [fen](Outcome& o) {
             // The empty order_sn is still sent as a field with no value. The transaction number
             // stays a text, since its 21 digits do not fit a 64-bit integer.
             PaymentModel::YLPaymentWithkey("k1", "荷塘月色（复制品）", "820512345678906011", "", fen,
                                            o.start(), o.texts(), o.fail());
         },
         textIs("201612141105021234567")},
        {"dorlo recharge by Alipay", "member_dorlo", "dorlo_add", Form::POST, dorloForm("50", "alipay"),
         Reply::fixture("app/payment_alipay_sign.json"), false,
         [](Outcome& o) {
             // The recharge amount goes out as given, 50 as "50", unlike api_pay_amount, which is
             // in fen.
             PaymentModel::dorlo_addWithkey("k1", 50, "alipay", o.start(), dorloResult(o), o.fail());
         },
         dorloGives(kAlipayFields)},
        {"dorlo recharge by WeChat", "member_dorlo", "dorlo_add", Form::POST, dorloForm("10", "wxpay"),
         Reply::fixture("app/payment_wx_prepay.json"), false,
         [](Outcome& o) {
             PaymentModel::dorlo_addWithkey("k1", 10, "wxpay", o.start(), dorloResult(o), o.fail());
         },
         dorloGives(kWxFields)},
        {"dorlo recharge by UnionPay", "member_dorlo", "dorlo_add", Form::POST, dorloForm("100", "ylpay"),
         Reply::fixture("app/payment_unionpay.json"), false,
         [](Outcome& o) {
             PaymentModel::dorlo_addWithkey("k1", 100, "ylpay", o.start(), dorloResult(o), o.fail());
         },
         dorloGives("text:201612141105021234567")},
        {"the code, not the reply, decides: ylpay with an object datas", "member_dorlo", "dorlo_add",
         Form::POST, dorloForm("100", "ylpay"), Reply::fixture("app/payment_wx_prepay.json"), false,
         [](Outcome& o) {
             // With ylpay the answer is read as a text whatever datas holds. An object is not a
             // text, so the caller gets an empty one as a success and has to check for it before
             // using it as a transaction number.
             PaymentModel::dorlo_addWithkey("k1", 100, "ylpay", o.start(), dorloResult(o), o.fail());
         },
         dorloGives("text:")},
        {"the code is compared exactly: YLPAY answers a record", "member_dorlo", "dorlo_add", Form::POST,
         dorloForm("100", "YLPAY"), Reply::fixture("app/payment_unionpay.json"), false,
         [](Outcome& o) {
             // The opposite mismatch: any spelling other than "ylpay" asks for a record, and a
             // datas that is only a text fills none of its fields. This also arrives as a success.
             PaymentModel::dorlo_addWithkey("k1", 100, "YLPAY", o.start(), dorloResult(o), o.fail());
         },
         dorloGives("record without payment fields")},
        {"a server error page is the network failure", "member_dorlo", "dorlo_add", Form::POST,
         dorloForm("10", "ylpay"), Reply::of("<html>500</html>", 500), false,
         [](Outcome& o) {
             // A failed request goes to the failure callback, so dorloResult is not reached even
             // though the code is ylpay.
             PaymentModel::dorlo_addWithkey("k1", 10, "ylpay", o.start(), dorloResult(o), o.fail());
         },
         failsWith(QivOperation::networkError())},
    });
}

}  // namespace
