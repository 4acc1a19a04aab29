// The back button of every pushed contact, group, room and robot screen: a
// 44 x 44 point "back.png" button on the left of the bar that takes the
// screen off the stack. A button sized from the picture's points, or one
// whose action is lost, leaves the member a target too small to hit or a
// screen with no way out.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/contacts/AddFriendViewController.hpp"
#include "app/contacts/ChatGroupDetailViewController.hpp"
#include "app/contacts/ChatroomDetailViewController.hpp"
#include "app/contacts/ChatroomListViewController.hpp"
#include "app/contacts/ContactSelectionViewController.hpp"
#include "app/contacts/CreateGroupViewController.hpp"
#include "app/contacts/DebugViewController.hpp"
#include "app/contacts/GroupBansViewController.hpp"
#include "app/contacts/GroupListViewController.hpp"
#include "app/contacts/GroupSettingViewController.hpp"
#include "app/contacts/GroupSubjectChangingViewController.hpp"
#include "app/contacts/MyChatroomListViewController.hpp"
#include "app/contacts/PublicGroupDetailViewController.hpp"
#include "app/contacts/PublicGroupListViewController.hpp"
#include "app/contacts/RobotListViewController.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "tests/app/contacts/ContactsTestSupport.hpp"

namespace kovi::testing {
namespace {

using Screen = std::shared_ptr<ui::ViewController>;

// The owner and the one occupant are the same user, "me", so a screen that looks "me" up in either
// place finds an owner who is also a member.
im::ImGroup ownedGroup() {
    auto group = im::ImGroup::groupWithId("g1");
    group.groupSubject = "画友";
    group.owner = "me";
    group.occupants = {"me"};
    return group;
}

// A screen of the group "me" owns.
template <class T>
std::shared_ptr<T> groupScreen() {
    auto screen = std::make_shared<T>();
    screen->initWithGroup(ownedGroup());
    return screen;
}

// The three makers differ only in the initializer they call. A screen is constructed first and
// initialized second, and T must offer exactly that initializer or the template does not compile.
template <class T>
std::shared_ptr<T> plainScreen() {
    auto screen = std::make_shared<T>();
    screen->init();
    return screen;
}

template <class T>
std::shared_ptr<T> tableScreen() {
    auto screen = std::make_shared<T>();
    screen->initWithStyle(ui::TableViewStyle::Plain);
    return screen;
}

// Holds a factory rather than a finished screen, so each screen is built when the loop reaches it,
// inside a running test whose fixture is already set up.
struct BackCase {
    const char* screen;
    std::function<Screen()> make;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. It keeps only factories; calling one twice gives two separate screens.
const std::vector<BackCase>& backCases() {
    static const std::vector<BackCase> cases = {
        {"add friend", [] { return tableScreen<AddFriendViewController>(); }},
        {"contact selection", [] { return plainScreen<ContactSelectionViewController>(); }},
        {"group detail", [] { return groupScreen<ChatGroupDetailViewController>(); }},
        {"group settings", [] { return groupScreen<GroupSettingViewController>(); }},
        {"group subject", [] { return groupScreen<GroupSubjectChangingViewController>(); }},
        {"ban list", [] { return groupScreen<GroupBansViewController>(); }},
        {"create group", [] { return plainScreen<CreateGroupViewController>(); }},
        {"group list", [] { return tableScreen<GroupListViewController>(); }},
        {"public groups", [] { return tableScreen<PublicGroupListViewController>(); }},
        {"public group detail",
         [] {
             // This screen starts from a group id instead of a group object, so none of the makers
             // above fits.
             auto s = std::make_shared<PublicGroupDetailViewController>();
             s->initWithGroupId("g1");
             return s;
         }},
        {"room list", [] { return tableScreen<ChatroomListViewController>(); }},
        {"debug", [] { return tableScreen<DebugViewController>(); }},
        {"room detail",
         [] {
             auto s = std::make_shared<ChatroomDetailViewController>();
             s->initWithChatroomId("r1");
             return s;
         }},
        {"joined rooms", [] { return tableScreen<MyChatroomListViewController>(); }},
        {"robots", [] { return tableScreen<RobotListViewController>(); }},
    };
    return cases;
}

class ChatBackButtonsTest : public ContactsTest {};

TEST_F(ChatBackButtonsTest, EveryPushedScreenHasAFullSizeBackButtonThatLeavesIt) {
    // The image must be checked before the loop: if it were null, a button without any image would
    // compare equal to it and the picture check would pass for nothing.
    const auto back = gfx::Image::named("back.png");
    ASSERT_TRUE(back);
    for (const auto& c : backCases()) {
        // Names the screen in failure messages. A failed ASSERT ends the whole test, so the cases
        // after it are not tried; a failed EXPECT lets the loop go on.
        SCOPED_TRACE(c.screen);
        auto screen = show(c.make());
        ASSERT_EQ(ui::testing::topViewController(), screen);
        auto item = screen->navigationItem()->leftBarButtonItem();
        ASSERT_TRUE(item);
        // The bar item hands out a general view. The cast gives null for anything but a Button,
        // and the assertion after it stops the test before the pointer is used.
        auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame().size, (gfx::Size{44, 44}));
        EXPECT_EQ(button->imageForState(ui::ControlState::Normal), back);

        // Whatever the screen is still loading, its spinners and hints go first.
        settle();
        ScreenSteps::letHudsGo();
        // The tap goes to the left side of the bar through the driver instead of calling the
        // button's action directly, so a button that looks right but is not wired up still fails.
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
        settle();
        EXPECT_NE(ui::testing::topViewController(), screen);
        // A screen that has left may have no navigation controller, or one with an empty stack,
        // and both count as gone. The check fails only if the screen is still last on the stack,
        // which also catches a case where something else merely covers it.
        auto nav = screen->navigationController();
        EXPECT_FALSE(nav && !nav->viewControllers().empty() && nav->viewControllers().back() == screen);
    }
}

}  // namespace
}  // namespace kovi::testing
