#include <gtest/gtest.h>

#include "platform/ui/BasicAnimation.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/View.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

using kovi::testing::UiTest;

class AnimationTest : public UiTest {
protected:
    base::RunLoop& loop = base::RunLoop::main();
};

TEST_F(AnimationTest, ModelValuesChangeAtOnceAndTheCompletionWaitsForTheClock) {
    auto view = ui::makeView({0, 0, 100, 100});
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

TEST_F(AnimationTest, NestedCompletionsRunOneAfterTheOther) {
    // The drop-down menu: an empty 1 s animation, then a 0.5 s one.
    auto menu = ui::makeView({0, 0, 100, 0});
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
    auto view = ui::makeView({0, 0, 10, 10});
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
    void animationDidStop(ui::BasicAnimation& animation, bool finished) override {
        stops.emplace_back(animation.keyPath(), finished);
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

}  // namespace
