/*
 * Checks a vertical stack and the scroller around it. Views carrying the participant tag are
 * sorted by their top edges and packed without gaps, hidden ones skipped; the stack takes the
 * height they fill, and the scroller's content height follows it. A height or visibility change
 * runs through both at once, without waiting for the run loop, while a mere move does not. The
 * stack watches its participants, so the tests also look at what becomes of that watching when a
 * view is removed or the stack goes away.
 */
#include "app/widgets/LinerLayoutVIew.hpp"

#include <memory>
#include <vector>

#include "app/widgets/AutoContentSizeScrollView.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

class LinerLayoutVIewTest : public kovi::testing::UiTest {
protected:
    // A stack inside a content-sized scroller inside the window, as screens build it.
    void SetUp() override {
        scroller = ui::makeView<AutoContentSizeScrollView>({0, 64, 320, 504});
        scroller->setContentSize({320, 0});
        stack = ui::makeView<LinerLayoutVIew>({0, 0, 320, 0});
        stack->setTag(kLayoutParticipantTag);
        scroller->addSubview(stack);
        window->addSubview(scroller);
    }

    std::shared_ptr<ui::View> section(double y, double height, int tag = kLayoutParticipantTag) {
        auto view = ui::makeView({0, y, 320, height});
        // Tagged before it is added, so the stack meets it as a participant from the start. The y
        // passed in serves as the sort key, which stacking then overwrites for a visible
        // participant.
        view->setTag(tag);
        stack->addSubview(view);
        return view;
    }

    std::vector<double> tops(const std::vector<std::shared_ptr<ui::View>>& views) {
        std::vector<double> out;
        for (const auto& v : views) out.push_back(v->frame().origin.y);
        return out;
    }

    std::shared_ptr<AutoContentSizeScrollView> scroller;
    std::shared_ptr<LinerLayoutVIew> stack;
};

TEST_F(LinerLayoutVIewTest, StacksVisibleSectionsByTheirTopEdgesInWholePoints) {
    struct Case {
        const char* name;
        // The lists run in parallel, one entry per section in the order of insertion; expectedTops
        // follows that order too, not the stacked one.
        std::vector<double> initialTops;
        std::vector<double> heights;
        std::vector<bool> hidden;
        std::vector<double> expectedTops;
        double expectedHeight;
    };
    // With heights of 10.5 the running bottom is cut to 10, then 20.5 to 20; cutting once at the
    // end would give 21. For tops 300, 10, 200 the stacking order is second, third, first, with
    // heights 20, 30, 40 and so tops 0, 20, 50.
    const std::vector<Case> cases = {
        {"three sections", {0, 1, 2}, {100, 50, 30}, {false, false, false}, {0, 100, 150}, 180},
        {"middle hidden keeps its frame", {0, 1, 2}, {100, 50, 30}, {false, true, false}, {0, 1, 100}, 130},
        {"fractions cut at every step", {0, 1}, {10.5, 10.5}, {false, false}, {0, 10}, 20},
        {"order follows tops, not insertion", {300, 10, 200}, {40, 20, 30}, {false, false, false}, {50, 0, 20}, 90},
        {"all hidden", {0, 5}, {40, 20}, {true, true}, {0, 5}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a new scroller and stack; gtest ran SetUp once already, and the earlier
        // scrollers stay in the window.
        SetUp();
        std::vector<std::shared_ptr<ui::View>> views;
        for (std::size_t i = 0; i < c.heights.size(); ++i) {
            views.push_back(section(c.initialTops[i], c.heights[i]));
            views.back()->setHidden(c.hidden[i]);
        }
        runLoop();
        EXPECT_EQ(tops(views), c.expectedTops);
        EXPECT_EQ(stack->frame(), gfx::Rect(0, 0, 320, c.expectedHeight));
        EXPECT_EQ(scroller->contentSize(), gfx::Size(320, c.expectedHeight));
    }
}

TEST_F(LinerLayoutVIewTest, ClosesUpWhenASectionHidesAndOpensWhenItShowsAgain) {
    auto a = section(0, 100);
    auto b = section(1, 50);
    auto c = section(2, 30);
    runLoop();
    // Read at once, before the run loop turns.
    b->setHidden(true);
    EXPECT_EQ(tops({a, b, c}), (std::vector<double>{0, 100, 100}));
    EXPECT_EQ(stack->frame().height(), 130);
    EXPECT_EQ(scroller->contentSize().height, 130);
    // At this moment b and c share the top 100, so the restack must put b, added first, ahead of
    // c.
    b->setHidden(false);
    EXPECT_EQ(tops({a, b, c}), (std::vector<double>{0, 100, 150}));
    EXPECT_EQ(scroller->contentSize().height, 180);
}

TEST_F(LinerLayoutVIewTest, UntaggedSubviewsKeepTheirFrameAndDoNotCount) {
    auto a = section(0, 100);
    // Lies between the tops of a and b; a stack that counted it would place b at 125 and end at
    // 175.
    auto badge = section(40, 25, 7);
    auto b = section(60, 50);
    runLoop();
    EXPECT_EQ(badge->frame(), gfx::Rect(0, 40, 320, 25));
    EXPECT_EQ(tops({a, b}), (std::vector<double>{0, 100}));
    EXPECT_EQ(stack->frame().height(), 150);
}

TEST_F(LinerLayoutVIewTest, AHeightChangeRestacksButAMoveDoesNot) {
    auto a = section(0, 100);
    auto b = section(1, 50);
    auto c = section(2, 30);
    runLoop();
    b->setFrame({0, 100, 320, 80});
    EXPECT_EQ(c->frame().origin.y, 180);
    EXPECT_EQ(stack->frame().height(), 210);
    EXPECT_EQ(scroller->contentSize().height, 210);
    EXPECT_EQ(stack->subViewHeights(), (std::vector<float>{100, 80, 30}));

    // Moving without a new height leaves the stack alone until something else asks.
    runLoop();
    a->setFrame({0, 500, 320, 100});
    runLoop();
    EXPECT_EQ(a->frame().origin.y, 500);
    EXPECT_FALSE(stack->needsLayout());
}

TEST_F(LinerLayoutVIewTest, EveryHeightOrVisibilityChangeLaysOutAtOnceAndAMoveDoesNot) {
    // Counts before calling the base, so the stacking still takes place and a pass set off from
    // within it would be counted too.
    struct CountingStack : LinerLayoutVIew {
        void layoutSubviews() override {
            ++passes;
            LinerLayoutVIew::layoutSubviews();
        }
        int passes = 0;
    };
    auto counting = ui::makeView<CountingStack>({0, 0, 320, 0});
    window->addSubview(counting);
    std::vector<std::shared_ptr<ui::View>> views;
    for (int i = 0; i < 20; ++i) {
        auto v = ui::makeView({0, double(i), 320, 10});
        v->setTag(kLayoutParticipantTag);
        counting->addSubview(v);
        views.push_back(v);
    }
    runLoop();
    counting->passes = 0;
    for (auto& v : views) {
        // Read afresh each time, since the passes for earlier views have moved this one; an old
        // copy would change its y as well.
        auto f = v->frame();
        f.size.height = 20;
        v->setFrame(f);
        // Hides the first view and sets false on the other nineteen, which were visible already
        // and so cost no pass.
        v->setHidden(v == views.front());
    }
    EXPECT_EQ(counting->frame().height(), 19 * 20);
    EXPECT_EQ(views.back()->frame().origin.y, 18 * 20);
    // Twenty new heights and one section hidden: one pass each, none set off by the stacking itself.
    EXPECT_EQ(counting->passes, 21);

    counting->passes = 0;
    auto f = views[3]->frame();
    f.origin.x = 7;
    views[3]->setFrame(f);
    EXPECT_EQ(counting->passes, 0);
}

TEST_F(LinerLayoutVIewTest, SubviewsPresentBeforeTheMoveTakePartAndRemovedOnesStopBeingWatched) {
    auto loose = ui::makeView<LinerLayoutVIew>({0, 0, 320, 0});
    auto a = ui::makeView({0, 0, 320, 40});
    a->setTag(kLayoutParticipantTag);
    loose->addSubview(a);
    // Watched as soon as it is added, before the stack has a window.
    EXPECT_EQ(loose->obSubViews().size(), 1u);
    auto late = ui::makeView({0, 10, 320, 60});
    late->setTag(kLayoutParticipantTag);
    loose->addSubview(late);
    window->addSubview(loose);
    runLoop();
    EXPECT_EQ(loose->frame().height(), 100);

    late->removeFromSuperview();
    EXPECT_EQ(loose->obSubViews().size(), 1u);
    EXPECT_TRUE(late->frameObservers().empty());
    EXPECT_TRUE(late->hiddenObservers().empty());
    // Asked for by hand, so the height of 40 does not depend on the removal causing a layout.
    loose->setNeedsLayout();
    runLoop();
    EXPECT_EQ(loose->frame().height(), 40);

    // A participant that outlives its stack no longer calls back into it.
    loose->removeFromSuperview();
    // The window let go of the stack in the removal, so dropping this reference destroys it while
    // a lives on. A leftover observer would make the setFrame below call into a dead object.
    loose.reset();
    EXPECT_TRUE(a->frameObservers().empty());
    a->setFrame({0, 0, 320, 90});
    runLoop();
}

TEST_F(LinerLayoutVIewTest, TheScrollerTakesTheLowestVisibleBottomAndKeepsItsWidth) {
    struct Case {
        std::vector<gfx::Rect> frames;
        std::vector<bool> hidden;
        double expected;
    };
    // The lowest visible bottom wins, cut to whole points: 200 + 20.9 gives 220. Hidden views do
    // not count, even when they reach lower, and with none visible the height is 0.
    const std::vector<Case> cases = {
        {{{0, 0, 320, 180}}, {false}, 180},
        {{{0, 0, 320, 180}, {0, 200, 10, 20.9}}, {false, false}, 220},
        {{{0, 0, 320, 180}, {0, 200, 10, 20}}, {false, true}, 180},
        {{{0, 0, 320, 180}}, {true}, 0},
        {{}, {}, 0},
    };
    for (const auto& c : cases) {
        auto plain = ui::makeView<AutoContentSizeScrollView>({0, 0, 320, 400});
        // Unlike any expected result on purpose: 640 must survive although the view is 320 wide,
        // and 999 must go even where the height becomes 0.
        plain->setContentSize({640, 999});
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            auto v = ui::makeView(c.frames[i]);
            v->setTag(kLayoutParticipantTag);
            v->setHidden(c.hidden[i]);
            plain->addSubview(v);
        }
        plain->layoutIfNeeded();
        plain->layoutSubviews2();
        EXPECT_EQ(plain->contentSize(), gfx::Size(640, c.expected));
    }
}

}  // namespace
