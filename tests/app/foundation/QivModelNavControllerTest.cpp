/*
 * Checks the navigation controller that holds a modal flow, such as login followed by
 * registration, over a home screen. The fixture makes a plain home controller the window's root;
 * the tests build screens with step() and present the first through presentFlow(). Where screens
 * are pushed, popped and dismissed, the run loop is turned after each transition, so that the
 * checks see its result.
 */
#include "app/foundation/QivModelNavController.hpp"

#include <memory>

#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "app/foundation/XFBaseViewController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/foundation/FoundationTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace {

using kovi::testing::screenMatchesSnapshot;

// A step of an account flow: a titled screen with one line of text.
class FlowStep : public XFBaseViewController {
public:
    // createViews() reads this for the bar title and the label, so it has to be set before the
    // views are built; step() does so before init().
    std::string heading = "登录";
    bool rotates = false;

    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return rotates; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        // Wider than what the flow allows, so the portrait check cannot pass by merely copying the
        // top screen's mask.
        return ui::InterfaceOrientations::All;
    }

protected:
    void createViews() override {
        setNavTitle(*navigationItem(), heading);
        view()->setBackgroundColor(gfx::Color::white());
        auto label = ui::makeView<ui::Label>({20, 100, 280, 30});
        label->setText(heading + "页面");
        view()->addSubview(label);
    }
};

class QivModelNavControllerTest : public kovi::testing::FoundationUiTest {
protected:
    QivModelNavControllerTest() {
        home->init();
        home->view()->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
        window->setRootViewController(home);
        runLoop();
    }

    std::shared_ptr<FlowStep> step(const std::string& title) {
        auto s = std::make_shared<FlowStep>();
        s->heading = title;
        s->init();
        return s;
    }

    std::shared_ptr<ui::ViewController> home = std::make_shared<ui::ViewController>();
};

TEST_F(QivModelNavControllerTest, AFlowIsPresentedWithAGreyBarAndItsBackButtonPops) {
    auto login = step("登录");
    auto flow = QivModelNavController::presentFlow(*home, login);
    runLoop();
    EXPECT_EQ(home->presentedViewController(), flow);
    EXPECT_EQ(ui::testing::topViewController(), login);
    EXPECT_EQ(flow->navigationBar()->barTintColor(), QivModelNavController::kBarTintColor);

    auto registration = step("注册");
    flow->pushViewController(registration, true);
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), registration);
    // Empty although the screen underneath has the title "登录".
    EXPECT_EQ(flow->navigationBar()->backButtonTitle(), "");
    ASSERT_TRUE(screenMatchesSnapshot("modal_flow_pushed"));

    EXPECT_TRUE(ui::testing::tapBack());
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), login);
    // The label proves that the login view itself is back in the window, beyond the controller
    // stack having changed.
    EXPECT_TRUE(ui::testing::findLabel(*window, "登录页面"));
    ASSERT_TRUE(screenMatchesSnapshot("modal_flow_root"));

    flow->dismissViewControllerAnimated(true);
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), home);
}

TEST_F(QivModelNavControllerTest, TheFlowStaysInPortraitAndOnlyAsksItsTopScreenAboutRotating) {
    auto login = step("登录");
    login->rotates = true;
    auto flow = QivModelNavController::presentFlow(*home, login);
    EXPECT_EQ(flow->supportedInterfaceOrientations(), ui::InterfaceOrientations::Portrait);
    EXPECT_EQ(flow->preferredInterfaceOrientationForPresentation(), ui::InterfaceOrientation::Portrait);
    EXPECT_TRUE(flow->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
    // Changed after the flow is up: the flow has to ask its top screen on each call and may not
    // keep an earlier answer.
    login->rotates = false;
    EXPECT_FALSE(flow->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
}

}  // namespace
