/*
 * Drives the on-screen keyboard through focus changes, key taps and a run loop advanced by hand,
 * and checks what it shows, types, animates and posts. The base fixture puts two text fields in a
 * 320 by 568 window and records keyboard notifications in the order they arrive; the derived one
 * also turns on the key area and finds keys by their caps. A rise can be checked as soon as a
 * field takes the focus, but a fall is checked after the main run loop has run, and the end of a
 * slide after the loop has advanced by its duration.
 */
#include "platform/ui/Keyboard.hpp"

#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/detail/KeyboardArea.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

// The shared keyboard and the default notification center are reached from every test here, so the
// fixture ties its own recording to its lifetime: observers are added in the constructor and
// removed in the destructor.
class KeyboardTest : public kovi::testing::AppTest {
protected:
    KeyboardTest() {
        ui::Keyboard::shared();  // the keyboard follows the focus from now on, as once the app runs
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        first = ui::makeView<ui::TextField>({10, 100, 200, 30});
        second = ui::makeView<ui::TextField>({10, 200, 200, 30});
        window->addSubview(first);
        window->addSubview(second);
        auto& center = base::NotificationCenter::defaultCenter();
        for (const char* name : {ui::KeyboardWillShowNotification, ui::KeyboardWillHideNotification,
                                 ui::KeyboardWillChangeFrameNotification, ui::KeyboardDidShowNotification}) {
            // The callback writes into the fixture through `this`, so it must not outlive it. One
            // callback serves all four names, which keeps their relative order visible in a single
            // list.
            center.addObserver(this, name, [this](const base::Notification& n) {
                names.push_back(n.name());
                infos.push_back(ui::KeyboardInfo::fromNotification(n));
            });
        }
    }
    // The fixture is the observer key, so one call drops all four registrations before the vectors
    // they write to are destroyed.
    ~KeyboardTest() override { base::NotificationCenter::defaultCenter().removeObserver(this); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TextField> first;
    std::shared_ptr<ui::TextField> second;
    // Filled in step with `infos`: entry i of both comes from the same notification. Clearing just
    // one of them shifts the indices, so a test that does so must read `infos` from the back.
    std::vector<std::string> names;
    // An entry is empty when the notification's user info could not be read as a keyboard frame
    // and animation.
    std::vector<std::optional<ui::KeyboardInfo>> infos;
};

// The keyboard's own area as the desktop window shows it, with a finger on its keys.
class KeyboardKeysTest : public KeyboardTest {
protected:
    KeyboardKeysTest() { ui::Keyboard::shared().setShowsArea(true); }

    static std::shared_ptr<ui::detail::KeyboardArea> area() { return ui::Keyboard::shared().area(); }
    // The caps in the order the area lists its keys, or an empty list while no area is up.
    static std::vector<std::string> labels() {
        std::vector<std::string> found;
        if (auto shown = area()) {
            for (const auto& key : shown->keys()) found.push_back(key.label);
        }
        return found;
    }
    // A finger on the key whose cap reads `label`, in the middle of it.
    bool tapKey(const std::string& label) {
        auto shown = area();
        if (!shown) return false;
        for (const auto& key : shown->keys()) {
            if (key.label != label) continue;
            // Key frames are in the area's own coordinates and the tap is given in the window's,
            // hence the conversion. The function returns from inside the loop because a tap such
            // as shift can change the caps, so the search must not go on over the old keys.
            const bool tapped = ui::testing::tap(
                *window, shown->convertPoint_toView({key.frame.midX(), key.frame.midY()}, window.get()));
            base::RunLoop::main().runUntilIdle();
            return tapped;
        }
        ADD_FAILURE() << "no key reads " << label;
        return false;
    }
};

TEST_F(KeyboardKeysTest, TheCapsShowWhatTheyTypeAndATapTypesItIntoTheFieldBeingEdited) {
    ASSERT_TRUE(first->becomeFirstResponder());
    ASSERT_TRUE(area());
    // The keys fill the bottom of the window: 568 - 216 = 352.
    EXPECT_EQ(area()->frame(), (gfx::Rect{0, 352, 320, 216}));
    const std::vector<std::string> letters{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "a", "s", "d", "f",
                                           "g", "h", "j", "k", "l", "shift", "z", "x", "c", "v", "b", "n", "m",
                                           "delete", "123", "空格", "换行"};
    EXPECT_EQ(labels(), letters);
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*area()), "keyboard_letters"));

    struct Step {
        const char* key;
        const char* typed;  // the field's text after it
    };
    // The steps build on one another, so their order matters. After shift the caps are capitals,
    // so the next key is looked up as "V"; the one after it is found as "i" again, which shows
    // that shift lasted for one letter. The keys "123", "#+=" and "ABC" change the caps and leave
    // the text alone, and "delete" takes back the space.
    const Step steps[] = {{"k", "k"},   {"o", "ko"},    {"shift", "ko"}, {"V", "koV"},   {"i", "koVi"},
                          {"空格", "koVi "}, {"delete", "koVi"}, {"123", "koVi"}, {"2", "koVi2"}, {"。", "koVi2。"},
                          {"#+=", "koVi2。"}, {"【", "koVi2。【"}, {"ABC", "koVi2。【"}, {"m", "koVi2。【m"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        ASSERT_TRUE(tapKey(step.key));
        EXPECT_EQ(first->text(), step.typed);
        EXPECT_TRUE(first->isFirstResponder()) << "a key never takes the field's focus";
    }
    // Besides giving the snapshot its digits, this leaves the keyboard off the letters, so the
    // check below can tell that a new input brings them back.
    ASSERT_TRUE(tapKey("123"));
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*area()), "keyboard_digits"));

    // Return types a line break into a text view, under the title its input gives the key.
    auto note = ui::makeView<ui::TextView>({10, 260, 300, 60});
    note->setReturnKeyType(ui::ReturnKeyType::Send);
    window->addSubview(note);
    ASSERT_TRUE(note->becomeFirstResponder());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(labels().back(), "发送") << "the letters again, for the new input";
    ASSERT_TRUE(tapKey("a"));
    // The key is found by its title, yet what it types is the line break and not the title.
    ASSERT_TRUE(tapKey("发送"));
    EXPECT_EQ(note->text(), "a\n");
}

TEST_F(KeyboardKeysTest, ANumberPadShowsItsDigitsAndTypesThem) {
    struct Case {
        ui::KeyboardType type;
        const char* snapshot;  // "" for none
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {ui::KeyboardType::NumberPad, "keyboard_number_pad", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "delete"}},
        {ui::KeyboardType::DecimalPad, "", {"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "delete"}},
    };
    // Both cases reuse `second`, so each one clears the text first and ends with the keyboard
    // fully gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        second->setKeyboardType(c.type);
        second->setText("");
        ASSERT_TRUE(second->becomeFirstResponder());
        EXPECT_EQ(labels(), c.keys);
        if (*c.snapshot) {
            EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*area()), c.snapshot));
        }
        // The text goes 7, 70, 703, 70, 708, so a delete that removed nothing or too much would
        // show in the result.
        for (const char* key : {"7", "0", "3", "delete", "8"}) {
            ASSERT_TRUE(tapKey(key));
        }
        EXPECT_EQ(second->text(), "708");
        ASSERT_TRUE(second->resignFirstResponder());
        base::RunLoop::main().runUntilIdle();
        // Resigning starts the slide down; the area is released once that has run its full
        // duration.
        base::RunLoop::main().advance(ui::Keyboard::kAnimationDuration);
        EXPECT_FALSE(area()) << "the keys go with the keyboard";
    }
}

// The keys and the accessory come up from below the screen and go back down
// over the duration and curve the notifications tell, so a bar riding on the
// keyboard with them travels beside it.
TEST_F(KeyboardKeysTest, TheKeyboardSlidesInAndOutWithTheDurationAndCurveItTells) {
    auto toolbar = ui::makeView<ui::View>({0, 0, 320, 50});
    first->setInputAccessoryView(toolbar);
    // The bar is 40 high and starts with its bottom edge at 568, the same line from which the
    // accessory rises.
    auto rider = ui::makeView<ui::View>({0, 528, 320, 40});
    window->addSubview(rider);
    auto& loop = base::RunLoop::main();
    // Five steps make up one slide: the first four are sampled strictly between its ends, and the
    // fifth reaches the end.
    const double step = ui::Keyboard::kAnimationDuration / 5;
    auto ride = [&](double top) {
        // The latest notification describes the slide now starting. The loop must not be advanced
        // between that start and this call, or the bar would lag behind the keyboard.
        const auto& info = infos.back();
        ASSERT_TRUE(info);
        ui::View::animate(info->animationDuration, 0, info->animationOptions(),
                          [&] { rider->setFrame({0, top - 40, 320, 40}); }, {});
    };

    ASSERT_TRUE(first->becomeFirstResponder());
    ride(302);
    ASSERT_TRUE(area());
    // `frame()` already holds the final place while the slide is under way; `presentation()` gives
    // the place at the current moment. The accessory's 50 points sit above the keys, at 352 - 50 =
    // 302.
    EXPECT_EQ(area()->frame(), (gfx::Rect{0, 352, 320, 216}));
    EXPECT_EQ(toolbar->frame(), (gfx::Rect{0, 302, 320, 50}));
    for (int i = 1; i < 5; ++i) {
        loop.advance(step);
        const double shown = toolbar->presentation().frame().minY();
        EXPECT_GT(shown, 302) << "rising, " << i;
        EXPECT_LT(shown, 568) << "rising, " << i;
        EXPECT_NEAR(area()->presentation().frame().minY(), shown + 50, 1e-9) << "the keys under the accessory";
        EXPECT_NEAR(rider->presentation().frame().maxY(), shown, 1e-9) << "the bar rides on it";
    }
    loop.advance(step);
    EXPECT_DOUBLE_EQ(toolbar->presentation().frame().minY(), 302);

    ASSERT_TRUE(first->resignFirstResponder());
    loop.runUntilIdle();
    ride(568);
    // Keeping a pointer of its own lets the test ask about the area's superview after the keyboard
    // has let go of it.
    auto keys = area();
    ASSERT_TRUE(keys) << "the keys go down with the keyboard";
    for (int i = 1; i < 5; ++i) {
        loop.advance(step);
        const double shown = toolbar->presentation().frame().minY();
        EXPECT_GT(shown, 302) << "falling, " << i;
        EXPECT_LT(shown, 568) << "falling, " << i;
        EXPECT_NEAR(keys->presentation().frame().minY(), shown + 50, 1e-9);
        EXPECT_NEAR(rider->presentation().frame().maxY(), shown, 1e-9);
        EXPECT_EQ(toolbar->superview(), window);
    }
    // Four fifths of the slide have passed already, so a whole duration more goes well beyond its
    // end.
    loop.advance(ui::Keyboard::kAnimationDuration);
    EXPECT_FALSE(area());
    EXPECT_FALSE(keys->superview());
    EXPECT_FALSE(toolbar->superview()) << "gone once down";
}

TEST_F(KeyboardTest, RisingAndFallingPostFramesInScreenCoordinatesWithDurationAndCurve) {
    ASSERT_TRUE(first->becomeFirstResponder());

    ASSERT_EQ(names, (std::vector<std::string>{ui::KeyboardWillChangeFrameNotification,
                                               ui::KeyboardWillShowNotification}));
    ASSERT_TRUE(infos[1]);
    // Index 1 is the will-show notification. Its frame begins just below the window's bottom edge
    // at 568 and ends 216 higher, at 352.
    EXPECT_EQ(infos[1]->frameBegin, (gfx::Rect{0, 568, 320, 216}));
    EXPECT_EQ(infos[1]->frameEnd, (gfx::Rect{0, 352, 320, 216}));
    EXPECT_EQ(infos[1]->animationDuration, 0.25);
    EXPECT_EQ(infos[1]->animationCurve, 7);
    // The curve number sits in the options from bit 16 upwards, so the value can be handed to an
    // animation call as it is.
    EXPECT_EQ(infos[1]->animationOptions(), 7u << 16);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());

    base::RunLoop::main().advance(0.25);
    EXPECT_EQ(names.back(), ui::KeyboardDidShowNotification);

    // Both lists are cleared together so that index 1 again means the second notification, now the
    // will-hide one.
    names.clear();
    infos.clear();
    ASSERT_TRUE(first->resignFirstResponder());
    base::RunLoop::main().runUntilIdle();
    ASSERT_EQ(names, (std::vector<std::string>{ui::KeyboardWillChangeFrameNotification,
                                               ui::KeyboardWillHideNotification}));
    EXPECT_EQ(infos[1]->frameBegin, (gfx::Rect{0, 352, 320, 216}));
    EXPECT_EQ(infos[1]->frameEnd, (gfx::Rect{0, 568, 320, 216}));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

TEST_F(KeyboardTest, FocusMovingBetweenFieldsShowsAgainWithoutHiding) {
    ASSERT_TRUE(first->becomeFirstResponder());
    names.clear();
    ASSERT_TRUE(second->becomeFirstResponder());
    // Running the loop gives a hide left over from the first field the chance to post; the exact
    // list below shows that none did.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(names, (std::vector<std::string>{ui::KeyboardWillChangeFrameNotification,
                                               ui::KeyboardWillShowNotification}));
    // Both fields get a keyboard of the same height, so the frame announced does not move. `infos`
    // was not cleared above, hence the read from the back.
    EXPECT_EQ(infos.back()->frameBegin, infos.back()->frameEnd);
}

TEST_F(KeyboardTest, TheAccessoryViewRidesOnTopAndCountsInTheFrame) {
    auto toolbar = ui::makeView<ui::View>({0, 0, 320, 50});
    first->setInputAccessoryView(toolbar);
    ASSERT_TRUE(first->becomeFirstResponder());
    // The frame covers keys and accessory together: 216 + 50 = 266.
    EXPECT_EQ(infos.back()->frameEnd, (gfx::Rect{0, 568 - 266, 320, 266}));
    EXPECT_EQ(toolbar->superview(), window);
    EXPECT_EQ(toolbar->frame(), (gfx::Rect{0, 302, 320, 50}));
    ASSERT_TRUE(first->resignFirstResponder());
    base::RunLoop::main().runUntilIdle();
    base::RunLoop::main().advance(ui::Keyboard::kAnimationDuration);
    EXPECT_FALSE(toolbar->superview());
}

TEST_F(KeyboardTest, NotificationsPostedByAppCodeWithoutUserInfoReadAsAbsent) {
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillShowNotification);
    // Here user info is present, but holds a string where a frame belongs. That must read as
    // absent too, just like the post with none.
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillShowNotification,
                                                   base::Value{{ui::KeyboardFrameEndUserInfoKey, "tall"}});
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_FALSE(infos[0]);
    EXPECT_FALSE(infos[1]);
}

}  // namespace
