// Buying on the sandbox through the app's own record operations: the preview
// with the member's address and exact store totals, the freight, the vouchers
// usable for an amount, and placing the order with balance, pay password and
// voucher, which leaves the balance, the voucher and the cart changed.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>

#include "app/KoviStart.hpp"
#include "app/checkout/FirmOrderViewController.hpp"
#include "app/checkout/QivVideoDownLoadViewController.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/StoreModel.hpp"
#include "app/model/VoucherModel.hpp"
#include "services/im/transport/HubServer.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

constexpr const char* kCheckoutSamplePayPassword = "201606";

class SandboxCheckoutTest : public MemberTest {
protected:
    SandboxCheckoutTest() {
        // The sample member's chat account is opened at this hub, which the app signs into.
        hub->setAdministratorSecret(sandboxHubSecret());
        hubServer.start();
        if (launchSandbox(sandbox, {.data = env.home() / "sandbox", .hubPort = hubServer.port()}).empty()) return;
        auto member = play<MemberModelPtr>([](auto& o) {
            MemberModel::loginWithusername("linmo", "kovi2016", "ios", o.start(), o.success(), o.failure());
        });
        EXPECT_TRUE(member.result);
        if (member.result) key = (*member.result)->key;
    }

    MemberOutcome<OrderModelPtr> preview(int ifcart, const std::string& cartId) {
        return play<OrderModelPtr>(
            [&](auto& o) { CartModel::buy_step1WithKey(key, ifcart, cartId, o.start(), o.success(), o.failure()); });
    }

    MemberOutcome<OrderModelPtr> place(int ifcart, const std::string& cartId, int addressId, int pdPay, Money amount,
                                       const std::string& password, std::optional<std::string> voucher,
                                       int isVideo = 0) {
        return play<OrderModelPtr>([&](auto& o) {
            CartModel::buy_step2WithKey(key, ifcart, cartId, addressId, "online", pdPay, amount, password, voucher,
                                        isVideo, o.start(), o.success(), o.failure());
        });
    }

    MemberOutcome<VoucherModelList> usableVouchers(Money amount) {
        return play<VoucherModelList>([&](auto& o) {
            VoucherModel::member_availablevoucher_listWithkey(key, amount, o.start(), o.success(), o.failure());
        });
    }

    static std::string refusal(const MemberOutcome<OrderModelPtr>& outcome) {
        return outcome.error ? outcome.error->domain : std::string("no refusal");
    }

    im::HubServer hubServer{hub};
    std::unique_ptr<ChildProcess> sandbox;
    std::string key;
};

TEST_F(SandboxCheckoutTest, ACartBecomesAnOrderPaidPartlyByBalanceAndVoucher) {
    // 荷塘清趣 1280.50 × 2 (freight 20) and 雪夜归舟 19.99 × 3 (freight 8), from two stores.
    for (auto line : {std::pair{20533, 2}, std::pair{20540, 3}}) {
        auto added = play<std::string>([&](auto& o) {
            CartModel::cart_addWithKey(key, line.first, line.second, o.start(), o.success(), o.failure());
        });
        ASSERT_TRUE(added.result);
    }
    auto cart = play<StoreModelList>([&](auto& o) { CartModel::cart_listWithKey(key, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(cart.result);
    ASSERT_EQ(cart.result->size(), 2U);
    // Each store group shows its owner's picture in the cart, not an empty circle.
    for (const auto& store : *cart.result) EXPECT_FALSE(store->member_avatar.empty()) << store->store_name;
    const auto cartIds = CartModel::cartIdList(*cart.result, [](const CartModel&) { return true; });

    auto shown = preview(1, cartIds);
    ASSERT_TRUE(shown.result) << refusal(shown);
    const auto& order = **shown.result;
    ASSERT_EQ(order.store_cart_list.size(), 2U);
    EXPECT_EQ(order.store_cart_list[0]->store_goods_total, Money::fromFen(256100));
    EXPECT_EQ(order.store_cart_list[1]->store_goods_total, Money::fromFen(5997));
    EXPECT_FALSE(order.store_cart_list[0]->store_avatar.empty());
    ASSERT_TRUE(order.address_info) << "the sample member's default address";
    EXPECT_EQ(order.address_info->address_id, 31);
    EXPECT_EQ(order.available_predeposit, Money::fromFen(102450));

    auto freight = play<StoreModelPtr>([&](auto& o) {
        OrderModel::change_addressWithKey(key, order.freight_hash, order.address_info->city_id,
                                          order.address_info->area_id, o.start(), o.success(), o.failure());
    });
    ASSERT_TRUE(freight.result);
    auto sum = (*freight.result)->freightSum();
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum.value(), Money::fromFen(2800));
    auto stale = play<StoreModelPtr>([&](auto& o) {
        OrderModel::change_addressWithKey(key, "not-a-hash", 383, 3354, o.start(), o.success(), o.failure());
    });
    EXPECT_TRUE(stale.error);

    // 2620.97 of goods takes both general vouchers; the video voucher is not among them.
    auto vouchers = usableVouchers(Money::fromFen(262097));
    ASSERT_TRUE(vouchers.result);
    ASSERT_EQ(vouchers.result->size(), 2U);
    EXPECT_EQ(usableVouchers(Money::fromFen(15000)).result.value_or(VoucherModelList{}).size(), 1U)
        << "the 100-yuan voucher needs 1000 yuan of goods";

    const std::optional<std::string> voucher100 = CartModel::voucherText(100);
    EXPECT_EQ(refusal(place(1, cartIds, 31, 1, Money::fromFen(50000), "000000", voucher100)), "支付密码错误");
    EXPECT_EQ(refusal(place(1, cartIds, 99, 0, Money(), "", voucher100)), "请选择收货地址");
    EXPECT_EQ(refusal(place(1, cartIds, 31, 1, Money::fromFen(200000), kCheckoutSamplePayPassword, voucher100)),
              "余额不足");

    // 2620.97 + 28 freight − 100 voucher − 500.00 balance = 2048.97 left to pay.
    auto placed = place(1, cartIds, 31, 1, Money::fromFen(50000), kCheckoutSamplePayPassword, voucher100);
    ASSERT_TRUE(placed.result) << refusal(placed);
    EXPECT_EQ((*placed.result)->api_pay_amount, Money::fromFen(204897));
    EXPECT_FALSE((*placed.result)->pay_sn.empty());

    auto member = play<MemberModelPtr>([&](auto& o) { MemberModel::member_infoWithkey(key, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(member.result);
    EXPECT_EQ((*member.result)->available_predeposit, Money::fromFen(52450));
    EXPECT_EQ(usableVouchers(Money::fromFen(262097)).result.value_or(VoucherModelList{}).size(), 1U)
        << "the used voucher is gone";
    auto after = play<StoreModelList>([&](auto& o) { CartModel::cart_listWithKey(key, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(after.result);
    EXPECT_TRUE(after.result->empty()) << "the bought lines left the cart";
    EXPECT_EQ(refusal(place(1, cartIds, 31, 0, Money(), "", std::nullopt)), "购物车中没有该商品");
}

TEST_F(SandboxCheckoutTest, BalanceNeverPaysMoreThanIsDueAndAVideoNeedsNoAddress) {
    // 19.99 + 8 freight: a balance of 100 pays exactly 27.99 and nothing is left.
    auto placed = place(0, "20540|1", 31, 1, Money::fromFen(10000), kCheckoutSamplePayPassword, std::nullopt);
    ASSERT_TRUE(placed.result) << refusal(placed);
    EXPECT_EQ((*placed.result)->api_pay_amount, Money());
    auto member = play<MemberModelPtr>([&](auto& o) { MemberModel::member_infoWithkey(key, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(member.result);
    EXPECT_EQ((*member.result)->available_predeposit, Money::fromFen(102450 - 2799));

    // A video: no address, no freight; its own voucher takes 10 off 29.90.
    auto video = place(0, "30102|1", 0, 0, Money(), "", CartModel::voucherText(10), 1);
    ASSERT_TRUE(video.result) << refusal(video);
    EXPECT_EQ((*video.result)->api_pay_amount, Money::fromFen(1990));
    EXPECT_EQ(refusal(place(0, "20540|1", 0, 0, Money(), "", std::nullopt, 1)), "参数错误")
        << "a painting is no video";
}

TEST_F(SandboxCheckoutTest, TheConfirmationBuysAPaintingWithTheBalanceByHand) {
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->makeKeyAndVisible();
    kovi::registerScreens();
    auto shown = preview(0, "20540|1");
    ASSERT_TRUE(shown.result) << refusal(shown);
    auto screen = std::dynamic_pointer_cast<FirmOrderViewController>(
        ui::Storyboard::named("FirmOrderStoryboard").instantiate("CommitOrder"));
    ASSERT_TRUE(screen);
    screen->bindDataWithMom(*shown.result);
    screen->totalString = "20540|1";
    screen->ifcart = 0;
    auto nav = ui::testing::pushOverFirstScreen(*window, screen);
    // 19.99 and 8.00 of freight to the sample member's default address.
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "27.99元"; })) << screen->amountAll->text();
    EXPECT_EQ(screen->addressLabel->text(), "浙江省 杭州市 西湖区 北山街84号");

    ASSERT_TRUE(ui::testing::typeText(*screen->useBalancetextF, "100"));
    screen->useBalancetextF->resignFirstResponder();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->useBalancetextF->text(), "27.99");
    EXPECT_EQ(screen->amountAll->text(), "0.00元");
    ASSERT_FALSE(screen->paymentPswView->isHidden());
    ASSERT_TRUE(ui::testing::typeText(*screen->paymentPswtextF, kCheckoutSamplePayPassword));
    screen->paymentPswtextF->resignFirstResponder();
    base::RunLoop::main().runUntilIdle();
    screen->commitOrder();
    ASSERT_TRUE(runUntil([&] { return nav->viewControllers().size() == 1; }));
    auto texts = ui::testing::hudTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "支付成功"), texts.end());
    auto member = play<MemberModelPtr>([&](auto& o) { MemberModel::member_infoWithkey(key, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(member.result);
    EXPECT_EQ((*member.result)->available_predeposit, Money::fromFen(102450 - 2799));
}

TEST_F(SandboxCheckoutTest, AVideoPaidByVoucherAndBalanceIsTheMembersOwn) {
    auto detail = [&] {
        return play<GoodsModelPtr>(
            [&](auto& o) { GoodsModel::videos_infoWithgoods_id(30102, 15, o.start(), o.success(), o.failure()); });
    };
    auto boughtList = [&] {
        return play<GoodsModelList>(
            [&](auto& o) { MemberModel::member_buy_videosWithkey(key, o.start(), o.success(), o.failure()); });
    };
    auto before = detail();
    ASSERT_TRUE(before.result);
    EXPECT_EQ((*before.result)->is_buy, 0);
    auto listedBefore = boughtList();
    ASSERT_TRUE(listedBefore.result);
    EXPECT_TRUE(listedBefore.result->empty());
    // 29.90: the video voucher takes 10 off, the balance pays the 19.90 left.
    auto bought = place(0, "30102|1", 0, 1, Money::fromFen(1990), kCheckoutSamplePayPassword, CartModel::voucherText(10), 1);
    ASSERT_TRUE(bought.result) << refusal(bought);
    EXPECT_EQ((*bought.result)->api_pay_amount, Money());
    auto after = detail();
    ASSERT_TRUE(after.result);
    EXPECT_EQ((*after.result)->is_buy, 1);
    EXPECT_TRUE((*before.result)->goods_realUrl.empty()) << "nothing to watch before it is bought";
    auto listed = boughtList();
    ASSERT_TRUE(listed.result);
    ASSERT_EQ(listed.result->size(), 1u) << "the bought video is listed";
    EXPECT_EQ(listed.result->front()->goods_id, 30102);
    EXPECT_TRUE(std::regex_match(listed.result->front()->goods_addtime, std::regex(R"(2016-06-2\d \d{2}:\d{2}:\d{2})")))
        << listed.result->front()->goods_addtime << ": the list shows when it was published as it comes";

    // The bought video plays from the path its detail handed the member, and from no other.
    const std::string url = (*after.result)->goods_realUrl;
    ASSERT_FALSE(url.empty());
    auto clip = fetchFromSandbox(url);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(ui::WebView::looksLikeMovie(*clip));
    const auto cut = url.find("/videos/clip/");
    ASSERT_NE(cut, std::string::npos);
    const std::string origin = url.substr(0, cut);
    const std::string mark = url.substr(url.rfind('/') + 1);
    struct Case {
        const char* what;
        std::string path;
    };
    const Case refused[] = {
        {"another member", "/videos/clip/16/30102/" + mark},
        {"another video", "/videos/clip/15/30101/" + mark},
        {"a made-up mark", "/videos/clip/15/30102/" + std::string(mark.size() - 4, 'a') + ".mp4"},
        {"no mark", "/videos/clip/15/30102/.mp4"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(fetchFromSandbox(origin + c.path));
    }
}

TEST_F(SandboxCheckoutTest, TheVideoCheckoutBuysAVideoWithVoucherAndBalanceByHand) {
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->makeKeyAndVisible();
    kovi::registerScreens();
    auto shown = play<GoodsModelPtr>(
        [&](auto& o) { GoodsModel::videos_infoWithgoods_id(30102, 15, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(shown.result);
    auto screen = std::make_shared<QivVideoDownLoadViewController>();
    screen->init();
    screen->setGoods(*shown.result);
    auto nav = ui::testing::pushOverFirstScreen(*window, screen);
    ASSERT_TRUE(runUntil([&] { return screen->curMM != nullptr; }));
    screen->_tableView->scrollToRowAtIndexPath({0, QivVideoDownLoadViewController::kBuyRow},
                                               ui::TableViewScrollPosition::Bottom, false);
    base::RunLoop::main().runUntilIdle();
    auto vouchers = play<VoucherModelList>([&](auto& o) {
        VoucherModel::member_avavideovoucher_listWithkey(key, o.start(), o.success(), o.failure());
    });
    ASSERT_TRUE(vouchers.result);
    ASSERT_FALSE(vouchers.result->empty());
    // 29.90: the sample video voucher takes 10 off and the balance pays the 19.90 left.
    ASSERT_TRUE(ui::testing::typeText(*screen->priceFieled, "19.9"));
    ASSERT_TRUE(ui::testing::typeText(*screen->payPassTextFiled, kCheckoutSamplePayPassword));
    screen->payPassTextFiled->resignFirstResponder();
    screen->voucherPicked(vouchers.result->front());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->priceFieled->text(), "19.9");
    ASSERT_TRUE(ui::testing::tap(*screen->buyButton));
    ASSERT_TRUE(runUntil([&] { return ui::testing::topViewController()->title() == "我的影像"; }));
    EXPECT_EQ(nav->viewControllers().size(), 2U);
    auto member = play<MemberModelPtr>([&](auto& o) { MemberModel::member_infoWithkey(key, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(member.result);
    EXPECT_EQ((*member.result)->available_predeposit, Money::fromFen(102450 - 1990));
}

}  // namespace
}  // namespace kovi::testing
