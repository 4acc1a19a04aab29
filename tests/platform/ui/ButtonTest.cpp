/*
 * Checks how a button picks its title and colour for its state, how touches on the window become
 * control events, and how title and image are laid out. Each test puts its buttons into the
 * fixture's window, since taps and raw touches are delivered there, and records what the button
 * sends in a local counter or list. Where order matters the whole list is compared, so an extra
 * event fails as surely as a missing one.
 */
#include "platform/ui/Button.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Label.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

using kovi::testing::UiTest;
using ui::ControlEvents;
using ui::ControlState;

class ButtonTest : public UiTest {
protected:
    // A button added later lies above the earlier ones where their frames overlap; the test of
    // disabled buttons relies on this.
    std::shared_ptr<ui::Button> addButton(const gfx::Rect& frame) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(frame);
        window->addSubview(button);
        return button;
    }
};

// A screen that hears its button by target-action.
struct ButtonScreen : std::enable_shared_from_this<ButtonScreen> {
    std::vector<std::string> heard;
    // This handler takes the sender and the next one takes nothing; addTarget() accepts both
    // forms.
    void tapped(ui::Button& sender) { heard.push_back("tapped:" + sender.currentTitle().value_or("")); }
    void down() { heard.push_back("down"); }
};

TEST_F(ButtonTest, UnsetStatesShowTheNormalStatesContent) {
    auto button = addButton({0, 0, 100, 40});
    button->setTitle("关注", ControlState::Normal);
    button->setTitleColor(gfx::Color::fromRGB(77, 77, 77), ControlState::Normal);
    button->setTitleColor(gfx::Color::fromRGB(101, 203, 208), ControlState::Selected);
    EXPECT_EQ(button->currentTitle(), "关注");
    EXPECT_EQ(button->currentTitleColor(), gfx::Color::fromRGB(77, 77, 77));
    button->setSelected(true);
    // The fallback works for each attribute by itself: Selected has a colour of its own but no
    // title yet, so the title still comes from Normal while the colour does not.
    EXPECT_EQ(button->currentTitle(), "关注");
    EXPECT_EQ(button->currentTitleColor(), gfx::Color::fromRGB(101, 203, 208));
    EXPECT_EQ(button->titleLabel()->textColor(), gfx::Color::fromRGB(101, 203, 208));
    button->setTitle("已关注", ControlState::Selected);
    EXPECT_EQ(button->titleLabel()->text(), "已关注");
    // Setting no title removes the entry for Selected, which is not the same as an empty title, so
    // Normal shows through again.
    button->setTitle(std::nullopt, ControlState::Selected);
    EXPECT_EQ(button->titleLabel()->text(), "关注");
}

TEST_F(ButtonTest, CustomButtonsDefaultToWhiteTitles) {
    auto button = addButton({0, 0, 100, 40});
    button->setTitle("删除", ControlState::Normal);
    EXPECT_EQ(button->currentTitleColor(), gfx::Color::white());
}

TEST_F(ButtonTest, TapSendsTouchDownThenTouchUpInsideToWeakTargets) {
    auto button = addButton({10, 10, 100, 40});
    button->setTitle("购买", ControlState::Normal);
    auto screen = std::make_shared<ButtonScreen>();
    button->addTarget(screen, &ButtonScreen::tapped, ControlEvents::TouchUpInside);
    button->addTarget(screen, &ButtonScreen::down, ControlEvents::TouchDown);
    ASSERT_TRUE(ui::testing::tap(*button));
    // The list follows the order of the events, not that of registration: the handler for
    // TouchUpInside was added first but is heard last.
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"down", "tapped:购买"}));
    EXPECT_FALSE(button->isHighlighted());

    // A target that is gone is skipped, not called.
    screen.reset();
    // The tap itself still succeeds with nobody left to hear it.
    EXPECT_TRUE(ui::testing::tap(*button));
}

TEST_F(ButtonTest, DraggingOutAndBackSendsExitEnterAndTheRightTouchUp) {
    auto button = addButton({100, 100, 60, 60});
    std::vector<std::string> events;
    // The inner action outlives this call, so it copies the name; the list belongs to the test and
    // is taken by reference.
    auto record = [&](const char* name, ControlEvents e) {
        button->addAction([&events, name](ui::Control&) { events.push_back(name); }, e);
    };
    record("down", ControlEvents::TouchDown);
    record("exit", ControlEvents::TouchDragExit);
    record("enter", ControlEvents::TouchDragEnter);
    record("upInside", ControlEvents::TouchUpInside);
    record("upOutside", ControlEvents::TouchUpOutside);

    // Far away (well past the tracking margin) and back.
    window->sendTouch(ui::TouchPhase::Began, {130, 130});
    // The button spans 100 to 160 both ways, so 130, 130 is its centre. The highlight follows the
    // finger: on while inside, off once it has left.
    EXPECT_TRUE(button->isHighlighted());
    window->sendTouch(ui::TouchPhase::Moved, {300, 500});
    EXPECT_FALSE(button->isHighlighted());
    window->sendTouch(ui::TouchPhase::Moved, {130, 130});
    window->sendTouch(ui::TouchPhase::Moved, {300, 500});
    // The finger has left for the second time, so lifting it sends "upOutside" and no "upInside".
    window->sendTouch(ui::TouchPhase::Ended, {300, 500});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "enter", "exit", "upOutside"}));
}

TEST_F(ButtonTest, DisabledButtonsSwallowTapsSilently) {
    auto under = addButton({0, 0, 100, 100});
    auto button = addButton({0, 0, 100, 100});
    int underTaps = 0, taps = 0;
    under->addAction([&](ui::Control&) { ++underTaps; }, ControlEvents::TouchUpInside);
    button->addAction([&](ui::Control&) { ++taps; }, ControlEvents::TouchUpInside);
    // Both buttons share one frame and this one is on top. Disabled, it still takes the touch, so
    // neither it nor the button under it counts a tap.
    button->setEnabled(false);
    ui::testing::tap(*button);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(underTaps, 0);
}

TEST_F(ButtonTest, SendActionsReachesEveryActionOfTheEvent) {
    auto button = addButton({0, 0, 10, 10});
    int changed = 0, tapped = 0;
    button->addAction([&](ui::Control&) { ++changed; }, ControlEvents::ValueChanged);
    // One action under two events. ValueChanged alone runs it once, just like the action above.
    button->addAction([&](ui::Control&) { ++tapped; }, ControlEvents::TouchUpInside | ControlEvents::ValueChanged);
    button->sendActions(ControlEvents::ValueChanged);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(tapped, 1);
    // A null target stands for every target, but only the named event is dropped. The second
    // action keeps TouchUpInside, so the next send brings it to 2 while the first stays at 1.
    button->removeTarget(nullptr, ControlEvents::ValueChanged);
    button->sendActions(ControlEvents::ValueChanged | ControlEvents::TouchUpInside);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(tapped, 2);
}

TEST_F(ButtonTest, SelectedIsObservedOnEveryAssignment) {
    auto button = addButton({0, 0, 10, 10});
    std::vector<bool> seen;
    button->selectedObservers().add([&](bool, bool now) { seen.push_back(now); });
    button->setSelected(true);
    // The same value again: observers hear each assignment, not only a change.
    button->setSelected(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

TEST_F(ButtonTest, TitleAndImageSitSideBySideInTheMiddle) {
    auto button = addButton({0, 0, 200, 44});
    auto icon = gfx::Image::create({20, 20}, 2);
    ASSERT_TRUE(icon);
    button->setImage(icon, ControlState::Normal);
    button->setTitle("分享", ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::system(15));
    // Lets the layout pass run before the frames are read.
    runLoop();
    gfx::Rect image = button->imageView()->frame();
    gfx::Rect title = button->titleLabel()->frame();
    EXPECT_EQ(image.size, gfx::Size(20, 20));
    EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
    // The midpoint of the pair as a whole lies at half of 200. With a title 30 wide the pair takes
    // 50: the image runs from 75 to 95, the title from 95 to 125, and the middle is 100.
    EXPECT_NEAR(image.minX() + (title.maxX() - image.minX()) / 2, 100, 0.01);
    EXPECT_NEAR(image.midY(), 22, 0.01);
    EXPECT_EQ(ui::testing::findButton(*window, "分享"), button);
    EXPECT_EQ(ui::testing::findLabel(*window, "分享"), button->titleLabel());
}

}  // namespace
