#include "app/foundation/CALayer+Anim.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <set>
#include <vector>

#include "app/foundation/CALayer+Transition.hpp"
#include "platform/base/RunLoop.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

constexpr double kLayerTestQuarterTurn = std::numbers::pi / 2;

class LayerAnimationsTest : public kovi::testing::AppTest {
protected:
    // The layer's rotation about `axis` after the clock moved on to `at`
    // seconds from the start of the test.
    std::optional<double> rotationAt(const std::string& axis, double at) {
        loop.advance(at - elapsed);
        elapsed = at;
        return layer.presentationValue("transform.rotation." + axis);
    }

    base::RunLoop& loop = base::RunLoop::main();
    ui::Layer layer;
    double elapsed = 0;
};

TEST_F(LayerAnimationsTest, AShakeRunsThroughItsAnglesOnTheClockAndRepeats) {
    auto shake = anim_shake(layer, {-0.2, 0.2, -0.2, 0.0}, 0.3, 2);
    EXPECT_EQ(layer.animationForKey("rotation"), shake);
    EXPECT_EQ(shake->keyPath(), "transform.rotation.z");
    EXPECT_EQ(shake->repeatCount(), 2.0f);
    struct Sample {
        double at;
        std::optional<double> angle;
    };
    // Three even steps of 0.1 s between four angles, twice over.
    const std::vector<Sample> samples{
        {0.0, -0.2}, {0.05, 0.0}, {0.1, 0.2}, {0.25, -0.1}, {0.35, 0.0}, {0.4, 0.2}, {0.55, -0.1},
        {0.65, std::nullopt},  // over and removed
    };
    for (const auto& sample : samples) {
        auto angle = rotationAt("z", sample.at);
        ASSERT_EQ(angle.has_value(), sample.angle.has_value()) << sample.at;
        if (angle) {
            EXPECT_NEAR(*angle, *sample.angle, 1e-9) << sample.at;
        }
    }
    EXPECT_EQ(layer.animationForKey("rotation"), nullptr);
}

TEST_F(LayerAnimationsTest, AShakeWithNoRepeatCountPlaysOnce) {
    anim_shake(layer, {0.0, 0.3}, 0.5, 0);
    EXPECT_NEAR(*rotationAt("z", 0.25), 0.15, 1e-9);
    EXPECT_NEAR(*rotationAt("z", 0.49), 0.294, 1e-9);
    EXPECT_EQ(rotationAt("z", 0.55), std::nullopt);
    EXPECT_EQ(layer.animationForKey("rotation"), nullptr);
}

TEST_F(LayerAnimationsTest, AQuarterTurnGoesBackWhenReversedAndReplacesTheLastOne) {
    struct Case {
        int axis;
        std::string name;
    };
    for (const auto& c : std::vector<Case>{{0, "x"}, {1, "y"}, {2, "z"}}) {
        auto turn = anim_revers(layer, c.axis, 1.0, true, 1, "easeIn");
        ASSERT_TRUE(turn);
        EXPECT_EQ(turn->keyPath(), "transform.rotation." + c.name);
        EXPECT_EQ(layer.animationKeys(), std::vector<std::string>{"reversAnim"});
        EXPECT_EQ(layer.animationForKey("reversAnim"), turn);
    }
    // The z turn, evenly paced: up in one second, down in the next.
    struct Sample {
        double at;
        std::optional<double> angle;
    };
    const std::vector<Sample> samples{
        {0.0, 0.0}, {0.5, kLayerTestQuarterTurn / 2}, {0.99, kLayerTestQuarterTurn * 0.99}, {1.5, kLayerTestQuarterTurn / 2},
        {2.05, std::nullopt},
    };
    for (const auto& sample : samples) {
        auto angle = rotationAt("z", sample.at);
        ASSERT_EQ(angle.has_value(), sample.angle.has_value()) << sample.at;
        if (angle) {
            EXPECT_NEAR(*angle, *sample.angle, 1e-9) << sample.at;
        }
    }
    // The x and y turns it replaced show nothing.
    EXPECT_EQ(layer.presentationValue("transform.rotation.x"), std::nullopt);

    // One way only, three times over, from 2.05 s on.
    ASSERT_TRUE(anim_revers(layer, 0, 0.4, false, 3, "linear"));
    EXPECT_NEAR(*rotationAt("x", 2.25), kLayerTestQuarterTurn / 2, 1e-9);
    EXPECT_NEAR(*rotationAt("x", 3.15), kLayerTestQuarterTurn * 0.75, 1e-9);
    EXPECT_EQ(rotationAt("x", 3.3), std::nullopt);
    // An axis with no name adds nothing.
    EXPECT_EQ(anim_revers(layer, 3, 1, false, 1, ""), nullptr);
    EXPECT_TRUE(layer.animationKeys().empty());
}

TEST_F(LayerAnimationsTest, ATransitionTakesItsTypeDirectionAndCurveFromTheTables) {
    auto reveal = transitionWithAnimType(layer, 5, 2, 2, 0.5);
    EXPECT_EQ(layer.animationForKey("transition"), reveal);
    EXPECT_EQ(reveal->type(), "reveal");
    EXPECT_EQ(reveal->subtype(), ui::kTransitionFromBottom);
    ASSERT_TRUE(reveal->timingFunction());
    EXPECT_EQ(reveal->timingFunction()->name(), ui::kMediaTimingFunctionEaseInEaseOut);
    EXPECT_EQ(reveal->duration(), 0.5);

    // Eased in and out: slow at first, halfway at the middle, done at the end.
    loop.advance(0.05);
    EXPECT_LT(*layer.presentationProgress("transition"), 0.05);
    loop.advance(0.2);
    EXPECT_NEAR(*layer.presentationProgress("transition"), 0.5, 1e-6);

    auto cube = transitionWithAnimType(layer, 4, 3, 4, 1.0);
    EXPECT_EQ(layer.animationKeys(), std::vector<std::string>{"transition"});
    EXPECT_EQ(layer.animationForKey("transition"), cube);
    EXPECT_EQ(cube->subtype(), ui::kTransitionFromRight);
    loop.advance(0.25);
    EXPECT_NEAR(*layer.presentationProgress("transition"), 0.25, 1e-6);  // linear
    loop.advance(0.8);
    EXPECT_EQ(layer.presentationProgress("transition"), std::nullopt);
    EXPECT_EQ(layer.animationForKey("transition"), nullptr);
}

TEST_F(LayerAnimationsTest, EachTableNamesItsEntriesAndItsLastNumberPicksAnyOfThemAtRandom) {
    struct Table {
        std::function<std::string(int)> pick;
        std::vector<std::string> entries;
    };
    const std::vector<Table> tables{
        {animaTypeWithTransitionType,
         {"rippleEffect", "suckEffect", "pageCurl", "oglFlip", "cube", "reveal", "pageUnCurl"}},
        {animaSubtype, {"fromTop", "fromLeft", "fromBottom", "fromRight"}},
        {curve, {"default", "easeIn", "easeInEaseOut", "easeOut", "linear"}},
    };
    for (const auto& table : tables) {
        int randomNumber = int(table.entries.size());
        for (int i = 0; i < randomNumber; ++i) EXPECT_EQ(table.pick(i), table.entries[std::size_t(i)]);
        std::set<std::string> seen;
        for (int draw = 0; draw < 400; ++draw) seen.insert(table.pick(randomNumber));
        EXPECT_EQ(seen, std::set<std::string>(table.entries.begin(), table.entries.end()));
        // A number past the tables reads nothing past them.
        EXPECT_TRUE(seen.count(table.pick(randomNumber + 3)));
        EXPECT_TRUE(seen.count(table.pick(-1)));
    }
    // Every curve name makes a timing function.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(ui::MediaTimingFunction::functionWithName(curve(i)));
    EXPECT_EQ(objFromArray({"a", "b"}, 1, false), "b");
    EXPECT_EQ(objFromArray({}, 0, true), "");
}

}  // namespace
