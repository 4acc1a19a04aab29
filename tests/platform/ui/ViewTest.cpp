/*
 * Checks the view tree: geometry, ordering, hooks, layout, observers, hit testing and event
 * bubbling. Frame, order and autoresizing changes are checked right after the call, whereas layout
 * is put off to the end of the turn, so those tests run the loop and compare counters. HookView
 * supplies both the counter and an optional shared log of tree hooks. Tests that touch the screen
 * add their views to the fixture's visible window; the others build trees that stand alone.
 */
#include "platform/ui/View.hpp"

#include <gtest/gtest.h>

#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

using kovi::testing::UiTest;
using ui::makeView;

class ViewTest : public UiTest {};

// Records the tree hooks in the order they run.
class HookView : public ui::View {
public:
    // Null means the view records nothing. The log is borrowed, so it must outlive the views that
    // point to it.
    std::vector<std::string>* log = nullptr;
    int layouts = 0;

protected:
    void willMoveToSuperview(const std::shared_ptr<ui::View>& parent) override {
        // A null parent marks a removal, which gets its own name so the two directions can be told
        // apart in the log.
        if (log) log->push_back(parent ? "willMove" : "willMoveToNil");
    }
    void didMoveToSuperview() override {
        if (log) log->push_back("didMove");
    }
    void didAddSubview(const std::shared_ptr<ui::View>&) override {
        if (log) log->push_back("didAdd");
    }
    void willRemoveSubview(const std::shared_ptr<ui::View>&) override {
        if (log) log->push_back("willRemove");
    }
    void layoutSubviews() override { ++layouts; }
};

// The centre is the anchor here. Size 100 by 50 at (10, 20) gives centre (60, 45), and moving that
// to (0, 0) puts the origin at (-50, -25). New bounds of 40 by 10 keep the centre, so the frame
// starts at (-20, -5); the bounds origin (5, 5) plays no part in it. Doubling the scale gives 80
// by 20 from (-40, -10).
TEST_F(ViewTest, FrameBoundsAndCenterFollowOneAnother) {
    auto v = makeView({10, 20, 100, 50});
    EXPECT_EQ(v->center(), gfx::Point(60, 45));
    EXPECT_EQ(v->bounds(), gfx::Rect(0, 0, 100, 50));
    v->setCenter({0, 0});
    EXPECT_EQ(v->frame(), gfx::Rect(-50, -25, 100, 50));
    v->setBounds({5, 5, 40, 10});
    EXPECT_EQ(v->frame(), gfx::Rect(-20, -5, 40, 10));
    // A transform changes the frame around the centre, not the bounds.
    v->setTransform(gfx::AffineTransform::makeScale(2, 2));
    EXPECT_EQ(v->frame(), gfx::Rect(-40, -10, 80, 20));
    EXPECT_EQ(v->bounds().size, gfx::Size(40, 10));
}

TEST_F(ViewTest, DefaultsMatchThePlatform) {
    auto v = makeView();
    EXPECT_FALSE(v->clipsToBounds());
    EXPECT_FALSE(v->backgroundColor().has_value());
    EXPECT_TRUE(v->isUserInteractionEnabled());
    EXPECT_EQ(v->alpha(), 1.0);
    EXPECT_EQ(v->layer()->borderColor(), gfx::Color::black());
}

TEST_F(ViewTest, ViewWithTagSearchesDepthFirstIncludingItself) {
    auto root = makeView();
    root->setTag(7);
    EXPECT_EQ(root->viewWithTag(7), root);

    auto a = makeView(), b = makeView(), deep = makeView(), sibling = makeView();
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(makeView());
    // An untagged view sits between a and deep, which puts deep one level lower than sibling. A
    // breadth-first search would therefore answer sibling, so the shared tag tells the two orders
    // apart.
    a->subviews()[0]->addSubview(deep);
    b->addSubview(sibling);
    deep->setTag(113);
    sibling->setTag(113);
    // Depth first: a's subtree comes before b's, however deep.
    EXPECT_EQ(root->viewWithTag(113), deep);
    EXPECT_EQ(root->viewWithTag(999), nullptr);
}

// The list runs from back to front: index 0 is the rearmost view and the last entry is drawn on
// top. Moving a view that is already a child takes it out of its old place first, so it is never
// listed twice.
TEST_F(ViewTest, SubviewOrderFollowsInsertAndBringToFront) {
    auto parent = makeView();
    auto a = makeView(), b = makeView(), c = makeView();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{c, a, b}));
    parent->bringSubviewToFront(c);
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{a, b, c}));
    parent->insertSubviewBelow(c, a);
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{c, a, b}));
    // Adding a subview again moves it to the front.
    parent->addSubview(c);
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{a, b, c}));
    b->removeFromSuperview();
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{a, c}));
    EXPECT_EQ(b->superview(), nullptr);
}

TEST_F(ViewTest, TreeHooksRunInThePlatformsOrder) {
    // Declared before the views so that it is destroyed after them.
    std::vector<std::string> log;
    auto parent = makeView<HookView>(), child = makeView<HookView>();
    // Parent and child share one log, so the order between them shows. Adding gives willMove and
    // didMove on the child, then didAdd on the parent; in removal the parent's willRemove falls
    // between the child's two calls.
    parent->log = child->log = &log;
    parent->addSubview(child);
    EXPECT_EQ(log, (std::vector<std::string>{"willMove", "didMove", "didAdd"}));
    log.clear();
    child->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"willMoveToNil", "willRemove", "didMove"}));
}

TEST_F(ViewTest, MovingToAnotherParentLeavesTheOldOne) {
    std::vector<std::string> log;
    auto first = makeView<HookView>();
    auto second = makeView(), child = makeView();
    first->log = &log;
    first->addSubview(child);
    // Drops the didAdd from the first parent, leaving just what the move causes. The old parent
    // hears willRemove although nobody called removeFromSuperview.
    log.clear();
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(child->superview(), second);
    EXPECT_EQ(log, (std::vector<std::string>{"willRemove"}));
}

// Either call would close a loop in the tree, and walks up or down it would not end. Both are
// ignored, so child stays empty.
TEST_F(ViewTest, AViewCannotHoldItsOwnAncestor) {
    auto parent = makeView(), child = makeView();
    parent->addSubview(child);
    child->addSubview(parent);
    child->addSubview(child);
    EXPECT_TRUE(child->subviews().empty());
}

TEST_F(ViewTest, LayoutRunsOnceAtTheEndOfTheTurn) {
    auto v = makeView<HookView>({0, 0, 10, 10});
    // Creating the view may leave a layout pending; this turn uses it up so the count starts
    // clean.
    runLoop();
    v->layouts = 0;
    v->setNeedsLayout();
    v->setNeedsLayout();
    // The size change asks for layout as well, yet all three requests merge into a single pass.
    v->setFrame({0, 0, 20, 20});
    EXPECT_EQ(v->layouts, 0);
    runLoop();
    EXPECT_EQ(v->layouts, 1);
    // A move without a size change does not lay out again.
    v->setFrame({5, 5, 20, 20});
    runLoop();
    EXPECT_EQ(v->layouts, 1);
}

TEST_F(ViewTest, SizeChangeOfASubviewLaysOutItsParent) {
    auto parent = makeView<HookView>({0, 0, 100, 100});
    auto child = makeView({0, 0, 10, 10});
    parent->addSubview(child);
    runLoop();
    parent->layouts = 0;
    // Only the height changes, from 10 to 30, and the parent is laid out without asking for it.
    child->setFrame({0, 0, 10, 30});
    runLoop();
    EXPECT_EQ(parent->layouts, 1);
}

// The parent grows by 100 across and 50 down, and the flexible parts of each axis share that
// growth by their sizes. With a left margin of 10 and a width of 30, the margin takes 25 and the
// width 75, giving x 35 and width 105. With no flexible part the child stays where it was.
TEST_F(ViewTest, AutoresizingSharesTheParentsGrowth) {
    struct Case {
        ui::AutoresizingMask mask;
        gfx::Rect expected;
    };
    using namespace ui::Autoresizing;
    // Parent 100 x 100 grows to 200 x 150; child at (10, 10, 30, 40).
    const Case cases[] = {
        {None, {10, 10, 30, 40}},
        {FlexibleWidth, {10, 10, 130, 40}},
        {FlexibleHeight | FlexibleWidth, {10, 10, 130, 90}},
        {FlexibleLeftMargin | FlexibleTopMargin, {110, 60, 30, 40}},
        // Both margins grow in proportion to their sizes, 10 and 60.
        {FlexibleLeftMargin | FlexibleRightMargin, {10 + 100.0 * 10 / 70, 10, 30, 40}},
        {FlexibleLeftMargin | FlexibleWidth, {35, 10, 105, 40}},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh pair, since resizing changes the child's frame for good.
        auto parent = makeView({0, 0, 100, 100});
        auto child = makeView({10, 10, 30, 40});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame({0, 0, 200, 150});
        EXPECT_EQ(child->frame(), c.expected) << "mask " << c.mask;
    }
}

TEST_F(ViewTest, SizeToFitTakesWhatSizeThatFitsAnswers) {
    struct Sized : ui::View {
        // The proposed size is ignored, so the result can come from nowhere but this answer. The
        // origin (3, 4) is kept.
        gfx::Size sizeThatFits(gfx::Size) const override { return {42, 17}; }
    };
    auto v = makeView<Sized>({3, 4, 1, 1});
    v->sizeToFit();
    EXPECT_EQ(v->frame(), gfx::Rect(3, 4, 42, 17));
}

TEST_F(ViewTest, ConvertsPointsAndRectsBetweenBranches) {
    auto root = makeView({0, 0, 320, 568});
    auto a = makeView({10, 64, 100, 100});
    auto b = makeView({200, 300, 50, 50});
    auto inner = makeView({5, 5, 20, 20});
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(inner);
    // A null target means the top of the tree, here root, which is in no window. The point gains
    // (5, 5) from inner and (10, 64) from a, giving (16, 70). Subtracting b's origin (200, 300)
    // then gives (-184, -230).
    EXPECT_EQ(inner->convertPoint_toView({1, 1}, nullptr), gfx::Point(16, 70));
    EXPECT_EQ(inner->convertPoint_toView({1, 1}, b.get()), gfx::Point(-184, -230));
    EXPECT_EQ(b->convertPoint_fromView({1, 1}, inner.get()), gfx::Point(-184, -230));
    EXPECT_EQ(inner->convertRect_toView({0, 0, 20, 20}, root.get()), gfx::Rect(15, 69, 20, 20));
    // A scrolled parent (bounds origin moved) shifts its content.
    a->setBounds({0, 30, 100, 100});
    // The moved bounds origin is subtracted on the way up: y is 5 - 30 + 64 = 39.
    EXPECT_EQ(inner->convertPoint_toView({0, 0}, nullptr), gfx::Point(15, 39));
}

// Assigning an equal value still notifies, so an observer that cares about real changes must
// compare old and new itself.
TEST_F(ViewTest, ObserversHearEveryAssignmentOfFrameAndHidden) {
    auto v = makeView({0, 0, 10, 10});
    std::vector<std::pair<gfx::Rect, gfx::Rect>> frames;
    std::vector<bool> hidden;
    v->frameObservers().add([&](const gfx::Rect& o, const gfx::Rect& n) { frames.emplace_back(o, n); });
    v->hiddenObservers().add([&](bool, bool n) { hidden.push_back(n); });
    v->setFrame({0, 0, 10, 10});
    v->setFrame({0, 0, 10, 20});
    v->setHidden(false);
    v->setHidden(true);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].first, frames[0].second);
    EXPECT_EQ(frames[1].second, gfx::Rect(0, 0, 10, 20));
    EXPECT_EQ(hidden, (std::vector<bool>{false, true}));
}

TEST_F(ViewTest, HitTestingSkipsWhatAPersonCannotTouch) {
    auto back = makeView({0, 0, 320, 568});
    auto bottom = makeView({0, 0, 100, 100});
    auto top = makeView({0, 0, 100, 100});
    window->addSubview(back);
    back->addSubview(bottom);
    back->addSubview(top);
    // Both siblings cover the point, and the one added last wins because it lies in front.
    EXPECT_EQ(window->hitTest({50, 50}), top);

    struct Case {
        const char* what;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"hidden", [&] { top->setHidden(true); }},
        {"transparent", [&] { top->setAlpha(0.005); }},
        {"not interactive", [&] { top->setUserInteractionEnabled(false); }},
    };
    for (const auto& c : cases) {
        // All three properties are restored first, so only the one under test can let the touch
        // through to bottom.
        top->setHidden(false);
        top->setAlpha(1);
        top->setUserInteractionEnabled(true);
        c.apply();
        EXPECT_EQ(window->hitTest({50, 50}), bottom) << c.what;
    }
    // A subview outside its parent's bounds cannot be touched there.
    auto outside = makeView({150, 0, 20, 20});
    bottom->addSubview(outside);
    // The point lies inside outside's frame but beyond bottom's 100-point width, so bottom's
    // subtree is not searched and the touch falls to back.
    EXPECT_EQ(window->hitTest({155, 5}), back);
    // A clear full-screen view swallows taps.
    auto cover = makeView({0, 0, 320, 568});
    window->addSubview(cover);
    EXPECT_EQ(window->hitTest({50, 50}), cover);
}

// The chain ends with null at a view that has no superview.
TEST_F(ViewTest, NextResponderIsTheSuperview) {
    auto parent = makeView(), child = makeView();
    parent->addSubview(child);
    EXPECT_EQ(child->nextResponder(), parent);
    EXPECT_EQ(parent->nextResponder(), nullptr);
}

// Neither button nor cell overrides the handler, so the event climbs two levels. Screen's override
// does not pass it on, so it stops there.
TEST_F(ViewTest, RouterEventsBubbleUpToWhoeverTakesThem) {
    struct Screen : ui::View {
        std::string heard;
        base::Value info;
        void routerEventWithName(const std::string& name, const base::Value& userInfo) override {
            heard = name;
            info = userInfo;
        }
    };
    auto screen = makeView<Screen>();
    auto cell = makeView(), button = makeView();
    screen->addSubview(cell);
    cell->addSubview(button);
    button->routerEventWithName("cellTapped", {{"row", 3}});
    EXPECT_EQ(screen->heard, "cellTapped");
    EXPECT_EQ(screen->info["row"], 3);
}

TEST_F(ViewTest, ViewWillDrawRunsBeforeTheFirstHitTest) {
    // A strip that builds its buttons when first shown.
    struct Strip : ui::View {
        int builds = 0;
        void viewWillDraw() override {
            // The counter goes up on each run, but the button is added on the first one alone;
            // otherwise a redraw would stack up duplicates.
            if (builds++ == 0) addSubview(makeView({0, 0, 50, 50}));
        }
    };
    auto strip = makeView<Strip>({0, 0, 100, 100});
    window->addSubview(strip);
    // The touch arrives before any turn of the run loop, so the window has to run viewWillDraw
    // itself to find the button. The later turn does not repeat it; setNeedsDisplay does.
    window->sendTouch(ui::TouchPhase::Began, {10, 10});
    window->sendTouch(ui::TouchPhase::Ended, {10, 10});
    EXPECT_EQ(strip->builds, 1);
    EXPECT_EQ(window->hitTest({10, 10}), strip->subviews().front());
    runLoop();
    EXPECT_EQ(strip->builds, 1);
    strip->setNeedsDisplay();
    runLoop();
    EXPECT_EQ(strip->builds, 2);
}

}  // namespace
