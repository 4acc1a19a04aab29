// Paying placed orders against the sandbox with the app's own payment
// handles and the payment stand-ins: the sandbox signs Alipay orders with its
// merchant key (checked by the Alipay stand-in with the app's public key),
// prepares WeChat Pay and UnionPay payments, refuses what is not the member's
// to pay, and marks a pay number paid when the member's payment succeeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/payments/AlipayHandle.hpp"
#include "app/payments/WXHandle.hpp"
#include "app/payments/YLHandle.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/shell/AppDelegate.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "services/im/transport/HubServer.hpp"
#include "services/pay/AlipayService.hpp"
#include "services/pay/PaymentScript.hpp"
#include "services/pay/WeChatApi.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

// How the member's payments end, for the app's stand-ins and the sandbox alike.
constexpr const char* kSandboxPaymentScript = "unionpay = cancel 0.5; alipay = success 0.5; wechat = success 0.5";

class SandboxPaymentListener : public pay::UnionPayDelegate {
public:
    void onPaymentResult(const std::string& result) override { results.push_back(result); }
    std::vector<std::string> results;
};

class SandboxPaymentTest : public MemberTest {
protected:
    SandboxPaymentTest() {
        hubServer.start();
        dataDir = env.home() / "sandbox";
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        ui::Application::sharedApplication().setDelegate(appDelegate);
        pay::WeChatApi::shared().registerApp("wxkovisandbox");
        EXPECT_TRUE(pay::PaymentScript::shared().configure(kSandboxPaymentScript));
    }

    std::unique_ptr<ChildProcess> startSandbox() {
        std::unique_ptr<ChildProcess> sandbox;
        const auto origin = launchSandbox(sandbox, {.data = dataDir,
                                                    .hubPort = hubServer.port(),
                                                    .settings = {{"KOVI_PAYMENT_SCRIPT", kSandboxPaymentScript}}});
        if (!origin.empty()) {
            // The app checks orders with the default public key, the sandbox's own.
            EXPECT_TRUE(pay::AlipayService::defaultService().setPublicKey(QivConfig::shared().value("alipay_public_key")));
        }
        return sandbox;
    }

    base::Value readState() const {
        std::ifstream in(dataDir / "state.json", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return base::Value::parse(bytes.str(), nullptr, false);
    }

    // Signs the sample member in, then places unpaid orders for it (and one
    // for another member) as the buying step leaves them.
    void placeOrders() {
        {
            auto sandbox = startSandbox();
            MemberOutcome<MemberModelPtr> login;
            MemberModel::loginWithusername("linmo", "kovi2016", "ios", login.start(), login.success(), login.failure());
            ASSERT_TRUE(runUntil([&] { return login.done(); }));
            ASSERT_TRUE(login.result) << (login.error ? login.error->domain : "");
            member = *login.result;
        }
        auto state = readState();
        ASSERT_TRUE(state.is_object());
        const std::string me = std::to_string(member->member_id);
        auto payment = [](const char* paySn, const std::string& memberId, const char* due) {
            return base::Value{{"pay_sn", paySn}, {"member_id", memberId}, {"api_pay_amount", due}, {"state", "unpaid"}};
        };
        state["payments"] = base::Value{payment("P1", me, "150000.01"), payment("P2", me, "0.99"),
                                        payment("P3", me, "12.50"), payment("P4", "99999", "1.00")};
        state["orders"] = base::Value{{{"order_sn", "O1"}, {"pay_sn", "P1"}, {"buyer_id", me}, {"order_state", "10"}}};
        std::ofstream out(dataDir / "state.json", std::ios::binary | std::ios::trunc);
        out << state.dump();
    }

    std::string paymentState(const char* paySn) const {
        const auto state = readState();
        for (const auto& p : state["payments"]) {
            if (p.value("pay_sn", "") == paySn) return p.value("state", "");
        }
        return "";
    }

    // Runs until a payment app has the payment, lets the member pay, and waits for `heard`.
    bool payInTheApp(const std::function<bool()>& heard) {
        runUntil([&] {
            return heard() || pay::AlipayService::defaultService().pendingCount() > 0 ||
                   pay::WeChatApi::shared().pendingCount() > 0 || ui::testing::topViewController() != payingScreen;
        });
        base::RunLoop::main().advance(1.0);
        return runUntil(heard);
    }

    // The member's chat account opens at login, as in the app.
    im::HubServer hubServer{hub};
    std::filesystem::path dataDir;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<AppDelegate> appDelegate = std::make_shared<AppDelegate>();
    std::shared_ptr<SandboxPaymentListener> listener = std::make_shared<SandboxPaymentListener>();
    std::shared_ptr<ui::ViewController> payingScreen;
    MemberModelPtr member;
};

TEST_F(SandboxPaymentTest, EachMethodPaysTheMembersOrderAndOnlySuccessMarksItPaid) {
    ASSERT_NO_FATAL_FAILURE(placeOrders());
    auto sandbox = startSandbox();
    payingScreen = std::make_shared<ui::ViewController>();
    payingScreen->init();
    window->setRootViewController(payingScreen);
    base::RunLoop::main().runUntilIdle();

    MemberOutcome<std::vector<PaymentModelPtr>> methods;
    PaymentModel::payment_listWithKey(member->key, methods.start(), methods.success(), methods.failure());
    ASSERT_TRUE(runUntil([&] { return methods.done(); }));
    ASSERT_TRUE(methods.result);
    std::vector<std::string> codes;
    for (const auto& m : *methods.result) codes.push_back(m->payment_code);
    EXPECT_EQ(codes, (std::vector<std::string>{"alipay", "wxpay", "ylpay"}));

    // An existing order by Alipay under its order number.
    std::string alipay;
    AlipayHandle::PayOrderWithPay_sn("P1", "O1", Money::fromFen(15000001), "千里江山", "千里江山",
                                     [&alipay](const std::string& result) { alipay = result; });
    ASSERT_TRUE(payInTheApp([&] { return !alipay.empty(); }));
    EXPECT_EQ(alipay, "success");
    EXPECT_EQ(paymentState("P1"), "paid");
    EXPECT_EQ(readState()["orders"][0].value("order_state", ""), "20");

    WXHandle::wxHanleWithpay_sn("P2", "小品", Money::fromFen(99), listener);
    ASSERT_TRUE(payInTheApp([&] { return listener->results.size() == 1; }));
    EXPECT_EQ(listener->results.back(), "success");
    EXPECT_EQ(paymentState("P2"), "paid");

    YLHandle::ylHanleWithpay_sn("P3", "春山", Money::fromFen(1250), payingScreen, listener);
    ASSERT_TRUE(payInTheApp([&] { return listener->results.size() == 2; }));
    EXPECT_EQ(listener->results.back(), "cancel");
    EXPECT_EQ(paymentState("P3"), "unpaid");
}

TEST_F(SandboxPaymentTest, RefusesWhatIsNotTheMembersToPay) {
    ASSERT_NO_FATAL_FAILURE(placeOrders());
    auto sandbox = startSandbox();
    struct Case {
        const char* paySn;
        long long fen;
        const char* refusal;
    };
    const Case cases[] = {
        {"P3", 1249, "支付金额有误"}, {"P3", 125000, "支付金额有误"}, {"P4", 100, "订单不存在"},
        {"P9", 100, "订单不存在"},    {"P2", 99, ""},                 {"P2", 99, "订单已支付"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paySn).append(" ").append(std::to_string(c.fen)));
        MemberOutcome<PaymentModelPtr> prepared;
        PaymentModel::WXPaymentSignatureWithkey(member->key, "小品", c.paySn, c.fen, prepared.start(),
                                                prepared.success(), prepared.failure());
        ASSERT_TRUE(runUntil([&] { return prepared.done(); }));
        if (*c.refusal) {
            ASSERT_TRUE(prepared.error);
            EXPECT_EQ(prepared.error->domain, c.refusal);
        } else {
            ASSERT_TRUE(prepared.result);
            EXPECT_FALSE((*prepared.result)->prepayid.empty());
            EXPECT_EQ((*prepared.result)->sign.size(), 32U);
        }
    }
    // An order text that is not key="value" pairs is not signed.
    MemberOutcome<PaymentModelPtr> signedOrder;
    PaymentModel::CreatePaymentSignatureWithKey(member->key, "bm90IGFuIG9yZGVy", signedOrder.start(),
                                                signedOrder.success(), signedOrder.failure());
    ASSERT_TRUE(runUntil([&] { return signedOrder.done(); }));
    ASSERT_TRUE(signedOrder.error);
    EXPECT_EQ(signedOrder.error->domain, "订单信息有误");
}

}  // namespace
}  // namespace kovi::testing
