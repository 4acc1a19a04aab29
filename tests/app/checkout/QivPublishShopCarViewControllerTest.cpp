// The click-through prototype of buying: the cart's edit mode, and the way
// from the cart to the submission and the result, with nothing sent.

#include "app/checkout/QivPublishShopCarViewController.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/checkout/QivOrderResultViewController.hpp"
#include "app/checkout/QivPublishShopCarTableViewCell.hpp"
#include "app/checkout/QivSubmitOrderViewController.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class PrototypeShopTest : public DetailTest {
protected:
    std::shared_ptr<QivPublishShopCarViewController> openPrototypeCart() {
        auto cart = ui::makeController<QivPublishShopCarViewController>();
        nav = ui::testing::pushOverFirstScreen(*window, cart);
        return cart;
    }

    static std::shared_ptr<QivPublishShopCarTableViewCell> row(const QivPublishShopCarViewController& cart) {
        return std::dynamic_pointer_cast<QivPublishShopCarTableViewCell>(cart.tableView->cellForRowAtIndexPath({0, 0}));
    }

    static void settle(double seconds = 1.0) { base::RunLoop::main().advance(seconds); }

};

TEST_F(PrototypeShopTest, EditModeSwapsTheButtonsAndHidesTheRowsQuantityAndGift) {
    auto cart = openPrototypeCart();
    ASSERT_TRUE(cart->tableView);
    EXPECT_EQ(cart->tableView->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(screenMatchesSnapshot("prototype_cart"));
    for (bool editing : {true, false}) {
        SCOPED_TRACE(editing);
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
        settle();
        EXPECT_EQ(cart->isChange, editing);
        EXPECT_EQ(cart->navigationItem()->rightBarButtonItem()->title(), editing ? "取消" : "编辑");
        EXPECT_EQ(ui::testing::isVisible(*cart->payButton), !editing);
        EXPECT_EQ(ui::testing::isVisible(*cart->deleteButton), editing);
        auto cell = row(*cart);
        ASSERT_TRUE(cell);
        for (const auto& control : {std::static_pointer_cast<ui::View>(cell->numberLabel),
                                    std::static_pointer_cast<ui::View>(cell->addBut),
                                    std::static_pointer_cast<ui::View>(cell->subBut),
                                    std::static_pointer_cast<ui::View>(cell->giftBut),
                                    std::static_pointer_cast<ui::View>(cell->giftImg)}) {
            EXPECT_EQ(control->isHidden(), editing);
        }
        EXPECT_TRUE(ui::testing::isVisible(*cell->proNameLabel));
    }
}

TEST_F(PrototypeShopTest, BuyingLeadsToTheSubmissionAndTheResultWithoutARequest) {
    auto cart = openPrototypeCart();
    auto cell = row(*cart);
    ASSERT_TRUE(cell);
    int selected = 0;
    cell->shopCarSelectButtonBlock = [&selected] { ++selected; };
    ASSERT_TRUE(ui::testing::tap(*cell->selectBut));
    EXPECT_EQ(selected, 1);
    for (const auto& inert : {cell->addBut, cell->subBut}) ASSERT_TRUE(ui::testing::tap(*inert));
    EXPECT_EQ(cell->numberLabel->text(), "1");

    ASSERT_TRUE(ui::testing::tap(*cart->payButton));
    settle();
    auto submit = std::dynamic_pointer_cast<QivSubmitOrderViewController>(ui::testing::topViewController());
    ASSERT_TRUE(submit);
    EXPECT_TRUE(ui::testing::findLabel(*submit->view(), "您的余额:￥2000"));
    EXPECT_TRUE(screenMatchesSnapshot("prototype_submit_order"));
    auto submitButton = ui::testing::findButton(*submit->view(), "提交订单");
    ASSERT_TRUE(submitButton);
    ASSERT_TRUE(ui::testing::tap(*submitButton));
    settle();
    auto result = std::dynamic_pointer_cast<QivOrderResultViewController>(ui::testing::topViewController());
    ASSERT_TRUE(result);
    EXPECT_TRUE(ui::testing::findLabel(*result->view(), "订单状态：待支付"));
    EXPECT_TRUE(screenMatchesSnapshot("prototype_order_result"));
    auto payButton = ui::testing::findButton(*result->view(), "去支付");
    ASSERT_TRUE(payButton);
    ASSERT_TRUE(ui::testing::tap(*payButton));
    settle();
    EXPECT_EQ(ui::testing::topViewController(), result);
    EXPECT_EQ(ui::testing::visibleStack().size(), 4U);
    EXPECT_EQ(server.requestCount(), 0U);
}

}  // namespace
}  // namespace kovi::testing
