#pragma once
// The wallet's screens in a navigation stack of a key window, against the fake
// marketplace and the payment stand-ins: a signed-in member with balances,
// the app's incoming addresses routed as its start-up routes them, and orders
// signed with the sandbox key as the server signs them.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/KoviStart.hpp"
#include "app/QivCore/BaseModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/net/Url.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/pay/AlipayService.hpp"
#include "services/pay/PaymentScript.hpp"
#include "services/pay/RsaSha1.hpp"
#include "services/pay/WeChatApi.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {

// Incoming addresses: "safepay" to Alipay, anything else to WeChat.
class WalletAddressRouter : public ui::ApplicationDelegate, public pay::WeChatApiDelegate {
public:
    bool application_openURL(ui::Application&, const std::string& url, const std::string&,
                             const base::Value&) override {
        auto parsed = net::Url::parse(url);
        if (parsed && parsed->host == "safepay") {
            pay::AlipayService::defaultService().processPaymentResult(url, {});
        } else {
            pay::WeChatApi::shared().handleOpenURL(url,
                                                   std::dynamic_pointer_cast<pay::WeChatApiDelegate>(shared_from_this()));
        }
        return true;
    }
};

class WalletTest : public QivTest, protected ScreenSteps {
protected:
    WalletTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        window->setBackgroundColor(gfx::Color::white());
        kovi::registerScreens();
        ui::Application::sharedApplication().setDelegate(router);
        EXPECT_TRUE(pay::AlipayService::defaultService().setPublicKey(
            readFixture("pay/alipay_sandbox_public.pem").value_or("")));
        EXPECT_TRUE(pay::WeChatApi::shared().registerApp("wxkovitest"));
        signIn("1024.50", 300, 12);
    }

    // The signed-in member with its balance (yuan) and dorlo counts.
    static void signIn(const std::string& balance, int available, int received) {
        DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15},
                                                         {"member_name", "buyer"},
                                                         {"member_mobile", "13912345678"},
                                                         {"member_mobile_bind", 1},
                                                         {"key", "k1"},
                                                         {"available_predeposit", balance},
                                                         {"member_ava_dorlo", std::to_string(available)},
                                                         {"member_rec_dorlo", std::to_string(received)}}));
    }

    // `screen` pushed over a first screen of a new stack.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        auto first = std::make_shared<ui::ViewController>();
        first->init();
        first->setTitle("我的");
        nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(first);
        window->setRootViewController(nav);
        settle();
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    template <class Screen>
    std::shared_ptr<Screen> pushNew() {
        auto screen = std::make_shared<Screen>();
        screen->init();
        return push(screen);
    }
    // Whether the screen is still on the stack.
    bool shown(const ui::ViewController& screen) const {
        return nav && !nav->viewControllers().empty() && nav->viewControllers().back().get() == &screen;
    }

    // The form of the latest request of `op`.
    net::FormFields sentForm(const std::string& op) const {
        auto request = server.lastRequestFor(op);
        if (!request) {
            ADD_FAILURE() << "nothing sent to " << op;
            return {};
        }
        return request->form;
    }
    std::size_t sentCount(const std::string& op) const {
        std::size_t count = 0;
        for (const auto& request : server.requests()) count += request.op() == op ? 1 : 0;
        return count;
    }

    static std::string okReply(const base::Value& datas) {
        return base::Value{{"state", 1}, {"datas", datas}}.dump();
    }
    // An Alipay order the server prepared: its text and the sandbox key's signature.
    static base::Value signedAlipayOrder(const std::string& info) {
        static const auto key = pay::RsaKey::privateKey(readFixture("pay/alipay_sandbox_private.pem").value_or(""));
        return {{"order_info", info}, {"sign", pay::rsaSha1Sign(key.value(), info).value_or("")}};
    }

    static void snapshot(const std::string& name) { EXPECT_TRUE(screenMatchesSnapshot(name)); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<WalletAddressRouter> router = std::make_shared<WalletAddressRouter>();
};

}  // namespace kovi::testing
