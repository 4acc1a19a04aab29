#include "platform/ui/ProgressHUD.hpp"

#include "platform/ui/TextField.hpp"
#include "tests/platform/ui/ControllerTestSupport.hpp"

using kovi::testing::ControllerTest;

namespace {

using ProgressHUDTest = ControllerTest;

TEST_F(ProgressHUDTest, AHUDHiddenAfterADelayGoesOnTheClock) {
    auto page = ui::makeView<ui::View>({0, 0, 320, 568});
    window->addSubview(page);
    auto hud = ui::ProgressHUD::replaceHUDsOfView(page);
    hud->setMode(ui::ProgressHUDMode::Text);
    hud->setDetailsLabelText("请输入密码");
    hud->show(true);
    hud->hide(true, 1.5);

    base::RunLoop::main().advance(1.4);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"请输入密码"}));
    base::RunLoop::main().advance(0.2);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(ProgressHUDTest, ANewHUDReplacesTheViewsOthersAndDismissesTheKeyboard) {
    auto page = ui::makeView<ui::View>({0, 0, 320, 568});
    window->addSubview(page);
    auto field = ui::makeView<ui::TextField>({10, 10, 200, 30});
    page->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());

    auto first = ui::ProgressHUD::replaceHUDsOfView(page);
    first->setDetailsLabelText("登录中。。。");
    first->show(true);
    EXPECT_FALSE(field->isFirstResponder());
    auto second = ui::ProgressHUD::replaceHUDsOfView(page);
    second->setLabelText("完成");
    second->show(true);
    EXPECT_EQ(ui::ProgressHUD::allHUDsForView(page).size(), 1u);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"完成"}));

    // A spinner kept by its screen is only hidden, not removed.
    auto kept = ui::ProgressHUD::showHUDAddedTo(window, true);
    kept->setLabelText("加载中");
    kept->hide(true);
    EXPECT_EQ(kept->superview(), window);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"完成"}));
    EXPECT_EQ(ui::ProgressHUD::hideAllHUDsForView(page, true), 1);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_FALSE(ui::ProgressHUD::hideHUDForView(page, true));
}

}  // namespace
