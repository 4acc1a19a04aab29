#pragma once
// Paying against the fake marketplace and the payment stand-ins: a signed-in
// member, the app's own delegate taking the payment apps' answers back in,
// WeChat registered, Alipay holding the sandbox's public key, and the
// server's payment replies (orders signed with the sandbox's private key).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/AppDelegate.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/Application.hpp"
#include "services/pay/AlipayService.hpp"
#include "services/pay/PaymentScript.hpp"
#include "services/pay/RsaSha1.hpp"
#include "services/pay/UnionPay.hpp"
#include "services/pay/WeChatApi.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"

namespace kovi::testing {

// Hears a payment's end as UnionPay tells it.
class PaymentResultRecorder : public pay::UnionPayDelegate {
public:
    void onPaymentResult(const std::string& result) override { results.push_back(result); }
    std::vector<std::string> results;
};

class PaymentTest : public DetailTest {
protected:
    PaymentTest() {
        signIn();
        ui::Application::sharedApplication().setDelegate(appDelegate);
        pay::WeChatApi::shared().registerApp("wxkovitest");
        EXPECT_TRUE(pay::AlipayService::defaultService().setPublicKey(readFixture("pay/alipay_sandbox_public.pem").value_or("")));
        // A payment that did not end opens the buyer's orders, which load their first tab.
        server.on("member_order", "order_list", R"({"state":1,"datas":[]})");
    }

    // create_sign answers the order text, completed as the server completes it, with its signature.
    void serveSignedOrder(const std::string& orderInfo) {
        auto key = pay::RsaKey::privateKey(readFixture("pay/alipay_sandbox_private.pem").value_or(""));
        ASSERT_TRUE(key);
        server.on("member_payment", "create_sign",
                  okReply({{"order_info", orderInfo}, {"sign", pay::rsaSha1Sign(*key, orderInfo).value_or("")}}));
    }
    void serveWeChatOrder() {
        server.on("member_payment", "wxunifiedorder",
                  okReply({{"appid", "wxkovitest"},
                           {"partnerid", "1900000109"},
                           {"prepayid", "wx201412101630"},
                           {"noncestr", "5K8264ILTKCH16CQ"},
                           {"timestamp", "1412000000"},
                           {"sign", "C380BEC2BFD727A4B6845133519F3AD6"}}));
    }
    void serveUnionPay(const std::string& tn) { server.on("member_payment", "unionpay", okReply(tn)); }
    void refuse(const std::string& op, const std::string& text) {
        server.on("member_payment", op, base::Value{{"state", 0}, {"datas", text}}.dump());
    }

    // A plain screen in a navigation stack of the key window, to pay from.
    std::shared_ptr<ui::ViewController> payingScreen() {
        auto screen = std::make_shared<ui::ViewController>();
        screen->init();
        nav = ui::testing::pushOverFirstScreen(*window, screen);
        return screen;
    }

    static Money yuan(const char* text) { return Money::fromYuan(std::string_view(text)).value(); }

    std::shared_ptr<AppDelegate> appDelegate = std::make_shared<AppDelegate>();
    std::shared_ptr<PaymentResultRecorder> recorder = std::make_shared<PaymentResultRecorder>();
};

}  // namespace kovi::testing
