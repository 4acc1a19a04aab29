// Every asynchronous road of the ui takes the one callback kind: an empty block
// does nothing, a block bound to a live screen runs exactly once, later, and a
// block bound to a screen that has gone runs nothing.

#include "platform/ui/Action.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/ActionSheet.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/ControllerTestSupport.hpp"

using kovi::testing::ControllerTest;

namespace {

// The owner that blocks are bound to. The counter lives outside it, behind a pointer, so the count
// can still be read after the screen is destroyed.
struct Screen {
    int* calls;
    void reload() { ++*calls; }
};

enum class Kind { Empty, BoundToLiveScreen, BoundToGoneScreen };

// How one case wires its block and what it expects of it.
struct Wiring {
    Kind kind;
    int calls = 0;
    // Stores the address of this Wiring's own counter, so a copied Wiring would go on counting
    // into the original; the roads therefore take it by reference. It is also the strong reference
    // that fire() drops to end the screen's life.
    std::shared_ptr<Screen> screen = std::make_shared<Screen>(Screen{&calls});

    // A block of the type a road takes, bound to the screen through a lambda.
    template <typename Block>
    Block make() {
        if (kind == Kind::Empty) return Block{};
        // The generic lambda swallows whatever arguments a road passes, so one body fits handlers
        // with different signatures, such as an index with an alert or a single recognizer.
        return base::bind(screen, [](Screen& s, const auto&...) { s.reload(); });
    }
    // The same, bound to a member function that takes nothing.
    template <typename Block>
    Block member() {
        if (kind == Kind::Empty) return Block{};
        return base::bind(screen, &Screen::reload);
    }
    // Right before the road fires: nothing ran while it was wired, and the
    // screen goes if the case says so.
    void fire() {
        EXPECT_EQ(calls, 0) << "ran while being wired, before its time";
        // This destroys the screen unless the road or the block kept a strong reference of its
        // own. In that case reload would still run and raise the count to 1 where 0 is expected.
        if (kind == Kind::BoundToGoneScreen) screen.reset();
    }
    int expected() const { return kind == Kind::BoundToLiveScreen ? 1 : 0; }
};

// Gives the roads a window with a root controller to present from, and the main run loop, which
// they step by hand.
class ActionTest : public ControllerTest {
protected:
    ActionTest() {
        root = make("root");
        window->setRootViewController(root);
        // Settles whatever setting the root left queued before a test begins.
        runLoop();
    }

    // One way for a block to reach its call. run wires the block, calls fire() and then triggers
    // the event; a road that left out fire() would keep the screen alive in the gone case and fail
    // there.
    struct Road {
        const char* name;
        std::function<void(Wiring&)> run;
    };
    std::vector<Road> roads();

    std::shared_ptr<kovi::testing::RecordingController> root;
    base::RunLoop& loop = base::RunLoop::main();
};

// Builds the table anew on each call. Lambdas that capture this use the window, root or loop, so
// the list must not outlive the fixture. What a road adds to the window or the notification centre
// it takes away again, so that the next road starts from the same state. A new road needs the same
// three steps: wire, fire(), trigger.
std::vector<ActionTest::Road> ActionTest::roads() {
    return {
        {"control action",
         [](Wiring& w) {
             auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
             button->addAction(w.member<ui::Action<ui::Control>>(), ui::ControlEvents::TouchUpInside);
             w.fire();
             // Runs the block before returning: no loop step follows, and the count is checked as
             // soon as the road ends.
             button->sendActions(ui::ControlEvents::TouchUpInside);
         }},
        {"gesture action taking the recognizer",
         [this](Wiring& w) {
             auto view = ui::makeView<ui::View>({0, 0, 100, 100});
             window->addSubview(view);
             auto tap = std::make_shared<ui::TapGestureRecognizer>();
             tap->addAction(w.make<ui::Action<ui::GestureRecognizer>>());
             view->addGestureRecognizer(tap);
             w.fire();
             // An ASSERT inside a lambda leaves just the lambda. A refused tap therefore skips the
             // removal below, and the test goes on to compare the count.
             ASSERT_TRUE(ui::testing::tap(*view));
             view->removeFromSuperview();
         }},
        {"bar button item",
         [](Wiring& w) {
             auto item = std::make_shared<ui::BarButtonItem>();
             item->initWithTitle("保存", ui::BarButtonItemStyle::Plain, w.member<ui::BarButtonItem::Action>());
             w.fire();
             item->sendAction();
         }},
        {"pull-to-refresh header",
         [](Wiring& w) {
             auto table = ui::makeView<ui::TableView>({0, 0, 320, 400});
             auto header = ui::RefreshHeader::headerWithRefreshingBlock(w.member<ui::RefreshHeader::Action>());
             table->setRefreshHeader(header);
             w.fire();
             // Starting the refresh from code is enough to call the block, so no drag has to be
             // simulated.
             header->beginRefreshing();
         }},
        {"pull-to-refresh footer",
         [](Wiring& w) {
             auto footer = ui::RefreshFooter::footerWithRefreshingBlock(w.member<ui::RefreshFooter::Action>());
             w.fire();
             footer->beginRefreshing();
         }},
        {"animation completion",
         [this](Wiring& w) {
             auto view = ui::makeView<ui::View>({0, 0, 10, 10});
             // The change block holds view by reference, so it must not be run after this road
             // returns. The completion is due at 0.3 s, well inside the one-second advance.
             ui::View::animate(0.3, [&] { view->setAlpha(0.5); }, w.make<ui::View::Completion>());
             w.fire();
             loop.advance(1.0);
         }},
        {"animation did stop",
         [this](Wiring& w) {
             auto view = ui::makeView<ui::View>({0, 0, 10, 10});
             ui::View::beginAnimations("move");
             ui::View::setAnimationDuration(0.25);
             // Duration and stop block are set between begin and commit, where they belong to the
             // animation being described.
             ui::View::setAnimationDidStop(w.member<base::Callback<void()>>());
             view->setCenter({50, 50});
             ui::View::commitAnimations();
             w.fire();
             loop.advance(1.0);
         }},
        {"presentation completion",
         [this](Wiring& w) {
             root->presentViewController(make("modal"), false, w.member<ui::ViewController::Completion>());
             // Even without animation the completion has to wait for the loop; a call made inside
             // presentViewController would trip the zero check in fire().
             w.fire();
             runLoop();
             // Takes the modal down again so that root is free to present in the next road.
             root->dismissViewControllerAnimated(false);
             runLoop();
         }},
        {"dismissal completion",
         [this](Wiring& w) {
             root->presentViewController(make("modal"), false);
             // The presentation carries no block and is settled first, so the count comes from the
             // dismissal alone.
             runLoop();
             root->dismissViewControllerAnimated(false, w.member<ui::ViewController::Completion>());
             w.fire();
             runLoop();
         }},
        {"HUD completion",
         [this](Wiring& w) {
             auto hud = ui::ProgressHUD::showHUDAddedTo(window, false);
             hud->setCompletionBlock(w.member<base::Callback<void()>>());
             w.fire();
             // The hide is delayed by 0.5 s, which leaves the completion time to run within the
             // 1.0 s advance.
             hud->hide(false, 0.5);
             loop.advance(1.0);
             hud->removeFromSuperview();
         }},
        {"alert button",
         [](Wiring& w) {
             auto alert = std::make_shared<ui::AlertView>();
             alert->initWithTitle("提示", "删除这条地址？", {}, "取消", {"确定"});
             alert->setHandler(w.make<ui::AlertView::Handler>());
             alert->show();
             w.fire();
             // Index 1 is 确定, because an alert's cancel button takes 0. On the sheet below, cancel
             // comes last and index 0 is 拍照.
             ASSERT_TRUE(ui::testing::tapAlertButton(1));
         }},
        {"action sheet button",
         [this](Wiring& w) {
             auto sheet = std::make_shared<ui::ActionSheet>();
             sheet->initWithTitle(std::nullopt, {}, "取消", std::nullopt, {"拍照", "相册"});
             sheet->setHandler(w.make<ui::ActionSheet::Handler>());
             sheet->showInView(window);
             w.fire();
             ASSERT_TRUE(ui::testing::tapAlertButton(0));
         }},
        {"image download",
         [](Wiring& w) {
             ui::ImageDownloader::shared().loadImage("", w.make<ui::ImageCompletion>());
             // The completion must still be pending here: a result handed over inside loadImage
             // would already have raised the count.
             w.fire();
             runLoop();
         }},
        {"image view download",
         [](Wiring& w) {
             auto view = ui::makeView<ui::ImageView>({0, 0, 40, 40});
             ui::setImageWithURL(view, "", nullptr, w.make<ui::ImageCompletion>());
             w.fire();
             runLoop();
         }},
        {"delayed task",
         [this](Wiring& w) {
             loop.postAfter(0.5, w.member<base::RunLoop::Task>());
             w.fire();
             loop.advance(1.0);
         }},
        {"one-shot timer",
         [this](Wiring& w) {
             auto timer = base::Timer::scheduled(0.5, false, w.member<base::Callback<void()>>());
             w.fire();
             loop.advance(1.0);
         }},
        {"notification",
         [](Wiring& w) {
             // Its address serves as the observer's key and its value is never read. Being static,
             // it gives each run the same key.
             static int appDelegate;
             auto& center = base::NotificationCenter::defaultCenter();
             center.addObserver(&appDelegate, "refleshMainView", w.make<base::NotificationCenter::Handler>());
             w.fire();
             center.post("refleshMainView");
             // The centre outlives the road, so without this the handler would stay registered
             // under the same key in later runs.
             center.removeObserver(&appDelegate);
         }},
    };
}

TEST_F(ActionTest, EveryRoadRunsABoundBlockOnceWhileItsScreenLivesAndNothingOtherwise) {
    for (Kind kind : {Kind::Empty, Kind::BoundToLiveScreen, Kind::BoundToGoneScreen}) {
        for (const auto& road : roads()) {
            SCOPED_TRACE(std::string(road.name) + (kind == Kind::Empty               ? " (empty)"
                                                   : kind == Kind::BoundToLiveScreen ? " (live screen)"
                                                                                     : " (gone screen)"));
            // A new Wiring for each road and kind starts the count at zero, so the 0 or 1 compared
            // below belongs to that road alone.
            Wiring wiring{kind};
            EXPECT_NO_THROW(road.run(wiring));
            EXPECT_EQ(wiring.calls, wiring.expected());
        }
    }
}

TEST_F(ActionTest, ActionsBoundToAScreenThatWentAreForgotten) {
    int calls = 0;
    auto screen = std::make_shared<Screen>(Screen{&calls});
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->addAction(base::bind(screen, &Screen::reload), ui::ControlEvents::TouchUpInside);
    int plain = 0;
    // A block with no screen to lose. It must run on both sends and reach 2, which shows that
    // dropping the dead action leaves its neighbour in place.
    button->addAction([&plain] { ++plain; }, ui::ControlEvents::TouchUpInside);
    // Watches without keeping the screen alive, so its expiry proves that neither the button nor
    // the bound block holds a strong reference.
    std::weak_ptr<Screen> watch = screen;
    screen.reset();
    button->sendActions(ui::ControlEvents::TouchUpInside);
    button->sendActions(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(plain, 2);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ActionTest, AnActionTakesItsSenderWhenItCan) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTag(7);
    std::vector<int> seen;
    button->addAction([&seen](ui::Control& sender) { seen.push_back(sender.tag()); },
                      ui::ControlEvents::TouchUpInside);
    button->addAction([&seen] { seen.push_back(0); }, ui::ControlEvents::TouchUpInside);
    button->sendActions(ui::ControlEvents::TouchUpInside);
    // The first block records the sender's tag, 7, and the second, which takes nothing, records 0.
    // The order also pins that actions run in the order they were added.
    EXPECT_EQ(seen, (std::vector<int>{7, 0}));
}

}  // namespace
