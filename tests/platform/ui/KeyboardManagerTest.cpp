#include "platform/ui/KeyboardManager.hpp"

#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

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
    gfx::Rect fieldOnScreen() const { return field->convertRect_toView(field->bounds(), nullptr); }
    // Focuses the field and lets the manager place it (it looks on the loop's next pass).
    static bool focus(ui::View& input) {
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
    EXPECT_EQ(page->frame().minY(), -(540 + 10 - keyboardTop));

    ASSERT_TRUE(field->resignFirstResponder());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(page->frame(), (gfx::Rect{0, 0, 320, 568}));
}

TEST_F(KeyboardManagerTest, AFieldAlreadyClearOfTheKeyboardStaysPut) {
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
    EXPECT_EQ(page->frame().minY(), 0);
    EXPECT_GT(scroll->contentOffset().y, 0);

    ASSERT_TRUE(field->resignFirstResponder());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
}

TEST_F(KeyboardManagerTest, ATapOutsideTheFieldResignsIt) {
    auto other = ui::makeView<ui::View>({0, 300, 320, 100});
    page->addSubview(other);
    ASSERT_TRUE(focus(*field));
    ASSERT_TRUE(ui::testing::tap(*other));
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(KeyboardManagerTest, TurnedOffItMovesNothing) {
    ui::KeyboardManager::sharedManager().setEnable(false);
    ASSERT_TRUE(focus(*field));
    EXPECT_EQ(page->frame().minY(), 0);
}

// An input bar laid in the window that rides on the keyboard itself (by its
// own keyboard observer) is already clear of it: moving it too would put it
// a keyboard's height above where it belongs.
TEST_F(KeyboardManagerTest, AnInputBarThatRidesOnTheKeyboardItselfIsNotMovedAgain) {
    auto bar = ui::makeView<ui::View>({0, 524, 320, 44});
    auto input = ui::makeView<ui::TextField>({10, 4, 300, 36});
    bar->addSubview(input);
    window->addSubview(bar);
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(bar.get(), ui::KeyboardWillShowNotification, [&](const base::Notification& n) {
        auto info = ui::KeyboardInfo::fromNotification(n);
        bar->setTransform(gfx::AffineTransform::makeTranslation(0, -info->frameEnd.height()));
    });

    ASSERT_TRUE(focus(*input));
    EXPECT_EQ(bar->frame().maxY(), ui::Keyboard::shared().frame().minY());
    center.removeObserver(bar.get());
}

}  // namespace
