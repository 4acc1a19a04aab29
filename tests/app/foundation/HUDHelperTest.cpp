/*
 * Checks when HUDs, hints and alerts appear, on which view they sit and what takes them away. The
 * fixture puts a full-size screen view in a key window, and the tests move the main run loop's
 * clock by hand, stepping to just before and just after a deadline instead of waiting. HUD texts
 * are read back across both the window and the screen, so a HUD left by one step shows up in the
 * next check. Tests that go through QivFunction for alerts or messages install a presenter first.
 */
#include <functional>
#include <memory>

#include "app/QivCore/QivFunction.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/HUDShortcuts.hpp"
#include "app/foundation/QivPresenter.hpp"
#include "app/foundation/QivUiPresenter.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class HUDHelperTest : public kovi::testing::AppTest {
protected:
    void SetUp() override {
        // Controller state is shared between tests, so it is reset here and again in TearDown; a
        // HUD or alert left over would spoil the exact text lists below.
        ui::testing::resetControllerState();
        window = std::make_shared<ui::Window>();
        window->initWithFrame({0, 0, 320, 568});
        // Helpers that are given no view, such as showHint and showSuccess, put their HUD over
        // this window, so it has to be the key window before a test runs.
        window->makeKeyAndVisible();
        screen = std::make_shared<ui::View>();
        screen->initWithFrame({0, 0, 320, 568});
        window->addSubview(screen);
    }
    void TearDown() override { ui::testing::resetControllerState(); }

    // The main loop itself, not one of the test's own: the helpers schedule their hiding on it, so
    // advancing it is what makes a delay run out.
    base::RunLoop& loop = base::RunLoop::main();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> screen;
};

TEST_F(HUDHelperTest, ATextHudWithADelayIsPresentJustBeforeItAndGoneJustAfter) {
    HUDHelper::addHUDInView(screen, "网络超时，请检查网络", 1.5);
    // 1.4 is just inside the delay of 1.5, and the 0.2 that follows brings the total to 1.6, just
    // past it.
    loop.advance(1.4);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"网络超时，请检查网络"}));
    loop.advance(0.2);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_TRUE(ui::ProgressHUD::allHUDsForView(screen).empty());
}

TEST_F(HUDHelperTest, ASecondHudOnTheSameViewReplacesTheFirstAtOnce) {
    HUDHelper::addHUDInView(screen, "第一条", 1.5);
    HUDHelper::addHUDInView(screen, "第二条", 1.5);
    // Both HUDs have the same delay, so a first one that had merely timed out would have taken the
    // second with it. One text left therefore means it was replaced.
    loop.runUntilIdle();
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"第二条"}));
}

TEST_F(HUDHelperTest, TheSpinnerDismissesTheKeyboardBeforeItShows) {
    auto field = std::make_shared<ui::TextField>();
    field->initWithFrame({20, 100, 200, 30});
    screen->addSubview(field);
    // The field has to hold the focus first, or the check that it lost it would prove nothing.
    ASSERT_TRUE(field->becomeFirstResponder());
    auto hud = HUDHelper::addHUDProgressInView(screen, "加载中...");
    EXPECT_FALSE(field->isFirstResponder());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->mode(), ui::ProgressHUDMode::Indeterminate);
    HUDHelper::hideHUDForView(screen, true);
    EXPECT_TRUE(ui::ProgressHUD::allHUDsForView(screen).empty());
}

TEST_F(HUDHelperTest, AControllerKeepsItsSpinnerUntilItHidesIt) {
    auto controller = std::make_shared<ui::ViewController>();
    // The spinner sits in a view passed separately, yet HUD and hideHud find it from the
    // controller alone. Ten seconds go by before it is hidden, which shows that no delay applies
    // to it.
    showHudInView(*controller, screen, "登录中。。。");
    ASSERT_TRUE(HUD(*controller));
    loop.advance(10);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"登录中。。。"}));
    hideHud(*controller);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
}

TEST_F(HUDHelperTest, AHintShowsOverTheWindowForTwoSeconds) {
    auto controller = std::make_shared<ui::ViewController>();  // never on screen
    showHint(*controller, "请先登录");
    // Checks at 1.9 and then 2.1 seconds, on either side of the two-second limit.
    loop.advance(1.9);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"请先登录"}));
    loop.advance(0.2);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
}

TEST_F(HUDHelperTest, TheServerFaultAlertShowsWithItsTitleAndOneButton) {
    // The presenter must be in place before the message is raised, since it is what puts
    // QivFunction's messages on the screen.
    QivPresenter::install(std::make_shared<QivUiPresenter>());
    QivFunction::showDebugMsg("state不是数字");
    loop.runUntilIdle();
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "系统debug 请联系模型");
    EXPECT_EQ(alert->message, "state不是数字");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"确定"}));
    EXPECT_TRUE(ui::testing::tapAlertButton(0));
    EXPECT_FALSE(ui::testing::presentedAlert());
}

TEST_F(HUDHelperTest, TheLightMessageLeavesTheWindowsOtherHudsAlone) {
    QivPresenter::install(std::make_shared<QivUiPresenter>());
    // The spinner goes on the window because the light message lands there too. A second
    // addHUDInView would replace the first HUD, while this message has to stack beside it.
    HUDHelper::addHUDProgressInView(window, "提交中...");
    QivFunction::showMessage("没有通信账号");
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"提交中...", "没有通信账号"}));
    // HUDs are listed in the order they were added, so the last one is the message. Its colour is
    // optional and is checked before it is dereferenced.
    auto toast = ui::ProgressHUD::allHUDsForView(window).back();
    ASSERT_TRUE(toast->color());
    EXPECT_EQ(*toast->color(), gfx::Color::white().withAlpha(0.9));
    // 2.9 and then 3.1 seconds bracket the message's life of three seconds; the spinner outlasts
    // it.
    loop.advance(2.9);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"提交中...", "没有通信账号"}));
    loop.advance(0.2);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"提交中..."}));
}

TEST_F(HUDHelperTest, IndicatorsHideOnlyThemselvesAndHidingNoneDoesNothing) {
    // Nothing is showing on the screen yet, so this call must pass without effect.
    QivFunction::hideIndicatorInView(screen);
    HUDHelper::addHUDInView(screen, "保存成功");
    // The indicator is added beside the text HUD, and hiding it must find its own HUD rather than
    // whichever one is on the view.
    QivFunction::showIndicatorInView(screen, "上传中");
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"保存成功", "上传中"}));
    QivFunction::hideIndicatorInView(screen);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"保存成功"}));
}

TEST_F(HUDHelperTest, FrameHelpersKeepTheRestOfTheFrame) {
    auto a = std::make_shared<ui::View>();
    a->initWithFrame({5, 6, 70, 80});
    auto b = std::make_shared<ui::View>();
    b->initWithFrame({0, 100, 10, 40});
    QivFunction::setOriginYOfView(a, 30);
    EXPECT_EQ(a->frame(), gfx::Rect(5, 30, 70, 80));
    QivFunction::setsizeHeightOfView(a, 20);
    QivFunction::setsizeWidthOfView(a, 90);
    EXPECT_EQ(a->frame(), gfx::Rect(5, 30, 90, 20));
    // b ends at 100 + 40 = 140 and a lands at 150, so the helper leaves a gap of ten points. Only
    // a's y changes; its x and size stay as set above.
    QivFunction::setAviewBelowBview(a, b);
    EXPECT_EQ(a->frame(), gfx::Rect(5, 150, 90, 20));
    QivFunction::setOriginYOfView(nullptr, 1);  // an absent view is left alone
}

TEST_F(HUDHelperTest, TheErrorAndSuccessShortcutsGoAfterAMomentAndTheMessageStays) {
    // One row for each shortcut: inScreen says whether the HUD belongs in the given view or in the
    // window, and goesBy whether it hides by itself. A HUD that stays shows a spinner over a
    // dimmed background, one that goes shows a custom view without dimming.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<ui::ProgressHUD>(std::shared_ptr<ui::View>)> show;
        bool inScreen;
        bool goesBy;
    };
    const Case cases[] = {
        {"an error in the screen", [](auto view) { return HUDShortcuts::showError("保存失败", view); }, true, true},
        {"a success over the window", [](auto) { return HUDShortcuts::showSuccess("保存成功"); }, false, true},
        {"a message in the screen", [](auto view) { return HUDShortcuts::showMessag("加载中", view); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto hud = c.show(screen);
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->superview().get(), c.inScreen ? static_cast<ui::View*>(screen.get()) : window.get());
        EXPECT_EQ(hud->mode(), c.goesBy ? ui::ProgressHUDMode::CustomView : ui::ProgressHUDMode::Indeterminate);
        EXPECT_EQ(hud->dimBackground(), !c.goesBy);
        // Still up at 0.6 seconds. The next step reaches 1.3, which leaves time both for the delay
        // and for the HUD to leave its view.
        loop.advance(0.6);
        EXPECT_TRUE(hud->isShowing());
        loop.advance(0.2 + 0.5);
        EXPECT_EQ(hud->isShowing(), !c.goesBy);
        EXPECT_EQ(static_cast<bool>(hud->superview()), !c.goesBy) << "a hidden one leaves its view";
        // Takes down the HUD that stays, so that no case leaves one behind; for those already gone
        // the call changes nothing that is checked.
        hud->hide(false);
        loop.runUntilIdle();
    }
}

}  // namespace
