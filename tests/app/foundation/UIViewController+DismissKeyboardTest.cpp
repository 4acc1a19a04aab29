/*
 * Checks that a tap outside a text field ends typing, and that the keyboard observers don't
 * outlive their screen's use. The tap recognizer sits on the view only while the keyboard is up:
 * typing brings it, and closing the keyboard takes it away.
 */
#include "app/foundation/UIViewController+DismissKeyboard.hpp"

#include <memory>

#include "platform/ui/Keyboard.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

class DismissKeyboardTest : public kovi::testing::UiTest {
protected:
    DismissKeyboardTest() { ui::Keyboard::shared(); }  // the keyboard follows the focus, as once the app runs
};

TEST_F(DismissKeyboardTest, ATapOnTheScreenWhileTypingClosesTheKeyboard) {
    auto screen = std::make_shared<ui::ViewController>();
    screen->init();
    auto field = ui::makeView<ui::TextField>({20, 100, 280, 30});
    screen->view()->addSubview(field);
    setupForDismissKeyboard(*screen);
    window->setRootViewController(screen);
    runLoop();
    EXPECT_TRUE(screen->view()->gestureRecognizers().empty());

    ASSERT_TRUE(ui::testing::typeText(*field, "昵称"));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(screen->view()->gestureRecognizers().size(), 1u);

    // The point lies well below the field, which spans y 100 to 130, so the tap lands on the
    // screen's own view.
    EXPECT_TRUE(ui::testing::tap(*window, {160, 300}));
    runLoop();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(screen->view()->gestureRecognizers().empty());
}

TEST_F(DismissKeyboardTest, TheObserversDoNothingOnceTheScreenIsGone) {
    auto screen = std::make_shared<ui::ViewController>();
    screen->init();
    setupForDismissKeyboard(*screen);
    std::weak_ptr<ui::ViewController> weak = screen;
    screen.reset();
    // Expiry proves that the observers hold no owning reference to the controller. The two
    // notifications are then posted with no screen left to act on.
    EXPECT_TRUE(weak.expired());
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillShowNotification);
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
}

}  // namespace
