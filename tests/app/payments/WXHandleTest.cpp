// WeChat Pay: the server places the order, the WeChat app gets the six
// fields, and its answer comes back through the app's incoming address to
// the screen that paid.

#include "app/payments/WXHandle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/app/payments/PaymentTestFixture.hpp"

namespace kovi::testing {
namespace {

// Places WeChat orders through WXHandle against the test server and checks the request sent, the
// result the shared recorder hears and the notification that goes with it. A server answer must be
// set up before paying, and the recorder's results are cleared between rounds because the waits
// look at how many it holds. A refused order is followed as well, up to its message leaving the
// screen.
class WXHandleTest : public PaymentTest {
protected:
    // Runs until WeChat has the request, then lets the member pay there.
    bool payInWeChat(const std::function<bool()>& heard) {
        // Stops early if a result is heard before WeChat has anything pending, as may happen when
        // the app is not installed, so the caller's condition alone decides the return value.
        runUntil([&] { return heard() || pay::WeChatApi::shared().pendingCount() > 0; });
        base::RunLoop::main().advance(1.0);
        return runUntil(heard);
    }
};

TEST_F(WXHandleTest, SendsTheOrderWithItsAmountInWholeFen) {
    serveWeChatOrder();
    struct Case {
        const char* yuan;
        const char* fen;
    };
    // The amounts catch rounding slips: in binary floating point 19.99 * 100 comes out just under
    // 1999, and cutting it off would send 1998. The large one has to keep its last fen, 15000001.
    for (auto c : {Case{"0.99", "99"}, Case{"12.5", "1250"}, Case{"150000.01", "15000001"}, Case{"19.99", "1999"}}) {
        SCOPED_TRACE(c.yuan);
        WXHandle::wxHanleWithpay_sn("P3", "千里江山", yuan(c.yuan), recorder);
        ASSERT_TRUE(payInWeChat([&] { return recorder->results.size() == 1; }));
        recorder->results.clear();
        auto request = server.lastRequestFor("wxunifiedorder");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->formValue("key"), "k1");
        EXPECT_EQ(request->formValue("body"), "千里江山");
        EXPECT_EQ(request->formValue("pay_sn"), "P3");
        EXPECT_EQ(request->formValue("api_pay_amount"), c.fen);
    }
}

TEST_F(WXHandleTest, EachOutcomeReachesThePayingScreenAndIsAnnounced) {
    serveWeChatOrder();
    std::vector<base::Value> announced;
    // The pointer serves as the observer's identity, and its address is what removes it at the
    // end. The callback writes to the local list by reference, so it must not outlive this test.
    auto observer = std::make_shared<int>();
    base::NotificationCenter::defaultCenter().addObserver(
        observer, WXHandle::kPayResultNotification,
        [&announced](const base::Notification& n) { announced.push_back(n.userInfo()); });
    struct Case {
        pay::PaymentOutcome outcome;
        const char* expected;
    };
    const Case cases[] = {{pay::PaymentOutcome::Success, "success"},
                          {pay::PaymentOutcome::Failure, "fail"},
                          {pay::PaymentOutcome::Cancel, "cancel"},
                          {pay::PaymentOutcome::NetworkError, "fail"},
                          {pay::PaymentOutcome::NotInstalled, "fail"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        recorder->results.clear();
        pay::PaymentScript::shared().push(pay::PaymentService::WeChat, c.outcome, 0.5);
        WXHandle::wxHanleWithpay_sn("P4", "春山", yuan("12.5"), recorder);
        ASSERT_TRUE(payInWeChat([&] { return !recorder->results.empty(); }));
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(recorder->results, std::vector<std::string>{c.expected});
        ASSERT_FALSE(announced.empty());
        EXPECT_EQ(announced.back(), (base::Value{{"result", c.expected}, {"pay_sn", "P4"}}));
    }
    // The list is not cleared between rounds, so five payments must leave five announcements; a
    // repeated one would show here.
    EXPECT_EQ(announced.size(), std::size(cases));
    base::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(WXHandleTest, RefusedOrderShowsTheServersTextAndSendsNothingToWeChat) {
    refuse("wxunifiedorder", "订单已支付");
    WXHandle::wxHanleWithpay_sn("P5", "春山", yuan("1"), recorder);
    ASSERT_TRUE(runUntil([] {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), "订单已支付") != texts.end();
    }));
    EXPECT_EQ(pay::WeChatApi::shared().pendingCount(), 0U);
    base::RunLoop::main().advance(2.0);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_TRUE(recorder->results.empty());
}

}  // namespace
}  // namespace kovi::testing
