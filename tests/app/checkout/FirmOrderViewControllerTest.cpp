// The order confirmation against the fake marketplace: the preview's stores
// and exact totals, the freight for the address, vouchers and the balance
// changing what is left to pay, what the second buying step sends for each
// choice, the payment method it insists on, and one order however often the
// member taps.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/addresses/AddressViewController.hpp"
#include "app/checkout/FirmOrderViewController.hpp"
#include "app/checkout/PayMentWayViewController.hpp"
#include "app/checkout/QivMyVoucherViewController.hpp"
#include "app/orders/QivBuyerOrderMangeViewController.hpp"
#include "app/foundation/NSData+NSDataBase64Additions.hpp"
#include "app/foundation/QivPresenter.hpp"
#include "app/foundation/QivUiPresenter.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/model/VoucherModel.hpp"
#include "app/widgets/AutoContentSizeScrollView.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/pay/PaymentScript.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/payments/PaymentTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

base::Value firmOrderLine(int cartId, const char* name, const char* price, const char* num) {
    return {{"cart_id", std::to_string(cartId)}, {"goods_id", std::to_string(cartId + 1000)},
            {"goods_name", name},                {"goods_price", price},
            {"goods_num", num},                  {"goods_image_url", ""},
            {"spec_name", base::Value::array()}};
}

base::Value firmOrderStore(const char* name, const char* total, std::vector<base::Value> lines) {
    base::Value store{{"store_id", name}, {"store_name", name}, {"store_avatar", ""}, {"store_goods_total", total}};
    store["cart_list"] = base::Value(lines);
    return store;
}

base::Value firmOrderAddress() {
    return {{"address_id", "31"},   {"true_name", "林墨"},          {"mob_phone", "13800000000"},
            {"tel_phone", ""},      {"area_info", "浙江省 杭州市 西湖区"}, {"address", "北山街84号"},
            {"city_id", "383"},     {"area_id", "3354"}};
}

// Two stores, 100 and 50.5 yuan, an address and 1024.50 yuan of balance.
base::Value firmOrderPreview(bool withAddress = true) {
    auto spec = firmOrderLine(15, "小品", "50.50", "1");
    spec["spec_name"] = base::Value{{{"spec_name", "颜色"}, {"spec_value_name", "红"}},
                                    {{"spec_name", "尺寸"}, {"spec_value_name", "L"}}};
    base::Value preview{{"freight_hash", "fh1"}, {"available_predeposit", "1024.50"}};
    preview["store_cart_list"] = base::Value{
        firmOrderStore("墨林画室", "100.00", {firmOrderLine(12, "江南春雨", "50.00", "2")}),
        firmOrderStore("若溪工笔", "50.50", {spec})};
    if (withAddress) preview["address_info"] = firmOrderAddress();
    return preview;
}

// One store of one line worth `total`, no address.
base::Value firmOrderSingle(const char* total) {
    base::Value preview{{"freight_hash", "fh1"}, {"available_predeposit", "0.00"}};
    // An array made explicitly: braces around one value copy it under some compilers.
    preview["store_cart_list"] =
        base::Value::array({firmOrderStore("墨林画室", total, {firmOrderLine(12, "江南春雨", total, "1")})});
    return preview;
}

std::string firmOrderOk(const base::Value& datas) { return base::Value{{"state", 1}, {"datas", datas}}.dump(); }

class FirmOrderTest : public PaymentTest {
protected:
    FirmOrderTest() {
        QivPresenter::install(std::make_shared<QivUiPresenter>());
        server.on("member_buy", "change_address",
                  firmOrderOk({{"freight_list", base::Value{{{"store_freight", "10"}}, {{"store_freight", "5.5"}}}}}));
    }

    std::shared_ptr<FirmOrderViewController> open(const base::Value& preview, const std::string& totalString = "12|2,15|1",
                                                  int ifcart = 1) {
        auto screen = std::dynamic_pointer_cast<FirmOrderViewController>(
            ui::Storyboard::named("FirmOrderStoryboard").instantiate("CommitOrder"));
        screen->bindDataWithMom(makeRecord<OrderModel>(preview));
        screen->totalString = totalString;
        screen->ifcart = ifcart;
        nav = ui::testing::pushOverFirstScreen(*window, screen);
        return screen;
    }

    static void choose(FirmOrderViewController& screen, const char* code, const char* name) {
        screen.payMentPicked(makeRecord<PaymentModel>({{"payment_code", code}, {"payment_name", name}}));
    }

    static VoucherModelPtr voucher(int price) {
        return makeRecord<VoucherModel>({{"voucher_price", price}, {"voucher_title", "礼券"}, {"voucher_type", 2}});
    }

    // Types into the balance field and leaves it, as a member does.
    static void typeBalance(FirmOrderViewController& screen, const std::string& text) {
        screen.useBalancetextF->setText("");
        ASSERT_TRUE(ui::testing::typeText(*screen.useBalancetextF, text));
        screen.useBalancetextF->resignFirstResponder();
        base::RunLoop::main().runUntilIdle();
    }
};

TEST_F(FirmOrderTest, ThePreviewShowsItsStoresAndTheFreightForTheAddressExactly) {
    auto screen = open(firmOrderPreview());
    EXPECT_EQ(screen->allGoodsP(), Money::fromFen(15050));
    ASSERT_TRUE(runUntil([&] { return !requestsOf("change_address").empty(); }));
    auto ask = requestsOf("change_address")[0];
    EXPECT_EQ(ask.formValue("key"), "k1");
    EXPECT_EQ(ask.formValue("freight_hash"), "fh1");
    EXPECT_EQ(ask.formValue("city_id"), "383");
    EXPECT_EQ(ask.formValue("area_id"), "3354");
    // 10 and 5.5 yuan of freight count to the fen.
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; })) << screen->amountAll->text();
    EXPECT_EQ(screen->nameLabel->text(), "林墨");
    EXPECT_EQ(screen->phoneLabel->text(), "13800000000");
    EXPECT_EQ(screen->addressLabel->text(), "浙江省 杭州市 西湖区 北山街84号");
    EXPECT_EQ(screen->availableBalanceLabel->text(), "(可用余额：￥1024.50）");
    base::RunLoop::main().runUntilIdle();
    auto table = screen->goodsTabView;
    for (const char* text : {"墨林画室", "若溪工笔", "运费:￥10.00", "运费:￥5.50", "共计1件商品", "￥100.00", "￥50.50",
                             "江南春雨", "×2", "  颜色红  尺寸L"}) {
        EXPECT_TRUE(ui::testing::findLabel(*table, text)) << text;
    }
    EXPECT_DOUBLE_EQ(table->frame().height(), table->contentSize().height) << "the table shows all its rows";

    // Another address replaces the freight instead of adding to it.
    server.on("member_buy", "change_address", firmOrderOk({{"freight_list", base::Value{{{"store_freight", "0.99"}}, {{"store_freight", "0"}}}}}));
    auto other = makeRecord<AddressModel>({{"address_id", 32}, {"true_name", "林墨"}, {"mob_phone", ""},
                                           {"tel_phone", "0571-87000000"}, {"city_id", 36}, {"area_id", 37}});
    screen->confWithAddress(other);
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "151.49元"; })) << screen->amountAll->text();
    EXPECT_EQ(screen->phoneLabel->text(), "0571-87000000");

    // A refused freight changes nothing.
    server.on("member_buy", "change_address", R"({"state":0,"datas":"参数错误"})");
    screen->confWithAddress(other);
    ASSERT_TRUE(runUntil([&] { return requestsOf("change_address").size() == 3; }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->amountAll->text(), "151.49元");
}

TEST_F(FirmOrderTest, APreviewWithoutAddressAsksForOneAndPricesNoFreight) {
    auto screen = open(firmOrderPreview(false));
    EXPECT_TRUE(showsHUD("请选择收货地址"));
    EXPECT_EQ(screen->amountAll->text(), "￥150.50");
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(requestsOf("change_address").empty());
    EXPECT_TRUE(ui::testing::findLabel(*screen->goodsTabView, "运费:待定"));
}

TEST_F(FirmOrderTest, TheAddressRowOpensTheBookToChooseAndTheChosenAddressSetsTheFreight) {
    auto screen = open(firmOrderPreview(false));
    ScreenSteps::letHudsGo();
    base::Value book = base::Value::array({firmOrderAddress()});
    book.push_back({{"address_id", "32"},  {"true_name", "周若溪"}, {"mob_phone", ""},
                    {"tel_phone", "010-65120000"}, {"province_name", "北京"}, {"city_name", "北京市"},
                    {"area_name", "东城区"}, {"area_info", "北京 北京市 东城区"}, {"address", "王府井大街1号"},
                    {"city_id", "36"},   {"area_id", "37"}});
    server.on("member_address", "address_list", firmOrderOk(book));
    ASSERT_TRUE(ui::testing::tap(*screen->addressView));
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    auto chooser = std::dynamic_pointer_cast<AddressViewController>(ui::testing::topViewController());
    ASSERT_TRUE(chooser);
    ASSERT_EQ(chooser->addressArray.size(), 2u);
    ASSERT_TRUE(ui::testing::tap(*chooser->myTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0))));
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), screen);
    EXPECT_EQ(screen->nameLabel->text(), "周若溪");
    EXPECT_EQ(screen->phoneLabel->text(), "010-65120000");
    EXPECT_EQ(screen->addressLabel->text(), "北京 北京市 东城区 王府井大街1号");
    ASSERT_TRUE(runUntil([&] { return !requestsOf("change_address").empty(); }));
    EXPECT_EQ(requestsOf("change_address")[0].formValue("city_id"), "36");
    EXPECT_EQ(requestsOf("change_address")[0].formValue("area_id"), "37");
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; })) << screen->amountAll->text();
}

TEST_F(FirmOrderTest, TheSecondStepSendsWhatTheMemberChose) {
    server.on("member_buy", "buy_step2", firmOrderOk({{"pay_sn", "820001"}, {"api_pay_amount", "0.00"}}));
    struct Case {
        const char* name;
        bool address;
        int voucher;
        const char* balance;
        const char* password;
        std::vector<std::pair<const char*, std::optional<std::string>>> expected;
    };
    const Case cases[] = {
        {"address only",
         true, 0, "", "",
         {{"key", "k1"}, {"ifcart", "1"}, {"cart_id", "12|2,15|1"}, {"address_id", "31"}, {"pay_name", "online"},
          {"pd_pay", "0"}, {"pd_amount", "0.000000"}, {"member_paypwd", ""}, {"voucher", std::nullopt},
          {"is_video", "0"}}},
        {"voucher and balance with the pay password",
         true, 20, "12.5", "201606",
         {{"address_id", "31"}, {"pd_pay", "1"}, {"pd_amount", "12.500000"}, {"member_paypwd", "201606"},
          {"voucher", "0|0|20"}}},
        {"a password typed without balance is not sent",
         true, 0, "0", "201606",
         {{"pd_pay", "0"}, {"pd_amount", "0.000000"}, {"member_paypwd", ""}, {"voucher", std::nullopt}}},
        {"no address", false, 10, "", "", {{"address_id", "0"}, {"voucher", "0|0|10"}, {"pd_pay", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open(firmOrderPreview(c.address));
        base::RunLoop::main().advance(1.5);  // past the HUD asking for an address
        ASSERT_TRUE(waitForReplies());       // the freight is known before the member picks
        choose(*screen, "alipay", "支付宝");
        if (c.voucher) screen->voucherPicked(voucher(c.voucher));
        if (*c.balance) typeBalance(*screen, c.balance);
        if (*c.password) screen->paymentPswtextF->setText(c.password);
        const auto before = requestsOf("buy_step2").size();
        ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
        ASSERT_TRUE(runUntil([&] { return requestsOf("buy_step2").size() == before + 1; }));
        auto sent = requestsOf("buy_step2").back();
        for (const auto& [field, value] : c.expected) {
            EXPECT_EQ(sent.formValue(field), value) << field;
        }
        EXPECT_EQ(screen->paymentPswtextF->text(), "") << "the pay password is not kept";
        // Balance and voucher paid it all.
        ASSERT_TRUE(runUntil([&] { return showsHUD("支付成功"); }));
        ASSERT_TRUE(runUntil([&] { return nav->viewControllers().size() == 1; }));
        base::RunLoop::main().advance(2);
    }
}

TEST_F(FirmOrderTest, NothingIsSentWithoutAPaymentMethodWhileAnAmountIsDue) {
    auto screen = open(firmOrderPreview());
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; }));
    ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
    EXPECT_TRUE(showsHUD("请选择支付方式"));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(requestsOf("buy_step2").empty());
    EXPECT_EQ(screen->payModeLabel->text(), "选择支付方式");

    // The method row opens the picker, which hands the method back and closes.
    server.on("member_payment", "payment_list",
              firmOrderOk(base::Value::array({{{"payment_code", "ylpay"}, {"payment_name", "银联支付"}}})));
    base::RunLoop::main().advance(2);
    screen->selectPayMentBtn();
    auto picker = std::dynamic_pointer_cast<PayMentWayViewController>(screen->payMentVc);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(runUntil([&] { return ui::testing::topViewController() == picker && picker->arr.size() == 1; }));
    picker->tableView_didSelectRowAtIndexPath(*picker->mainTableView, ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(runUntil([&] { return ui::testing::topViewController() == screen; }));
    EXPECT_EQ(screen->payModeLabel->text(), "银联支付");
    EXPECT_EQ(screen->curPayM->payment_code, "ylpay");
}

TEST_F(FirmOrderTest, TheBalanceCoversWhatIsLeftAndTheOrderIsPlacedOnlyOnce) {
    // The server still asks for 3 yuan (say, freight the screen did not know).
    server.on("member_buy", "buy_step2", firmOrderOk({{"pay_sn", "820002"}, {"order_sn", "8001"}, {"api_pay_amount", "3.00"}}));
    auto screen = open(firmOrderPreview());
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; }));
    typeBalance(*screen, "200");
    EXPECT_EQ(screen->useBalancetextF->text(), "166.00") << "lowered to exactly what is left";
    EXPECT_EQ(screen->amountAll->text(), "0.00元");
    EXPECT_FALSE(screen->paymentPswView->isHidden());
    EXPECT_TRUE(screen->paymentPswtextF->isSecureTextEntry());
    screen->paymentPswtextF->setText("201606");

    // Nothing is due on the screen: the order goes without a method.
    screen->commitOrder();
    EXPECT_TRUE(screen->isSubmitting());
    EXPECT_FALSE(screen->commitButton->isEnabled()) << "no second submit while the first is out";
    screen->commitOrder();
    ASSERT_TRUE(runUntil([&] { return screen->placedOrder() != nullptr; }));
    EXPECT_EQ(requestsOf("buy_step2").back().formValue("pd_amount"), "166.000000");
    EXPECT_TRUE(showsHUD("请选择支付方式"));
    EXPECT_EQ(ui::testing::topViewController(), screen) << "the placed order waits for a method";

    // Tapping again never places a second order.
    base::RunLoop::main().advance(2);
    ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
    ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(requestsOf("buy_step2").size(), 1U);
    EXPECT_TRUE(showsHUD("请选择支付方式"));
}

TEST_F(FirmOrderTest, TheBalanceFieldTakesAnAmountNoMoreThanTheBalance) {
    auto preview = firmOrderPreview();
    preview["available_predeposit"] = "30";
    auto screen = open(preview);
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; }));
    auto& field = *screen->useBalancetextF;
    ASSERT_TRUE(ui::testing::typeText(field, "1.2.3a4"));
    EXPECT_EQ(field.text(), "1.23") << "a second point, letters and a third decimal are refused";
    EXPECT_FALSE(screen->paymentPswView->isHidden());
    field.setText("");
    ASSERT_TRUE(ui::testing::typeText(field, "50"));
    field.resignFirstResponder();
    base::RunLoop::main().runUntilIdle();
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "余额不足");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"确定"});
    EXPECT_EQ(field.text(), "30.00");
    EXPECT_EQ(screen->amountAll->text(), "136.00元");
    EXPECT_FALSE(screen->paymentPswView->isHidden()) << "the balance is used, so its password is asked for";
    ASSERT_TRUE(ui::testing::tapAlertButton(0));

    // Emptied, the balance and its password row go.
    screen->paymentPswtextF->setText("1");
    field.setText("");
    ASSERT_TRUE(ui::testing::typeText(field, "0"));
    field.resignFirstResponder();
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(screen->paymentPswView->isHidden());
    EXPECT_EQ(screen->paymentPswtextF->text(), "");
    EXPECT_EQ(screen->amountAll->text(), "166.00元");

    // Submitting while still typing too much finishes the field first and sends nothing yet.
    choose(*screen, "alipay", "支付宝");
    ASSERT_TRUE(ui::testing::typeText(field, "80"));
    screen->commitOrder();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(field.text(), "30.00");
    EXPECT_EQ(screen->amountAll->text(), "136.00元");
    EXPECT_TRUE(requestsOf("buy_step2").empty());
}

// The field and its note are wide enough for the whole of a five-figure
// balance: nothing typed or told is cut off ("1234.56" once read "1234.5").
TEST_F(FirmOrderTest, TheBalanceFieldAndItsNoteShowWholeAmounts) {
    auto preview = firmOrderPreview();
    preview["available_predeposit"] = "99999.99";
    auto screen = open(preview);
    auto fits = [](const std::string& text, const gfx::Font& font, double width) {
        auto probe = ui::makeView<ui::Label>();
        probe->setFont(font);
        probe->setText(text);
        return probe->sizeThatFits({10000, 100}).width <= width;
    };
    auto& field = *screen->useBalancetextF;
    for (const char* amount : {"1234.56", "99999.99"}) {
        field.setText("");
        ASSERT_TRUE(ui::testing::typeText(field, amount));
        EXPECT_EQ(field.text(), amount);
        EXPECT_TRUE(fits(field.text(), field.font(), field.textRectForBounds(field.bounds()).width())) << amount;
    }
    const auto& note = *screen->availableBalanceLabel;
    EXPECT_EQ(note.text(), "(可用余额：￥99999.99）");
    EXPECT_TRUE(fits(note.text(), note.font(), note.frame().width()));
    EXPECT_GE(note.frame().minX(), field.frame().maxX()) << "the note starts after the field";
}

// The freight may arrive while the member is still typing the balance: it
// once rewrote the half-typed "12" to "0.00", and the rest was refused.
// With the keyboard drawn and taking its taps, as in the desktop window: the
// pay password's row, which a typed balance brings, comes into view above the
// keyboard and the bottom bar and takes the tap; Return closes the keyboard.
TEST_F(FirmOrderTest, ThePayPasswordRowABalanceBringsComesIntoViewAndReturnClosesTheKeyboard) {
    ui::KeyboardManager::sharedManager().setEnable(true);
    ui::Keyboard::shared().setShowsArea(true);
    auto screen = open(firmOrderPreview());
    ASSERT_TRUE(waitForReplies());
    base::RunLoop::main().runUntilIdle();
    auto onScreen = [](const ui::View& view) { return view.convertRect_toView(view.bounds(), nullptr); };
    // Below the bars, above the bottom bar and the keyboard.
    auto inView = [&](const ui::View& view) {
        const gfx::Rect shown = onScreen(view);
        const gfx::Rect page = onScreen(*screen->mainScrollView);
        const auto& keyboard = ui::Keyboard::shared();
        return shown.minY() >= std::max(64.0, page.minY()) && shown.maxY() <= page.maxY() &&
               (!keyboard.isVisible() || shown.maxY() <= keyboard.frame().minY());
    };

    // The member scrolls down to the balance and types an amount.
    screen->mainScrollView->scrollRectToVisible(screen->yuerView->frame(), false);
    ASSERT_TRUE(ui::testing::tap(*screen->useBalancetextF));
    ASSERT_TRUE(ui::testing::typeText(*screen->useBalancetextF, "12"));
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    ASSERT_FALSE(screen->paymentPswView->isHidden());
    EXPECT_TRUE(inView(*screen->useBalancetextF));
    EXPECT_TRUE(inView(*screen->paymentPswtextF));

    // Return closes the keyboard; the row stays in view.
    ASSERT_TRUE(ui::testing::pressReturn());
    EXPECT_FALSE(screen->useBalancetextF->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_TRUE(inView(*screen->paymentPswtextF));

    // Typed again with the keyboard up, the password row takes the tap.
    ASSERT_TRUE(ui::testing::tap(*screen->useBalancetextF));
    ASSERT_TRUE(ui::testing::typeText(*screen->useBalancetextF, "5"));
    ASSERT_TRUE(ui::testing::tap(*screen->paymentPswtextF));
    EXPECT_TRUE(screen->paymentPswtextF->isFirstResponder()) << "the tap reached the field, not the keyboard";
    EXPECT_TRUE(inView(*screen->paymentPswtextF));
}

TEST_F(FirmOrderTest, AFreightArrivingWhileTheBalanceIsTypedLeavesTheTypingAlone) {
    server.on("member_buy", "change_address",
              Reply::of(firmOrderOk({{"freight_list", base::Value{{{"store_freight", "10"}}, {{"store_freight", "5.5"}}}}}))
                  .heldUntilReleased());
    auto screen = open(firmOrderPreview());
    auto& field = *screen->useBalancetextF;
    ASSERT_TRUE(ui::testing::typeText(field, "12"));
    server.releaseHeld();
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; })) << screen->amountAll->text();
    EXPECT_EQ(field.text(), "12");
    ASSERT_TRUE(ui::testing::typeText(field, "3.45"));
    EXPECT_EQ(field.text(), "123.45");
    field.resignFirstResponder();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(field.text(), "123.45");
    EXPECT_EQ(screen->amountAll->text(), "42.55元");
}

TEST_F(FirmOrderTest, AVoucherIsPickedForTheGoodsTotalAndTakenOffExactly) {
    server.on("member_buy", "member_availablevoucher_list", firmOrderOk(base::Value::array()));
    struct Case {
        const char* total;
        int price;
        const char* orderAmount;
        const char* shown;
    };
    const Case cases[] = {
        {"0.99", 20, "0.990000", "0元"},
        {"12.5", 10, "12.500000", "2.50元"},
        {"150000.01", 100, "150000.010000", "149900.01元"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        auto screen = open(firmOrderSingle(c.total));
        screen->selectBtnClick();
        ASSERT_TRUE(runUntil([&] { return ui::testing::topViewController() == screen->voucherVc; }));
        ASSERT_TRUE(runUntil([&] { return !requestsOf("member_availablevoucher_list").empty(); }));
        EXPECT_EQ(requestsOf("member_availablevoucher_list").back().formValue("order_amount"), c.orderAmount);
        EXPECT_EQ(screen->voucherVc->state, QivMyVoucherViewController::kForOrder);
        // The list hands the pick back and closes.
        screen->voucherVc->dataArray = {voucher(c.price)};
        screen->voucherVc->mTableView->reloadData();
        screen->voucherVc->tableView_didSelectRowAtIndexPath(*screen->voucherVc->mTableView, ui::IndexPath::indexPathForRow(0, 0));
        ASSERT_TRUE(runUntil([&] { return ui::testing::topViewController() == screen; }));
        EXPECT_EQ(screen->voucherLabel->text(), std::to_string(c.price) + "元");
        EXPECT_EQ(screen->amountAll->text(), c.shown);
        server.clearRequests();
    }
    // Nothing left to pay: the list does not open.
    auto screen = open(firmOrderSingle("12.5"));
    screen->voucherPicked(voucher(20));
    screen->selectBtnClick();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ui::testing::topViewController(), screen);
}

TEST_F(FirmOrderTest, AFailedSubmitKeepsEverythingForAnotherTry) {
    server.on("member_buy", "buy_step2", R"({"state":0,"datas":"支付密码错误"})");
    auto screen = open(firmOrderPreview());
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; }));
    choose(*screen, "wxpay", "微信支付");
    screen->voucherPicked(voucher(20));
    ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
    ASSERT_TRUE(runUntil([&] { return showsHUD("支付密码错误"); }));
    EXPECT_TRUE(screen->commitButton->isEnabled());
    EXPECT_FALSE(screen->placedOrder());
    EXPECT_EQ(screen->amountAll->text(), "146.00元");
    EXPECT_EQ(screen->voucherLabel->text(), "20元");
    EXPECT_EQ(screen->payModeLabel->text(), "微信支付");
}

// Where the member lands once a payment ends: back at the root, on the
// buyer's orders awaiting payment, or still here with the placed order.
enum class Lands { Root, UnpaidOrders, Here };

TEST_F(FirmOrderTest, EachPaymentOutcomeOfEachMethodLeadsWhereItShould) {
    using pay::PaymentOutcome;
    using pay::PaymentService;
    server.on("member_buy", "buy_step2", firmOrderOk({{"pay_sn", "P9"}, {"order_sn", "O9"}, {"api_pay_amount", "166.00"}}));
    serveSignedOrder("out_trade_no=\"P9\"&subject=\"江南春雨\"&total_fee=\"166.00\"");
    serveWeChatOrder();
    serveUnionPay("201612150000001");
    struct Case {
        const char* code;
        PaymentService service;
        PaymentOutcome outcome;
        const char* text;
        Lands lands;
    };
    const Case cases[] = {
        {"alipay", PaymentService::Alipay, PaymentOutcome::Success, "支付成功", Lands::Root},
        {"alipay", PaymentService::Alipay, PaymentOutcome::Failure, "支付失败", Lands::UnpaidOrders},
        {"alipay", PaymentService::Alipay, PaymentOutcome::Cancel, "支付失败", Lands::UnpaidOrders},
        {"alipay", PaymentService::Alipay, PaymentOutcome::NetworkError, "支付失败", Lands::UnpaidOrders},
        {"wxpay", PaymentService::WeChat, PaymentOutcome::Success, "支付成功", Lands::Root},
        {"wxpay", PaymentService::WeChat, PaymentOutcome::Failure, "支付失败", Lands::Here},
        {"wxpay", PaymentService::WeChat, PaymentOutcome::Cancel, "用户放弃支付", Lands::Here},
        {"ylpay", PaymentService::UnionPay, PaymentOutcome::Success, "支付成功", Lands::Root},
        {"ylpay", PaymentService::UnionPay, PaymentOutcome::Failure, "支付失败", Lands::UnpaidOrders},
        {"ylpay", PaymentService::UnionPay, PaymentOutcome::Cancel, "用户放弃支付", Lands::UnpaidOrders},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.text);
        server.clearRequests();
        pay::PaymentScript::shared().push(c.service, c.outcome, 0.5);
        auto screen = open(firmOrderPreview());
        ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; }));
        choose(*screen, c.code, c.code);
        ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
        auto settled = [&] {
            switch (c.lands) {
                case Lands::Root: return nav->viewControllers().size() == 1;
                case Lands::UnpaidOrders:
                    return showsHUD(c.text) &&
                           std::dynamic_pointer_cast<QivBuyerOrderMangeViewController>(ui::testing::topViewController());
                case Lands::Here: return showsHUD(c.text) && ui::testing::topViewController() == screen;
            }
            return false;
        };
        for (int step = 0; step < 40 && !settled(); ++step) {
            base::RunLoop::main().advance(0.25);
            runUntil([] { return false; }, 0.02);
        }
        ASSERT_TRUE(settled());
        EXPECT_TRUE(showsHUD(c.text));
        if (c.lands == Lands::UnpaidOrders) {
            // A new list over the confirmation, on its first tab, whose back
            // button leads to the root.
            auto orders = std::dynamic_pointer_cast<QivBuyerOrderMangeViewController>(ui::testing::topViewController());
            EXPECT_EQ(nav->viewControllers().size(), 3U);
            EXPECT_TRUE(orders->hidesBottomBarWhenPushed());
            ASSERT_TRUE(waitForReplies());
            EXPECT_EQ(orders->orderState, 0);
            EXPECT_EQ(server.lastRequestFor("order_list")->formValue("order_state"), "10");
            // Once the outcome's text has gone (it takes the taps while it shows).
            base::RunLoop::main().advance(3.5);
            ScreenSteps::settle();
            ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
            ASSERT_TRUE(runUntil([&] {
                base::RunLoop::main().advance(0.25);
                return nav->viewControllers().size() == 1;
            }));
        } else if (c.lands == Lands::Here) {
            EXPECT_TRUE(screen->placedOrder()) << "the placed order waits here to be paid";
        }
        EXPECT_EQ(requestsOf("buy_step2").size(), 1U);
        // The amount goes on exactly: yuan to Alipay, whole fen to the others.
        if (auto sign = server.lastRequestFor("create_sign")) {
            EXPECT_STREQ(c.code, "alipay");
        }
        if (auto wx = server.lastRequestFor("wxunifiedorder")) {
            EXPECT_EQ(wx->formValue("api_pay_amount"), "16600");
            EXPECT_EQ(wx->formValue("pay_sn"), "P9");
            EXPECT_EQ(wx->formValue("body"), "江南春雨");
        }
        if (auto yl = server.lastRequestFor("unionpay")) {
            EXPECT_EQ(yl->formValue("api_pay_amount"), "16600");
            EXPECT_EQ(yl->formValue("pay_sn"), "P9");
        }
        base::RunLoop::main().advance(4);
        pay::PaymentScript::shared().reset();
    }
}

TEST_F(FirmOrderTest, AfterWeChatTheSecondTapPaysTheSameOrderAgain) {
    server.on("member_buy", "buy_step2", firmOrderOk({{"pay_sn", "P10"}, {"api_pay_amount", "0.1"}}));
    serveWeChatOrder();
    // The member leaves WeChat without paying and comes back to the screen.
    pay::PaymentScript::shared().push(pay::PaymentService::WeChat, pay::PaymentOutcome::Success, 30);
    auto screen = open(firmOrderPreview());
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; }));
    choose(*screen, "wxpay", "微信支付");
    ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
    ASSERT_TRUE(runUntil([&] { return pay::WeChatApi::shared().pendingCount() > 0; }));
    EXPECT_EQ(server.lastRequestFor("wxunifiedorder")->formValue("api_pay_amount"), "10");
    EXPECT_EQ(ui::testing::topViewController(), screen) << "the screen waits for WeChat";
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
    ASSERT_TRUE(runUntil([&] { return requestsOf("wxunifiedorder").size() == 2; }));
    EXPECT_EQ(requestsOf("wxunifiedorder")[1].formValue("pay_sn"), "P10");
    EXPECT_EQ(requestsOf("buy_step2").size(), 1U) << "no second order";
}

TEST_F(FirmOrderTest, TheConfirmationLooksRight) {
    // The keyboard follows the focus, as it does from the app's start.
    ui::Keyboard::shared();
    auto screen = open(firmOrderPreview());
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; }));
    choose(*screen, "alipay", "支付宝");
    screen->voucherPicked(voucher(20));
    base::RunLoop::main().advance(2);
    EXPECT_TRUE(screenMatchesSnapshot("firm_order"));
    screen->mainScrollView->setContentOffset({0, screen->mainScrollView->contentSize().height -
                                                   screen->mainScrollView->bounds().height()});
    typeBalance(*screen, "10");
    base::RunLoop::main().advance(2);
    EXPECT_TRUE(screenMatchesSnapshot("firm_order_balance"));
}

}  // namespace
}  // namespace kovi::testing

namespace kovi::testing {
namespace {

// What the member does on the confirmation, in the order of a case.
enum class Pick { Voucher, Freight, Balance };

TEST_F(FirmOrderTest, TheBalanceFollowsVoucherFreightAndItselfInEveryOrderOfPicking) {
    server.on("member_buy", "buy_step2", firmOrderOk({{"pay_sn", "820010"}, {"api_pay_amount", "0.00"}}));
    struct Case {
        const char* goods;
        const char* freight;  // null: no address, no freight
        int voucher;
        const char* balance;  // as typed
        const char* pdAmount;
        const char* total;
    };
    const Case cases[] = {
        // The balance was typed for 100 due; the voucher leaves 20.
        {"100", nullptr, 80, "50", "20.000000", "0.00元"},
        {"100", "10", 20, "50", "50.000000", "40.00元"},
        // A voucher worth more than goods and freight: nothing is paid from the balance.
        {"100", nullptr, 120, "50", "0.000000", "0元"},
        {"100", "10", 120, "50", "0.000000", "0元"},
        {"12.5", "0.99", 10, "2.5", "2.500000", "0.99元"},
    };
    for (const auto& c : cases) {
        std::vector<Pick> picks{Pick::Voucher, Pick::Balance};
        if (c.freight) picks.push_back(Pick::Freight);
        std::sort(picks.begin(), picks.end());
        do {
            std::string order;
            for (auto pick : picks) order += pick == Pick::Voucher ? "V" : pick == Pick::Freight ? "F" : "B";
            SCOPED_TRACE(std::string(c.goods) + " " + order);
            auto preview = firmOrderSingle(c.goods);
            preview["available_predeposit"] = "200";
            auto screen = open(preview);
            base::RunLoop::main().advance(1.5);  // past the HUD asking for an address
            choose(*screen, "alipay", "支付宝");
            for (auto pick : picks) {
                if (pick == Pick::Voucher) {
                    screen->voucherPicked(voucher(c.voucher));
                } else if (pick == Pick::Balance) {
                    typeBalance(*screen, c.balance);
                } else {
                    server.on("member_buy", "change_address",
                              firmOrderOk({{"freight_list", base::Value::array({{{"store_freight", c.freight}}})}}));
                    screen->confWithAddress(makeRecord<AddressModel>(firmOrderAddress()));
                    ASSERT_TRUE(waitForReplies());
                }
                // Never more than is due after the voucher, never a negative amount.
                EXPECT_GE(screen->money(), Money()) << screen->amountAll->text();
                EXPECT_EQ(screen->amountAll->text().find('-'), std::string::npos) << screen->amountAll->text();
                EXPECT_EQ(screen->useBalancetextF->text().find('-'), std::string::npos);
            }
            EXPECT_EQ(screen->amountAll->text(), c.total);
            const auto before = requestsOf("buy_step2").size();
            ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
            ASSERT_TRUE(runUntil([&] { return requestsOf("buy_step2").size() == before + 1; }));
            EXPECT_EQ(requestsOf("buy_step2").back().formValue("pd_amount"), c.pdAmount);
            EXPECT_EQ(requestsOf("buy_step2").back().formValue("pd_pay"),
                      std::string(c.pdAmount) == "0.000000" ? "0" : "1");
            ASSERT_TRUE(waitForReplies());
            base::RunLoop::main().advance(2);
        } while (std::next_permutation(picks.begin(), picks.end()));
    }
}

// WeChat's answer leaves the placed order on the confirmation.
TEST_F(FirmOrderTest, AWeChatPaymentGivenUpIsPaidFromTheConfirmationByItsPaySn) {
    server.on("member_buy", "buy_step2", firmOrderOk({{"pay_sn", "P20"}, {"api_pay_amount", "166.00"}}));
    serveWeChatOrder();
    struct Case {
        const char* code;
        pay::PaymentService service;
        pay::PaymentOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {"wxpay", pay::PaymentService::WeChat, pay::PaymentOutcome::Cancel, "用户放弃支付"},
        {"wxpay", pay::PaymentService::WeChat, pay::PaymentOutcome::Failure, "支付失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.text);
        server.clearRequests();
        auto screen = open(firmOrderPreview());
        ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; }));
        choose(*screen, c.code, c.code);
        pay::PaymentScript::shared().push(c.service, c.outcome, 0.5);
        ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
        ASSERT_TRUE(runUntil([&] {
            base::RunLoop::main().advance(0.25);
            return showsHUD(c.text);
        }));
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(ui::testing::topViewController(), screen) << "the placed order stays here";
        ASSERT_TRUE(screen->placedOrder());

        // Paid again, by another method, under the same pay number.
        base::RunLoop::main().advance(2);
        serveSignedOrder("out_trade_no=\"P20\"&total_fee=\"166.00\"");
        pay::PaymentScript::shared().push(pay::PaymentService::Alipay, pay::PaymentOutcome::Success, 0.5);
        choose(*screen, "alipay", "支付宝");
        ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
        ASSERT_TRUE(runUntil([&] {
            base::RunLoop::main().advance(0.25);
            return nav->viewControllers().size() == 1;
        }));
        EXPECT_TRUE(showsHUD("支付成功"));
        EXPECT_EQ(requestsOf("buy_step2").size(), 1U) << "no second order";
        auto sent = dataWithBase64EncodedString(server.lastRequestFor("create_sign")->formValue("order_info"));
        EXPECT_NE(sent.find("pay_sn=\"P20\""), std::string::npos) << sent;
        base::RunLoop::main().advance(4);
        pay::PaymentScript::shared().reset();
    }
}

TEST_F(FirmOrderTest, ADoubleTapSendsOneRequestWhetherPlacingOrPaying) {
    serveWeChatOrder();
    // Placing: the order is out.
    server.on("member_buy", "buy_step2",
              Reply::of(firmOrderOk({{"pay_sn", "P30"}, {"api_pay_amount", "166.00"}})).heldUntilReleased());
    pay::PaymentScript::shared().push(pay::PaymentService::WeChat, pay::PaymentOutcome::Cancel, 0.5);
    auto screen = open(firmOrderPreview());
    ASSERT_TRUE(runUntil([&] { return screen->amountAll->text() == "166.00元"; }));
    choose(*screen, "wxpay", "微信支付");
    ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
    screen->commitOrder();
    server.releaseHeld();
    ASSERT_TRUE(runUntil([&] { return pay::WeChatApi::shared().pendingCount() > 0; }));
    EXPECT_EQ(requestsOf("buy_step2").size(), 1U);
    EXPECT_EQ(requestsOf("wxunifiedorder").size(), 1U);
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(showsHUD("用户放弃支付"));
    base::RunLoop::main().advance(2);

    // Paying the placed order: the payment is being prepared.
    server.holdAgain();
    server.on("member_payment", "wxunifiedorder",
              Reply::of(okReply({{"partnerid", "1900000109"}, {"prepayid", "wx201412101631"},
                                 {"noncestr", "5K8264ILTKCH16CQ"}, {"timestamp", "1412000000"},
                                 {"sign", "C380BEC2BFD727A4B6845133519F3AD6"}}))
                  .heldUntilReleased());
    ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
    ASSERT_TRUE(ui::testing::tap(*screen->commitButton));
    screen->commitOrder();
    server.releaseHeld();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(requestsOf("wxunifiedorder").size(), 2U) << "one more, not three";
    EXPECT_EQ(requestsOf("buy_step2").size(), 1U);
}

TEST_F(FirmOrderTest, ThePickersBackButtonReturnsToTheConfirmation) {
    server.on("member_payment", "payment_list",
              firmOrderOk(base::Value::array({{{"payment_code", "alipay"}, {"payment_name", "支付宝"}}})));
    auto screen = open(firmOrderPreview());
    screen->selectPayMentBtn();
    auto picker = std::dynamic_pointer_cast<PayMentWayViewController>(screen->payMentVc);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(runUntil([&] { return ui::testing::topViewController() == picker; }));
    picker->backBtnClick();
    ASSERT_TRUE(runUntil([&] { return ui::testing::topViewController() == screen; }));
    EXPECT_EQ(nav->viewControllers().size(), 2U);
}

}  // namespace
}  // namespace kovi::testing
