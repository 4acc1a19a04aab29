#include "services/pay/PaymentScript.hpp"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.hpp"

using pay::PaymentOutcome;
using pay::PaymentService;
using pay::PaymentStep;

namespace {

using PaymentScriptTest = kovi::testing::AppTest;

TEST_F(PaymentScriptTest, QueuedOutcomesComeFirstPerServiceThenTheStandingOne) {
    auto& script = pay::PaymentScript::shared();
    script.push(PaymentService::Alipay, PaymentOutcome::Cancel, 2);
    script.push(PaymentService::Alipay, PaymentOutcome::NetworkError);
    script.setStanding(PaymentService::Alipay, PaymentOutcome::Failure, 0.5);
    EXPECT_EQ(script.next(PaymentService::WeChat), PaymentStep{});
    EXPECT_EQ(script.next(PaymentService::Alipay), (PaymentStep{PaymentOutcome::Cancel, 2}));
    EXPECT_EQ(script.next(PaymentService::Alipay), (PaymentStep{PaymentOutcome::NetworkError, 0}));
    EXPECT_EQ(script.next(PaymentService::Alipay), (PaymentStep{PaymentOutcome::Failure, 0.5}));
    EXPECT_EQ(script.next(PaymentService::Alipay), (PaymentStep{PaymentOutcome::Failure, 0.5}));
}

TEST_F(PaymentScriptTest, TheSandboxSettingSetsStandingOutcomesOrNothingAtAll) {
    auto& script = pay::PaymentScript::shared();
    ASSERT_TRUE(script.configure(" alipay = cancel 2.5 ;\nwechat=notinstalled\n\nunionpay = fail 0").ok());
    EXPECT_EQ(script.next(PaymentService::Alipay), (PaymentStep{PaymentOutcome::Cancel, 2.5}));
    EXPECT_EQ(script.next(PaymentService::WeChat), (PaymentStep{PaymentOutcome::NotInstalled, 1}));
    EXPECT_EQ(script.next(PaymentService::UnionPay), (PaymentStep{PaymentOutcome::Failure, 0}));

    for (const char* bad : {"alipay = success; paypal = success", "alipay success", "alipay = paid",
                            "wechat = cancel soon", "wechat = cancel -1"}) {
        SCOPED_TRACE(bad);
        auto status = script.configure(bad);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().message().find("payment script"), std::string::npos);
        EXPECT_EQ(script.next(PaymentService::Alipay), (PaymentStep{PaymentOutcome::Cancel, 2.5}));
    }
}

}  // namespace
