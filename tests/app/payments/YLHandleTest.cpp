// UnionPay: the server issues the transaction number and the library pays it
// from the caller's screen, telling the caller how it ended.

#include "app/payments/YLHandle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/testing/ControllerTesting.hpp"
#include "services/pay/UnionPayViewController.hpp"
#include "tests/app/payments/PaymentTestFixture.hpp"

namespace kovi::testing {
namespace {

// Pays through YLHandle from a paying screen and checks the parameters sent to the server, the
// result the recorder hears and the screen left on top. Each round needs the server's transaction
// number set up first and an empty recorder, since the wait ends as soon as it holds a result. The
// refused case checks that the server's message shows and no payment screen opens.
class YLHandleTest : public PaymentTest {
protected:
    // Runs until the library's screen is up, then lets the member pay there.
    bool payInUnionPay(const std::function<bool()>& heard) {
        // UnionPay is recognised by its controller being on top; a result heard sooner also ends
        // this wait, and the last wait gives the answer.
        runUntil([&] { return heard() || std::dynamic_pointer_cast<pay::UnionPayViewController>(
                                             ui::testing::topViewController()) != nullptr; });
        base::RunLoop::main().advance(1.0);
        return runUntil(heard);
    }
};

TEST_F(YLHandleTest, BothVariantsSendTheSameParametersWithAnEmptyOrderSn) {
    serveUnionPay("TN201612");
    auto screen = payingScreen();
    struct Case {
        const char* orderSn;  // null: the variant without one
        const char* yuan;
        const char* fen;
    };
    // A null orderSn picks the overload without that argument. Both forms must send the same
    // fields, with 12.5 yuan going out as 1250.
    for (auto c : {Case{nullptr, "0.99", "99"}, Case{"O8", "12.5", "1250"}, Case{nullptr, "150000.01", "15000001"}}) {
        SCOPED_TRACE(c.yuan);
        recorder->results.clear();
        if (c.orderSn) {
            YLHandle::ylHanleWithpay_sn("P8", c.orderSn, "夏荷", yuan(c.yuan), screen, recorder);
        } else {
            YLHandle::ylHanleWithpay_sn("P8", "夏荷", yuan(c.yuan), screen, recorder);
        }
        ASSERT_TRUE(payInUnionPay([&] { return !recorder->results.empty(); }));
        auto request = server.lastRequestFor("unionpay");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->formValue("key"), "k1");
        EXPECT_EQ(request->formValue("orderDesc"), "夏荷");
        EXPECT_EQ(request->formValue("pay_sn"), "P8");
        // Even the round that passes "O8" expects an empty order_sn, so the argument must not leak
        // into the request.
        EXPECT_EQ(request->formValue("order_sn"), "");
        EXPECT_EQ(request->formValue("api_pay_amount"), c.fen);
    }
}

TEST_F(YLHandleTest, EachOutcomeReachesTheDelegateAfterTheLibrarysScreenGoes) {
    serveUnionPay("TN201613");
    auto screen = payingScreen();
    struct Case {
        pay::PaymentOutcome outcome;
        const char* expected;
    };
    const Case cases[] = {{pay::PaymentOutcome::Success, "success"},
                          {pay::PaymentOutcome::Failure, "fail"},
                          {pay::PaymentOutcome::Cancel, "cancel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        recorder->results.clear();
        pay::PaymentScript::shared().push(pay::PaymentService::UnionPay, c.outcome, 0.5);
        YLHandle::ylHanleWithpay_sn("P9", "夏荷", yuan("1"), screen, recorder);
        ASSERT_TRUE(payInUnionPay([&] { return !recorder->results.empty(); }));
        EXPECT_EQ(recorder->results, std::vector<std::string>{c.expected});
        // Checked with no further run of the loop: by the time the delegate hears the result, the
        // library's screen must already be gone.
        EXPECT_EQ(ui::testing::topViewController(), screen);
    }
}

TEST_F(YLHandleTest, RefusedTransactionShowsTheServersTextAndStartsNothing) {
    refuse("unionpay", "银联下单失败");
    auto screen = payingScreen();
    YLHandle::ylHanleWithpay_sn("P10", "夏荷", yuan("1"), screen, recorder);
    ASSERT_TRUE(runUntil([] {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), "银联下单失败") != texts.end();
    }));
    // Moves time on after the message appears, so a payment screen opened late or a delayed result
    // would still fail the checks below.
    base::RunLoop::main().advance(2.0);
    EXPECT_EQ(ui::testing::topViewController(), screen);
    EXPECT_TRUE(recorder->results.empty());
}

}  // namespace
}  // namespace kovi::testing
