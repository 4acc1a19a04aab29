/*
 * Shows alerts, answers them with simulated taps and checks that the callback gets the index of
 * the tapped button.
 */
#include "app/chat/IMAlertView.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class IMAlertViewTest : public kovi::testing::AppTest {
protected:
    IMAlertViewTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ui::Window> window;
};

TEST_F(IMAlertViewTest, TapsReachTheCallbackWithTheCancelButtonFirst) {
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        // The cancel button counts as 0 when there is one, so 确定 is 1 beside 取消; without it the
        // first of the others is 0.
        int tapped;
        std::string title;
    };
    const Case cases[] = {
        {"取消", {"确定"}, 0, "取消"},
        {"取消", {"确定"}, 1, "确定"},
        {std::nullopt, {"一", "二"}, 0, "一"},
        {std::nullopt, {"一", "二"}, 1, "二"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<int> heard;
        // heard is captured by reference, so the alert must be answered within the same round, as
        // the tap below does.
        auto alert = IMAlertView::showAlertWithTitle(
            "提示", "确定删除？", [&heard](int index, IMAlertView&) { heard.push_back(index); }, c.cancel, c.others);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->buttonTitleAtIndex(c.tapped), c.title);
        ASSERT_TRUE(ui::testing::tapAlertButton(c.tapped));
        EXPECT_EQ(heard, (std::vector<int>{c.tapped}));
        EXPECT_FALSE(ui::testing::presentedAlert());
    }
}

TEST_F(IMAlertViewTest, NoButtonsShowNothingAndNoCallbackOnlyCloses) {
    // With neither a cancel title nor others there is no button to tap, so null is returned
    // instead of an alert that could not be closed.
    EXPECT_EQ(IMAlertView::showAlertWithTitle("提示", "空", {}, std::nullopt, {}), nullptr);
    EXPECT_FALSE(ui::testing::presentedAlert());

    // An empty callback must be skipped when the button is tapped, and the alert still closes.
    auto alert = IMAlertView::showAlertWithTitle("提示", "无回调", {}, std::string("好"), {});
    ASSERT_TRUE(alert);
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    EXPECT_FALSE(ui::testing::presentedAlert());
}

}  // namespace
