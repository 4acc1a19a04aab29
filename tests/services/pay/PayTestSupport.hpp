#pragma once
// The app's side of the payment roads for tests: a delegate that routes
// incoming addresses as the app's start-up does, the sandbox key pair, and
// orders signed as the marketplace server signs them.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/net/Url.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/Application.hpp"
#include "services/pay/AlipayService.hpp"
#include "services/pay/PaymentScript.hpp"
#include "services/pay/RsaSha1.hpp"
#include "services/pay/WeChatApi.hpp"
#include "tests/platform/ui/ControllerTestSupport.hpp"
#include "tests/support/FakeMarketServer.hpp"

namespace kovi::testing {

// "safepay" goes to Alipay's payment results, "platformapi" to its
// authorisations, anything else to WeChat with this delegate as WeChat's.
class AddressRouter : public ui::ApplicationDelegate, public pay::WeChatApiDelegate {
public:
    struct Opened {
        std::string url;
        std::string source;
    };

    bool application_openURL(ui::Application&, const std::string& url, const std::string& source,
                             const base::Value&) override {
        opened.push_back({url, source});
        auto parsed = net::Url::parse(url);
        auto host = parsed ? parsed->host : "";
        auto& alipay = pay::AlipayService::defaultService();
        if (host == "safepay") {
            alipay.processPaymentResult(url, [this](const base::Value& result) { fallbacks.push_back(result); });
        } else if (host == "platformapi") {
            alipay.processAuthResult(url, [this](const base::Value& result) { fallbacks.push_back(result); });
        } else {
            pay::WeChatApi::shared().handleOpenURL(url,
                                                   std::dynamic_pointer_cast<pay::WeChatApiDelegate>(shared_from_this()));
        }
        return true;
    }
    void onResponse(const pay::BaseResponse& response) override { responses.push_back(response); }

    std::vector<Opened> opened;
    std::vector<base::Value> fallbacks;
    std::vector<pay::BaseResponse> responses;
};

// The text of tests/fixtures/<name>; empty when it is missing.
inline std::string fixtureText(std::string_view name) { return readFixture(name).value_or(""); }

class PayTest : public ControllerTest {
protected:
    PayTest() {
        ui::Application::sharedApplication().setDelegate(router);
        EXPECT_TRUE(pay::AlipayService::defaultService().setPublicKey(fixtureText("pay/alipay_sandbox_public.pem")));
    }

    static void advance(double seconds) { base::RunLoop::main().advance(seconds); }

    // The order text signed with the sandbox key and framed as the app frames it.
    static std::string signedOrder(const std::string& info, const pay::RsaKey& key = sandboxPrivateKey()) {
        return frame(info, net::percentEncode(pay::rsaSha1Sign(key, info).value_or("")));
    }
    static std::string frame(const std::string& info, const std::string& escapedSign,
                             const std::string& signType = "RSA") {
        return info + "&sign=\"" + escapedSign + "\"&sign_type=\"" + signType + "\"";
    }
    static const pay::RsaKey& sandboxPrivateKey() {
        static const auto key = pay::RsaKey::privateKey(fixtureText("pay/alipay_sandbox_private.pem"));
        return key.value();
    }

    std::shared_ptr<AddressRouter> router = std::make_shared<AddressRouter>();
};

}  // namespace kovi::testing
