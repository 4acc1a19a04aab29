#pragma once
// The steps a screen test takes as a person would: type into a field, tap and
// let the screen settle, let the text HUDs go, wait until a reply has changed
// the screen. Only letHudsGo moves the clock.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/ScreenImage.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {

struct ScreenSteps {
    // Lets presentations, dismissals and layout finish (the clock does not move).
    static void settle() {
        for (int pass = 0; pass < 3; ++pass) base::RunLoop::main().runUntilIdle();
    }
    // Types one character at a time into an emptied field.
    static void typeInto(ui::TextField& field, const std::string& text) {
        field.setText("");
        if (!text.empty()) {
            ASSERT_TRUE(ui::testing::typeText(field, text));
        }
    }
    static void tapOn(const ui::View& view) {
        ASSERT_TRUE(ui::testing::tap(view));
        settle();
    }
    static std::vector<std::string> huds() { return ui::testing::hudTexts(); }
    // The HUDs after the text HUDs of an earlier step have gone.
    static void letHudsGo() {
        base::RunLoop::main().advance(2);
        settle();
    }
    // Runs until a reply came and its screen changed (replies arrive from the network thread).
    static bool waitFor(const std::function<bool()>& done, double seconds = 10.0) {
        bool ok = base::RunLoop::main().runUntil(
            [&] {
                settle();
                return done();
            },
            seconds);
        settle();
        return ok;
    }
    // Runs until nothing the screen waits for is still coming: replies,
    // pictures, queued work and what they post (the clock does not move).
    // The bound is real time, wider under a sanitizer.
    static bool waitUntilLoaded(double seconds = 10.0) {
        return base::RunLoop::main().runUntil([] { return ui::nothingUnderWay(); },
                                              seconds * kRealTimeAllowance);
    }
};

}  // namespace kovi::testing
