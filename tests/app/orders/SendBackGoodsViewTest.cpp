// The send-back form: each button runs the block bound to it, and nothing
// before one is bound.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/orders/SendBackGoodsView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/Window.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace kovi::testing {
namespace {

// Puts the form in a key window and drives it with simulated taps and typing. The bound blocks
// push into one vector, which is read before any block is bound and again at the end, so both the
// silence and the order of runs are checked.
class SendBackGoodsViewTest : public QivTest {};

TEST_F(SendBackGoodsViewTest, EachButtonRunsItsOwnBlockOnceBound) {
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto form = ui::makeView<SendBackGoodsView>({20, 200, SendBackGoodsView::kWidth, SendBackGoodsView::kHeight});
    window->addSubview(form);
    std::vector<std::string> ran;
    // Both taps are expected to succeed with nothing bound, so the empty vector cannot be put down
    // to a tap that failed.
    EXPECT_TRUE(ui::testing::tap(*form->cancelButton));
    EXPECT_TRUE(ui::testing::tap(*form->confirmButton));
    EXPECT_TRUE(ran.empty()) << "nothing bound, nothing runs";
    form->bindCancelBtnWithBlock(base::Callback<void()>([&] { ran.push_back("cancel"); }));
    // The label is read when the block runs, so text typed after binding still reaches the pushed
    // string.
    form->bindConfirmBtnWithBlock(base::Callback<void()>([&] { ran.push_back("confirm:" + form->numLabel->text()); }));
    ASSERT_TRUE(ui::testing::typeText(*form->numLabel, "顺丰 SF1234567890"));
    EXPECT_TRUE(ui::testing::tap(*form->confirmButton));
    EXPECT_TRUE(ui::testing::tap(*form->cancelButton));
    EXPECT_EQ(ran, (std::vector<std::string>{"confirm:顺丰 SF1234567890", "cancel"}));
}

}  // namespace
}  // namespace kovi::testing
