/*
 * Checks that showing an alert with a block passes the tapped button's index to that block. The
 * same alert object can be shown again with another block, which then takes the place of the
 * first; an empty block is allowed too.
 */
#include "app/foundation/UIAlertView+Block.hpp"

#include <memory>
#include <vector>

#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

class UIAlertViewBlockTest : public kovi::testing::UiTest {
protected:
    std::shared_ptr<ui::AlertView> alert() {
        auto a = std::make_shared<ui::AlertView>();
        // Buttons are numbered with the cancel button first: "取消" is 0 and "删除" is 1.
        a->initWithTitle("提示", "确定删除这条动态吗？", {}, "取消", {"删除"});
        return a;
    }
};

TEST_F(UIAlertViewBlockTest, TheTappedButtonsIndexReachesTheLatestBlock) {
    std::vector<int> first;
    std::vector<int> second;
    auto a = alert();
    showAlertViewWithCompleteBlock(*a, [&](int index) { first.push_back(index); });
    ASSERT_TRUE(ui::testing::presentedAlert());
    EXPECT_EQ(ui::testing::presentedAlert()->buttons, (std::vector<std::string>{"取消", "删除"}));
    EXPECT_TRUE(ui::testing::tapAlertButton(1));
    EXPECT_EQ(first, std::vector<int>{1});

    showAlertViewWithCompleteBlock(*a, [&](int index) { second.push_back(index); });
    EXPECT_TRUE(ui::testing::tapAlertButton(0));
    // Still one entry: the second showing must not call the earlier block again.
    EXPECT_EQ(first, std::vector<int>{1});
    EXPECT_EQ(second, std::vector<int>{0});
}

TEST_F(UIAlertViewBlockTest, WithoutABlockTheAlertShowsAndClosesQuietly) {
    auto a = alert();
    showAlertViewWithCompleteBlock(*a, {});
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(ui::testing::tapAlertButton(0));
    runLoop();
    EXPECT_FALSE(ui::testing::presentedAlert());
}

}  // namespace
