// The jump from a member's record into a one-to-one chat: its refusals (no
// member, no chat account, the signed-in member by chat account) and the
// chat it opens, titled with the member's nick and carrying the click count.

#include "app/members/QivPrivateMessageViewController.hpp"

#include <gtest/gtest.h>

#include "app/chat/ChatViewController.hpp"
#include "platform/ui/NavigationController.hpp"
#include "tests/app/chat/ChatListTestSupport.hpp"

namespace kovi::testing {
namespace {

// Calls the static jump with members made on the spot and looks at what lies on top of a
// navigation stack of its own. The constructor puts a plain root screen into that stack, so one
// controller means that no chat was opened. memberWith sets the member id and the chat account
// independently, which lets the tests show which of the two decides. openedChat returns the chat
// on top, and after a case the stack is popped back to its root for the next one.
class QivPrivateMessageViewControllerTest : public ChatListTest {
protected:
    QivPrivateMessageViewControllerTest() {
        // An answer for the avatar lookup is registered up front, so that a chat opened by a test
        // finds one.
        server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
        auto first = std::make_shared<ui::ViewController>();
        first->init();
        stack = std::make_shared<ui::NavigationController>();
        stack->initWithRootViewController(first);
        window->setRootViewController(stack);
        ScreenSteps::settle();
    }
    ~QivPrivateMessageViewControllerTest() override {
        // This body runs before the base class is torn down, so the server is still there while
        // the chat is closed and its open replies come in.
        stack->popToRootViewControllerAnimated(false);
        waitForReplies();
        ScreenSteps::settle();
    }
    static MemberModelPtr memberWith(int id, const std::string& chatName, const std::string& nick) {
        return makeRecord<MemberModel>({{"member_id", id}, {"HX_userName", chatName}, {"member_nick", nick}});
    }
    // Null when something other than a chat is on top, such as the root after a refusal.
    std::shared_ptr<ChatViewController> openedChat() {
        ScreenSteps::settle();
        return std::dynamic_pointer_cast<ChatViewController>(stack->topViewController());
    }
    std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(QivPrivateMessageViewControllerTest, TheJumpRefusesNoMemberNoChatAccountAndOneself) {
    struct Case {
        const char* what;
        MemberModelPtr member;
        std::vector<std::string> huds;
        std::optional<std::string> alert;
    };
    // Member 99 is refused for the account "me" although the id is not one's own. In the next test
    // member 15 gets a chat with another account, so the id plays no part in telling oneself.
    const std::vector<Case> cases = {
        {"no member", nullptr, {"没有卖家相关信息"}, std::nullopt},
        {"no chat account", memberWith(21, "", "青衫"), {"没有卖家相关信息"}, std::nullopt},
        {"oneself", memberWith(15, "me", "林墨"), {}, "不能和自己聊天"},
        {"another record with one's chat account", memberWith(99, "me", "别人"), {}, "不能和自己聊天"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QivPrivateMessageViewController::jump2ChatPageWithTargetMember(c.member, stack);
        // Both overloads run before anything is checked, and the refusal text is still expected
        // just once in the list of huds.
        QivPrivateMessageViewController::jump2ChatPageWithTargetMember(c.member, 10, stack);
        ScreenSteps::settle();
        EXPECT_EQ(stack->viewControllers().size(), 1u) << "no chat opens";
        EXPECT_EQ(ui::testing::hudTexts(), c.huds);
        if (!c.huds.empty()) {
            EXPECT_EQ(ui::testing::hudTexts().size(), c.huds.size()) << "on the key window";
        }
        auto alert = ui::testing::presentedAlert();
        EXPECT_EQ(alert.has_value(), c.alert.has_value());
        if (alert && c.alert) {
            EXPECT_EQ(alert->title, "提示");
            EXPECT_EQ(alert->message, *c.alert);
            EXPECT_EQ(alert->buttons, std::vector<std::string>{"确定"});
            // Each of the two jumps raised an alert, so two taps are needed. The second one also
            // asserts that there was another alert; left open, it would be found by the next case.
            ASSERT_TRUE(ui::testing::tapAlertButton(0));
            ASSERT_TRUE(ui::testing::tapAlertButton(0));
        }
        ScreenSteps::letHudsGo();
    }
    // Counted over all the cases together, so a single request from either overload would show.
    EXPECT_EQ(server.requestCount(), 0u) << "a refusal asks nothing";
}

TEST_F(QivPrivateMessageViewControllerTest, TheChatIsTitledWithTheNickAndCarriesTheClickCount) {
    struct Case {
        const char* what;
        MemberModelPtr member;
        std::optional<int> clickCount;
        int expected;
    };
    // No click count selects the shorter overload, whose chat has to carry 0; the first case
    // passes 10 and expects it unchanged.
    const std::vector<Case> cases = {
        {"from another member's page", memberWith(15, "kovi_member_bob", "小满"), 10, 10},
        {"from one's own page", memberWith(22, "kovi_member_bob", "小满"), std::nullopt, 0},
        {"an empty nick", memberWith(22, "kovi_member_bob", ""), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.clickCount) {
            QivPrivateMessageViewController::jump2ChatPageWithTargetMember(c.member, *c.clickCount, stack);
        } else {
            QivPrivateMessageViewController::jump2ChatPageWithTargetMember(c.member, stack);
        }
        auto chat = openedChat();
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->chatter(), "kovi_member_bob");
        EXPECT_FALSE(chat->isChatGroup());
        EXPECT_EQ(chat->clickCount, c.expected);
        // Holds for the empty nick as well: the title then stays empty and does not fall back on
        // the chat account.
        EXPECT_EQ(chat->title(), c.member->member_nick);
        // The chat's requests are answered before it is popped, so no reply arrives while the next
        // case is opening its own.
        waitForReplies();
        stack->popToRootViewControllerAnimated(false);
        ScreenSteps::settle();
    }
}

}  // namespace
}  // namespace kovi::testing
