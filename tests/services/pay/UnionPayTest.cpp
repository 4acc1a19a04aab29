#include "services/pay/UnionPay.hpp"

#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/pay/UnionPayViewController.hpp"
#include "tests/services/pay/PayTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

using kovi::testing::PayTest;
using pay::PaymentOutcome;
using pay::PaymentService;

namespace {

using kovi::testing::screenMatchesSnapshot;

// A paying screen as the order screens are: presenter and delegate at once.
class PayingScreen : public ui::ViewController, public pay::UnionPayDelegate {
public:
    void onPaymentResult(const std::string& result) override {
        results.push_back(result);
        payScreenShowingWhenTold = presentedViewController() != nullptr;
    }

    std::vector<std::string> results;
    bool payScreenShowingWhenTold = false;
};

class UnionPayTest : public PayTest {
protected:
    UnionPayTest() {
        screen->init();
        window->setRootViewController(screen);
        runLoop();
    }

    std::shared_ptr<PayingScreen> screen = std::make_shared<PayingScreen>();
};

TEST_F(UnionPayTest, EachOutcomeReachesTheDelegateOnceAfterThePaymentScreenIsGone) {
    struct Case {
        PaymentOutcome outcome;
        const char* result;
    };
    const Case cases[] = {
        {PaymentOutcome::Success, "success"},    {PaymentOutcome::Failure, "fail"},
        {PaymentOutcome::Cancel, "cancel"},      {PaymentOutcome::NetworkError, "fail"},
        {PaymentOutcome::NotInstalled, "fail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        screen->results.clear();
        pay::PaymentScript::shared().push(PaymentService::UnionPay, c.outcome, 5.0);
        EXPECT_TRUE(pay::UnionPay::start("201506011200001234567", "00", screen, screen));
        runLoop();
        auto shown = std::dynamic_pointer_cast<pay::UnionPayViewController>(ui::testing::topViewController());
        ASSERT_TRUE(shown);
        EXPECT_TRUE(ui::testing::findLabel(*shown->view(), "201506011200001234567"));
        advance(4.9);
        EXPECT_TRUE(screen->results.empty());
        advance(0.2);
        EXPECT_EQ(screen->results, std::vector<std::string>{c.result});
        EXPECT_FALSE(screen->payScreenShowingWhenTold);
        EXPECT_EQ(ui::testing::topViewController(), screen);
        advance(10);
        EXPECT_EQ(screen->results.size(), 1u);
    }
}

TEST_F(UnionPayTest, ABadStartIsRefusedWithFailOnALaterPass) {
    struct Case {
        const char* what;
        std::string tn, mode;
        bool withPresenter;
    };
    const Case cases[] = {
        {"test mode", "201506011200001234567", "01", true},
        {"no transaction number", "", "00", true},
        {"no presenter", "201506011200001234567", "00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen->results.clear();
        EXPECT_FALSE(pay::UnionPay::start(c.tn, c.mode, c.withPresenter ? screen : nullptr, screen));
        EXPECT_TRUE(screen->results.empty());
        runLoop();
        EXPECT_EQ(screen->results, std::vector<std::string>{"fail"});
        EXPECT_EQ(ui::testing::topViewController(), screen);
    }
}

TEST_F(UnionPayTest, ThePaymentScreenDraws) {
    ASSERT_TRUE(pay::UnionPay::start("201506011200001234567", "00", screen, screen));
    runLoop();
    EXPECT_TRUE(screenMatchesSnapshot("unionpay_payment"));
    auto picture = ui::testing::renderScreen();
    ASSERT_TRUE(picture);
    // The blue bar of the payment screen covers the top of the paying screen.
    auto bar = picture->pixelAt(20, 100);
    EXPECT_LT(bar.r(), 0.1);
    EXPECT_GT(bar.b(), 0.5);
}

}  // namespace
