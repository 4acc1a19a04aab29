/*
 * Checks how controllers load their views, present and dismiss one another, inset scroll views
 * under bars, and get built from storyboards and nibs. The template screens record their own hooks
 * in a step list, while the modal tests show a red root, clear the journal and then read the
 * appearance callbacks that follow. Presentations and dismissals settle over turns of the run
 * loop, so those tests run it before judging the outcome. Where drawing matters, one rendered
 * pixel tells whether the presenter is still beneath.
 */
#include "platform/ui/ViewController.hpp"

#include "platform/base/Log.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Nib.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Storyboard.hpp"
#include "tests/platform/ui/ControllerTestSupport.hpp"

using kovi::testing::ControllerTest;
using kovi::testing::Journal;

namespace {

// A template base whose init runs overridable hooks, the way the app's
// screens set themselves up before anything touches their view.
class TemplateScreen : public ui::ViewController {
public:
    // The hooks run from init and not from a constructor, because a virtual call made while the
    // base is being constructed would not reach a subclass's override. The base init goes first,
    // then fields, views and events, so a later hook can use what an earlier one made.
    void init() override {
        ViewController::init();
        createFields();
        createViews();
        createEvents();
    }
    void viewDidLoad() override {
        steps.push_back("viewDidLoad");
        // The edges test below relies on this branch, so it needs a test device that reports
        // version 7 or higher.
        if (ui::Device::currentDevice().systemVersionNumber() >= 7) {
            setEdgesForExtendedLayout(ui::RectEdges::None);
            setAutomaticallyAdjustsScrollViewInsets(false);
        }
        steps.push_back("loadData");
    }
    virtual void createFields() { steps.push_back("createFields"); }
    virtual void createViews() { steps.push_back("createViews"); }
    virtual void createEvents() { steps.push_back("createEvents"); }
    std::vector<std::string> steps;
};

class BuildsIntoItsView : public TemplateScreen {
public:
    void createViews() override {
        steps.push_back("createViews begins");
        // The first view() call loads the view, so viewDidLoad runs nested here, before addSubview
        // gets its receiver. At that moment createFields is done but createEvents has not run, and
        // viewDidLoad must not count on anything the latter sets up.
        view()->addSubview(ui::makeView<ui::Label>());
        steps.push_back("createViews ends");
    }
};

TEST(TemplateScreenTest, ViewDidLoadRunsInsideTheHookThatFirstTouchesTheViewExactlyOnce) {
    auto screen = ui::makeController<BuildsIntoItsView>();
    EXPECT_EQ(screen->steps, (std::vector<std::string>{"createFields", "createViews begins", "viewDidLoad", "loadData",
                                                       "createViews ends", "createEvents"}));
    // Once loaded, the view is handed back as it is, so these calls add no steps.
    screen->view();
    screen->view();
    EXPECT_EQ(std::count(screen->steps.begin(), screen->steps.end(), "viewDidLoad"), 1);
    EXPECT_EQ(screen->edgesForExtendedLayout(), ui::RectEdges::None);
}

TEST(TemplateScreenTest, AScreenThatDoesNotTouchItsViewLoadsItWhenShown) {
    auto screen = ui::makeController<TemplateScreen>();
    EXPECT_FALSE(screen->isViewLoaded());
    // Just the three create hooks have run. Asking for the view then appends viewDidLoad and
    // loadData.
    EXPECT_EQ(screen->steps.size(), 3u);
    screen->view();
    EXPECT_EQ(screen->steps.back(), "loadData");
}

class ModalTest : public ControllerTest {
protected:
    // Puts a red root on screen and lets its own appearance callbacks finish before clearing the
    // journal, so a test's expected journal starts with what the test itself does.
    std::shared_ptr<kovi::testing::RecordingController> showRoot() {
        auto root = make("Root");
        root->view()->setBackgroundColor(gfx::Color::red());
        window->setRootViewController(root);
        runLoop();
        journal->clear();
        return root;
    }
};

// Both presented views have no background, so the pixel depends on whether root is still drawn.
// With OverFullScreen root stays in place and gets no appearance callbacks, either on presenting
// or on dismissing. With the default style it disappears and its red is gone.
TEST_F(ModalTest, OverFullScreenKeepsThePresenterDrawnBeneathAndFullScreenDoesNot) {
    auto root = showRoot();
    auto call = make("Call");
    call->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    call->view()->setBackgroundColor(std::nullopt);
    root->presentViewController(call, false);
    runLoop();
    EXPECT_EQ(*journal, (Journal{"Call viewDidLoad", "Call willAppear", "Call didAppear"}));
    auto picture = ui::render(*window);
    EXPECT_EQ(picture->pixelAt(100, 500), gfx::Color::red());

    journal->clear();
    call->dismissViewControllerAnimated(false);
    runLoop();
    EXPECT_EQ(*journal, (Journal{"Call willDisappear", "Call didDisappear"}));

    auto sheet = make("Sheet");
    sheet->view()->setBackgroundColor(std::nullopt);
    root->presentViewController(sheet, true);
    runLoop();
    EXPECT_EQ(root->appearanceState(), ui::AppearanceState::Disappeared);
    EXPECT_NE(ui::render(*window)->pixelAt(100, 500), gfx::Color::red());
    EXPECT_EQ(ui::testing::topViewController(), sheet);
}

TEST_F(ModalTest, DismissingFromAScreenPushedInsideThePresentedStackClosesItAllOnce) {
    auto root = showRoot();
    auto login = make("Login");
    auto modal = std::make_shared<ui::NavigationController>();
    modal->initWithRootViewController(login);
    root->presentViewController(modal, true);
    runLoop();
    auto linking = make("Link");
    modal->pushViewController(linking, true);
    runLoop();
    // A pushed screen finds its presenter through the navigation controller that holds it, which
    // is why dismissing from it can close the whole stack.
    EXPECT_EQ(linking->presentingViewController(), root);
    journal->clear();

    int completions = 0;
    linking->dismissViewControllerAnimated(true, [&] { ++completions; });
    runLoop();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(linking->presentingViewController(), nullptr);
    // Login gets no callbacks, since Link already covered it. The two sides interleave: both
    // "will" calls come before either "did" call.
    EXPECT_EQ(*journal, (Journal{"Link willDisappear", "Root willAppear", "Link didDisappear", "Root didAppear"}));
    EXPECT_EQ(ui::testing::topViewController(), root);
    EXPECT_EQ(modal->viewIfLoaded()->window(), nullptr);
}

// The stack holds just Login when the pop is asked for, and the dismissal follows in the same
// turn. The pop must neither detach Login from its presenter nor block the dismissal.
TEST_F(ModalTest, ALoginThatPopsAndDismissesInOneGoClosesThePresentedStack) {
    auto root = showRoot();
    auto login = make("Login");
    auto modal = std::make_shared<ui::NavigationController>();
    modal->initWithRootViewController(login);
    root->presentViewController(modal, true);
    runLoop();
    modal->popViewControllerAnimated(true);
    login->dismissViewControllerAnimated(true);
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), root);
}

TEST_F(ModalTest, DismissingFromViewWillAppearWaitsForThePresentationToFinish) {
    class DismissesAtOnce : public ui::ViewController {
    public:
        // This runs while the presentation is still under way, so the dismissal has to be held
        // until that ends; dropping it would leave the screen up.
        void viewWillAppear(bool) override { dismissViewControllerAnimated(false); }
    };
    auto root = showRoot();
    auto screen = ui::makeController<DismissesAtOnce>();
    root->presentViewController(screen, false);
    runLoop();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(ui::testing::topViewController(), root);
}

// Three requests are refused with one log line each: dismissing when nothing is presented,
// presenting during a transition, and presenting over an existing presentation. A refused
// dismissal does not call its completion either.
TEST_F(ModalTest, BadPresentationsAndDismissalsDoNothingAndLog) {
    std::vector<std::string> lines;
    base::setLogSink([&](base::LogLevel, const std::string& line) { lines.push_back(line); });
    auto root = showRoot();
    bool completed = false;
    root->dismissViewControllerAnimated(true, [&] { completed = true; });
    auto first = make("First");
    root->presentViewController(first, true);
    root->presentViewController(make("Second"), true);  // the first is still on its way
    runLoop();
    root->presentViewController(make("Third"), true);  // root already presents one
    runLoop();
    // The sink writes to a local vector, so it is removed before that vector goes out of scope.
    base::setLogSink(nullptr);
    EXPECT_FALSE(completed);
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_EQ(ui::testing::topViewController(), first);
    EXPECT_EQ(lines.size(), 3u);
}

// The inset is 64 with the navigation bar and 20 without it, so the bar accounts for 44. The
// offset starts at -64 to place the top of the content just below the bar.
TEST_F(ControllerTest, ScrollViewsGetTheInsetsOfTheBarsTheyExtendUnder) {
    class ListScreen : public ui::ViewController {
    public:
        void loadView() override { setView(ui::makeView<ui::ScrollView>({0, 0, 320, 568})); }
    };
    auto list = ui::makeController<ListScreen>();
    auto nav = std::make_shared<ui::NavigationController>();
    nav->initWithRootViewController(list);
    window->setRootViewController(nav);
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(list->view());
    EXPECT_EQ(scroll->contentInset(), (gfx::EdgeInsets{64, 0, 0, 0}));
    EXPECT_EQ(scroll->contentOffset().y, -64);
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(scroll->contentInset(), (gfx::EdgeInsets{20, 0, 0, 0}));

    // Switching the adjustment off stops further changes but does not take back the inset already
    // applied.
    list->setAutomaticallyAdjustsScrollViewInsets(false);
    list->setEdgesForExtendedLayout(ui::RectEdges::None);
    EXPECT_EQ(scroll->contentInset(), (gfx::EdgeInsets{20, 0, 0, 0}));
}

TEST_F(ControllerTest, StoryboardsAndNibsAreFactoriesRegisteredByName) {
    ui::Storyboard::registerFactory("Main", "rootTabViewIdentify", [this] { return make("Root"); });
    auto made = ui::Storyboard::named("Main").instantiate("rootTabViewIdentify");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title(), "Root");
    // An unknown identifier and an unknown storyboard both give null, so callers must check the
    // result.
    EXPECT_EQ(ui::Storyboard::named("Main").instantiate("missing"), nullptr);
    EXPECT_EQ(ui::Storyboard::named("Nope").instantiateInitial(), nullptr);

    ui::Nib::registerNib("Cell", [](const std::shared_ptr<ui::Responder>&) {
        ui::NibContents contents;
        auto view = ui::makeView<ui::View>({0, 0, 320, 80});
        contents.topLevelObjects = {view};
        contents.outlets["view"] = view;
        return contents;
    });
    // The controller takes its view from the nib's "view" outlet, which the 320 by 80 frame
    // confirms.
    auto screen = std::make_shared<ui::ViewController>();
    screen->initWithNibName("Cell");
    EXPECT_EQ(screen->view()->frame(), (gfx::Rect{0, 0, 320, 80}));
    EXPECT_TRUE(ui::Nib::loadNibNamed("Unknown").empty());
}

}  // namespace
