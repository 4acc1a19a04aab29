// The written comment on a finished order: refused when empty, sent with the
// order, the order marked evaluated and the lists told once, a failure kept
// for another try; the return key closes the keyboard.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/model/OrderModel.hpp"
#include "app/orders/QivOrderCommentViewController.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "tests/app/orders/OrdersTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Counts the kOrderListReload notifications in posted, so a test can tell one from none or two,
// and keeps the order given to the screen so its change can be read afterwards.
class OrderCommentTest : public OrdersTest {
protected:
    OrderCommentTest() {
        observer = std::make_shared<int>(0);
        // The handler captures this, so it is tied to a weak pointer to observer, which the
        // fixture owns. The counter itself is posted; the value inside observer is not used.
        base::NotificationCenter::defaultCenter().addObserver(
            observer, QivOrderCommentViewController::kOrderListReload,
            base::bind(std::weak_ptr<int>(observer), [this](const base::Notification&) { ++posted; }));
    }

    std::shared_ptr<QivOrderCommentViewController> openComment() {
        // The screen gets this very object, not a copy made for the test. That is why
        // order->evaluation_state shows what the screen did to it.
        order = makeRecord<OrderModel>(orderRecord(101, 40));
        auto screen = std::make_shared<QivOrderCommentViewController>();
        screen->initWithOrderModel(order);
        nav = ui::testing::pushOverFirstScreen(*window, screen);
        ScreenSteps::settle();
        return screen;
    }

    OrderModelPtr order;
    std::shared_ptr<int> observer;
    int posted = 0;
};

TEST_F(OrderCommentTest, AnEmptyCommentIsRefusedHere) {
    auto screen = openComment();
    EXPECT_EQ(screen->title(), "买家评论");
    EXPECT_TRUE(screenMatchesSnapshot("order_comment"));
    // Nothing has been typed, so the tap meets an empty text. The request count of zero shows that
    // the refusal comes from the screen and not from the server.
    ScreenSteps::tapOn(*screen->submitButton);
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"请输入评论内容"});
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(OrderCommentTest, ASentCommentMarksTheOrderTellsTheListsOnceAndCloses) {
    server.on("member_order", "member_evaluation_add", ordersText("评价成功"));
    auto screen = openComment();
    // Focus alone hides the hint label; no text has been entered yet.
    ScreenSteps::tapOn(*screen->textView);
    EXPECT_TRUE(screen->tripsLable->isHidden());
    ASSERT_TRUE(ui::testing::typeText(*screen->textView, "画很好"));
    // Return is taken as the end of editing: the text stays as typed and the text view gives up
    // the focus.
    ASSERT_TRUE(ui::testing::pressReturn());
    EXPECT_EQ(screen->textView->text(), "画很好") << "the return key adds no line";
    EXPECT_FALSE(screen->textView->isFirstResponder());
    ScreenSteps::tapOn(*screen->submitButton);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    auto request = server.lastRequestFor("member_evaluation_add");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->formValue("order_id"), "101");
    EXPECT_EQ(request->formValue("comment"), "画很好");
    // Success has three effects, checked in turn: the shared order is marked, one notification
    // goes out, and the screen is no longer on top. A list holding the same order can then redraw
    // without asking the server.
    EXPECT_EQ(order->evaluation_state, 1);
    EXPECT_EQ(posted, 1);
    EXPECT_NE(ui::testing::topViewController(), screen);
}

TEST_F(OrderCommentTest, AFailedSendKeepsTheComment) {
    server.on("member_order", "member_evaluation_add", ordersRefusal("该订单已评价"));
    auto screen = openComment();
    // Two blanks are not an empty text, as the check does not trim. The request goes out, and here
    // the server does the refusing.
    ASSERT_TRUE(ui::testing::typeText(*screen->textView, "  "));
    ScreenSteps::tapOn(*screen->submitButton);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(server.lastRequestFor("member_evaluation_add")->formValue("comment"), "  ") << "blanks go as typed";
    EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"该订单已评价"});
    // A refusal must trigger none of the success steps: the order stays at 0, no notification is
    // posted, and the screen remains with its text for another try.
    EXPECT_EQ(order->evaluation_state, 0);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(ui::testing::topViewController(), screen);
    EXPECT_EQ(screen->textView->text(), "  ");
}

}  // namespace
}  // namespace kovi::testing
