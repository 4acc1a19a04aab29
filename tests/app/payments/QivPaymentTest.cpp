// The one payment road: each method's service, whatever it answers, ends in
// one outcome the paying screen hears, on both roads (prepared by the server
// on the way, or prepared before, as a recharge is).

#include "app/payments/QivPayment.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/QivPresenter.hpp"
#include "app/foundation/QivUiPresenter.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "services/pay/UnionPayViewController.hpp"
#include "tests/app/payments/PaymentTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

using Outcome = QivPayment::Outcome;

// Pays by each method through QivPayment::pay, for which the test server prepares the order, and
// through payPrepared, which is handed the prepared result, then compares what the Done callback
// hears with the expected outcome. Answers are pushed into the shared pay::PaymentScript before
// paying, and the tests move the main run loop on by hand until they arrive. Further tests cover a
// refused order, the failure toast and the release of an unanswered WeChat payment.
class QivPaymentTest : public PaymentTest {
protected:
    // Whether a payment app has the payment in hand.
    static bool inPaymentApp() {
        return pay::AlipayService::defaultService().pendingCount() > 0 || pay::WeChatApi::shared().pendingCount() > 0 ||
               std::dynamic_pointer_cast<pay::UnionPayViewController>(ui::testing::topViewController()) != nullptr;
    }

    // What the server prepares before a recharge is paid, by method.
    PaymentModel::DorloAddResult preparedFor(const std::string& method) {
        // UnionPay's prepared result is a bare string, the other methods' a shared PaymentModel,
        // and DorloAddResult takes either. A method that is neither UnionPay nor Alipay gets the
        // WeChat fields, which includes "cash" and the empty name.
        if (method == QivPayment::kUnionPay) return std::string("TN7001");
        auto prepared = std::make_shared<PaymentModel>();
        if (method == QivPayment::kAlipay) {
            auto key = pay::RsaKey::privateKey(readFixture("pay/alipay_sandbox_private.pem").value_or(""));
            prepared->order_info = "out_trade_no=\"D70\"&total_fee=\"10.00\"";
            // The signature is made over order_info as it stands, so that text has to be set
            // first. A key that does not load, or a signing that fails, leaves sign empty instead
            // of stopping here.
            prepared->sign = key ? pay::rsaSha1Sign(*key, prepared->order_info).value_or("") : "";
        } else {
            prepared->partnerid = "1900000109";
            prepared->prepayid = "wx201412101630";
            prepared->noncestr = "5K8264ILTKCH16CQ";
            prepared->timestamp = 1412000000;
            prepared->sign = "C380BEC2BFD727A4B6845133519F3AD6";
        }
        return prepared;
    }
};

// Unknown methods fall through to Alipay. For "cash" a success is therefore scripted there, and
// the round would hear an outcome if QivPayment sent the unknown name that way.
pay::PaymentService serviceOf(const std::string& method) {
    if (method == QivPayment::kWeChatPay) return pay::PaymentService::WeChat;
    if (method == QivPayment::kUnionPay) return pay::PaymentService::UnionPay;
    return pay::PaymentService::Alipay;
}

TEST_F(QivPaymentTest, EachMethodsAnswersEndInOneOutcomeOnBothRoads) {
    const auto paid = Outcome::paid();
    const auto failed = Outcome::failed("支付失败");
    const auto alipayFailed = Outcome::failed("支付失败", true);
    const auto cancelled = Outcome::cancelled();
    struct Case {
        const char* method;
        pay::PaymentOutcome answer;
        std::optional<Outcome> expected;  // none: the screen hears nothing
    };
    // Alipay's cancel, network error and missing app all end as the flagged failure, while WeChat
    // and UnionPay keep a cancel apart from a failure. The last two rows name no known method and
    // expect silence.
    const Case cases[] = {
        {"alipay", pay::PaymentOutcome::Success, paid},
        {"alipay", pay::PaymentOutcome::Failure, alipayFailed},
        {"alipay", pay::PaymentOutcome::Cancel, alipayFailed},
        {"alipay", pay::PaymentOutcome::NetworkError, alipayFailed},
        {"alipay", pay::PaymentOutcome::NotInstalled, alipayFailed},
        {"wxpay", pay::PaymentOutcome::Success, paid},
        {"wxpay", pay::PaymentOutcome::Failure, failed},
        {"wxpay", pay::PaymentOutcome::Cancel, cancelled},
        {"wxpay", pay::PaymentOutcome::NetworkError, failed},
        {"wxpay", pay::PaymentOutcome::NotInstalled, failed},
        {"ylpay", pay::PaymentOutcome::Success, paid},
        {"ylpay", pay::PaymentOutcome::Failure, failed},
        {"ylpay", pay::PaymentOutcome::Cancel, cancelled},
        {"cash", pay::PaymentOutcome::Success, std::nullopt},
        {"", pay::PaymentOutcome::Success, std::nullopt},
    };
    serveSignedOrder("out_trade_no=\"P70\"&total_fee=\"12.50\"");
    serveWeChatOrder();
    serveUnionPay("TN7000");
    auto screen = payingScreen();
    for (bool prepared : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.method) + (prepared ? " prepared" : " prepared on the way") + " answer " +
                         std::to_string(static_cast<int>(c.answer)));
            // An answer that nobody took, like the one pushed for "cash", would otherwise stay in
            // the shared script for the next round.
            pay::PaymentScript::shared().reset();
            pay::PaymentScript::shared().push(serviceOf(c.method), c.answer, 0.5);
            const auto asked = server.requestCount();
            std::vector<Outcome> heard;
            QivPayment::Done done = [&heard](const Outcome& outcome) { heard.push_back(outcome); };
            if (prepared) {
                QivPayment::payPrepared(c.method, preparedFor(c.method), screen, done);
            } else {
                QivPayment::pay(c.method, {"P70", {}}, yuan("12.5"), "千里江山", screen, done);
            }
            // Waits for an outcome or for a payment app to take over, whichever comes first. The
            // result is not checked here, because for an unknown method neither should happen and
            // the shorter limit simply runs out.
            runUntil([&] { return !heard.empty() || inPaymentApp(); }, c.expected ? 5.0 : 0.5);
            base::RunLoop::main().advance(1.0);
            if (c.expected) {
                ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));
                // Queued work finishes before the comparison, which takes the whole list, so a
                // second call of the callback fails the test too.
                base::RunLoop::main().runUntilIdle();
                EXPECT_EQ(heard, std::vector<Outcome>{*c.expected});
            } else {
                base::RunLoop::main().runUntilIdle();
                EXPECT_TRUE(heard.empty());
                EXPECT_EQ(server.requestCount(), asked);
            }
            // The same screen serves the next round, where a UnionPay controller left on top would
            // make inPaymentApp true from the start.
            EXPECT_EQ(ui::testing::topViewController(), screen);
        }
    }
}

TEST_F(QivPaymentTest, APaymentTheServerRefusesToPrepareShowsItsTextAndEndsNothing) {
    auto screen = payingScreen();
    struct Case {
        const char* method;
        const char* op;
    };
    for (auto c : {Case{"wxpay", "wxunifiedorder"}, Case{"ylpay", "unionpay"}}) {
        SCOPED_TRACE(c.method);
        refuse(c.op, "订单已支付");
        std::vector<Outcome> heard;
        QivPayment::pay(c.method, {"P71", {}}, yuan("1"), "春山", screen,
                        [&heard](const Outcome& outcome) { heard.push_back(outcome); });
        ASSERT_TRUE(runUntil([] { return showsHUD("订单已支付"); }));
        // Time runs on after the refusal is shown, so that a late outcome would still be caught
        // below.
        base::RunLoop::main().advance(2.0);
        EXPECT_TRUE(heard.empty());
        EXPECT_FALSE(inPaymentApp());
    }
}

// Alipay's failure is told as a light toast over the paying screen: its
// words must read on it, not vanish white on white.
TEST_F(QivPaymentTest, AFailedPaymentIsToldInWordsThatReadOnTheirBox) {
    QivPresenter::install(std::make_shared<QivUiPresenter>());
    auto screen = payingScreen();
    screen->view()->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    QivPayment::tell(Outcome::failed("支付失败", true));
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(showsHUD("支付失败"));
    EXPECT_TRUE(screenMatchesSnapshot("payments/failed_toast"));
}

// The member leaves WeChat without paying and never comes back through it:
// once that wait is dropped, nothing of the payment stays behind, neither the
// listener nor the paying screen's callback it holds.
TEST_F(QivPaymentTest, AWeChatPaymentNeverAnsweredGoesWithItsWait) {
    serveWeChatOrder();
    auto screen = payingScreen();
    for (bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "prepared on the way");
        pay::PaymentScript::shared().reset();
        // The scripted 600 lies far beyond the time this test runs, so the payment stays pending.
        pay::PaymentScript::shared().push(pay::PaymentService::WeChat, pay::PaymentOutcome::Success, 600);
        auto screensPart = std::make_shared<int>(0);
        std::weak_ptr<int> held = screensPart;
        QivPayment::Done done = [screensPart](const Outcome&) {};
        // From here the callback's capture is the sole owner of the int, so held expires when the
        // last copy of the callback is gone. That is also why done is moved into the call: a copy
        // left in this scope would keep held alive.
        screensPart.reset();
        if (prepared) {
            QivPayment::payPrepared(QivPayment::kWeChatPay, preparedFor(std::string(QivPayment::kWeChatPay)), screen,
                                    std::move(done));
        } else {
            QivPayment::pay(QivPayment::kWeChatPay, {"P72", {}}, yuan("3"), "远山", screen, std::move(done));
        }
        ASSERT_TRUE(runUntil([] { return pay::WeChatApi::shared().pendingCount() > 0; }));
        base::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(held.expired()) << "kept while WeChat may still answer";
        pay::WeChatApi::shared().reset();
        pay::WeChatApi::shared().registerApp("wxkovitest");
        EXPECT_TRUE(held.expired());
    }
}

}  // namespace
}  // namespace kovi::testing
