/*
 * Focuses inputs in a window of 320 by 568 points and measures how far the page or scroll view
 * moved to keep them clear of the keyboard. Expected places are worked out from the keyboard's
 * actual frame, which includes any toolbar or accessory bar on top of it. Placing happens on a
 * later pass of the main loop, so positions are read after the loop has run idle, following both
 * focus and resign. The manager and the keyboard are shared objects, so tests set the options they
 * depend on before focusing.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/detail/AlertQueue.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

// The shared manager is switched on for each test, since one of them switches it off. The field's
// bottom edge lies at 540, only 28 points above the window's, so focusing it forces a move unless
// a test places it elsewhere.
class KeyboardManagerTest : public kovi::testing::AppTest {
protected:
    KeyboardManagerTest() {
        ui::KeyboardManager::sharedManager().setEnable(true);
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        page = ui::makeView<ui::View>({0, 0, 320, 568});
        window->addSubview(page);
        field = ui::makeView<ui::TextField>({10, 500, 300, 40});
        page->addSubview(field);
    }
    // Converts to the coordinates the keyboard's frame is given in, so the result includes the
    // page's shift and any scrolling. It has to be called again after each move.
    gfx::Rect fieldOnScreen() const { return field->convertRect_toView(field->bounds(), nullptr); }
    // Focuses the field and lets the manager place it (it looks on the loop's next pass).
    static bool focus(ui::View& input) {
        // A refused focus is reported to the caller, whose ASSERT_TRUE then ends the test before
        // any position is read.
        if (!input.becomeFirstResponder()) return false;
        base::RunLoop::main().runUntilIdle();
        return true;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> page;
    std::shared_ptr<ui::TextField> field;
};

TEST_F(KeyboardManagerTest, AFieldNearTheBottomStaysAboveTheKeyboard) {
    ASSERT_TRUE(focus(*field));

    double keyboardTop = ui::Keyboard::shared().frame().minY();
    EXPECT_EQ(fieldOnScreen().maxY(), keyboardTop - 10);
    // The page rises by just what the field lacks. Were the keyboard's top at 352, it would move
    // by -(540 + 10 - 352) = -198, and the field's bottom would come to 342, ten points clear.
    EXPECT_EQ(page->frame().minY(), -(540 + 10 - keyboardTop));

    ASSERT_TRUE(field->resignFirstResponder());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(page->frame(), (gfx::Rect{0, 0, 320, 568}));
}

TEST_F(KeyboardManagerTest, AFieldAlreadyClearOfTheKeyboardStaysPut) {
    // The bottom edge is now at 140, well above the keyboard even with the 10 points of distance
    // added.
    field->setFrame({10, 100, 300, 40});
    ASSERT_TRUE(focus(*field));
    EXPECT_EQ(page->frame().minY(), 0);
}

TEST_F(KeyboardManagerTest, AFieldInAScrollViewIsScrolledIntoView) {
    auto scroll = ui::makeView<ui::ScrollView>({0, 0, 320, 568});
    scroll->setContentSize({320, 1000});
    page->addSubview(scroll);
    field->removeFromSuperview();
    scroll->addSubview(field);

    ASSERT_TRUE(focus(*field));
    EXPECT_LE(fieldOnScreen().maxY(), ui::Keyboard::shared().frame().minY());
    // The scroll view does all the moving here, so the page must stay at rest; moving both would
    // shift the field twice.
    EXPECT_EQ(page->frame().minY(), 0);
    EXPECT_GT(scroll->contentOffset().y, 0);

    ASSERT_TRUE(field->resignFirstResponder());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(scroll->contentOffset().y, 0);
    // The inset is checked along with the offset, because one left behind would let the content
    // scroll further than before the editing.
    EXPECT_EQ(scroll->contentInset().bottom, 0);
}

// A tall box whose own scrolling is off: the page moves for the line being
// typed, not for the box's bottom edge, up as lines come and down as they go.
TEST_F(KeyboardManagerTest, ATallTextViewMovesItsPageOnlyAsFarAsTheCaretsLineNeeds) {
    ui::KeyboardManager::sharedManager().registerView(page);
    field->removeFromSuperview();
    auto box = ui::makeView<ui::TextView>({10, 75, 300, 260});
    box->setScrollEnabled(false);
    box->setFont(gfx::Font::system(18));
    // The screen's 完成 bar rides on the keyboard.
    box->setInputAccessoryView(ui::makeView<ui::View>({0, 0, 320, 50}));
    page->addSubview(box);
    // Computed anew at each call, since typing moves the caret in the box and the manager moves
    // the box with its page.
    auto caretOnScreen = [&] { return box->convertRect_toView(box->caretRect(), nullptr); };

    // Measured before the focus, while the page is at rest: 75 + 260 = 335.
    const double boxBottom = box->convertRect_toView(box->bounds(), nullptr).maxY();
    ASSERT_TRUE(focus(*box));
    const double keyboardTop = ui::Keyboard::shared().frame().minY();
    ASSERT_GT(boxBottom, keyboardTop) << "the box runs under the keyboard";
    EXPECT_EQ(page->frame().minY(), 0) << "its first line is clear: nothing moves";

    std::string typed;
    bool movedUp = false;
    // Line after line, to the box's last.
    while (box->caretRect().maxY() + box->font().lineHeight() < box->bounds().maxY()) {
        // Eight characters and no newline, so new lines come only from wrapping at the box's
        // width. Some passes therefore leave the caret on the same line, and the page must then
        // stay where it is.
        typed += "一行又一行的建议";
        ASSERT_TRUE(ui::testing::typeText(*box, "一行又一行的建议"));
        SCOPED_TRACE(typed);
        const double line = caretOnScreen().maxY();
        EXPECT_LE(line, keyboardTop - 10 + 0.01) << "the line being typed shows";
        // Takes the page's shift out again, giving the caret's bottom as if nothing had moved.
        // With the page at -30 and the line at 300, that is 330; for a keyboard top of 310 the
        // expected shift is -(330 + 10 - 310) = -30, which matches.
        const double atRest = line - page->frame().minY();
        EXPECT_NEAR(page->frame().minY(), -std::max(0.0, atRest + 10 - keyboardTop), 0.01)
            << "and no further";
        movedUp = movedUp || page->frame().minY() < 0;
    }
    // Without this the loop could pass with every line clear of the keyboard and the page never
    // tested in motion.
    EXPECT_TRUE(movedUp) << "the lines reached under the keyboard";
    // Taken back to one line, the page comes down again.
    while (base::text::length(box->text()) > 4) ui::testing::pressBackspace();
    // The four characters left fit on the first line, which was clear of the keyboard at the
    // start.
    EXPECT_EQ(page->frame().minY(), 0);

    ASSERT_TRUE(box->resignFirstResponder());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(page->frame(), (gfx::Rect{0, 0, 320, 568}));
}

// A field with its button under it: the button stays reachable above the keyboard.
TEST_F(KeyboardManagerTest, AnInputsOwnDistanceKeepsWhatStandsUnderItAboveTheKeyboard) {
    auto scroll = ui::makeView<ui::ScrollView>({0, 64, 320, 504});
    scroll->setContentSize({320, 520});
    page->addSubview(scroll);
    field->removeFromSuperview();
    field->setFrame({80, 400, 225, 34});
    scroll->addSubview(field);
    auto button = ui::makeView<ui::Button>({205, 454, 100, 36});
    int tapped = 0;
    button->addAction([&tapped](ui::Control&) { ++tapped; }, ui::ControlEvents::TouchUpInside);
    scroll->addSubview(button);
    // The distance runs from the field's bottom at 434 to the button's at 490, plus the usual 10:
    // 66 in all. With the field held 66 points above the keyboard, the button under it ends 10
    // points above.
    ui::KeyboardManager::sharedManager().setKeyboardDistanceFromTextField(
        field, button->frame().maxY() - field->frame().maxY() + 10);

    ASSERT_TRUE(focus(*field));
    const double keyboardTop = ui::Keyboard::shared().frame().minY();
    const gfx::Rect buttonOnScreen = button->convertRect_toView(button->bounds(), nullptr);
    EXPECT_EQ(buttonOnScreen.maxY(), keyboardTop - 10);
    ASSERT_TRUE(ui::testing::tap(*button));
    EXPECT_EQ(tapped, 1) << "the tap reaches the button, not the keyboard";

    // Any other input keeps the manager's own distance.
    auto other = ui::makeView<ui::TextField>({80, 480, 225, 34});
    scroll->addSubview(other);
    // The focus passes straight from the first field, whose distance of 66 is still set; the 10
    // below shows that the setting belongs to that input alone.
    ASSERT_TRUE(focus(*other));
    EXPECT_EQ(other->convertRect_toView(other->bounds(), nullptr).maxY(), keyboardTop - 10);
}

TEST_F(KeyboardManagerTest, ATapOutsideTheFieldResignsIt) {
    auto other = ui::makeView<ui::View>({0, 300, 320, 100});
    page->addSubview(other);
    ASSERT_TRUE(focus(*field));
    // The tapped view has no action of its own, so losing the focus can only come from the tap
    // landing outside the field.
    ASSERT_TRUE(ui::testing::tap(*other));
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(KeyboardManagerTest, ItsToolbarStepsBetweenTheInputsOfTheWindowAndEndsTheEditing) {
    ui::KeyboardManager::sharedManager().setEnableAutoToolbar(true);
    ui::Keyboard::shared().setShowsArea(true);
    page->setBackgroundColor(gfx::Color::fromWhite(0.95));
    // Added to the page after `field` but placed higher. The toolbar has to go by position, as in
    // the order of subviews this input would be the last and its "previous" button enabled.
    auto above = ui::makeView<ui::TextField>({10, 100, 300, 40});
    for (const auto& input : {above, field}) input->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    page->addSubview(above);
    ASSERT_TRUE(focus(*above));
    EXPECT_TRUE(kovi::testing::matchesSnapshot(ui::testing::renderScreen(), "keyboard_manager_toolbar"));
    // The toolbar counts as part of the keyboard's frame, so the frame's top is the toolbar's top.
    EXPECT_EQ(ui::Keyboard::shared().frame().height(),
              ui::Keyboard::kHeight + ui::KeyboardManager::kToolbarHeight);
    auto previous = ui::testing::findButton(*window, "‹");
    auto next = ui::testing::findButton(*window, "›");
    ASSERT_TRUE(previous && next);
    EXPECT_FALSE(previous->isEnabled()) << "nothing comes before the first input";
    ASSERT_TRUE(ui::testing::tap(*next));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(field->isFirstResponder());
    // The toolbar stands on the keyboard, so the input it moves stays clear of both.
    EXPECT_EQ(fieldOnScreen().maxY(), ui::Keyboard::shared().frame().minY() - 10);
    // Looked up again after the change of focus, so the check doesn't depend on the toolbar
    // keeping the same button objects.
    ASSERT_FALSE(ui::testing::findButton(*window, "›")->isEnabled()) << "nothing comes after the last";
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findButton(*window, "完成")));
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(field->isFirstResponder());
    // The toolbar is looked for only once the time of the keyboard's animation has passed.
    base::RunLoop::main().advance(ui::Keyboard::kAnimationDuration);
    EXPECT_FALSE(ui::testing::findButton(*window, "完成")) << "the toolbar goes down with the keyboard";
}

TEST_F(KeyboardManagerTest, ItsToolbarSettingsDecideWhetherItShowsAndInWhichColour) {
    const gfx::Color tint = gfx::Color::fromRGB(94, 185, 192);
    const gfx::Color ownInk = gfx::Color::fromRGB(64, 64, 64);
    struct Case {
        const char* name;
        bool autoToolbar;
        bool usesTint;
        bool ownAccessory;
        std::optional<gfx::Color> doneColor;  // absent: no toolbar
    };
    // The first case has the field's tint set but unused, so the manager's own grey must win. The
    // third shows that the tint option alone brings no toolbar, the fourth that an accessory of
    // the field's own takes the toolbar's place.
    const Case cases[] = {
        {"its own dark grey", true, false, false, ownInk},
        {"the field's tint", true, true, false, tint},
        {"turned off", false, true, false, std::nullopt},
        {"the field brings its own accessory", true, false, true, std::nullopt},
    };
    field->setTintColor(tint);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& manager = ui::KeyboardManager::sharedManager();
        manager.setEnableAutoToolbar(c.autoToolbar);
        manager.setShouldToolbarUsesTextFieldTintColor(c.usesTint);
        auto accessory = ui::makeView<ui::View>({0, 0, 320, 50});
        // Passing null clears the accessory, so the cases don't depend on their order. All
        // settings are in place before the focus, when the toolbar is decided on.
        field->setInputAccessoryView(c.ownAccessory ? accessory : nullptr);
        ASSERT_TRUE(focus(*field));
        auto done = ui::testing::findButton(*window, "完成");
        EXPECT_EQ(done != nullptr, c.doneColor.has_value());
        if (done && c.doneColor) {
            EXPECT_EQ(done->currentTitleColor(), *c.doneColor);
        }
        const double toolbar = c.doneColor ? ui::KeyboardManager::kToolbarHeight : 0;
        // The keyboard grows by whichever bar it carries: 50 for the field's accessory, the
        // toolbar's height for the manager's, and nothing with neither.
        const double accessoryHeight = c.ownAccessory ? 50 : toolbar;
        EXPECT_EQ(ui::Keyboard::shared().frame().height(), ui::Keyboard::kHeight + accessoryHeight);
        // Ends the editing so that the next case focuses afresh under its own settings.
        ASSERT_TRUE(field->resignFirstResponder());
        base::RunLoop::main().runUntilIdle();
    }
}

TEST_F(KeyboardManagerTest, TurnedOffItMovesNothing) {
    // Undoes the fixture's switching on. The field is still at 540, where an enabled manager would
    // have moved the page.
    ui::KeyboardManager::sharedManager().setEnable(false);
    ASSERT_TRUE(focus(*field));
    EXPECT_EQ(page->frame().minY(), 0);
}

// An input bar laid in the window that rides on the keyboard itself (by its
// own keyboard observer) is already clear of it: moving it too would put it
// a keyboard's height above where it belongs.
TEST_F(KeyboardManagerTest, AnInputBarThatRidesOnTheKeyboardItselfIsNotMovedAgain) {
    // Laid in the window beside the page, with its bottom at 568, the window's own bottom edge.
    auto bar = ui::makeView<ui::View>({0, 524, 320, 44});
    auto input = ui::makeView<ui::TextField>({10, 4, 300, 36});
    bar->addSubview(input);
    window->addSubview(bar);
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(bar.get(), ui::KeyboardWillShowNotification, [&](const base::Notification& n) {
        auto info = ui::KeyboardInfo::fromNotification(n);
        // Raising the bar by the keyboard's height takes its bottom from the window's lower edge
        // to the keyboard's top. Any further shift by the manager would break the equality checked
        // below.
        bar->setTransform(gfx::AffineTransform::makeTranslation(0, -info->frameEnd.height()));
    });

    ASSERT_TRUE(focus(*input));
    EXPECT_EQ(bar->frame().maxY(), ui::Keyboard::shared().frame().minY());
    // The observer holds a reference to the local `bar`, and the notification center outlives this
    // test, so the observer has to go before `bar` does.
    center.removeObserver(bar.get());
}

// With its area shown (the desktop window), the keyboard is drawn where the
// form moved up from, takes the taps there instead of the screen beneath,
// and stays under an alert, accessory bar included, however focus moves.
TEST_F(KeyboardManagerTest, ItsAreaIsDrawnUnderTheMovedFormTakesItsTapsAndStaysUnderAlerts) {
    ui::Keyboard::shared().setShowsArea(true);
    page->setBackgroundColor(gfx::Color::fromWhite(0.95));
    const char* names[] = {"收货人", "手机号", "支付密码"};
    std::vector<std::shared_ptr<ui::TextField>> fields;
    // Rows 44 points apart, the last input ending at 508, just above the pay button at 519.
    for (int i = 0; i < 3; ++i) {
        auto label = ui::makeView<ui::Label>({15, 380.0 + i * 44, 80, 40});
        label->setText(names[i]);
        page->addSubview(label);
        auto input = ui::makeView<ui::TextField>({95, 380.0 + i * 44, 210, 40});
        input->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        input->setPlaceholder(std::string("请输入") + names[i]);
        page->addSubview(input);
        fields.push_back(input);
    }
    field->removeFromSuperview();
    auto pay = ui::makeView<ui::Button>({0, 519, 320, 49});
    pay->setBackgroundColor(gfx::Color::fromRGB(101, 200, 208));
    pay->setTitle("确认付款", ui::ControlState::Normal);
    int paid = 0;
    pay->addAction([&paid](ui::Control&) { ++paid; }, ui::ControlEvents::TouchUpInside);
    page->addSubview(pay);
    auto bar = ui::makeView<ui::View>({0, 0, 320, 50});
    bar->setBackgroundColor(gfx::Color::fromWhite(0.97));
    auto next = ui::makeView<ui::Button>({70, 10, 60, 30});
    next->setTitle("Next", ui::ControlState::Normal);
    next->setTitleColor(gfx::Color::fromRGB(0, 122, 255), ui::ControlState::Normal);
    bar->addSubview(next);
    // The three inputs share one bar, so a change of focus keeps the same accessory on the
    // keyboard.
    for (const auto& input : fields) input->setInputAccessoryView(bar);

    ASSERT_TRUE(focus(*fields[0]));
    const gfx::Rect keyboard = ui::Keyboard::shared().frame();
    EXPECT_TRUE(kovi::testing::matchesSnapshot(ui::testing::renderScreen(), "keyboard_area_under_form"));
    // The pay button moved up behind the keyboard: a tap on the keys reaches
    // neither it nor the manager's tap-outside.
    const gfx::Point onKeys{160, keyboard.maxY() - 20};
    // The hit test names the view that would take the touch; the tap after it shows the effects,
    // no payment and no loss of focus.
    auto hit = window->hitTest(onKeys);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(ui::Keyboard::shared().isKeyboardView(*hit));
    ASSERT_TRUE(ui::testing::tap(*window, onKeys));
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(fields[0]->isFirstResponder());

    // A screen tells what is wrong and puts the focus where it is: the
    // keyboard rises again, still under the alert's buttons.
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", "支付密码错误", {}, std::nullopt, {"确定"});
    alert->show();
    // Focused while the alert is already up, so the keyboard is brought up again after the alert,
    // the order in which it could end on top.
    ASSERT_TRUE(fields[1]->becomeFirstResponder());
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(fields[1]->isFirstResponder());
    auto ok = ui::detail::AlertQueue::top()->buttonView(0);
    ASSERT_TRUE(ok);
    gfx::Rect okOnScreen = ok->convertRect_toView(ok->bounds(), nullptr);
    auto over = window->hitTest(okOnScreen.center());
    // A touch may land on a view inside the button, such as its title, and that counts as the
    // button too.
    EXPECT_TRUE(over == ok || (over && over->isDescendantOfView(ok.get())));
    // Gives the hit test above its meaning: if the two did not overlap, the button would be hit
    // whichever of them lay on top.
    EXPECT_TRUE(okOnScreen.intersects(ui::Keyboard::shared().frame())) << "the button stands where the keyboard is";
    ASSERT_TRUE(ui::testing::tapAlertButton(0));

    // Gone with the keyboard.
    ASSERT_TRUE(fields[1]->resignFirstResponder());
    base::RunLoop::main().runUntilIdle();
    hit = window->hitTest(onKeys);
    // The same point as before. What lies there now doesn't matter, and even no view will do, as
    // long as it is not the keyboard.
    EXPECT_FALSE(hit && ui::Keyboard::shared().isKeyboardView(*hit));
}

}  // namespace
