// What the chat screens share: the base that lays out below the bars, and a
// chat screen redrawing its messages when the application is active again.

#include <gtest/gtest.h>

#include "app/chat/ChatViewController.hpp"
#include "app/widgets/BaseViewController.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/app/chat/ChatListTestSupport.hpp"

namespace kovi::testing {
namespace {

class ChatControllerBaseTest : public ChatListTest {
protected:
    ChatControllerBaseTest() {
        kovi::registerScreens();
        // An empty member list answers the lookups, so a chat opened for a partner with no kept
        // record still gets a valid reply.
        server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
    }
    // Handling a reply can start further requests or layout, so waiting and settling alternate
    // three times. A single pass would follow only the first round.
    void settleChat() {
        for (int pass = 0; pass < 3; ++pass) {
            waitForReplies();
            ScreenSteps::settle();
        }
    }
    // Rows of the data source hold different types. A row holding a string is not a message and is
    // left out, so one message under a string row counts as 1.
    std::size_t messageRows(const ChatViewController& chat) const {
        std::size_t n = 0;
        for (const auto& row : chat.dataSource) n += std::holds_alternative<std::string>(row) ? 0 : 1;
        return n;
    }
};

TEST_F(ChatControllerBaseTest, TheBaseLaysOutBetweenTheBars) {
    auto screen = std::make_shared<BaseViewController>();
    screen->init();
    (void)screen->view();
    EXPECT_EQ(screen->edgesForExtendedLayout(), ui::RectEdges::None);
}

TEST_F(ChatControllerBaseTest, BecomingActiveRedrawsAnOpenChatOnceAndAClosedOneHearsNothing) {
    write("bob", "在吗", kNoonMs - 1000);
    auto chat = std::make_shared<ChatViewController>();
    chat->initWithChatter("bob", im::ImConversationType::Chat);
    ui::testing::pushOverFirstScreen(*window, chat);
    settleChat();
    ASSERT_EQ(messageRows(*chat), 1u);

    // Rows lost meanwhile come back from the screen's messages.
    chat->dataSource.clear();
    base::NotificationCenter::defaultCenter().post(ui::Application::kDidBecomeActiveNotification);
    settleChat();
    EXPECT_EQ(messageRows(*chat), 1u);

    // The weak pointer watches the screen without keeping it alive. The pop and the reset drop the
    // stack's and the test's references, and settling lets pending work release its own before the
    // check.
    std::weak_ptr<ChatViewController> gone = chat;
    ui::testing::visibleNavigationController()->popViewControllerAnimated(false);
    chat.reset();
    settleChat();
    EXPECT_TRUE(gone.expired());
    // No expectation follows this post: the notification only has to pass without reaching the
    // destroyed screen.
    base::NotificationCenter::defaultCenter().post(ui::Application::kDidBecomeActiveNotification);
    settleChat();
}

}  // namespace
}  // namespace kovi::testing
