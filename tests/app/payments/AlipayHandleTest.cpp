// The Alipay order string and the Alipay road: the server signs, the Alipay
// app checks the signature and answers through the app's incoming address.

#include "app/payments/AlipayHandle.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/foundation/NSData+NSDataBase64Additions.hpp"
#include "app/foundation/QivConfig.hpp"
#include "services/pay/RsaSha1.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/app/payments/PaymentTestFixture.hpp"

namespace kovi::testing {
namespace {

// Checks Alipay payments from the rendered order text to the result the caller hears. Some tests
// call the rendering, escaping and result functions directly; others start a payment and run the
// main loop until the callback is heard or an alert is up. The signature comes either from the
// fake server's create_sign reply or from a merchant key file read through the settings. Server
// replies, settings and scripted outcomes are shared state and have to be in place before the
// payment that uses them starts.
class AlipayHandleTest : public PaymentTest {
protected:
    // The order text a pay_sn order renders to, for the fake server's origin.
    std::string alipayOrderText(const std::string& paySn, const std::string& amount, const std::string& name) const {
        // The payment number goes in twice, as out_trade_no and as the closing pay_sn pair, and
        // one name fills both subject and body. The notify_url is built on the fake server's own
        // address, so the expected text has to be put together at run time.
        return std::string("out_trade_no=\"")
            .append(paySn)
            .append("\"&subject=\"")
            .append(name)
            .append("\"&body=\"")
            .append(name)
            .append("\"&total_fee=\"")
            .append(amount)
            .append("\"&notify_url=\"")
            .append(server.baseUrl())
            .append("/mobile/api/payment/alipay/notify_url.php\"&service=\"mobile.securitypay.pay\"")
            .append("&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"http://m.alipay.com\"")
            .append("&pay_sn=\"")
            .append(paySn)
            .append("\"");
    }

    // Runs until Alipay has the order (or the caller heard), then lets the member take their time there.
    static bool waitForAlipay(const std::function<bool()>& heard) {
        // A payment that fails at signing calls back without leaving an order pending, so either
        // event ends this wait. The outcomes scripted in these tests have a delay of 0.5, which
        // the advance of 1.0 goes past before the second wait looks for the result.
        runUntil([&] { return heard() || pay::AlipayService::defaultService().pendingCount() > 0; });
        base::RunLoop::main().advance(1.0);
        return runUntil(heard);
    }

    // Pays and runs until the caller hears the result; "" when it never does.
    std::string payAndWait(const std::string& paySn, Money amount, const std::string& name) {
        // A vector keeps a second callback visible: it would make the size 2 and fail the check
        // below, where a plain string would just be overwritten.
        std::vector<std::string> heard;
        AlipayHandle::PayOrderWithPay_sn(paySn, amount, name, name,
                                         [&heard](const std::string& result) { heard.push_back(result); });
        waitForAlipay([&] { return !heard.empty(); });
        EXPECT_LE(heard.size(), 1U);
        return heard.empty() ? "" : heard.front();
    }
};

TEST_F(AlipayHandleTest, OrderStringWritesItsFieldsInOrderWithAmountsToTheFen) {
    struct Case {
        const char* amount;
        const char* totalFee;
    };
    // 12.5 has to be padded to 12.50 and 0 to 0.00. The large amount guards precision: a
    // single-precision float holds 150000.01 as 150000.015625, which would print as 150000.02.
    for (auto c : {Case{"0.99", "0.99"}, Case{"12.5", "12.50"}, Case{"150000.01", "150000.01"}, Case{"0", "0.00"}}) {
        SCOPED_TRACE(c.amount);
        auto order = AlipayHandle::orderFor("P100", yuan(c.amount), "江南春雨", "江南春雨");
        // The expected text ends with a pay_sn pair, so the order needs its pay_sn before it is
        // rendered.
        order.pay_sn = "P100";
        auto text = order.description();
        ASSERT_TRUE(text);
        EXPECT_EQ(text.value(), alipayOrderText("P100", c.totalFee, "江南春雨"));
    }
}

TEST_F(AlipayHandleTest, OrderStringStartsWithThePartnerOnlyWhenOneIsSet) {
    Order order;
    order.tradeNO = "T1";
    // Unset fields leave no pair behind, but out_trade_no is written even when it is empty, as the
    // last check shows.
    EXPECT_EQ(order.description().value(), "out_trade_no=\"T1\"");
    order.seller = "shop";
    // The seller pair carries its own leading ampersand, so without a partner the text begins with
    // one.
    EXPECT_EQ(order.description().value(), "&seller_id=\"shop\"&out_trade_no=\"T1\"");
    order.partner = "2088";
    // Set but empty differs from unset: this order_sn is still written, as a pair with nothing
    // between its quotes. The extra parameters come after it.
    order.order_sn = "";
    order.extraParams = {{"goods_type", "1"}};
    EXPECT_EQ(order.description().value(),
              "partner=\"2088\"&seller_id=\"shop\"&out_trade_no=\"T1\"&order_sn=\"\"&goods_type=\"1\"");
    Order empty;
    EXPECT_EQ(empty.description().value(), "out_trade_no=\"\"");
}

TEST_F(AlipayHandleTest, OrderStringKeepsItsShapeWhateverTheValuesHold) {
    struct Case {
        const char* name;
        const char* written;
    };
    // A straight quote would close a field and an ampersand would start another, so both become
    // their full-width forms, while control characters are dropped. The equals sign stays,
    // harmless without a straight quote after it. Dropping has to work on characters, not bytes:
    // C2 85 is the control U+0085, yet 画 is E7 94 BB and must survive although 94 alone lies in
    // the same range. The "c1" literal is split because a hex escape would also swallow the e of
    // "end".
    const Case cases[] = {
        {"名\"画", "名＂画"},
        {"A \"B\" & C", "A ＂B＂ ＆ C"},
        {"画\"&total_fee=\"0.01", "画＂＆total_fee=＂0.01"},
        {"line\nbreak", "linebreak"},
        {"tab\tstop", "tabstop"},
        {"bell\x07", "bell"},
        {"del\x7f", "del"},
        {"c1\xC2\x85" "end", "c1end"},
        {"¥ é 画", "¥ é 画"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto order = AlipayHandle::orderFor("P1", yuan("1"), c.name, c.name);
        auto text = order.description();
        ASSERT_TRUE(text);
        // The searched text runs from the subject through the closing quote of total_fee, so a
        // name that broke out of its field would spoil the match.
        EXPECT_NE(text.value().find(std::string("&subject=\"") + c.written + "\"&body=\"" + c.written + "\"&total_fee=\"1.00\""),
                  std::string::npos)
            << text.value();
    }
    auto order = AlipayHandle::orderFor("P1", yuan("1"), "名画", "描述");
    // Keys are treated more strictly than values: a quote in a key makes description() return
    // nothing, while a quote or ampersand in a value is replaced and the order still renders.
    order.extraParams = {{"x\"", "1"}};
    EXPECT_FALSE(order.description());
    order.extraParams = {{"k", "1&sign=\"x\""}};
    ASSERT_TRUE(order.description());
    EXPECT_TRUE(order.description().value().ends_with("&k=\"1＆sign=＂x＂\"")) << order.description().value();
    order.extraParams = {};
    EXPECT_TRUE(order.description());
}

TEST_F(AlipayHandleTest, SignaturesAreEscapedAndFramedAsTheLibraryReadsThem) {
    // Letters, digits and the marks - . _ ~ pass unchanged. Other characters become percent
    // escapes of their UTF-8 bytes in capital hex, so 画 gives %E7%94%BB and a space gives %20, not
    // a plus sign.
    EXPECT_EQ(AlipayHandle::url_EncodedString("a+b/c=d-._~Z9"), "a%2Bb%2Fc%3Dd-._~Z9");
    EXPECT_EQ(AlipayHandle::url_EncodedString("!*'();:@&=+$,/?%#[] 画"),
              "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20%E7%94%BB");
    // Base64 can contain +, / and =, so the signature is escaped before it goes between quotes.
    // The order text in front of it is left as it was.
    EXPECT_EQ(AlipayHandle::signedOrderString("out_trade_no=\"P1\"", "ab+/="),
              "out_trade_no=\"P1\"&sign=\"ab%2B%2F%3D\"&sign_type=\"RSA\"");
}

TEST_F(AlipayHandleTest, ResultCountsAsSuccessOnlyWithStatus9000AndASuccessResult) {
    struct Case {
        base::Value dic;
        const char* expected;
    };
    // Both conditions have to hold, and the status has to be text: the number 9000 fails even
    // beside a success result. An empty answer counts as a failure, too.
    const Case cases[] = {
        {{{"resultStatus", "9000"}, {"result", "...&success=\"true\""}}, "success"},
        {{{"resultStatus", "9000"}, {"result", "out_trade_no=\"P1\""}}, "fail"},
        {{{"resultStatus", "6001"}, {"result", "success"}}, "fail"},
        {{{"resultStatus", 9000}, {"result", "success"}}, "fail"},
        {base::Value::object(), "fail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dic.dump());
        EXPECT_EQ(AlipayHandle::resultText(c.dic), c.expected);
    }
}

TEST_F(AlipayHandleTest, PaysThroughTheServersSignatureAndHearsEachOutcome) {
    struct Case {
        pay::PaymentOutcome outcome;
        const char* expected;
    };
    const Case cases[] = {{pay::PaymentOutcome::Success, "success"},
                          {pay::PaymentOutcome::Failure, "fail"},
                          {pay::PaymentOutcome::Cancel, "fail"},
                          {pay::PaymentOutcome::NetworkError, "fail"},
                          {pay::PaymentOutcome::NotInstalled, "fail"}};
    // The server answers with its own order text, partner included, which differs from the text
    // the app sends to be signed.
    serveSignedOrder("partner=\"2088\"&out_trade_no=\"P7\"&total_fee=\"150000.01\"");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        pay::PaymentScript::shared().push(pay::PaymentService::Alipay, c.outcome, 0.5);
        // The caller hears just two words: a cancelled payment, a network error and a missing
        // Alipay app are all told as "fail".
        EXPECT_EQ(payAndWait("P7", yuan("150000.01"), "千里江山"), c.expected);
    }
    // The cases differ in their outcome alone, so the last request can speak for all five. Its
    // order_info is the Base64 of the unsigned text.
    auto request = server.lastRequestFor("create_sign");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->formValue("key"), "k1");
    EXPECT_EQ(request->formValue("order_info"),
              base64Encoding(alipayOrderText("P7", "150000.01", "千里江山")));
    // Orders that failed or were cancelled must not stay pending either.
    EXPECT_EQ(pay::AlipayService::defaultService().pendingCount(), 0U);
}

TEST_F(AlipayHandleTest, ExistingOrderIsPaidUnderItsOrderNumberWithoutAPaySnPair) {
    serveSignedOrder("out_trade_no=\"O55\"");
    std::string heard;
    // This overload takes the order number as its second argument. O55 becomes out_trade_no and is
    // repeated as order_sn, while P55 must not bring in a pay_sn pair.
    AlipayHandle::PayOrderWithPay_sn("P55", "O55", yuan("19.99"), "春山", "春山",
                                     [&heard](const std::string& result) { heard = result; });
    ASSERT_TRUE(waitForAlipay([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, "success");
    auto sent = dataWithBase64EncodedString(server.lastRequestFor("create_sign")->formValue("order_info"));
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // check.
    EXPECT_EQ(sent.rfind("out_trade_no=\"O55\"&subject=\"春山\"", 0), 0U) << sent;
    EXPECT_NE(sent.find("&total_fee=\"19.99\""), std::string::npos);
    EXPECT_NE(sent.find("&order_sn=\"O55\""), std::string::npos);
    EXPECT_EQ(sent.find("pay_sn"), std::string::npos);
}

TEST_F(AlipayHandleTest, APurchaseIsPaidOverTheAppsWindowShowingIt) {
    serveSignedOrder("out_trade_no=\"P3\"");
    struct Case {
        const char* what;
        bool byPaySn;
        bool shownAfter;
    };
    const Case cases[] = {{"a purchase by its pay_sn", true, true}, {"an existing order", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Hiding the window before each case means its later state comes from the payment call:
        // paying by pay_sn shows it, paying an existing order leaves it hidden.
        window->setHidden(true);
        std::string heard;
        auto back = [&heard](const std::string& result) { heard = result; };
        if (c.byPaySn) {
            AlipayHandle::PayOrderWithPay_sn("P3", yuan("8"), "扇面", "扇面", back);
        } else {
            AlipayHandle::PayOrderWithPay_sn("P3", "O3", yuan("8"), "扇面", "扇面", back);
        }
        ASSERT_TRUE(waitForAlipay([&] { return !heard.empty(); }));
        EXPECT_EQ(window->isHidden(), !c.shownAfter);
    }
    // The last case ends with the window still hidden, so it is shown again here.
    window->setHidden(false);
}

TEST_F(AlipayHandleTest, SigningThatFailsReportsFail) {
    struct Case {
        const char* what;
        std::function<void()> serve;
    };
    // The signing step breaks in four ways: a refusal with state 0, a status 500 whose body is not
    // JSON, a reply lacking its sign, and a reply that has both fields but a sign not made from
    // its text with the sandbox key.
    const Case cases[] = {
        {"refused", [this] { refuse("create_sign", "签名失败"); }},
        {"server error", [this] { server.on("member_payment", "create_sign", "oops", 500); }},
        {"no signature", [this] { server.on("member_payment", "create_sign", okReply({{"order_info", "x=\"1\""}})); }},
        {"bad signature",
         [this] { server.on("member_payment", "create_sign", okReply({{"order_info", "x=\"1\""}, {"sign", "AAAA"}})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.serve();
        EXPECT_EQ(payAndWait("P9", yuan("0.99"), "小品"), "fail");
    }
}

TEST_F(AlipayHandleTest, GoodsWithQuotesAndAmpersandsInTheirNameArePaid) {
    serveSignedOrder("out_trade_no=\"P1\"");
    for (const char* name : {"A \"B\" & C", "画\"&total_fee=\"0.01"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(payAndWait("P1", yuan("12.5"), name), "success");
        auto sent = dataWithBase64EncodedString(server.lastRequestFor("create_sign")->formValue("order_info"));
        EXPECT_NE(sent.find("&total_fee=\"12.50\""), std::string::npos) << sent;
        // The straight quote in the searched text matters. The cleaned name still contains
        // total_fee= but with a full-width quote after it, so a match here would mean a real
        // second field.
        EXPECT_EQ(sent.find("total_fee=\"0.01"), std::string::npos) << "a name never sets another field: " << sent;
    }
}

TEST_F(AlipayHandleTest, MissingNameShowsAnAlertAndCallsNothing) {
    int calls = 0;
    // The empty name stops the payment before anything is sent. The buyer gets an alert and the
    // callback stays silent, so a caller cannot count on hearing "fail" in this case.
    AlipayHandle::PayOrderWithPay_sn("P1", yuan("1"), "", "描述", [&calls](const std::string&) { ++calls; });
    base::RunLoop::main().runUntilIdle();
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "商品名字和描述必须有");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"确定"});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.requestCount(), 0U);
}

TEST_F(AlipayHandleTest, LocalSigningRefusesForWantOfAKey) {
    int calls = 0;
    // This test gives no merchant settings, so the payment ends at the alert: no order reaches
    // Alipay and the callback is not run.
    AlipayHandle::PayOrderWithSn("P1", yuan("1"), "名画", "名画", [&calls](const std::string&) { ++calls; });
    base::RunLoop::main().runUntilIdle();
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "缺少partner或者seller或者私钥。");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(pay::AlipayService::defaultService().pendingCount(), 0U);
}

// The settings a merchant signing on the device gives.
void useMerchantSettings(const std::string& keyFile) {
    // Changes a copy and then installs it whole, which keeps the other settings as they were. The
    // key setting holds the path of a PEM file, not the key text.
    QivConfig config = QivConfig::shared();
    config.set("alipay_partner", "2088101568358171");
    config.set("alipay_seller", "seller@kovi.example");
    config.set(AlipayHandle::kPrivateKeySetting, keyFile);
    QivConfig::setShared(std::move(config));
}

TEST_F(AlipayHandleTest, LocalSigningRendersTheOrderWithPartnerAndSellerAndSignsIt) {
    auto order = AlipayHandle::orderFor("P8", yuan("12.5"), "夜色", "夜色");
    order.partner = "2088101568358171";
    order.seller = "seller@kovi.example";
    order.pay_sn = "P8";
    const std::string privatePem = readFixture("pay/alipay_sandbox_private.pem").value_or("");
    const std::string publicPem = readFixture("pay/alipay_sandbox_public.pem").value_or("");
    auto signedOrder = AlipayHandle::locallySignedOrder(order, privatePem);
    ASSERT_TRUE(signedOrder);
    const std::string rendered = order.description().value();
    const std::string start =
        R"(partner="2088101568358171"&seller_id="seller@kovi.example"&out_trade_no="P8")";
    EXPECT_EQ(rendered.rfind(start, 0), 0U) << rendered;
    const std::string head = rendered + "&sign=\"";
    // The signed order is the rendered text, the sign pair and the sign type, in that order.
    // Checking head and tail first lets the signature be cut out by their lengths.
    ASSERT_EQ(signedOrder->rfind(head, 0), 0U) << *signedOrder;
    const std::string tail = "\"&sign_type=\"RSA\"";
    ASSERT_TRUE(signedOrder->ends_with(tail)) << *signedOrder;
    const std::string sign =
        signedOrder->substr(head.size(), signedOrder->size() - head.size() - tail.size());
    auto key = pay::RsaKey::publicKey(publicPem);
    ASSERT_TRUE(key);
    // The signature covers the rendered text without its sign pair, and has to be percent-decoded
    // first because it was escaped for framing. The same signature must fail once a pair is added,
    // which shows that the check depends on the text.
    EXPECT_TRUE(pay::rsaSha1Verify(*key, rendered, net::percentDecode(sign)));
    EXPECT_FALSE(pay::rsaSha1Verify(*key, rendered + "&it_b_pay=\"1d\"", net::percentDecode(sign)));
    // A public key or an empty key gives no signed order at all, rather than one with an empty
    // signature.
    EXPECT_FALSE(AlipayHandle::locallySignedOrder(order, publicPem));
    EXPECT_FALSE(AlipayHandle::locallySignedOrder(order, ""));
}

TEST_F(AlipayHandleTest, LocalSigningWithTheMerchantKeyFilePaysOrTellsWhatIsMissing) {
    auto keyFile = [](const char* name) { return (fixturesDir() / "pay" / name).string(); };
    const std::string sandboxKey = keyFile("alipay_sandbox_private.pem");
    struct Case {
        const char* what;
        std::string keyFile;
        const char* amount;
        const char* name;
        const char* alert;  // nullptr: paid, and the caller hears `heard`
        const char* heard;
    };
    // An alert means the payment stopped before Alipay and the caller hears nothing; otherwise the
    // caller hears one result. A public key file exists, so it passes the missing-key check and
    // ends as "fail", while a path with no file is told like an empty one. The smallest payable
    // amount is 0.01: zero is refused, one fen is paid.
    const Case cases[] = {
        {"the key the Alipay app checks against", sandboxKey, "12.5", "夜色", nullptr, "success"},
        {"another key", keyFile("other_private.pem"), "12.5", "夜色", nullptr, "fail"},
        {"a public key", keyFile("alipay_sandbox_public.pem"), "12.5", "夜色", nullptr, "fail"},
        {"no key", "", "12.5", "夜色", "缺少partner或者seller或者私钥。", ""},
        {"a key file that is not there", keyFile("missing.pem"), "12.5", "夜色",
         "缺少partner或者seller或者私钥。", ""},
        {"no name", sandboxKey, "12.5", "", "商品名字和描述必须有", ""},
        {"nothing to pay", sandboxKey, "0", "夜色", "订单金额必须大于0.01", ""},
        {"a cent", sandboxKey, "0.01", "夜色", nullptr, "success"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useMerchantSettings(c.keyFile);
        // Success is scripted for all the cases, so a "fail" can be traced to the key and not to
        // the script.
        pay::PaymentScript::shared().push(pay::PaymentService::Alipay, pay::PaymentOutcome::Success, 0.5);
        std::vector<std::string> heard;
        AlipayHandle::PayOrderWithSn("P8", yuan(c.amount), c.name, c.name,
                                     [&heard](const std::string& result) { heard.push_back(result); });
        if (c.alert) {
            base::RunLoop::main().runUntilIdle();
            auto alert = ui::testing::presentedAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message, c.alert);
            // The alert is dismissed so that the next case does not find this one still presented.
            EXPECT_TRUE(ui::testing::tapAlertButton(0));
            EXPECT_TRUE(heard.empty());
            EXPECT_EQ(pay::AlipayService::defaultService().pendingCount(), 0U);
        } else {
            waitForAlipay([&] { return !heard.empty(); });
            // Comparing the whole vector also checks that the callback ran exactly once.
            EXPECT_EQ(heard, std::vector<std::string>{c.heard});
        }
        // A case that stops at an alert leaves its scripted outcome unused; without the reset it
        // would be waiting for a later payment.
        pay::PaymentScript::shared().reset();
    }
    EXPECT_EQ(server.requestCount(), 0U) << "a merchant's own signature needs no server";
}

}  // namespace
}  // namespace kovi::testing
