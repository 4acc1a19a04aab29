#include "app/KoviStart.hpp"

#include <memory>

#include "app/catalogue/CatalogueScreens.hpp"
#include "app/catalogue/QivMyLoveViewController.hpp"
#include "app/catalogue/QivNewHomePageController.hpp"
#include "app/checkout/CheckoutScreens.hpp"
#include "app/checkout/FirmOrderScreens.hpp"
#include "app/checkout/FirmOrderViewController.hpp"
#include "app/checkout/PayMentWayViewController.hpp"
#include "app/checkout/QIVCartViewController.hpp"
#include "app/checkout/QivMyVoucherViewController.hpp"
#include "app/checkout/QivVideoDownLoadViewController.hpp"
#include "app/chat/IMCDDeviceManager.hpp"
#include "app/contacts/ApplyViewController.hpp"
#include "app/contacts/CallViewController.hpp"
#include "app/feed/QivArtCirclesViewController.hpp"
#include "app/foundation/AdditionsObserver.hpp"
#include "app/live/QivPlayHallViewController.hpp"
#include "app/live/QivVideoListViewController.hpp"
#include "app/live/QivVideoBrowserViewController.hpp"
#include "app/members/AuthorizeViewController.hpp"
#include "app/members/QivChangePwdViewController.hpp"
#include "app/members/QivForgetpwdViewController.hpp"
#include "app/members/QivMainViewController.hpp"
#include "app/members/QivPrivateMessageViewController.hpp"
#include "app/members/QivRegisterViewController.hpp"
#include "app/seller/QivBuyAndSellViewController.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/QivPlaceholderViewController.hpp"
#include "app/shell/QivRootViewController.hpp"
#include "app/shell/ShellScreens.hpp"
#include "app/wallet/QivChangePayPwdViewController.hpp"
#include "app/wallet/QivWithDrawAndExchargeViewController.hpp"
#include "app/widgets/WalletOpener.hpp"
#include "app/foundation/QivConfig.hpp"
#include "platform/base/Log.hpp"
#include "platform/ui/Application.hpp"
#include "services/pay/AlipayService.hpp"
#include "services/pay/PaymentScript.hpp"
#include "platform/ui/Storyboard.hpp"

namespace kovi {

namespace {

template <class Screen>
void scene(const char* storyboard, const char* identifier) {
    ui::Storyboard::registerFactory(storyboard, identifier, [] {
        auto screen = std::make_shared<Screen>();
        screen->init();
        return screen;
    });
}

// The Alipay app checks each order against the server's public key; how the
// simulated payment apps end a payment may be set (payment_script).
void configurePayments() {
    const auto& config = QivConfig::shared();
    pay::AlipayService::defaultService().setPublicKey(config.value("alipay_public_key"));
    if (auto script = config.value("payment_script"); !script.empty()) {
        if (auto status = pay::PaymentScript::shared().configure(script); !status) {
            base::logWarning("payment_script ignored: " + status.error().message());
        }
    }
}

}  // namespace

void registerScreens() {
    scene<QivRootViewController>("Main", "rootTabViewIdentify");
    scene<QivNewHomePageController>("HomePage", "NewHomePage");
    scene<QivPlayHallViewController>("HomePage", "pHallVc");
    scene<QivBuyAndSellViewController>("QivBuyAndSellViewController", "BuyAndSell");
    scene<QivArtCirclesViewController>("ArtCircles", "ArtCircles");
    scene<QivPrivateMessageViewController>("PrivateMessage", "PrivateMessage");
    scene<QIVCartViewController>("QIVCartCoreStoryboard", "cartMainVc");
    scene<FirmOrderViewController>("FirmOrderStoryboard", "CommitOrder");
    scene<QivWithDrawAndExchargeViewController>(QivWithDrawAndExchargeViewController::kStoryboard,
                                                QivWithDrawAndExchargeViewController::kIdentifier);
    WalletOpener::registerFactory(
        [](int selectRecharge) { return QivWithDrawAndExchargeViewController::makeWallet(selectRecharge); });
    scene<PayMentWayViewController>("FirmOrderStoryboard", "PayMentMode2");

    CatalogueScreens::shared().videoList = [](int gc_id) {
        auto list = std::make_shared<QivVideoListViewController>();
        list->init();
        list->gc_id = gc_id;
        return list;
    };

    auto& shell = ShellScreens::shared();
    shell.ownMainPage = [](int memberId) {
        auto page = std::make_shared<QivMainViewController>();
        page->initWithMemberId(memberId);
        return page;
    };
    shell.registerScreen = [](const QivSocialAccount& account) {
        auto screen = std::make_shared<QivRegisterViewController>();
        screen->init();
        screen->socialAccount() = account;
        return screen;
    };
    shell.forgetPasswordScreen = [] {
        auto screen = std::make_shared<QivForgetpwdViewController>();
        screen->init();
        return screen;
    };
    shell.authorizeScreen = [](const QivSocialAccount& account) {
        auto screen = std::make_shared<AuthorizeViewController>();
        screen->init();
        screen->socialAccount() = account;
        return screen;
    };
    // The screens of other folders the mine page opens; the rest open placeholders.
    shell.screenNamed = [](const std::string& name) -> std::shared_ptr<ui::ViewController> {
        if (name == "QivChangePwdViewController") {
            auto screen = std::make_shared<QivChangePwdViewController>();
            screen->init();
            return screen;
        }
        if (name == "QIVCartViewController") return QIVCartViewController::makeCartVC();
        if (name == "QivWithDrawAndExchargeViewController") return QivWithDrawAndExchargeViewController::makeWallet();
        if (name == "QivChangePayPwdViewController") {
            auto screen = std::make_shared<QivChangePayPwdViewController>();
            screen->init();
            return screen;
        }
        if (name == "QivMyLoveViewController") {
            auto screen = std::make_shared<QivMyLoveViewController>();
            screen->init();
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        }
        if (name == "QivMyVoucherViewController") {
            auto screen = std::make_shared<QivMyVoucherViewController>();
            screen->init();
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        }
        return nullptr;
    };
    shell.clearRequests = [] { ApplyViewController::shareController()->clear(); };
    shell.loadRequestsFromLocalDB = [] { ApplyViewController::shareController()->loadDataSourceFromLocalDB(); };
    shell.addNewApply = [](base::Value request) {
        ApplyViewController::shareController()->addNewApply(std::move(request));
    };
    shell.callScreen = [](std::shared_ptr<im::ImCallSession> session, bool incoming) {
        auto screen = std::make_shared<CallViewController>();
        screen->initWithSession(std::move(session), incoming);
        return screen;
    };
    shell.canVideo = [] { return CallViewController::canVideo(); };
    shell.playNewMessageSound = [] { IMCDDeviceManager::sharedInstance().playNewMessageSound(); };
    shell.playVibration = [] { IMCDDeviceManager::sharedInstance().playVibration(); };

    auto& catalogue = CatalogueScreens::shared();
    catalogue.orderConfirmation = [](const OrderModelPtr& preview, const std::string& totalString, int ifcart) {
        auto screen = std::dynamic_pointer_cast<FirmOrderViewController>(
            ui::Storyboard::named("FirmOrderStoryboard").instantiate("CommitOrder"));
        if (!screen) return std::shared_ptr<ui::ViewController>();
        screen->bindDataWithMom(preview);
        screen->totalString = totalString;
        screen->ifcart = ifcart;
        return std::shared_ptr<ui::ViewController>(screen);
    };
    // The address book comes with the orders' own screens.
    FirmOrderScreens::shared().addressBook = [](FirmOrderScreens::AddressPick) {
        return QivPlaceholderViewController::screenNamed("AddressViewController", "收货地址");
    };
    catalogue.videoCheckout = [](const GoodsModelPtr& goods) {
        auto screen = std::make_shared<QivVideoDownLoadViewController>();
        screen->init();
        screen->goods = goods;
        return std::shared_ptr<ui::ViewController>(screen);
    };
    catalogue.videoBrowser = [](const std::string& videoUrl) {
        auto screen = std::make_shared<QivVideoBrowserViewController>();
        screen->init();
        screen->videoUrl = videoUrl;
        return std::shared_ptr<ui::ViewController>(screen);
    };

    CheckoutScreens::shared().buyerOrderList = [] {
        return QivPlaceholderViewController::screenNamed("QivBuyerOrderMangeViewController", "我的订单");
    };
    CheckoutScreens::shared().boughtVideos = [] {
        return QivPlaceholderViewController::screenNamed("QivMyVideoViewController", "已购视频");
    };
}

bool launchApplication() {
    registerScreens();
    configurePayments();
    AdditionsObserver::load();
    return ui::Application::sharedApplication().launch(std::make_shared<AppDelegate>());
}

}  // namespace kovi
