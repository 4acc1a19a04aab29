#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/BasicAnimation.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/KeyframeAnimation.hpp"
#include "platform/ui/MediaTimingFunction.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Transition.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewOnScreen.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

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

}  // namespace
