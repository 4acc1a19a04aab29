#include "platform/ui/Keyboard.hpp"

#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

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
            center.addObserver(this, name, [this](const base::Notification& n) {
                names.push_back(n.name());
                infos.push_back(ui::KeyboardInfo::fromNotification(n));
            });
        }
    }
    ~KeyboardTest() override { base::NotificationCenter::defaultCenter().removeObserver(this); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TextField> first;
    std::shared_ptr<ui::TextField> second;
    std::vector<std::string> names;
    std::vector<std::optional<ui::KeyboardInfo>> infos;
};

TEST_F(KeyboardTest, RisingAndFallingPostFramesInScreenCoordinatesWithDurationAndCurve) {
    ASSERT_TRUE(first->becomeFirstResponder());

    ASSERT_EQ(names, (std::vector<std::string>{ui::KeyboardWillChangeFrameNotification,
                                               ui::KeyboardWillShowNotification}));
    ASSERT_TRUE(infos[1]);
    EXPECT_EQ(infos[1]->frameBegin, (gfx::Rect{0, 568, 320, 216}));
    EXPECT_EQ(infos[1]->frameEnd, (gfx::Rect{0, 352, 320, 216}));
    EXPECT_EQ(infos[1]->animationDuration, 0.25);
    EXPECT_EQ(infos[1]->animationCurve, 7);
    EXPECT_EQ(infos[1]->animationOptions(), 7u << 16);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());

    base::RunLoop::main().advance(0.25);
    EXPECT_EQ(names.back(), ui::KeyboardDidShowNotification);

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
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(names, (std::vector<std::string>{ui::KeyboardWillChangeFrameNotification,
                                               ui::KeyboardWillShowNotification}));
    EXPECT_EQ(infos.back()->frameBegin, infos.back()->frameEnd);
}

TEST_F(KeyboardTest, TheAccessoryViewRidesOnTopAndCountsInTheFrame) {
    auto toolbar = ui::makeView<ui::View>({0, 0, 320, 50});
    first->setInputAccessoryView(toolbar);
    ASSERT_TRUE(first->becomeFirstResponder());
    EXPECT_EQ(infos.back()->frameEnd, (gfx::Rect{0, 568 - 266, 320, 266}));
    EXPECT_EQ(toolbar->superview(), window);
    EXPECT_EQ(toolbar->frame(), (gfx::Rect{0, 302, 320, 50}));
    ASSERT_TRUE(first->resignFirstResponder());
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(toolbar->superview());
}

TEST_F(KeyboardTest, NotificationsPostedByAppCodeWithoutUserInfoReadAsAbsent) {
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillShowNotification);
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillShowNotification,
                                                   base::Value{{ui::KeyboardFrameEndUserInfoKey, "tall"}});
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_FALSE(infos[0]);
    EXPECT_FALSE(infos[1]);
}

}  // namespace
