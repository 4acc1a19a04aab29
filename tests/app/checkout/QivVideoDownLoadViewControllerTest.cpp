// Buying one video against the fake marketplace and the payment stand-ins:
// the balance amount held to the price and the balance, what the second
// buying step sends for each choice, the payment method it insists on while
// something is due, each payment outcome reaching its texts and screens, and
// one purchase however often the member taps.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/checkout/PayMentWayViewController.hpp"
#include "app/checkout/QivVideoDownLoadViewController.hpp"
#include "app/foundation/NSData+NSDataBase64Additions.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/model/VoucherModel.hpp"
#include "app/widgets/AutoHorizontalGalleryView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/pay/UnionPayViewController.hpp"
#include "tests/app/payments/PaymentTestFixture.hpp"
#include "tests/platform/gfx/InkProbe.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

using VideoScreen = QivVideoDownLoadViewController;

base::Value videoGoods(const char* price) {
    return {{"goods_id", "57"}, {"goods_name", "山水课·第一讲"}, {"goods_price", price}, {"is_buy", "0"},
            {"images", base::Value::array()}};
}

std::string videoOk(const base::Value& datas) { return base::Value{{"state", 1}, {"datas", datas}}.dump(); }

class VideoCheckoutTest : public PaymentTest {
protected:
    // The member's balance as member_info answers it; none leaves the member unread.
    void serveBalance(const char* balance) {
        server.on("member_index", "member_info",
                  videoOk({{"member_id", "15"}, {"member_name", "buyer"}, {"available_predeposit", balance}}));
    }

    std::shared_ptr<VideoScreen> open(const char* price, const char* balance = "100.00") {
        // The texts of an earlier purchase cover the window and would catch the taps.
        base::RunLoop::main().advance(2);
        if (balance) serveBalance(balance);
        // What the bought videos read once a purchase has been paid.
        server.on("member_index", "member_buy_videos", R"({"state":1,"datas":[]})");
        auto screen = std::make_shared<VideoScreen>();
        screen->init();
        screen->setGoods(makeRecord<GoodsModel>(videoGoods(price)));
        nav = ui::testing::pushOverFirstScreen(*window, screen);
        if (balance) {
            EXPECT_TRUE(runUntil([&] { return screen->curMM != nullptr; }));
        }
        showRows(*screen);
        return screen;
    }

    // The rows sit under a tall gallery: bring them all into sight.
    static void showRows(VideoScreen& screen) {
        screen._tableView->scrollToRowAtIndexPath({0, VideoScreen::kBuyRow}, ui::TableViewScrollPosition::Bottom, false);
        base::RunLoop::main().runUntilIdle();
    }

    static void typeBalance(VideoScreen& screen, const std::string& text) {
        screen.priceFieled->setText("");
        if (!text.empty()) {
            ASSERT_TRUE(ui::testing::typeText(*screen.priceFieled, text));
        }
        screen.priceFieled->resignFirstResponder();
        base::RunLoop::main().runUntilIdle();
    }

    static void choose(VideoScreen& screen, const char* code, const char* name = "支付方式") {
        screen.payMentPicked(makeRecord<PaymentModel>({{"payment_code", code}, {"payment_name", name}}));
        showRows(screen);
    }

    static void takeVoucher(VideoScreen& screen, int price) {
        screen.voucherPicked(makeRecord<VoucherModel>({{"voucher_price", price}, {"voucher_type", 1}}));
        showRows(screen);
    }

    void tapBuy(VideoScreen& screen) {
        ASSERT_TRUE(screen.buyButton);
        ASSERT_TRUE(ui::testing::tap(*screen.buyButton));
        base::RunLoop::main().runUntilIdle();
    }

    static bool onBoughtVideos() {
        auto top = ui::testing::topViewController();
        return top && top->title() == "我的影像";
    }

    // Lets the payment app answer until the screen has reacted.
    bool settle(const std::function<bool()>& done) {
        for (int step = 0; step < 60 && !done(); ++step) {
            base::RunLoop::main().advance(0.1);
            runUntil(done, 0.02);
        }
        return done();
    }
};

TEST_F(VideoCheckoutTest, TheBalanceAmountIsHeldToThePriceAndTheBalance) {
    struct Case {
        const char* price;
        const char* balance;  // nullptr: member_info never answered
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"30.00", "100.00", "50", "30.00"},
        {"30.00", "20.00", "25", "20.00"},
        {"0.99", "100.00", "1", "0.99"},
        {"12.5", "12.49", "12.5", "12.49"},
        {"12.5", "100.00", "12.5", "12.5"},
        {"150000.01", "200000.00", "150000.02", "150000.01"},
        {"150000.01", "200000.00", "150000", "150000"},
        {"30.00", nullptr, "5", "0.00"},
        // Only digits and one point, and no third decimal.
        {"30.00", "100.00", "1.2.3", "1.23"},
        {"30.00", "100.00", "12.345", "12.34"},
        {"30.00", "100.00", "a1-b", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price).append(" / ").append(c.balance ? c.balance : "none").append(" / ").append(c.typed));
        // No answer to member_info leaves the member unread.
        server.on("member_index", "member_info", "", 500);
        auto screen = open(c.price, c.balance);
        ASSERT_TRUE(screen->priceFieled);
        typeBalance(*screen, c.typed);
        EXPECT_EQ(screen->priceFieled->text(), c.shown);
    }
}

TEST_F(VideoCheckoutTest, TheSecondStepSendsTheVideoWithWhatTheMemberChose) {
    struct Case {
        const char* balance;
        int voucher;  // 0: none
        const char* pdPay;
        const char* pdAmount;
        const char* password;  // what goes as member_paypwd
    };
    const Case cases[] = {
        {"", 0, "0", "0.000000", ""},
        {"", 10, "0", "0.000000", ""},
        {"12.5", 0, "1", "12.500000", "201606"},
        {"0.99", 10, "1", "0.990000", "201606"},
    };
    server.on("member_buy", "buy_step2", videoOk({{"pay_sn", "P57"}, {"api_pay_amount", "0"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("balance ").append(c.balance).append(" voucher ").append(std::to_string(c.voucher)));
        server.clearRequests();
        auto screen = open("30.00");
        choose(*screen, "alipay", "支付宝");
        if (c.voucher) takeVoucher(*screen, c.voucher);
        typeBalance(*screen, c.balance);
        // A password typed without a balance to pay is never sent.
        ASSERT_TRUE(ui::testing::typeText(*screen->payPassTextFiled, "201606"));
        screen->payPassTextFiled->resignFirstResponder();
        tapBuy(*screen);
        ASSERT_TRUE(runUntil([&] { return !requestsOf("buy_step2").empty(); }));
        const auto sent = requestsOf("buy_step2").front();
        EXPECT_EQ(sent.formValue("key"), "k1");
        EXPECT_EQ(sent.formValue("ifcart"), "0");
        EXPECT_EQ(sent.formValue("cart_id"), "57|1");
        EXPECT_EQ(sent.formValue("address_id"), "0");
        EXPECT_EQ(sent.formValue("pay_name"), "online");
        EXPECT_EQ(sent.formValue("is_video"), "1");
        EXPECT_EQ(sent.formValue("pd_pay"), c.pdPay);
        EXPECT_EQ(sent.formValue("pd_amount"), c.pdAmount);
        EXPECT_EQ(sent.formValue("member_paypwd"), c.password);
        if (c.voucher) {
            EXPECT_EQ(sent.formValue("voucher"), "0|0|" + std::to_string(c.voucher));
        } else {
            EXPECT_FALSE(sent.formValue("voucher")) << "no voucher parameter at all";
        }
        ASSERT_TRUE(runUntil([&] { return onBoughtVideos(); }));
        EXPECT_TRUE(screen->pwdStr.empty() && screen->payPassTextFiled->text().empty()) << "the password is not kept";
    }
}

TEST_F(VideoCheckoutTest, APaymentMethodIsRequiredOnlyWhileSomethingIsDue) {
    server.on("member_buy", "buy_step2", videoOk({{"pay_sn", "P57"}, {"api_pay_amount", "0.00"}}));
    auto screen = open("30.00");
    EXPECT_EQ(screen->payMentLabel->text(), "选择支付方式");
    for (int tap = 0; tap < 2; ++tap) {
        tapBuy(*screen);
        EXPECT_TRUE(showsHUD("请选择支付方式"));
        base::RunLoop::main().advance(1.1);
    }
    typeBalance(*screen, "20");
    tapBuy(*screen);
    EXPECT_TRUE(showsHUD("请选择支付方式")) << "10 yuan still due";
    EXPECT_TRUE(requestsOf("buy_step2").empty());
    base::RunLoop::main().advance(1.1);

    // A voucher and the balance cover the price: nothing to pay by any method.
    takeVoucher(*screen, 10);
    EXPECT_EQ(screen->priceFieled->text(), "20") << "the typed amount survives the rebuilt rows";
    ASSERT_TRUE(ui::testing::findLabel(*screen->view(), "10元"));
    ASSERT_TRUE(ui::testing::findLabel(*screen->view(), "30.00")) << "the price stays as it is";
    tapBuy(*screen);
    ASSERT_TRUE(runUntil([&] { return onBoughtVideos(); }));
    EXPECT_TRUE(showsHUD("支付成功"));
    EXPECT_EQ(requestsOf("buy_step2").size(), 1U);
    EXPECT_FALSE(server.lastRequestFor("create_sign") || server.lastRequestFor("wxunifiedorder") ||
                 server.lastRequestFor("unionpay"))
        << "no payment service for nothing due";
    EXPECT_EQ(nav->viewControllers().size(), 2U) << "back from the bought videos leads to the root";
}

TEST_F(VideoCheckoutTest, EachOutcomeOfEachMethodReachesItsTextAndScreen) {
    using pay::PaymentOutcome;
    using pay::PaymentService;
    server.on("member_buy", "buy_step2", videoOk({{"pay_sn", "P57"}, {"api_pay_amount", "19.99"}}));
    serveSignedOrder("out_trade_no=\"P57\"&subject=\"山水课·第一讲\"&total_fee=\"19.99\"");
    serveWeChatOrder();
    serveUnionPay("201612150000057");
    struct Case {
        const char* code;
        PaymentService service;
        PaymentOutcome outcome;
        const char* text;
        bool toast;  // Alipay's failure is a message
        bool bought;
    };
    const Case cases[] = {
        {"alipay", PaymentService::Alipay, PaymentOutcome::Success, "支付成功", false, true},
        {"alipay", PaymentService::Alipay, PaymentOutcome::Failure, "支付失败", true, false},
        {"alipay", PaymentService::Alipay, PaymentOutcome::Cancel, "支付失败", true, false},
        {"wxpay", PaymentService::WeChat, PaymentOutcome::Success, "支付成功", false, true},
        {"wxpay", PaymentService::WeChat, PaymentOutcome::Failure, "支付失败", false, false},
        {"wxpay", PaymentService::WeChat, PaymentOutcome::Cancel, "用户放弃支付", false, false},
        {"ylpay", PaymentService::UnionPay, PaymentOutcome::Success, "支付成功", false, true},
        {"ylpay", PaymentService::UnionPay, PaymentOutcome::Failure, "支付失败", false, false},
        {"ylpay", PaymentService::UnionPay, PaymentOutcome::Cancel, "用户放弃支付", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code).append(" ").append(c.text));
        server.clearRequests();
        presenter->toasts.clear();
        pay::PaymentScript::shared().push(c.service, c.outcome, 0.5);
        auto screen = open("29.99");
        choose(*screen, c.code);
        typeBalance(*screen, "10");
        tapBuy(*screen);
        ASSERT_TRUE(settle([&] { return showsHUD(c.text) || !presenter->toasts.empty(); }));
        if (c.bought) {
            EXPECT_TRUE(onBoughtVideos());
        } else {
            EXPECT_EQ(ui::testing::topViewController(), screen) << "the screen stays";
        }
        if (c.toast) {
            EXPECT_EQ(presenter->toasts, std::vector<std::string>{c.text});
        } else {
            EXPECT_TRUE(showsHUD(c.text));
        }
        // Exact amounts: yuan to Alipay, whole fen to the others.
        if (auto wx = server.lastRequestFor("wxunifiedorder")) {
            EXPECT_EQ(wx->formValue("api_pay_amount"), "1999");
            EXPECT_EQ(wx->formValue("pay_sn"), "P57");
            EXPECT_EQ(wx->formValue("body"), "山水课·第一讲");
        }
        if (auto yl = server.lastRequestFor("unionpay")) {
            EXPECT_EQ(yl->formValue("api_pay_amount"), "1999");
            EXPECT_EQ(yl->formValue("pay_sn"), "P57");
        }
        if (auto sign = server.lastRequestFor("create_sign")) {
            EXPECT_STREQ(c.code, "alipay");
            auto order = dataWithBase64EncodedString(sign->formValue("order_info"));
            EXPECT_NE(order.find("total_fee=\"19.99\""), std::string::npos) << order;
        }
        base::RunLoop::main().advance(4);
        pay::PaymentScript::shared().reset();
    }
}

TEST_F(VideoCheckoutTest, ASecondTapPaysTheSamePurchaseAndNeverPlacesAnother) {
    server.on("member_buy", "buy_step2",
              Reply::of(videoOk({{"pay_sn", "P58"}, {"api_pay_amount", "150000.01"}})).heldUntilReleased());
    serveWeChatOrder();
    serveUnionPay("201612150000058");
    auto screen = open("150000.01");
    choose(*screen, "wxpay", "微信支付");
    pay::PaymentScript::shared().push(pay::PaymentService::WeChat, pay::PaymentOutcome::Cancel, 0.5);
    tapBuy(*screen);
    // A tap while the purchase is being placed does nothing.
    EXPECT_TRUE(screen->isSubmitting());
    tapBuy(*screen);
    server.releaseHeld();
    ASSERT_TRUE(settle([] { return showsHUD("用户放弃支付"); }));
    ASSERT_TRUE(screen->placedOrder());
    base::RunLoop::main().advance(2);

    // The member tries UnionPay instead; a second tap while the server
    // prepares the payment does nothing.
    choose(*screen, "ylpay", "银联支付");
    server.holdAgain();
    server.on("member_payment", "unionpay", Reply::of(okReply("201612150000058")).heldUntilReleased());
    pay::PaymentScript::shared().push(pay::PaymentService::UnionPay, pay::PaymentOutcome::Success, 0.5);
    tapBuy(*screen);
    tapBuy(*screen);
    server.releaseHeld();
    ASSERT_TRUE(settle([] { return onBoughtVideos(); }));
    EXPECT_EQ(requestsOf("unionpay").size(), 1U);
    EXPECT_TRUE(showsHUD("支付成功"));
    EXPECT_EQ(requestsOf("buy_step2").size(), 1U) << "no second purchase";
    EXPECT_EQ(server.lastRequestFor("wxunifiedorder")->formValue("pay_sn"), "P58");
    EXPECT_EQ(server.lastRequestFor("unionpay")->formValue("pay_sn"), "P58");
    EXPECT_EQ(server.lastRequestFor("unionpay")->formValue("api_pay_amount"), "15000001");
}

TEST_F(VideoCheckoutTest, ARefusedPurchaseShowsTheServersTextAndKeepsTheChoices) {
    server.on("member_buy", "buy_step2",
              Reply::of(base::Value{{"state", 0}, {"datas", "支付密码错误"}}.dump()).heldUntilReleased());
    auto screen = open("30.00");
    choose(*screen, "alipay", "支付宝");
    typeBalance(*screen, "5");
    tapBuy(*screen);
    // The spinner covers the screen while the purchase is out, and goes with the answer.
    ASSERT_TRUE(runUntil([] { return showsHUD("数据加载中..."); }));
    server.releaseHeld();
    ASSERT_TRUE(runUntil([] { return showsHUD("支付密码错误"); }));
    EXPECT_FALSE(showsHUD("数据加载中..."));
    EXPECT_FALSE(screen->placedOrder());
    EXPECT_EQ(screen->priceFieled->text(), "5");
    EXPECT_EQ(screen->payMentLabel->text(), "支付宝");
    base::RunLoop::main().advance(1.6);
    tapBuy(*screen);
    ASSERT_TRUE(runUntil([&] { return requestsOf("buy_step2").size() == 2; })) << "buying again asks again";
}

// With the keyboard drawn and taking its taps, as in the desktop window: the
// pay password's row under the balance stays above the keyboard and takes the tap.
TEST_F(VideoCheckoutTest, WhileTheBalanceIsTypedThePayPasswordRowStandsAboveTheKeyboard) {
    ui::KeyboardManager::sharedManager().setEnable(true);
    ui::Keyboard::shared().setShowsArea(true);
    auto screen = open("30.00");
    ASSERT_TRUE(ui::testing::typeText(*screen->priceFieled, "12"));
    base::RunLoop::main().runUntilIdle();
    auto password = screen->payPassTextFiled;
    ASSERT_TRUE(password);
    EXPECT_LE(password->convertRect_toView(password->bounds(), nullptr).maxY(),
              ui::Keyboard::shared().frame().minY());
    ASSERT_TRUE(ui::testing::tap(*password));
    EXPECT_TRUE(password->isFirstResponder()) << "the tap reached the field, not the keyboard";
}

TEST_F(VideoCheckoutTest, WhatIsTypedSurvivesATapOnTheMethodRow) {
    server.on("member_payment", "payment_list",
              videoOk(base::Value{{{"payment_code", "alipay"}, {"payment_name", "支付宝"}}}));
    auto screen = open("30.00");
    ASSERT_TRUE(ui::testing::typeText(*screen->priceFieled, "12"));
    screen->_tableView->tapRowAtIndexPath({0, VideoScreen::kPaymentRow});
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(screen->payMentVc);
    EXPECT_EQ(ui::testing::topViewController(), screen->payMentVc);
    ASSERT_TRUE(runUntil([&] { return screen->payMentVc->arr.size() == 1; }));
    screen->payMentVc->mainTableView->tapRowAtIndexPath({0, 0});
    ASSERT_TRUE(runUntil([&] { return ui::testing::topViewController() == screen; }));
    showRows(*screen);
    EXPECT_EQ(screen->payMentLabel->text(), "支付宝");
    EXPECT_EQ(screen->priceFieled->text(), "12");
}

// A video's cover carries its play mark in its middle (here a white disc):
// however wide the cover, the mark shows whole, in the middle of the screen.
TEST_F(VideoCheckoutTest, TheCoverShowsWholeWithItsMarkInTheMiddle) {
    serveBalance("100.00");
    const gfx::Size covers[] = {{640, 360}, {432, 300}, {300, 500}};
    for (const auto& cover : covers) {
        SCOPED_TRACE(std::to_string(int(cover.width)) + "x" + std::to_string(int(cover.height)));
        const std::string path = "/cover" + std::to_string(int(cover.width)) + ".png";
        server.onPath(path, Reply::of(pngBytes(cover, gfx::Color::fromRGB(53, 187, 176))).as("image/png"));
        auto record = videoGoods("29.90");
        record["images"] = base::Value{server.baseUrl() + path};
        auto screen = std::make_shared<VideoScreen>();
        screen->init();
        screen->setGoods(makeRecord<GoodsModel>(record));
        nav = ui::testing::pushOverFirstScreen(*window, screen);
        ASSERT_TRUE(runUntil([&] {
            const auto& views = screen->_scrollView->imageViews();
            return !views.empty() && views.front()->image();
        })) << "no cover came";
        auto drawn = ui::render(*screen->_tableViewHeader);
        const auto header = screen->_tableViewHeader->bounds();
        const auto mark = inkBounds(*drawn, header, [](const gfx::Color& c) {
            return c.r() > 0.99 && c.g() > 0.99 && c.b() > 0.99;
        });
        ASSERT_FALSE(mark.isNull());
        EXPECT_NEAR(mark.width(), mark.height(), 2) << "a whole disc, not a part of one";
        EXPECT_NEAR(mark.midX(), header.midX(), 2);
        EXPECT_NEAR(mark.midY(), header.midY(), 2);
        nav->popToRootViewControllerAnimated(false);
    }
}

TEST_F(VideoCheckoutTest, TheCheckoutLooksRight) {
    server.onPath("/frame.png", Reply::of(pngBytes({432, 300}, gfx::Color::fromRGB(53, 187, 176))));
    serveBalance("1024.50");
    auto record = videoGoods("29.90");
    record["images"] = base::Value{server.baseUrl() + "/frame.png"};
    auto screen = std::make_shared<VideoScreen>();
    screen->init();
    screen->setGoods(makeRecord<GoodsModel>(record));
    nav = ui::testing::pushOverFirstScreen(*window, screen);
    ASSERT_TRUE(runUntil([&] { return screen->curMM != nullptr; }));
    choose(*screen, "wxpay", "微信支付");
    takeVoucher(*screen, 10);
    screen->_tableView->setContentOffset({0, 0});
    base::RunLoop::main().advance(2);
    runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(screenMatchesSnapshot("video_checkout"));
    showRows(*screen);
    typeBalance(*screen, "9.9");
    ASSERT_TRUE(ui::testing::typeText(*screen->payPassTextFiled, "201606"));
    base::RunLoop::main().advance(2);
    EXPECT_TRUE(screenMatchesSnapshot("video_checkout_rows"));
}

}  // namespace
}  // namespace kovi::testing
