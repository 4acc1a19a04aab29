#include "services/pay/AlipayService.hpp"

#include "platform/base/NotificationCenter.hpp"
#include "services/pay/PaymentResult.hpp"
#include "tests/services/pay/PayTestSupport.hpp"

using kovi::testing::PayTest;
using kovi::testing::fixtureText;
using pay::PaymentOutcome;
using pay::PaymentService;

namespace {

const std::string kOrderInfo =
    R"(partner="2088000000000000"&seller_id="pay@kovi.example"&out_trade_no="830512345678901001")"
    R"(&subject="夜色 油画"&body="夜色 油画"&total_fee="12.50")"
    R"(&notify_url="http://127.0.0.1:8600/mobile/api/payment/alipay/notify_url.php")"
    R"(&service="mobile.securitypay.pay"&payment_type="1"&_input_charset="utf-8"&it_b_pay="30m")"
    R"(&show_url="m.pay.example"&pay_sn="830512345678901001")";

constexpr const char* kScheme = "zsyrvojjgq";

class AlipayServiceTest : public PayTest {
protected:
    // Pays and collects what the pay callback hears.
    std::shared_ptr<std::vector<base::Value>> pay(const std::string& order, const std::string& scheme = kScheme) {
        auto heard = std::make_shared<std::vector<base::Value>>();
        pay::AlipayService::defaultService().pay(order, scheme, [heard](const base::Value& r) { heard->push_back(r); });
        return heard;
    }

    std::vector<base::Value> announced() const { return *announced_; }

    void SetUp() override {
        base::NotificationCenter::defaultCenter().addObserver(
            announced_, pay::kPaymentResultNotification,
            [list = announced_.get()](const base::Notification& n) { list->push_back(n.userInfo()); });
    }

private:
    std::shared_ptr<std::vector<base::Value>> announced_ = std::make_shared<std::vector<base::Value>>();
};

// The app's own rule for a paid order.
bool paid(const base::Value& result) {
    return result.value("resultStatus", "") == "9000" &&
           result.value("result", "").find("success") != std::string::npos;
}

TEST_F(AlipayServiceTest, EachOutcomeReachesThePayCallbackOnceByItsRoad) {
    struct Case {
        PaymentOutcome outcome;
        const char* status;
        bool byAddress;  // else straight to the callback
    };
    const Case cases[] = {
        {PaymentOutcome::Success, "9000", true},      {PaymentOutcome::Failure, "4000", true},
        {PaymentOutcome::Cancel, "6001", true},       {PaymentOutcome::NetworkError, "6002", true},
        {PaymentOutcome::NotInstalled, "4000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status + std::string(c.byAddress ? " by address" : " directly"));
        router->opened.clear();
        pay::PaymentScript::shared().push(PaymentService::Alipay, c.outcome, 2.0);
        auto heard = pay(signedOrder(kOrderInfo));
        advance(c.byAddress ? 1.9 : 0);
        if (c.byAddress) {
            EXPECT_TRUE(heard->empty());
            EXPECT_EQ(pay::AlipayService::defaultService().pendingCount(), 1u);
            advance(0.2);
        }
        ASSERT_EQ(heard->size(), 1u);
        EXPECT_EQ(heard->front()["resultStatus"], c.status);
        EXPECT_EQ(paid(heard->front()), c.outcome == PaymentOutcome::Success);
        ASSERT_EQ(router->opened.size(), c.byAddress ? 1u : 0u);
        if (c.byAddress) {
            EXPECT_TRUE(router->opened[0].url.starts_with("zsyrvojjgq://safepay/?"));
            EXPECT_EQ(router->opened[0].source, pay::AlipayService::kSourceApplication);
        }
        advance(10);
        EXPECT_EQ(heard->size(), 1u);
        EXPECT_TRUE(router->fallbacks.empty());
        EXPECT_EQ(pay::AlipayService::defaultService().pendingCount(), 0u);
    }
    EXPECT_TRUE(announced().empty());
}

TEST_F(AlipayServiceTest, TheSuccessResultCarriesTheOrderAndValuesPassUnchanged) {
    // Values are written as they are: a quotation mark or "&" inside one stays.
    std::string info = R"(out_trade_no="8305"&subject="“夜” & "星" A&B="C""&total_fee="0.00")";
    auto heard = pay(signedOrder(info));
    advance(1);
    ASSERT_EQ(heard->size(), 1u);
    EXPECT_TRUE(paid(heard->front()));
    EXPECT_EQ(heard->front()["result"], info + R"(&success="true")");
}

TEST_F(AlipayServiceTest, ABadlySignedOrderIsRefusedWithTheFailureStatus) {
    auto sign = pay::rsaSha1Sign(sandboxPrivateKey(), kOrderInfo).value();
    ASSERT_NE(sign.find_first_of("+/="), std::string::npos);  // so escaping shows
    auto otherKey = pay::RsaKey::privateKey(fixtureText("pay/other_private.pem"));
    ASSERT_TRUE(otherKey);
    std::string tampered = kOrderInfo;
    tampered.replace(tampered.find("12.50"), 5, "0.01");
    struct Case {
        const char* what;
        std::string order;
    };
    const Case cases[] = {
        {"amount changed after signing", frame(tampered, net::percentEncode(sign))},
        {"signed with another key", signedOrder(kOrderInfo, *otherKey)},
        {"signature not escaped", frame(kOrderInfo, sign)},
        {"signature escaped twice", frame(kOrderInfo, net::percentEncode(net::percentEncode(sign)))},
        {"no signature", frame(kOrderInfo, "")},
        {"another signature type", frame(kOrderInfo, net::percentEncode(sign), "RSA2")},
        {"no framing", kOrderInfo},
        {"pairs not quoted", frame("out_trade_no=8305&total_fee=12.50",
                                   net::percentEncode(pay::rsaSha1Sign(sandboxPrivateKey(),
                                                                       "out_trade_no=8305&total_fee=12.50").value()))},
    };
    pay::PaymentScript::shared().push(PaymentService::Alipay, PaymentOutcome::Cancel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        router->opened.clear();
        auto heard = pay(c.order);
        advance(0);
        ASSERT_EQ(heard->size(), 1u);
        EXPECT_EQ(heard->front()["resultStatus"], "4000");
        EXPECT_NE(heard->front()["memo"], "");
        EXPECT_EQ(router->opened.size(), 1u);
    }
    // Refused orders never reach the member, so the scripted outcome still waits.
    EXPECT_EQ(pay::PaymentScript::shared().next(PaymentService::Alipay).outcome, PaymentOutcome::Cancel);

    // Without a key nothing can be checked, so nothing is paid.
    EXPECT_FALSE(pay::AlipayService::defaultService().setPublicKey("not a key"));
    auto heard = pay(signedOrder(kOrderInfo));
    advance(0);
    ASSERT_EQ(heard->size(), 1u);
    EXPECT_EQ(heard->front()["resultStatus"], "4000");
}

TEST_F(AlipayServiceTest, APaymentWaitsForTheKeyBeingReadInTheBackground) {
    auto& service = pay::AlipayService::defaultService();
    const std::string key = fixtureText("pay/alipay_sandbox_public.pem");
    struct Case {
        const char* what;
        std::function<void()> setKey;
        const char* status;
    };
    const Case cases[] = {
        // Were the payment not to wait, it would check against the key set before.
        {"no key in the text read", [&] { service.setPublicKeyInBackground("not a key"); }, "4000"},
        {"the key read", [&] { service.setPublicKeyInBackground(key); }, "9000"},
        {"a key set after one being read", [&] {
             service.setPublicKeyInBackground("not a key");
             service.setPublicKey(key);
         }, "9000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setKey();
        auto heard = pay(signedOrder(kOrderInfo));
        advance(5);
        ASSERT_EQ(heard->size(), 1u);
        EXPECT_EQ(heard->front()["resultStatus"], c.status);
    }
}

TEST_F(AlipayServiceTest, AResultNobodyWaitsForGoesToTheFallbackAndIsAnnounced) {
    // The screen that paid is gone when the answer comes back.
    auto screen = std::make_shared<int>(0);
    int heardByScreen = 0;
    pay::AlipayService::defaultService().pay(signedOrder(kOrderInfo), kScheme,
                                             base::bind(screen, [&](const base::Value&) { ++heardByScreen; }));
    screen.reset();
    advance(1);
    EXPECT_EQ(heardByScreen, 0);
    ASSERT_EQ(router->fallbacks.size(), 1u);
    EXPECT_TRUE(paid(router->fallbacks[0]));
    ASSERT_EQ(announced().size(), 1u);
    EXPECT_EQ(announced()[0]["service"], "alipay");
    EXPECT_EQ(announced()[0]["resultStatus"], "9000");

    // The same answer again (or one from before the app restarted) finds no payment either.
    auto answer = router->opened.at(0).url;
    ui::Application::sharedApplication().receiveURL(answer);
    EXPECT_EQ(router->fallbacks.size(), 2u);
    EXPECT_EQ(announced().size(), 2u);

    // Addresses that carry no result are dropped; authorisations go to their fallback.
    ui::Application::sharedApplication().receiveURL("zsyrvojjgq://safepay/?garbage");
    ui::Application::sharedApplication().receiveURL(
        "zsyrvojjgq://platformapi/?" + net::percentEncode(R"({"memo":{"resultStatus":"9000","result":"auth_code=1"}})"));
    ASSERT_EQ(router->fallbacks.size(), 3u);
    EXPECT_EQ(router->fallbacks[2]["result"], "auth_code=1");
    EXPECT_EQ(announced().size(), 2u);
}

TEST_F(AlipayServiceTest, WithoutAReturnSchemeTheLibraryAnswersDirectly) {
    auto heard = pay(signedOrder(kOrderInfo), "");
    advance(0);
    ASSERT_EQ(heard->size(), 1u);
    EXPECT_EQ(heard->front()["resultStatus"], "4000");
    EXPECT_TRUE(router->opened.empty());
}

}  // namespace
