/*
 * Exercises the small controls one by one, mostly by tapping them in the fixture's window and
 * collecting what their ValueChanged actions report. The tests separate a change made by the user,
 * which raises the event, from one made in code. They also pin down clamping, sizes fixed by the
 * control, animation timed by the run loop, and the rules by which a view counts as visible.
 */
#include <gtest/gtest.h>

#include "platform/ui/ActivityIndicator.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/ProgressView.hpp"
#include "platform/ui/SegmentedControl.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

using kovi::testing::UiTest;
using ui::ControlEvents;

class SmallControlsTest : public UiTest {};

TEST_F(SmallControlsTest, ASwitchFlipsOnATapAndSaysSo) {
    auto toggle = ui::makeView<ui::Switch>({10, 10, 100, 100});
    window->addSubview(toggle);
    // The frame asked for 100 by 100, but a switch keeps its own size.
    EXPECT_EQ(toggle->frame().size, ui::Switch::kSize);
    std::vector<bool> values;
    toggle->addAction([&](ui::Control& c) { values.push_back(static_cast<ui::Switch&>(c).isOn()); },
                      ControlEvents::ValueChanged);
    ui::testing::tap(*toggle);
    ui::testing::tap(*toggle);
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    toggle->setOn(true);
    EXPECT_EQ(values.size(), 2u);  // set in code: no event
}

TEST_F(SmallControlsTest, APageControlTurnsOnePageTowardsTheTap) {
    auto pages = ui::makeView<ui::PageControl>({0, 0, 320, 37});
    window->addSubview(pages);
    pages->setNumberOfPages(3);
    // Three widths of 7 and the two gaps of 9 between them make 39; the gaps number one less than
    // the pages.
    EXPECT_EQ(pages->sizeForNumberOfPages(3), gfx::Size(7 * 3 + 9 * 2, 37));
    int changes = 0;
    pages->addAction([&](ui::Control&) { ++changes; }, ControlEvents::ValueChanged);
    // Taps right of the middle step forwards, from 0 to 1 to 2. The third finds the last page
    // already shown, so it changes nothing and raises no event.
    ui::testing::tap(*window, {300, 18});
    ui::testing::tap(*window, {300, 18});
    ui::testing::tap(*window, {300, 18});
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(changes, 2);
    ui::testing::tap(*window, {10, 18});
    EXPECT_EQ(pages->currentPage(), 1);
    // Past the end of three pages, so it is clamped to the last index, 2.
    pages->setCurrentPage(9);
    EXPECT_EQ(pages->currentPage(), 2);
}

TEST_F(SmallControlsTest, ASegmentedControlSelectsTheTappedSegment) {
    auto segments = std::make_shared<ui::SegmentedControl>();
    segments->initWithItems({"全部", "好评", "差评"});
    segments->setFrame({10, 10, 300, 30});
    window->addSubview(segments);
    EXPECT_EQ(segments->selectedSegmentIndex(), ui::SegmentedControl::NoSegment);
    std::vector<int> picked;
    segments->addAction(
        [&](ui::Control& c) { picked.push_back(static_cast<ui::SegmentedControl&>(c).selectedSegmentIndex()); },
        ControlEvents::ValueChanged);
    // Three equal segments of 100 start at x 10, so x 260 falls in the third and x 30 in the
    // first. The repeated tap picks what is already selected and reports nothing.
    ui::testing::tap(*window, {260, 25});
    ui::testing::tap(*window, {260, 25});
    ui::testing::tap(*window, {30, 25});
    EXPECT_EQ(picked, (std::vector<int>{2, 0}));
}

TEST_F(SmallControlsTest, ProgressStaysWithinZeroAndOneAndIsObserved) {
    auto bar = ui::makeView<ui::ProgressView>({0, 0, 100, 2});
    std::vector<float> seen;
    bar->progressObservers().add([&](float, float now) { seen.push_back(now); });
    bar->setProgress(0.25f);
    // Observers receive the value after clamping: 1.5 arrives as 1 and -1 as 0.
    bar->setProgress(1.5f);
    bar->setProgress(-1);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f, 0.0f}));
}

TEST_F(SmallControlsTest, AnActivityIndicatorHidesWhileStopped) {
    auto spinner = std::make_shared<ui::ActivityIndicator>();
    spinner->initWithActivityIndicatorStyle(ui::ActivityIndicatorStyle::WhiteLarge);
    EXPECT_EQ(spinner->frame().size, gfx::Size(37, 37));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
}

TEST_F(SmallControlsTest, AnImageViewCyclesItsFramesOnTheClock) {
    auto view = ui::makeView<ui::ImageView>({0, 0, 20, 20});
    std::vector<std::shared_ptr<gfx::Image>> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(gfx::Image::create({10, 10}));
    view->setAnimationImages(frames);
    // Four frames in one second last 0.25 each. At 0.3 the second shows, at 0.8 the fourth, and at
    // 1.1 the cycle has wrapped to the first.
    view->setAnimationDuration(1.0);
    auto& loop = base::RunLoop::main();
    view->startAnimating();
    EXPECT_EQ(view->displayedImage(), frames[0]);
    loop.advance(0.3);
    EXPECT_EQ(view->displayedImage(), frames[1]);
    loop.advance(0.5);
    EXPECT_EQ(view->displayedImage(), frames[3]);
    loop.advance(0.3);
    EXPECT_EQ(view->displayedImage(), frames[0]);
    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
    // No still image was set, so nothing is left to show once the frames stop.
    EXPECT_EQ(view->displayedImage(), nullptr);
}

TEST_F(SmallControlsTest, VisibilityFollowsHiddenAlphaAndClipping) {
    auto box = ui::makeView({0, 0, 100, 100});
    auto inner = ui::makeView({10, 10, 10, 10});
    box->addSubview(inner);
    window->addSubview(box);
    EXPECT_TRUE(ui::testing::isVisible(*inner));
    inner->setFrame({150, 10, 10, 10});
    EXPECT_TRUE(ui::testing::isVisible(*inner));  // outside, but the box does not clip
    box->setClipsToBounds(true);
    EXPECT_FALSE(ui::testing::isVisible(*inner));
    // Back inside the box, so the alpha set next is the sole reason for being invisible. The alpha
    // is likewise restored before hiding is tried.
    inner->setFrame({10, 10, 10, 10});
    box->setAlpha(0);
    EXPECT_FALSE(ui::testing::isVisible(*inner));
    box->setAlpha(1);
    box->setHidden(true);
    EXPECT_FALSE(ui::testing::isVisible(*inner));
    box->setHidden(false);
    box->setFrame({400, 0, 100, 100});  // off screen
    EXPECT_FALSE(ui::testing::isVisible(*inner));
}

}  // namespace
