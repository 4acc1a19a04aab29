/*
 * Checks how gesture recognizers turn touches into actions, and who wins when several views or
 * recognizers could claim the same touch. The tests send touches through the fixture's window,
 * either by driver helpers or phase by phase, and move the run loop's clock by hand, so waiting
 * times are exact and cost no real time. Tests of competition put a recognizer on an outer view
 * and a button, text view or second recognizer inside it, then compare the counts of both sides.
 */
#include "platform/ui/GestureRecognizer.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Button.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

using kovi::testing::UiTest;
using State = ui::GestureRecognizerState;

class GestureRecognizerTest : public UiTest {
protected:
    // Views added later lie above earlier ones, which the test of the topmost view relies on.
    std::shared_ptr<ui::View> addView(const gfx::Rect& frame) {
        auto view = ui::makeView(frame);
        window->addSubview(view);
        return view;
    }
};

TEST_F(GestureRecognizerTest, TapRecognizerOnAnyViewCallsItsTarget) {
    auto cover = addView({0, 0, 320, 568});
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    int taps = 0;
    tap->addAction([&](ui::GestureRecognizer& g) {
        // The action sees Ended, while after the tap the recognizer is back at Possible, ready for
        // the next touch.
        EXPECT_EQ(g.state(), State::Ended);
        ++taps;
    });
    cover->addGestureRecognizer(tap);
    ui::testing::tap(*cover);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tap->state(), State::Possible);
}

TEST_F(GestureRecognizerTest, ATapThatWandersIsNoTap) {
    auto view = addView({0, 0, 320, 568});
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    int taps = 0;
    tap->addAction([&](ui::GestureRecognizer&) { ++taps; });
    view->addGestureRecognizer(tap);
    // A move of 90 points makes the tap fail. The plain tap after it shows that the failure does
    // not stick.
    ui::testing::drag(*view, {10, 10}, {100, 10});
    EXPECT_EQ(taps, 0);
    ui::testing::tap(*view);
    EXPECT_EQ(taps, 1);
}

TEST_F(GestureRecognizerTest, DoubleTapNeedsTwoTapsInQuickSuccession) {
    auto view = addView({0, 0, 100, 100});
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(2);
    int taps = 0;
    tap->addAction([&](ui::GestureRecognizer&) { ++taps; });
    view->addGestureRecognizer(tap);

    ui::testing::tap(*view);
    EXPECT_EQ(taps, 0);
    base::RunLoop::main().advance(1.0);  // too slow: starts over
    // This tap comes too late for the first one, so it counts as tap one of a new pair.
    ui::testing::tap(*view);
    EXPECT_EQ(taps, 0);
    // Lets the pair begun by the last tap lapse; otherwise the double tap's first touch could
    // complete it.
    base::RunLoop::main().advance(1.0);
    ui::testing::doubleTap(*view);
    EXPECT_EQ(taps, 1);
}

TEST_F(GestureRecognizerTest, LongPressBeginsAfterHalfASecondOnTheClock) {
    auto view = addView({0, 0, 100, 100});
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    std::vector<State> states;
    gfx::Point where;
    press->addAction([&](ui::GestureRecognizer& g) {
        states.push_back(g.state());
        where = g.locationInView(view.get());
    });
    view->addGestureRecognizer(press);

    auto& loop = base::RunLoop::main();
    window->sendTouch(ui::TouchPhase::Began, {40, 40});
    // Stops just short of half a second; the next 0.02 brings the total to 0.51 and the press
    // begins with the finger still down.
    loop.advance(0.49);
    EXPECT_TRUE(states.empty());
    loop.advance(0.02);
    EXPECT_EQ(states, (std::vector<State>{State::Began}));
    // Once the press has begun, moving reports Changed and does not end it.
    window->sendTouch(ui::TouchPhase::Moved, {60, 45});
    window->sendTouch(ui::TouchPhase::Ended, {60, 45});
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
    // The action overwrites the point each time, so this is the place of the last call. The view
    // sits at the window's origin, so both count the same coordinates.
    EXPECT_EQ(where, gfx::Point(60, 45));

    // Lifting early is no long press.
    states.clear();
    window->sendTouch(ui::TouchPhase::Began, {40, 40});
    loop.advance(0.3);
    window->sendTouch(ui::TouchPhase::Ended, {40, 40});
    // The finger went up after 0.3 seconds; running on past the half second shows that no late
    // press fires.
    loop.advance(1);
    EXPECT_TRUE(states.empty());
}

TEST_F(GestureRecognizerTest, ALongPressTakesTheTouchFromAButton) {
    auto cell = addView({0, 0, 320, 100});
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({10, 10, 80, 80});
    cell->addSubview(button);
    int taps = 0, cancels = 0, presses = 0;
    button->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvents::TouchUpInside);
    button->addAction([&](ui::Control&) { ++cancels; }, ui::ControlEvents::TouchCancel);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    // The action runs for later states as well, so only Began is counted: one press, one count.
    press->addAction([&](ui::GestureRecognizer& g) { presses += g.state() == State::Began; });
    cell->addGestureRecognizer(press);
    // The press sits on the cell, the button's parent. When it begins, the button loses its touch
    // and gets TouchCancel in place of TouchUpInside.
    ui::testing::longPress(*button);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(taps, 0);
}

TEST_F(GestureRecognizerTest, ALongPressThatBeginsMakesATapBelowItFailButAQuickTapStillTaps) {
    // A bubble with its tap inside a table with its long press.
    auto table = addView({0, 0, 320, 300});
    auto bubble = ui::makeView({20, 20, 200, 60});
    table->addSubview(bubble);
    int taps = 0, presses = 0;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([&](ui::GestureRecognizer&) { ++taps; });
    bubble->addGestureRecognizer(tap);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    press->addAction([&](ui::GestureRecognizer& g) { presses += g.state() == State::Began; });
    table->addGestureRecognizer(press);

    // 0.6 seconds is past the half second a press needs, so the table's press begins and the
    // bubble's tap gets nothing when the finger lifts.
    ui::testing::longPress(*bubble, 0.6);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(tap->state(), State::Possible) << "ready for the next touch";
    ui::testing::tap(*bubble);
    EXPECT_EQ(taps, 1);
    // Still the one press from before: the quick tap added none.
    EXPECT_EQ(presses, 1);
}

TEST_F(GestureRecognizerTest, ButtonsKeepTheirTapsUnderATapRecognizerAbove) {
    // The keyboard's tap-to-dismiss sits on the whole screen.
    auto screen = addView({0, 0, 320, 568});
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({10, 10, 80, 40});
    screen->addSubview(button);
    int buttonTaps = 0, screenTaps = 0;
    button->addAction([&](ui::Control&) { ++buttonTaps; }, ui::ControlEvents::TouchUpInside);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([&](ui::GestureRecognizer&) { ++screenTaps; });
    screen->addGestureRecognizer(tap);
    // The button lies inside the screen that has the recognizer, yet the tap goes to the button
    // alone.
    ui::testing::tap(*button);
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(screenTaps, 0);
    // Outside the button, which spans 10 to 90 across and 10 to 50 down, so the screen's own
    // recognizer gets this one.
    ui::testing::tap(*window, {200, 300});
    EXPECT_EQ(screenTaps, 1);
}

TEST_F(GestureRecognizerTest, AnEditableTextViewTakesItsTapUnderATapRecognizerAbove) {
    // The chat's input field under the screen's tap-to-dismiss.
    auto screen = addView({0, 0, 320, 568});
    auto field = ui::makeView<ui::TextView>({10, 500, 200, 36});
    screen->addSubview(field);
    int screenTaps = 0;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([&](ui::GestureRecognizer&) { ++screenTaps; });
    screen->addGestureRecognizer(tap);
    ui::testing::tap(*field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(screenTaps, 0);

    // Focus is given up first, so the check after the second tap shows what that tap did and not
    // what the first one left.
    field->resignFirstResponder();
    field->setEditable(false);
    ui::testing::tap(*field);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(screenTaps, 1) << "a read-only text leaves the tap to the screen";
}

TEST_F(GestureRecognizerTest, TapsReachTheTopmostInteractiveViewAndSkipHiddenOnes) {
    auto bottom = addView({0, 0, 200, 200});
    auto middle = addView({0, 0, 200, 200});
    auto top = addView({0, 0, 200, 200});
    std::vector<std::string> tapped;
    // The name is copied into the action, which runs long after this helper has returned; the list
    // is shared by reference.
    auto listen = [&](const std::shared_ptr<ui::View>& view, std::string name) {
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addAction([&tapped, name](ui::GestureRecognizer&) { tapped.push_back(name); });
        view->addGestureRecognizer(tap);
    };
    listen(bottom, "bottom");
    listen(middle, "middle");
    listen(top, "top");
    ui::testing::tap(*window, {50, 50});
    top->setHidden(true);
    ui::testing::tap(*window, {50, 50});
    middle->setUserInteractionEnabled(false);
    ui::testing::tap(*window, {50, 50});
    // One name per tap: the top view hears the first, hiding it hands the second to the middle
    // one, and switching off interaction there hands the third to the bottom. A covered view hears
    // nothing.
    EXPECT_EQ(tapped, (std::vector<std::string>{"top", "middle", "bottom"}));
}

TEST_F(GestureRecognizerTest, TouchesOfAPlainViewGoUpTheResponderChain) {
    struct Catcher : ui::View {
        int ended = 0;
        // Only the end of a touch is counted, so one tap must give exactly 1.
        void touchesEnded(const ui::Touch&) override { ++ended; }
    };
    auto catcher = ui::makeView<Catcher>({0, 0, 320, 568});
    window->addSubview(catcher);
    auto child = ui::makeView({0, 0, 50, 50});
    catcher->addSubview(child);
    // The child has no recognizer and no handler, so its touch passes on to the parent, its next
    // responder.
    ui::testing::tap(*child);
    EXPECT_EQ(catcher->ended, 1);
}

}  // namespace
