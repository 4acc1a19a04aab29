#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/BasicAnimation.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/KeyframeAnimation.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/MediaTimingFunction.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Transition.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewOnScreen.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::UiTest;

class AnimationTest : public UiTest {
protected:
    base::RunLoop& loop = base::RunLoop::main();
    // A view on screen: only those animate.
    std::shared_ptr<ui::View> shownView(const gfx::Rect& frame) {
        auto view = ui::makeView(frame);
        window->addSubview(view);
        return view;
    }
};

TEST_F(AnimationTest, ModelValuesChangeAtOnceAndTheCompletionWaitsForTheClock) {
    auto view = shownView({0, 0, 100, 100});
    int done = 0;
    bool finished = false;
    ui::View::animate(
        0.3, 0.2, ui::AnimationOption::CurveEaseOut,
        [&] {
            view->setFrame({0, 200, 100, 100});
            view->setAlpha(0);
        },
        [&](bool f) {
            ++done;
            finished = f;
        });
    EXPECT_EQ(view->frame(), gfx::Rect(0, 200, 100, 100));
    EXPECT_EQ(view->alpha(), 0);
    loop.runUntilIdle();
    loop.advance(0.49);
    EXPECT_EQ(done, 0);
    loop.advance(0.02);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(finished);
}

TEST_F(AnimationTest, ABlockThatChangesNothingCompletesOnTheNextPass) {
    int done = 0;
    ui::View::animate(1.0, [] {}, [&](bool) { ++done; });
    EXPECT_EQ(done, 0);
    loop.runUntilIdle();
    EXPECT_EQ(done, 1);
}

// A view that cannot show (a banner on a tab not selected, a hidden panel)
// takes its values at once as any view does, but nothing animates: the
// completion comes on the next pass and the window is asked for no picture.
TEST_F(AnimationTest, AViewThatCannotShowAnimatesNothingAndAsksForNoRedraw) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::View>(ui::Window&)> make;
        bool shows;
    };
    const Case cases[] = {
        {"in the window", [](ui::Window& w) { auto v = ui::makeView({0, 0, 10, 10}); w.addSubview(v); return v; }, true},
        {"in no window", [](ui::Window&) { return ui::makeView({0, 0, 10, 10}); }, false},
        {"under a hidden view",
         [](ui::Window& w) {
             auto panel = ui::makeView({0, 0, 50, 50});
             panel->setHidden(true);
             w.addSubview(panel);
             auto v = ui::makeView({0, 0, 10, 10});
             panel->addSubview(v);
             return v;
         },
         false},
        {"under a transparent view",
         [](ui::Window& w) {
             auto panel = ui::makeView({0, 0, 50, 50});
             panel->setAlpha(0);
             w.addSubview(panel);
             auto v = ui::makeView({0, 0, 10, 10});
             panel->addSubview(v);
             return v;
         },
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto view = k.make(*window);
        loop.runUntilIdle();
        EXPECT_EQ(ui::isOnScreen(*view), k.shows);
        const auto shown = ui::drawingGeneration();
        double doneAt = -1;
        const double start = loop.now();
        ui::View::animate(0.5, [&] { view->setFrame({0, 100, 10, 10}); }, [&](bool) { doneAt = loop.now(); });
        EXPECT_EQ(view->frame(), gfx::Rect(0, 100, 10, 10));
        EXPECT_EQ(ui::drawingGeneration() != shown, k.shows);
        loop.advance(1);
        EXPECT_DOUBLE_EQ(doneAt - start, k.shows ? 0.5 : 0.0);
    }
    // Hiding a view that shows, or taking it away, is a change on screen.
    auto view = shownView({0, 0, 10, 10});
    auto shown = ui::drawingGeneration();
    view->setHidden(true);
    EXPECT_NE(ui::drawingGeneration(), shown);
    view->setHidden(false);
    shown = ui::drawingGeneration();
    view->removeFromSuperview();
    EXPECT_NE(ui::drawingGeneration(), shown);
}

TEST_F(AnimationTest, NestedCompletionsRunOneAfterTheOther) {
    // The drop-down menu: an empty 1 s animation, then a 0.5 s one.
    auto menu = shownView({0, 0, 100, 0});
    std::vector<double> times;
    ui::View::animate(1.0, [&] { menu->setAlpha(1); }, [&](bool) {
        times.push_back(loop.now());
        ui::View::animate(0.5, [&] { menu->setFrame({0, 0, 100, 200}); },
                          [&](bool) { times.push_back(loop.now()); });
    });
    double start = loop.now();
    loop.advance(2);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_DOUBLE_EQ(times[0] - start, 1.0);
    EXPECT_DOUBLE_EQ(times[1] - start, 1.5);
}

TEST_F(AnimationTest, BeginCommitBlocksCallTheirStopHandlerAfterTheDuration) {
    auto view = shownView({0, 0, 10, 10});
    int stopped = 0;
    ui::View::beginAnimations("move");
    ui::View::setAnimationDuration(0.25);
    ui::View::setAnimationCurve(ui::AnimationCurve::EaseInOut);
    ui::View::setAnimationDidStop([&] { ++stopped; });
    view->setCenter({50, 50});
    ui::View::commitAnimations();
    EXPECT_EQ(view->center(), gfx::Point(50, 50));
    loop.advance(0.2);
    EXPECT_EQ(stopped, 0);
    loop.advance(0.1);
    EXPECT_EQ(stopped, 1);
}

struct StopListener : ui::AnimationDelegate {
    std::vector<std::pair<std::string, bool>> stops;
    void animationDidStop(ui::Animation& animation, bool finished) override {
        stops.emplace_back(dynamic_cast<ui::PropertyAnimation&>(animation).keyPath(), finished);
    }
};

TEST_F(AnimationTest, LayerAnimationsTellTheirDelegateWhenTheyStop) {
    auto view = ui::makeView({0, 0, 10, 10});
    auto listener = std::make_shared<StopListener>();
    auto scale = ui::BasicAnimation::animationWithKeyPath("transform.scale");
    scale->setFromValue(1.0);
    scale->setToValue(1.3);
    scale->setDuration(0.2);
    scale->setAutoreverses(true);
    scale->setDelegate(listener);
    view->layer()->addAnimation(scale, "pulse");
    EXPECT_EQ(view->layer()->animationForKey("pulse"), scale);
    loop.advance(0.39);
    EXPECT_TRUE(listener->stops.empty());
    loop.advance(0.02);
    EXPECT_EQ(listener->stops, (std::vector<std::pair<std::string, bool>>{{"transform.scale", true}}));
    EXPECT_EQ(view->layer()->animationForKey("pulse"), nullptr);

    // Removed early: stopped, not finished; and never told twice.
    auto fade = ui::BasicAnimation::animationWithKeyPath("opacity");
    fade->setDuration(1);
    fade->setDelegate(listener);
    view->layer()->addAnimation(fade, "fade");
    view->layer()->removeAnimationForKey("fade");
    loop.advance(2);
    EXPECT_EQ(listener->stops.back(), (std::pair<std::string, bool>{"opacity", false}));
    EXPECT_EQ(listener->stops.size(), 2u);
}

TEST_F(AnimationTest, AForeverAnimationStopsOnlyWhenRemoved) {
    auto view = ui::makeView({0, 0, 10, 10});
    auto listener = std::make_shared<StopListener>();
    auto spin = ui::BasicAnimation::animationWithKeyPath("transform.scale");
    spin->setRepeatCount(ui::BasicAnimation::RepeatForever);
    spin->setDelegate(listener);
    view->layer()->addAnimation(spin, "spin");
    loop.advance(100);
    EXPECT_TRUE(listener->stops.empty());
    view->layer()->removeAllAnimations();
    loop.runUntilIdle();
    EXPECT_EQ(listener->stops.size(), 1u);
}

TEST_F(AnimationTest, AStopAfterTheLayerIsGoneIsHarmless) {
    auto listener = std::make_shared<StopListener>();
    {
        auto view = ui::makeView({0, 0, 10, 10});
        auto fade = ui::BasicAnimation::animationWithKeyPath("opacity");
        fade->setDelegate(listener);
        view->layer()->addAnimation(fade, "fade");
    }
    loop.advance(1);
    EXPECT_TRUE(listener->stops.empty());
}

TEST_F(AnimationTest, TheNamedTimingCurvesPaceTheFractionBetweenItsEnds) {
    struct Case {
        const char* name;
        double t;
        double low, high;
    };
    const std::vector<Case> cases{
        {ui::kMediaTimingFunctionLinear, 0.3, 0.3, 0.3},
        {ui::kMediaTimingFunctionEaseIn, 0.5, 0.30, 0.33},      // slow start
        {ui::kMediaTimingFunctionEaseOut, 0.5, 0.67, 0.70},     // slow end
        {ui::kMediaTimingFunctionEaseInEaseOut, 0.5, 0.5, 0.5},  // symmetric
        {ui::kMediaTimingFunctionEaseInEaseOut, 0.25, 0.12, 0.14},
        {ui::kMediaTimingFunctionDefault, 0.5, 0.80, 0.81},
    };
    for (const auto& c : cases) {
        auto timing = ui::MediaTimingFunction::functionWithName(c.name);
        ASSERT_TRUE(timing) << c.name;
        EXPECT_NEAR(timing->valueAt(0), 0, 1e-9) << c.name;
        EXPECT_NEAR(timing->valueAt(1), 1, 1e-9) << c.name;
        double v = timing->valueAt(c.t);
        EXPECT_GE(v, c.low - 1e-6) << c.name;
        EXPECT_LE(v, c.high + 1e-6) << c.name;
    }
    EXPECT_EQ(ui::MediaTimingFunction::functionWithName("bouncy"), nullptr);
}

TEST_F(AnimationTest, TheLayerShowsTheLatestRunningAnimationOfAKeyPathOnTheClock) {
    auto view = ui::makeView({0, 0, 10, 10});
    auto& layer = *view->layer();
    EXPECT_EQ(layer.presentationValue("opacity"), std::nullopt);

    auto fade = ui::BasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(1.0);
    fade->setToValue(0.0);
    fade->setDuration(1);
    fade->setRemovedOnCompletion(false);
    layer.addAnimation(fade, "fade");
    loop.advance(0.25);
    EXPECT_NEAR(*layer.presentationValue("opacity"), 0.75, 1e-9);

    // A later one of the same key path shows over it while it runs.
    auto blink = ui::KeyframeAnimation::animationWithKeyPath("opacity");
    blink->setValues({0.0, 1.0, 0.0});
    blink->setDuration(0.2);
    layer.addAnimation(blink, "blink");
    loop.advance(0.05);
    EXPECT_NEAR(*layer.presentationValue("opacity"), 0.5, 1e-9);
    loop.advance(0.25);
    EXPECT_NEAR(*layer.presentationValue("opacity"), 0.45, 1e-9);

    // Kept on the layer at the end, it shows nothing more: the model value shows.
    loop.advance(0.6);
    EXPECT_EQ(layer.animationForKey("fade"), fade);
    EXPECT_EQ(layer.presentationValue("opacity"), std::nullopt);
    EXPECT_EQ(layer.presentationProgress("fade"), std::nullopt);
}

TEST_F(AnimationTest, AProgressRepeatsReversesAndEndsWithItsActiveDuration) {
    auto swing = ui::Transition::animation();
    EXPECT_EQ(swing->type(), "fade");
    swing->setDuration(0.4);
    swing->setAutoreverses(true);
    swing->setRepeatCount(1.5);
    EXPECT_NEAR(*swing->activeDuration(), 1.2, 1e-9);
    struct Sample {
        double at;
        std::optional<double> progress;
    };
    const std::vector<Sample> samples{{0.1, 0.25}, {0.5, 0.75}, {0.9, 0.25}, {1.1, 0.75}, {1.25, std::nullopt},
                                      {-0.1, std::nullopt}};
    for (const auto& sample : samples) {
        auto progress = swing->progressAt(sample.at);
        ASSERT_EQ(progress.has_value(), sample.progress.has_value()) << sample.at;
        if (progress) {
            EXPECT_NEAR(*progress, *sample.progress, 1e-9) << sample.at;
        }
    }
    swing->setRepeatCount(ui::Animation::RepeatForever);
    EXPECT_NEAR(*swing->progressAt(1000.1), 0.25, 1e-6);
}

// A view whose own drawing fills its model bounds: while its size moves, what
// it drew must follow the size shown.
class Swatch : public ui::View {
public:
    void drawRect(gfx::Canvas& canvas, const gfx::Rect&) const override {
        canvas.fillRect(bounds(), gfx::Color(0, 0.6, 0));
    }
};

bool near(const gfx::Color& c, double r, double g, double b) {
    return std::abs(c.r() - r) < 0.04 && std::abs(c.g() - g) < 0.04 && std::abs(c.b() - b) < 0.04;
}

TEST_F(AnimationTest, ABlockAnimationDrawnAtItsMiddleShowsValuesBetweenItsEnds) {
    window->setBackgroundColor(gfx::Color::white());
    auto mover = shownView({20, 20, 40, 40});
    mover->setBackgroundColor(gfx::Color::red());
    auto fader = shownView({20, 400, 100, 100});
    fader->setBackgroundColor(gfx::Color::black());
    auto swatch = ui::makeView<Swatch>({200, 400, 40, 40});
    window->addSubview(swatch);
    loop.runUntilIdle();

    ui::View::animate(1.0, 0, ui::AnimationOption::CurveLinear,
                      [&] {
                          mover->setFrame({220, 220, 80, 80});
                          mover->setBackgroundColor(gfx::Color::blue());
                          fader->setAlpha(0);
                          swatch->setFrame({200, 400, 80, 40});
                      },
                      nullptr);
    loop.advance(0.5);

    auto middle = ui::render(*window, 1.0, ui::DrawnValues::Presentation);
    EXPECT_TRUE(kovi::testing::matchesSnapshot(middle, "animation/block_at_its_middle"));
    // Halfway on a straight line: at (120, 120), 60 points wide, half red and half blue.
    EXPECT_TRUE(near(middle->pixelAt(150, 150), 0.5, 0, 0.5));
    EXPECT_TRUE(near(middle->pixelAt(121, 121), 0.5, 0, 0.5));
    EXPECT_TRUE(near(middle->pixelAt(118, 150), 1, 1, 1)) << "left of where it is halfway";
    EXPECT_TRUE(near(middle->pixelAt(182, 150), 1, 1, 1)) << "right of where it is halfway";
    EXPECT_TRUE(near(middle->pixelAt(30, 30), 1, 1, 1)) << "still where it started";
    EXPECT_TRUE(near(middle->pixelAt(70, 450), 0.5, 0.5, 0.5)) << "half faded";
    EXPECT_TRUE(near(middle->pixelAt(255, 420), 0, 0.6, 0)) << "its own drawing as wide as shown";
    EXPECT_TRUE(near(middle->pixelAt(265, 420), 1, 1, 1));

    // The model is final at once: snapshots and screenshots draw it.
    auto model = ui::render(*window, 1.0, ui::DrawnValues::Model);
    EXPECT_TRUE(near(model->pixelAt(290, 290), 0, 0, 1));
    EXPECT_TRUE(near(model->pixelAt(150, 150), 1, 1, 1));
    EXPECT_TRUE(near(model->pixelAt(70, 450), 1, 1, 1));

    loop.advance(0.5);
    auto end = ui::render(*window, 1.0, ui::DrawnValues::Presentation);
    EXPECT_EQ(kovi::testing::compareImages(*model, *end).differingPixels, 0) << "the end shows the model";
}

// The shown x of a view animated from 0 to 100 at moments after the start.
TEST_F(AnimationTest, TheValueShownFollowsTheCurveTheDelayAndTheRepeatOptions) {
    using namespace ui::AnimationOption;
    struct Case {
        const char* name;
        double delay;
        ui::AnimationOptions options;
        double at;
        double low, high;
        bool moving;
    };
    const Case cases[] = {
        {"linear", 0, CurveLinear, 0.25, 25, 25, true},
        {"eased in and out, slow at first", 0, CurveEaseInOut, 0.25, 12, 14, true},
        {"eased in, slow at first", 0, CurveEaseIn, 0.5, 30, 33, true},
        {"eased out, fast at first", 0, CurveEaseOut, 0.5, 67, 70, true},
        {"the keyboard's curve eases in and out", 0, 7u << 16, 0.5, 50, 50, true},
        {"waiting out its delay shows the old value", 0.5, CurveLinear, 0.4, 0, 0, true},
        {"then it moves", 0.5, CurveLinear, 1.0, 50, 50, true},
        {"ended", 0, CurveLinear, 1.0, 100, 100, false},
        {"reversing comes back", 0, CurveLinear | Autoreverse, 1.5, 50, 50, true},
        {"reversed once, it shows the model", 0, CurveLinear | Autoreverse, 2.0, 100, 100, false},
        {"repeating never ends", 0, CurveLinear | Repeat, 10.25, 25, 25, true},
        {"repeating both ways", 0, CurveLinear | Repeat | Autoreverse, 11.75, 25, 25, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = shownView({0, 0, 20, 20});
        ui::View::animate(1.0, c.delay, c.options, [&] { view->setFrame({100, 0, 20, 20}); }, nullptr);
        EXPECT_EQ(view->frame().origin.x, 100) << "the model is final at once";
        loop.advance(c.at);
        const auto shown = view->presentation();
        const double x = shown.frame().origin.x;
        EXPECT_GE(x, c.low - 1e-6);
        EXPECT_LE(x, c.high + 1e-6);
        EXPECT_EQ(shown.moving, c.moving);
        view->removeFromSuperview();
    }
}

TEST_F(AnimationTest, AnAnimationBegunWhileAnotherRunsTakesOverWithoutAJump) {
    using namespace ui::AnimationOption;
    for (const bool fromCurrent : {false, true}) {
        SCOPED_TRACE(fromCurrent ? "from the current state" : "adding up");
        auto view = shownView({0, 0, 20, 20});
        ui::View::animate(1.0, 0, CurveLinear, [&] { view->setCenter({110, 10}); }, nullptr);
        loop.advance(0.5);
        EXPECT_DOUBLE_EQ(view->presentation().center.x, 60);
        ui::View::animate(1.0, 0, CurveLinear | (fromCurrent ? BeginFromCurrentState : 0),
                          [&] { view->setCenter({210, 10}); }, nullptr);
        EXPECT_DOUBLE_EQ(view->presentation().center.x, 60) << "no jump";
        loop.advance(0.5);
        // From the current state the second alone moves it, 60 to 210; adding
        // up, the rest of the first still shows over the second.
        EXPECT_DOUBLE_EQ(view->presentation().center.x, fromCurrent ? 135 : 160);
        loop.advance(0.5);
        EXPECT_DOUBLE_EQ(view->presentation().center.x, 210);
        EXPECT_FALSE(view->presentation().moving);
        view->removeFromSuperview();
    }
}

// Mixed as its parts, a turn stays a turn and clear fades into a colour,
// where mixing the numbers as they are would shrink the view halfway round
// and darken the colour.
TEST_F(AnimationTest, ATurnStaysATurnAndClearFadesIntoAColour) {
    auto view = shownView({0, 0, 20, 20});
    ui::View::animate(1.0, 0, ui::AnimationOption::CurveLinear,
                      [&] {
                          view->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 2));
                          view->setBackgroundColor(gfx::Color::red());
                      },
                      nullptr);
    loop.advance(0.5);
    const auto shown = view->presentation();
    const auto quarter = gfx::AffineTransform::makeRotation(std::numbers::pi / 4);
    EXPECT_NEAR(shown.transform.a, quarter.a, 1e-9);
    EXPECT_NEAR(shown.transform.b, quarter.b, 1e-9);
    EXPECT_NEAR(shown.transform.c, quarter.c, 1e-9);
    EXPECT_NEAR(shown.transform.d, quarter.d, 1e-9);
    ASSERT_TRUE(shown.backgroundColor);
    EXPECT_EQ(*shown.backgroundColor, gfx::Color(1, 0, 0, 0.5));
}

// The desktop window draws frame after frame while a picture says something
// moves, and rests once none does.
TEST_F(AnimationTest, APictureSaysWhetherAnythingDrawnIsStillMoving) {
    auto panel = shownView({0, 0, 100, 100});
    auto view = ui::makeView({0, 0, 20, 20});
    panel->addSubview(view);
    auto ofWindow = [&] {
        gfx::Canvas canvas(window->bounds().size, 1);
        return ui::render(*window, canvas, ui::DrawnValues::Presentation);
    };
    EXPECT_FALSE(ofWindow());
    ui::View::animate(0.3, [&] { view->setCenter({50, 50}); });
    EXPECT_TRUE(ofWindow());
    loop.advance(0.2);
    EXPECT_TRUE(ofWindow());
    // Nothing under a hidden view shows, moving or not.
    panel->setHidden(true);
    EXPECT_FALSE(ofWindow());
    panel->setHidden(false);
    loop.advance(0.1);
    EXPECT_FALSE(ofWindow());
    gfx::Canvas canvas(window->bounds().size, 1);
    EXPECT_FALSE(ui::render(*window, canvas, ui::DrawnValues::Model)) << "the model never moves";
}

TEST_F(AnimationTest, AnAnimatedScrollShowsTheContentOnItsWayWhileTheOffsetIsFinal) {
    auto scroll = ui::makeView<ui::ScrollView>({0, 0, 320, 400});
    scroll->setContentSize({320, 2000});
    window->addSubview(scroll);
    loop.runUntilIdle();
    scroll->setContentOffset({0, 600}, true);
    EXPECT_EQ(scroll->contentOffset().y, 600);
    loop.advance(ui::ScrollView::kScrollAnimationDuration / 2);
    const double shown = scroll->presentation().bounds.origin.y;
    EXPECT_GT(shown, 100);
    EXPECT_LT(shown, 500);
    loop.advance(ui::ScrollView::kScrollAnimationDuration / 2);
    EXPECT_EQ(scroll->presentation().bounds.origin.y, 600);
}

// The gift count's pulse names only where it goes: it grows from the view's
// own scale. Each key path the screens animate on layers shows over the view.
TEST_F(AnimationTest, LayerAnimationsShowOverTheViewWhileTheyRun) {
    auto view = shownView({0, 0, 20, 20});
    view->setAlpha(0.8);
    auto animate = [&](const char* keyPath, std::optional<double> from, double to) {
        auto animation = ui::BasicAnimation::animationWithKeyPath(keyPath);
        animation->setFromValue(from);
        animation->setToValue(to);
        animation->setDuration(1);
        view->layer()->addAnimation(animation, keyPath);
    };
    animate("transform.scale", std::nullopt, 2.0);
    animate("opacity", std::nullopt, 0.0);
    animate("transform.rotation.y", 0.0, std::numbers::pi / 2);
    loop.advance(0.5);
    auto shown = view->presentation();
    EXPECT_TRUE(shown.moving);
    EXPECT_NEAR(shown.alpha, 0.4, 1e-9);
    EXPECT_NEAR(shown.transform.d, 1.5, 1e-9);
    EXPECT_NEAR(shown.transform.a, 1.5 * std::cos(std::numbers::pi / 4), 1e-9) << "turned a quarter way about y";
    loop.advance(0.5);
    shown = view->presentation();
    EXPECT_FALSE(shown.moving);
    EXPECT_EQ(shown.transform, gfx::AffineTransform());
    EXPECT_EQ(shown.alpha, 0.8);
}

}  // namespace
