/*
 * Drives a scroll view 400 points tall over content 1000 points tall, and checks where its offset
 * rests and what its delegate hears. Input comes in three ways: drag helpers, touches sent through
 * the window, and direct calls to beginDragging, dragBy and endDragging. Bounces, throws and
 * animations then play out on the main run loop. Most expected offsets follow from the vertical
 * travel of 0 to 600, which is the content height less the view height.
 */
#include "platform/ui/ScrollView.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// Keeps the delegate calls as strings in the order they arrive, so a whole gesture can be compared
// with one list.
struct Recorder : ui::ScrollViewDelegate {
    std::vector<std::string> events;
    void scrollViewDidScroll(ui::ScrollView&) override {
        // A run of scroll calls becomes one entry, so the lists do not depend on how many steps a
        // movement takes. Scroll, scroll, end, scroll is kept as scroll, end, scroll.
        if (events.empty() || events.back() != "scroll") events.push_back("scroll");
    }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "didEndDragging+decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override { events.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { events.push_back("didEndScrollingAnimation"); }
};

class ScrollViewTest : public kovi::testing::AppTest {
protected:
    ScrollViewTest() {
        // The recorder member is built by its initializer before this body runs, so setDelegate
        // below receives a live object.
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        scroll = ui::makeView<ui::ScrollView>({0, 0, 320, 400});
        scroll->setContentSize({320, 1000});
        scroll->setDelegate(recorder);
        window->addSubview(scroll);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ScrollViewTest, ADragPastTheTopBouncesBackAndTellsTheDelegateInOrder) {
    // Pulling down 80 from offset 0 takes the content past its top limit, so the lift has to start
    // a deceleration back to 0.
    ASSERT_TRUE(ui::testing::dragScrollView(*scroll, {0, 80}));

    EXPECT_EQ(recorder->events, (std::vector<std::string>{"willBeginDragging", "scroll", "didEndDragging+decelerate",
                                                          "willBeginDecelerating", "scroll", "didEndDecelerating"}));
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 0}));
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
}

// A list that moves itself while it bounces back (a page of older messages
// put in front) stays where it was put, as a scroll view stops decelerating
// when its offset is set.
TEST_F(ScrollViewTest, AnOffsetSetWhileBouncingBackEndsTheBounceThere) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated);
        scroll->setContentOffset({0, 0});
        ASSERT_TRUE(scroll->beginDragging());
        scroll->dragBy({0, 80});
        // The velocity is zero, so the deceleration asserted next comes from lying past the limit
        // and not from a throw.
        scroll->endDragging({0, 0});
        ASSERT_TRUE(scroll->isDecelerating());
        // Cleared once the bounce has begun, so the list holds just what setting the offset
        // causes.
        recorder->events.clear();

        scroll->setContentOffset({0, 300}, animated);
        EXPECT_FALSE(scroll->isDecelerating());
        // Gives any leftover bounce step the chance to pull the offset back towards 0; staying at
        // 300 shows that none is left.
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 300}));
        // The delegate hears the deceleration end once, and the move.
        ASSERT_GE(recorder->events.size(), 2u);
        EXPECT_EQ(recorder->events[0], "didEndDecelerating");
        EXPECT_EQ(recorder->events[1], "scroll");
        EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), "didEndDecelerating"), 1);
    }
}

TEST_F(ScrollViewTest, ADragWithinTheContentStopsWhereTheFingerLifts) {
    // Moving the finger up 250 adds 250 to the offset. That lies within 0 to 600 and the drag has
    // no velocity, so nothing decelerates.
    ASSERT_TRUE(ui::testing::dragScrollView(*scroll, {0, -250}));
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 250}));
    EXPECT_EQ(recorder->events.back(), "didEndDragging");
}

TEST_F(ScrollViewTest, AFingerThroughTheWindowScrollsTheContent) {
    ASSERT_TRUE(ui::testing::drag(*scroll, {100, 300}, {100, 100}));
    EXPECT_EQ(scroll->contentOffset().y, 200);
}

// A page of buttons and sideways strips scrolls wherever a finger drags it up
// or down: the button under the finger lets its touch go (no tap), and a strip
// that moves only sideways passes the drag on. A sideways drag stays the
// strip's, and a tap the button's.
TEST_F(ScrollViewTest, ADragBeginningOnAButtonOrASidewaysStripMovesThePage) {
    // The counter is captured by reference, so it must be alive whenever the button can be tapped.
    // TouchUpInside is what a drag taking over the touch has to prevent.
    auto button = [](gfx::Rect frame, int& taps) {
        auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
        b->setFrame(frame);
        b->addAction([&taps](ui::Control&) { ++taps; }, ui::ControlEvents::TouchUpInside);
        return b;
    };
    int pageTaps = 0, stripTaps = 0;
    scroll->addSubview(button({0, 0, 320, 200}, pageTaps));
    auto strip = ui::makeView<ui::ScrollView>({0, 200, 320, 100});
    // Content 960 wide in a 320 frame can move 640 sideways, while equal heights of 100 leave no
    // vertical travel. That is what makes an upward drag pass to the page.
    strip->setContentSize({960, 100});
    // Covers the left half of the strip: a touch at x 80 lands on this button, one at x 250 on the
    // bare strip.
    strip->addSubview(button({0, 0, 160, 100}, stripTaps));
    scroll->addSubview(strip);
    struct Case {
        const char* what;
        gfx::Point from, to;
        double pageY, stripX;
        int pageTaps, stripTaps;
    };
    // Points are in window coordinates, and equal ends make a tap. From y 150 to y 50 the finger
    // rises 100, so pageY is 100; from x 150 to x 50 on the strip gives stripX 100.
    const Case cases[] = {
        {"up on a button", {100, 150}, {100, 50}, 100, 0, 0, 0},
        {"up on the strip", {250, 260}, {250, 160}, 100, 0, 0, 0},
        {"up on the strip's button", {80, 260}, {80, 160}, 100, 0, 0, 0},
        {"sideways on the strip's button", {150, 250}, {50, 250}, 0, 100, 0, 0},
        {"a tap on a button", {100, 150}, {100, 150}, 0, 0, 1, 0},
        {"a tap on the strip's button", {80, 250}, {80, 250}, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Offsets and counters carry over between cases, so both are reset before the next
        // gesture.
        scroll->setContentOffset({0, 0});
        strip->setContentOffset({0, 0});
        pageTaps = stripTaps = 0;
        ASSERT_TRUE(ui::testing::drag(*window, c.from, c.to));
        EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, c.pageY}));
        EXPECT_EQ(strip->contentOffset(), (gfx::Point{c.stripX, 0}));
        EXPECT_EQ(pageTaps, c.pageTaps);
        EXPECT_EQ(stripTaps, c.stripTaps);
        EXPECT_FALSE(scroll->isDragging());
    }
}

TEST_F(ScrollViewTest, WithoutBouncingTheContentStaysWithinItsLimits) {
    scroll->setBounces(false);
    // At the top with no bounce the pull has nowhere to go, so the offset stays put and no scroll
    // call comes between the two drag events.
    ASSERT_TRUE(ui::testing::dragScrollView(*scroll, {0, 80}));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
    scroll->setScrollEnabled(false);
    EXPECT_FALSE(ui::testing::dragScrollView(*scroll, {0, -80}));
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, PagingTurnsOnePageAtATime) {
    // Four pages of 320 across, with the content as tall as the view, so pages rest at x 0, 320,
    // 640 and 960.
    scroll->setContentSize({320 * 4, 400});
    scroll->setPagingEnabled(true);

    ASSERT_TRUE(ui::testing::flipPage(*scroll, 1));
    EXPECT_EQ(scroll->contentOffset().x, 320);
    EXPECT_EQ(recorder->events.back(), "didEndDecelerating");
    // A long fast swipe still turns one page.
    ASSERT_TRUE(ui::testing::dragScrollView(*scroll, {-600, 0}, {-2000, 0}));
    EXPECT_EQ(scroll->contentOffset().x, 640);
    ASSERT_TRUE(ui::testing::flipPage(*scroll, -1));
    EXPECT_EQ(scroll->contentOffset().x / scroll->bounds().width(), 1);
    // A short slow drag falls back.
    ASSERT_TRUE(ui::testing::dragScrollView(*scroll, {-100, 0}));
    EXPECT_EQ(scroll->contentOffset().x, 320);
}

TEST_F(ScrollViewTest, AnAnimatedOffsetIsTakenAtOnceAndItsEndToldLater) {
    scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    // The run loop has not been advanced yet, so the end of the animation cannot have been told.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"scroll"}));

    base::RunLoop::main().advance(ui::ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(recorder->events.back(), "didEndScrollingAnimation");
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesAsLittleAsNeeded) {
    // The view shows 400 points, so bringing the rectangle's bottom at 550 into view takes an
    // offset of 150. The next one, 200 to 250, already lies within 150 to 550 and moves nothing;
    // the third starts above, so its top sets the offset.
    scroll->scrollRectToVisible({0, 500, 10, 50}, false);
    EXPECT_EQ(scroll->contentOffset().y, 150);
    scroll->scrollRectToVisible({0, 200, 10, 50}, false);
    EXPECT_EQ(scroll->contentOffset().y, 150);
    scroll->scrollRectToVisible({0, 100, 10, 50}, false);
    EXPECT_EQ(scroll->contentOffset().y, 100);
    // Never beyond the end of the content.
    scroll->scrollRectToVisible({0, 1500, 10, 50}, false);
    EXPECT_EQ(scroll->contentOffset().y, 600);
}

TEST_F(ScrollViewTest, ANarrowerInsetBringsARestingOffsetBackWithinTheLimits) {
    scroll->setContentInset({64, 0, 0, 0});
    // With a top inset of 64 the resting limit is -64. Taking the inset away raises the limit to 0
    // and leaves this offset outside it.
    scroll->setContentOffset({0, -64});
    scroll->setContentInset({});
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

// A finger lifted while it moves throws the content on; one held still a
// moment first leaves it where it is.
TEST_F(ScrollViewTest, OnlyAFingerLiftedWhileMovingThrowsTheContent) {
    struct Case {
        const char* name;
        double heldStill;
        bool thrown;
    };
    const Case cases[] = {{"lifted moving", 0, true}, {"held still first", 0.2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setContentOffset({0, 0});
        auto& loop = base::RunLoop::main();
        window->sendTouch(ui::TouchPhase::Began, {160, 300});
        // The clock moves between touches so the drag has a speed: 20 points in 0.016 seconds is
        // 1250 points a second. Five steps bring the finger from 300 to 200, which is an offset of
        // 100 before any throw.
        for (int step = 1; step <= 5; ++step) {
            loop.advance(0.016);
            window->sendTouch(ui::TouchPhase::Moved, {160, 300.0 - 20 * step});
        }
        loop.advance(c.heldStill);
        // Lifts where the last move ended, so offset beyond 100 can come from the throw alone.
        window->sendTouch(ui::TouchPhase::Ended, {160, 200});
        loop.runUntilIdle();
        EXPECT_EQ(scroll->contentOffset().y > 100, c.thrown) << scroll->contentOffset().y;
        EXPECT_GE(scroll->contentOffset().y, 100);
    }
}

}  // namespace
