#pragma once
// Watching an input bar ride with the keyboard on the run loop's clock: it
// is seen between its ends while the keyboard moves, and once the keyboard
// is down a bar grown with its text rests partly in sight.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/View.hpp"

namespace kovi::testing {

struct RidingBar {
    std::shared_ptr<ui::View> bar;
    // The bottom of the bar's window, where the keyboard's top stands while it is down.
    double bottom = 0;
    // How far below the bottom less its height the bar's top rests.
    double restingDrop = 0;
    std::function<void()> openKeyboard;
    // Types lines enough to grow the bar.
    std::function<void()> growText;
    std::function<void()> closeKeyboard;
};

inline void expectRidesWithTheKeyboard(const RidingBar& ride) {
    auto& loop = base::RunLoop::main();
    const auto& bar = ride.bar;
    const double half = ui::Keyboard::kAnimationDuration / 2;
    auto shownTop = [&bar] { return bar->presentation().frame().minY(); };

    const double down = bar->frame().minY();
    ASSERT_GE(down, ride.bottom) << "out of sight before the keyboard comes";
    ride.openKeyboard();
    const double up = ride.bottom - ui::Keyboard::kHeight - bar->frame().height();
    EXPECT_DOUBLE_EQ(bar->frame().minY(), up) << "it ends on the keyboard";
    loop.advance(half);
    EXPECT_GT(shownTop(), up) << "rising, not there yet";
    EXPECT_LT(shownTop(), down) << "rising, on its way";
    loop.advance(half);
    EXPECT_DOUBLE_EQ(shownTop(), up);

    const double oneLine = bar->frame().height();
    ride.growText();
    const double height = bar->frame().height();
    ASSERT_GT(height, oneLine) << "the text grew the bar";
    ride.closeKeyboard();
    loop.runOnce();
    const double rest = ride.bottom - height + ride.restingDrop;
    EXPECT_DOUBLE_EQ(bar->frame().minY(), rest);
    loop.advance(half);
    EXPECT_GT(shownTop(), ride.bottom - ui::Keyboard::kHeight - height) << "falling, no longer up";
    EXPECT_LT(shownTop(), rest) << "falling, on its way";
    loop.advance(half);
    EXPECT_DOUBLE_EQ(shownTop(), rest);
    EXPECT_LT(rest, ride.bottom) << "the grown bar's top stays in sight";
}

}  // namespace kovi::testing
