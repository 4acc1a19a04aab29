// The conversation list in the private-message tab, against a messaging hub
// inside the process with partners on their own clients and the fake
// marketplace answering member lookups.

#include "app/chat/ChatListViewController.hpp"

#include <gtest/gtest.h>

#include "app/chat/ChatListCell.hpp"
#include "app/model/RobotManager.hpp"
#include "app/widgets/ListNotice.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/im/ContactManager.hpp"
#include "tests/app/chat/ChatListTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Milliseconds, the unit of kNoonMs and of message timestamps.
constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kHour = 60 * kMinute;

class ChatListViewControllerTest : public ChatListTest {
protected:
    // A message of another kind stored into the conversation with `chatter`,
    // as the client stores one it made itself.
    void store(const std::string& chatter, std::vector<im::ImMessageBody> bodies, im::ImMessageType type,
               std::int64_t stampMs, const std::string& from = "") {
        // The count lives across calls and tests in the process, so no two stored messages share
        // an id.
        static int count = 0;
        auto m = std::make_shared<im::ImMessage>();
        m->messageId = "stored-" + std::to_string(++count);
        m->conversationChatter = chatter;
        m->from = from.empty() ? chatter : from;
        m->to = "me";
        m->messageType = type;
        m->messageBodies = std::move(bodies);
        m->timestamp = stampMs;
        m->deliveryState = im::ImDeliveryState::Delivered;
        // A failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(me->chatManager().insertMessage(m));
    }
    // Everything the client holds, including groups that the list leaves out. Sorting makes the
    // comparison independent of the client's own order.
    std::vector<std::string> heldChatters() const {
        std::vector<std::string> names;
        for (const auto& c : me->chatManager().conversations()) names.push_back(c->chatter());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ChatListViewControllerTest, OneToOneConversationsShowNewestFirstWithNameDigestTimeAndBadge) {
    // Both messages carry the same time, 12 hours 30 minutes before noon, which is 23:30 the day
    // before. The later one supplies the digest and both count in the badge.
    write("bob", "昨晚的画收到了吗", kNoonMs - 12 * kHour - 30 * kMinute);
    write("bob", "在吗", kNoonMs - 12 * kHour - 30 * kMinute);
    write("alice", "早上好[):]", kNoonMs - 3 * kHour);
    write("carol", "好的", kNoonMs - kMinute);
    keepMember("alice", "爱丽丝");
    keepMember("carol", "卡萝");
    // Only bob has no kept member record, so he is the one whose nickname must come from the
    // marketplace.
    server.on("goods", "gethxavatar", lookupReply("bob", "鲍勃"));
    // Kept by the client but never rows: a group with a newer unread
    // message, a chat room, and a conversation without messages.
    store("group1", {im::ImMessageBody::makeText("大家好")}, im::ImMessageType::GroupChat, kNoonMs, "dave");
    store("room1", {im::ImMessageBody::makeText("欢迎")}, im::ImMessageType::ChatRoom, kNoonMs, "dave");
    // Asking for a conversation creates it when there is none, which gives the client an empty one
    // for erin.
    me->chatManager().conversationForChatter("erin", im::ImConversationType::Chat);

    auto list = openTab();
    // The first rows may still show bob under his chat user name, so the test waits until the
    // lookup's answer has replaced it.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return shownNames(*list) == std::vector<std::string>{"卡萝", "爱丽丝", "鲍勃"}; }))
        << ::testing::PrintToString(shownNames(*list));
    EXPECT_EQ(chatters(*list), (std::vector<std::string>{"carol", "alice", "bob"}));
    EXPECT_EQ(tab->title(), "私信");
    EXPECT_EQ(list->title(), "me");

    struct Row {
        std::string detail;
        std::string time;
        std::string badge;
    };
    // The times follow from noon: one minute earlier is 11:59, three hours earlier 09:00, and a
    // time on the day before gets the word for yesterday in front. The code in alice's text
    // appears as an emoji.
    const Row rows[] = {{"好的", "11:59", "1"}, {"早上好😊", "09:00", "1"}, {"在吗", "昨天 23:30", "2"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto cell = row(*list, i);
        EXPECT_EQ(cell->detailLabel()->text(), rows[i].detail);
        EXPECT_EQ(cell->timeLabel()->text(), rows[i].time);
        EXPECT_FALSE(cell->unreadLabel()->isHidden());
        EXPECT_EQ(cell->unreadLabel()->text(), rows[i].badge);
    }
    // The chat room's and the empty conversation are gone from the client.
    EXPECT_EQ(heldChatters(), (std::vector<std::string>{"alice", "bob", "carol", "group1"}));
    // The latest lookup asked for bob, the partner without a kept record.
    EXPECT_EQ(server.lastRequestFor("gethxavatar")->queryValue("HX_userName"), "bob");
}

// Two conversations with one timestamp must both keep a row. A list keyed by time would lose one
// of them.
TEST_F(ChatListViewControllerTest, ConversationsWithTheSameLatestTimeAreAllListedInTheClientsOrder) {
    write("alice", "一", kNoonMs - kHour);
    write("bob", "二", kNoonMs - kHour);
    write("carol", "三", kNoonMs - 2 * kHour);
    server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
    auto list = openTab();
    auto both = chatters(*list);
    ASSERT_EQ(both.size(), 3u);
    EXPECT_EQ(both[2], "carol");
    // Which of the two comes first is the client's choice, so the expected order is read from the
    // client, leaving out carol, whose older message puts her last.
    std::vector<std::string> clientOrder;
    for (const auto& c : me->chatManager().conversations()) {
        if (c->chatter() != "carol") clientOrder.push_back(c->chatter());
    }
    EXPECT_EQ((std::vector<std::string>{both[0], both[1]}), clientOrder);
}

TEST_F(ChatListViewControllerTest, TheDigestTellsEachKindOfLatestMessage) {
    RobotManager::sharedInstance().addRobotsToMemory({im::ImRobot{"helper", "小助手"}});
    // The extension that marks a menu message. The same value is used for a robot and for a
    // member, to show that the mark alone does not decide the digest.
    const base::Value menu{{"em_robot_message", true},
                           {"msgtype", {{"choice", {{"title", "请选择服务"}, {"list", {"订单", "物流"}}}}}}};
    struct Case {
        const char* what;
        std::vector<im::ImMessageBody> bodies;
        std::string from;
        base::Value ext;
        std::string digest;
    };
    // A media body gives a fixed word in brackets, a command gives nothing, and of several bodies
    // the last one counts. A menu shows only its title when a known robot sent it; from a member
    // it is read as ordinary text, emoji codes included.
    const std::vector<Case> cases = {
        {"text with emoji codes", {im::ImMessageBody::makeText("[):]谢谢[:(]")}, "", nullptr, "😊谢谢😞"},
        {"image", {im::ImMessageBody::makeImageFile("/tmp/a.jpg", "a.jpg")}, "", nullptr, "[图片]"},
        {"video", {im::ImMessageBody::makeVideo("/tmp/a.mp4", "a.mp4", 3)}, "", nullptr, "[视频]"},
        {"location", {im::ImMessageBody::makeLocation(31.2, 121.5, "上海")}, "", nullptr, "[位置]"},
        {"voice", {im::ImMessageBody::makeVoice("/tmp/a.amr", "a.amr", 2)}, "", nullptr, "[语音]"},
        {"command", {im::ImMessageBody::makeCommand("typing")}, "", nullptr, ""},
        {"the last of several bodies", {im::ImMessageBody::makeText("看"), im::ImMessageBody::makeImageFile("/tmp/b.jpg", "b.jpg")},
         "", nullptr, "[图片]"},
        {"a robot's menu", {im::ImMessageBody::makeText("请选择服务\n订单\n物流")}, "helper", menu, "请选择服务"},
        {"a menu written by a member", {im::ImMessageBody::makeText("请点[):]")}, "", menu, "请点😊"},
    };
    // Most cases share alice's conversation, so the stamp grows by a millisecond each time.
    // Without that, the latest message might still be that of an earlier case.
    std::int64_t stamp = kNoonMs - kHour;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string chatter = c.from.empty() ? "alice" : c.from;
        auto m = std::make_shared<im::ImMessage>();
        m->messageId = std::string("digest-") + c.what;
        m->conversationChatter = chatter;
        m->from = chatter;
        m->to = "me";
        m->messageBodies = c.bodies;
        m->ext = c.ext;
        m->timestamp = ++stamp;
        ASSERT_TRUE(me->chatManager().insertMessage(m));
        auto conversation = me->chatManager().conversationForChatter(chatter, im::ImConversationType::Chat);
        EXPECT_EQ(ChatListViewController::subTitleMessageByConversation(*conversation), c.digest);
    }
    // A conversation without messages must give empty strings for both digest and time, not fail
    // on the missing message.
    auto empty = me->chatManager().conversationForChatter("nobody", im::ImConversationType::Chat);
    EXPECT_EQ(ChatListViewController::subTitleMessageByConversation(*empty), "");
    EXPECT_EQ(ChatListViewController::lastMessageTimeByConversation(*empty), "");
}

TEST_F(ChatListViewControllerTest, ARobotsMenuFromTheHubShowsItsTitleUnderTheRobotsNickname) {
    hub->addRobot("helper", "小助手", "请选择服务", {"订单", "物流"});
    // The client knows its robots once it has fetched them.
    bool fetched = false;
    // The list is opened only after the fetch has finished, because the nickname and the menu
    // title both depend on the client knowing the robot.
    me->contactManager().fetchRobots([&](const auto&, const im::ImErrorOpt&) { fetched = true; });
    ASSERT_TRUE(runUntil([&] { return fetched; }));
    auto sent = me->chatManager().buildMessage("helper", {im::ImMessageBody::makeText("你好")},
                                               im::ImMessageType::Chat, false, nullptr);
    me->chatManager().sendMessage(sent);
    // The member's own message is the latest at first. The wait ends when the latest one comes
    // from the robot, that is, when its answer has arrived.
    ASSERT_TRUE(runUntil([&] {
        auto latest = me->chatManager().conversationForChatter("helper", im::ImConversationType::Chat)->latestMessage();
        return latest && latest->from == "helper";
    }));
    // The kept record carries a different name on purpose: the row must prefer the robot's
    // nickname to it.
    keepMember("helper", "别的名字");
    auto list = openTab();
    ASSERT_EQ(chatters(*list), std::vector<std::string>{"helper"});
    auto cell = row(*list, 0);
    EXPECT_EQ(cell->textLabel()->text(), "小助手");
    EXPECT_EQ(cell->detailLabel()->text(), "请选择服务");
}

// The font shrinks as the number grows: 13 points for 1 to 9, 12 for 10 to 98, and 10 from 99 on.
// Zero and negative counts hide the badge.
TEST_F(ChatListViewControllerTest, BadgesShowTheCountInAFontBySize) {
    struct Case {
        std::int64_t count;
        bool shown;
        std::string text;
        double fontSize;
    };
    const Case cases[] = {{-1, false, "", 0}, {0, false, "", 0},   {1, true, "1", 13},   {9, true, "9", 13},
                          {10, true, "10", 12}, {98, true, "98", 12}, {99, true, "99", 10}, {150, true, "150", 10}};
    auto cell = std::make_shared<ChatListCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "chatListCell");
    cell->setFrame({0, 0, 320, 60});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Setting the count does not by itself update the badge here; the layout pass that follows
        // does, so it is requested for each case.
        cell->unreadCount = c.count;
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        EXPECT_EQ(!cell->unreadLabel()->isHidden(), c.shown);
        // A hidden badge may keep the text and font of an earlier count, so these are not
        // compared.
        if (!c.shown) continue;
        EXPECT_EQ(cell->unreadLabel()->text(), c.text);
        EXPECT_EQ(cell->unreadLabel()->font().pointSize(), c.fontSize);
        // The frame stays the same for every visible count; only the font adapts to longer
        // numbers.
        EXPECT_EQ(cell->unreadLabel()->frame(), gfx::Rect(45, 0, 20, 20));
    }
    // Highlighting and selecting keep the badge red.
    cell->setHighlighted(true, false);
    cell->setSelected(true, false);
    EXPECT_EQ(cell->unreadLabel()->backgroundColor(), gfx::Color::red());
}

TEST_F(ChatListViewControllerTest, ALateLookupAnswerFillsOnlyTheRowStillShowingThatPartner) {
    write("bob", "你好", kNoonMs - 2 * kHour);
    // The reply is held back, so the list can be rearranged while bob's lookup is still open.
    server.on("goods", "gethxavatar", Reply::of(lookupReply("bob", "鲍勃")).heldUntilReleased());
    auto list = openTab();
    // The lookup must be under way before the rows change, or there would be no late answer to
    // test.
    ASSERT_TRUE(server.waitForRequests(1));
    auto first = row(*list, 0);
    ASSERT_EQ(first->textLabel()->text(), "bob");

    // carol's message comes first now: the cell that asked for bob shows her.
    write("carol", "在吗", kNoonMs - kHour);
    keepMember("carol", "卡萝");
    list->refreshDataSource();
    ASSERT_EQ(chatters(*list), (std::vector<std::string>{"carol", "bob"}));
    // The very cell that showed bob now shows carol. An answer written to the cell that asked,
    // without checking whom it shows, would put bob's name over hers.
    ASSERT_EQ(row(*list, 0), first);
    EXPECT_EQ(shownNames(*list), (std::vector<std::string>{"卡萝", "bob"}));

    server.releaseHeld();
    // Row 1 shows bob now, and his name has to arrive there although another cell was on screen
    // for him when the request went out.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return row(*list, 1)->textLabel()->text() == "鲍勃"; }));
    EXPECT_EQ(shownNames(*list), (std::vector<std::string>{"卡萝", "鲍勃"}));

    // The answer is kept for bob: reloads ask no more.
    list->refreshDataSource();
    list->refreshDataSource();
    waitForReplies();
    // Counts the lookups among all requests. One in total means that neither the move to another
    // row nor the two reloads asked again.
    std::size_t lookups = 0;
    for (const auto& r : server.requests()) lookups += r.op() == "gethxavatar" ? 1 : 0;
    EXPECT_EQ(lookups, 1u);
    EXPECT_EQ(shownNames(*list), (std::vector<std::string>{"卡萝", "鲍勃"}));
}

// An answer is used only if it names the chat user that was asked for. Otherwise the row keeps
// showing the chat user name. The refusal also carries text where a list is expected, so the
// parsing has to cope with both shapes.
TEST_F(ChatListViewControllerTest, AnAnswerForAnotherChatUserOrNoneChangesNothing) {
    write("bob", "你好", kNoonMs - 2 * kHour);
    struct Case {
        const char* what;
        std::string reply;
    };
    const Case cases[] = {
        {"another member", lookupReply("bobby", "另一个人")},
        {"no member", R"({"state":1,"datas":[]})"},
        {"a refusal", R"({"state":0,"datas":"没有该会员"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.on("goods", "gethxavatar", c.reply);
        // Each case builds a new list on a new navigation stack, so the lookup is made again under
        // the reply just set.
        auto list = std::make_shared<ChatListViewController>();
        list->init();
        nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(list);
        window->setRootViewController(nav);
        // Settling shows the rows and lets the lookup start, the wait brings its reply in, and the
        // second settling applies whatever it changes.
        ScreenSteps::settle();
        waitForReplies();
        ScreenSteps::settle();
        EXPECT_EQ(shownNames(*list), std::vector<std::string>{"bob"});
    }
}

TEST_F(ChatListViewControllerTest, TappingARowOpensItsChatTitledWithThePartner) {
    write("alice", "一", kNoonMs - kHour);
    write("admin", "系统通知", kNoonMs - 2 * kHour);
    keepMember("alice", "爱丽丝");
    server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
    auto list = openTab();
    ASSERT_EQ(shownNames(*list), (std::vector<std::string>{"爱丽丝", "admin"}));
    // Neither row asked the marketplace: alice has a kept record, and admin is not looked up even
    // without one.
    EXPECT_FALSE(server.lastRequestFor("gethxavatar").has_value());

    struct Case {
        int row;
        std::string chatter;
        std::string title;
    };
    for (const auto& c : {Case{0, "alice", "爱丽丝"}, Case{1, "admin", "admin"}}) {
        SCOPED_TRACE(c.chatter);
        // The tap goes through the fixture's chat factory, which records the partner and returns
        // an empty screen in place of the real chat.
        list->tableView->tapRowAtIndexPath(ui::IndexPath::indexPathForRow(c.row, 0));
        ScreenSteps::settle();
        // Calling back() on an empty vector is undefined, so the test stops here if no chat was
        // opened.
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back(), std::make_pair(c.chatter, im::ImConversationType::Chat));
        auto top = nav->topViewController();
        EXPECT_EQ(top->title(), c.title);
        EXPECT_TRUE(top->hidesBottomBarWhenPushed());
        // The row must not stay selected under the pushed screen, or it would still be highlighted
        // on return.
        EXPECT_FALSE(list->tableView->indexPathForSelectedRow());
        // The chat is popped before the next case, so each tap starts from the list on top of the
        // stack.
        nav->popViewControllerAnimated(false);
        ScreenSteps::settle();
    }
}

TEST_F(ChatListViewControllerTest, ASwipeDeletesTheConversationAndItsMessages) {
    write("alice", "一", kNoonMs - kHour);
    write("bob", "二", kNoonMs - 2 * kHour);
    server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
    auto list = openTab();
    ASSERT_EQ(chatters(*list), (std::vector<std::string>{"alice", "bob"}));
    auto cell = row(*list, 0);
    // A drag of 140 points to the left at half the row's height uncovers the delete button. The
    // conversation goes only when that button is tapped.
    ASSERT_TRUE(ui::testing::drag(*cell, {260, 30}, {120, 30}));
    ScreenSteps::settle();
    ASSERT_TRUE(cell->deleteConfirmationButton());
    ScreenSteps::tapOn(*cell->deleteConfirmationButton());

    EXPECT_EQ(chatters(*list), std::vector<std::string>{"bob"});
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 1);
    EXPECT_EQ(heldChatters(), std::vector<std::string>{"bob"});
    // Asking for alice makes a fresh conversation, so this comes after the check of what the
    // client holds. That it has no latest message shows that the old messages went with the
    // conversation and do not return under the same name.
    auto again = me->chatManager().conversationForChatter("alice", im::ImConversationType::Chat);
    EXPECT_FALSE(again->latestMessage());
    EXPECT_FALSE(ListNotice::shown(*list->tableView)) << "a conversation is left";
}

TEST_F(ChatListViewControllerTest, AListWithoutConversationsSaysSoUntilOneComes) {
    auto list = openTab();
    auto notice = ListNotice::shown(*list->tableView);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), "暂无私信");
    server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
    write("alice", "一", kNoonMs - kHour);
    // Reloads explicitly, so the result does not depend on whether the arrival had already updated
    // the list.
    list->refreshDataSource();
    ScreenSteps::settle();
    EXPECT_EQ(chatters(*list), std::vector<std::string>{"alice"});
    EXPECT_FALSE(ListNotice::shown(*list->tableView));
}

TEST_F(ChatListViewControllerTest, TheStripShowsWhileTheHubIsAwayAndGoesWhenItIsBack) {
    write("alice", "一", kNoonMs - kHour);
    server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
    auto list = openTab();
    EXPECT_FALSE(list->tableView->tableHeaderView());

    hub->dropConnection("me");
    // The news of the lost connection reaches the list through the loop, so the header is waited
    // for instead of being read at once.
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return list->tableView->tableHeaderView() != nullptr; }));
    EXPECT_EQ(list->tableView->tableHeaderView(), list->networkStateView);
    EXPECT_TRUE(ui::testing::findLabel(*list->networkStateView, "网络连接已断开"));
    EXPECT_TRUE(screenMatchesSnapshot("chat/list_disconnected"));

    hub->restoreConnection("me");
    // Moves the loop's clock on by four seconds, so that work the client has set for later can
    // come due before the wait begins.
    base::RunLoop::main().advance(4.0);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return list->tableView->tableHeaderView() == nullptr; }));

    // Calls from outside follow the same rule.
    list->networkChanged(im::ImConnectionState::Disconnected);
    EXPECT_EQ(list->tableView->tableHeaderView(), list->networkStateView);
    list->isConnect(true);
    EXPECT_FALSE(list->tableView->tableHeaderView());
    list->isConnect(false);
    EXPECT_EQ(list->tableView->tableHeaderView(), list->networkStateView);
    list->networkChanged(im::ImConnectionState::Connected);
    EXPECT_FALSE(list->tableView->tableHeaderView());
}

TEST_F(ChatListViewControllerTest, AMessageArrivingWhileShownUpdatesTheListAndNotWhileAway) {
    write("alice", "一", kNoonMs - kHour);
    keepMember("alice", "爱丽丝");
    server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
    auto list = openTab();
    ASSERT_EQ(chatters(*list), std::vector<std::string>{"alice"});
    // No refresh is called here: the arrival alone has to bring bob to the top, since his message
    // is newer than alice's.
    write("bob", "二", kNoonMs - kMinute);
    ScreenSteps::settle();
    EXPECT_EQ(chatters(*list), (std::vector<std::string>{"bob", "alice"}));

    // Off screen the list does not follow; it catches up when it shows again.
    auto other = std::make_shared<ui::ViewController>();
    other->init();
    // Another screen on top takes the list off screen while it stays alive in the stack.
    nav->pushViewController(other, false);
    ScreenSteps::settle();
    write("carol", "三", kNoonMs);
    ScreenSteps::settle();
    // The client already holds carol's message, as write() waits for it; only the list has not
    // taken it up.
    EXPECT_EQ(chatters(*list), (std::vector<std::string>{"bob", "alice"}));
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();
    EXPECT_EQ(chatters(*list), (std::vector<std::string>{"carol", "bob", "alice"}));
}

TEST_F(ChatListViewControllerTest, TheTabLooksAsAMemberSeesIt) {
    server.onPath("/avatars/alice.png", Reply::of(pngBytes({90, 90}, gfx::Color::fromRGB(220, 140, 90))).as("image/png"));
    server.onPath("/avatars/carol.png", Reply::of(pngBytes({90, 90}, gfx::Color::fromRGB(90, 150, 210))).as("image/png"));
    // Twelve unread messages give bob a badge of two digits, and 13 hours before noon falls on the
    // day before, so his row also shows that form of the time.
    for (int i = 0; i < 12; ++i) write("bob", "第" + std::to_string(i) + "条", kNoonMs - 13 * kHour);
    write("alice", "早上好[):]", kNoonMs - 3 * kHour);
    write("carol", "这幅画还在吗？想看看细节", kNoonMs - kMinute);
    write("dave", "三天前的消息", kNoonMs - 72 * kHour);
    keepMember("alice", "爱丽丝", server.baseUrl() + "/avatars/alice.png");
    keepMember("carol", "卡萝", server.baseUrl() + "/avatars/carol.png");
    keepMember("dave", "戴夫");
    // Reading dave's message leaves one row without a badge. The call comes before the tab opens,
    // so the list shows him as read from the start.
    me->chatManager().conversationForChatter("dave", im::ImConversationType::Chat)->markAllMessagesAsRead();
    server.on("goods", "gethxavatar", lookupReply("bob", "鲍勃"));
    auto list = openTab();
    // The names are not enough, because pictures load separately. Bob's answer has no avatar, so
    // his row keeps the default picture; the snapshot waits until the rows of carol and alice show
    // something else.
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        return shownNames(*list) == std::vector<std::string>{"卡萝", "爱丽丝", "鲍勃", "戴夫"} &&
               row(*list, 0)->imageView()->image() != row(*list, 2)->imageView()->image() &&
               row(*list, 1)->imageView()->image() != row(*list, 2)->imageView()->image();
    }));
    EXPECT_TRUE(screenMatchesSnapshot("chat/list"));
}

}  // namespace
}  // namespace kovi::testing

namespace kovi::testing {
namespace {

class ChatListSearchTest : public ChatListTest {
protected:
    // The partners write an hour apart, alice last, so the list runs alice, bob, carol, dave. Dave
    // gets no kept record and the lookup finds nobody, which leaves him only his chat user name.
    std::shared_ptr<ChatListViewController> openWithPartners() {
        write("alice", "一", kNoonMs - 1 * kHour);
        write("bob", "二", kNoonMs - 2 * kHour);
        write("carol", "三", kNoonMs - 3 * kHour);
        write("dave", "四", kNoonMs - 4 * kHour);
        keepMember("alice", "小林");
        keepMember("bob", "林墨");
        keepMember("carol", "卡萝");
        server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
        return openTab();
    }
    static std::vector<std::string> results(const ChatListViewController& list) {
        std::vector<std::string> names;
        for (const auto& entry : list.searchController->resultsSource) {
            // The search controller holds its results as std::any. The cast throws if an entry is
            // anything but a conversation, which fails the test.
            names.push_back(std::any_cast<im::ImConversationPtr>(entry)->chatter());
        }
        return names;
    }
    // Types into the real field, so the search hears the same changes as from a member. To search
    // for nothing it types one letter and deletes it, since otherwise no edit would be heard.
    // Answers false if typing failed or the bar ends up with other text.
    bool searchFor(ChatListViewController& list, const std::string& text) {
        auto field = list.searchBar->textField();
        field->setText("");
        if (!ui::testing::typeText(*field, text.empty() ? "x" : text)) return false;
        if (text.empty() && !ui::testing::pressBackspace()) return false;
        ScreenSteps::settle();
        return list.searchBar->text() == text;
    }
};

// The text may stand anywhere in the shown name: 林 ends one nickname and begins the other. Chat
// user names match as well, whatever their case, so AL finds alice although her row shows a
// nickname.
TEST_F(ChatListSearchTest, TypingFindsEveryConversationByTheNameShownOrTheChatUser) {
    auto list = openWithPartners();
    ASSERT_EQ(chatters(*list), (std::vector<std::string>{"alice", "bob", "carol", "dave"}));
    struct Case {
        std::string text;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"林", {"alice", "bob"}},          // two nicknames: both found
        {"卡萝", {"carol"}},
        {"AL", {"alice"}},                 // chat user names ignore case
        {"DAV", {"dave"}},                 // a partner known only by chat user name
        {"", {"alice", "bob", "carol", "dave"}},
        {"没有", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(searchFor(*list, c.text));
        // Results are waited for, since they need not be there as soon as the typing has settled.
        ASSERT_TRUE(ScreenSteps::waitFor([&] { return results(*list) == c.found; }))
            << ::testing::PrintToString(results(*list));
        EXPECT_EQ(list->searchController->searchResultsTableView()->numberOfRowsInSection(0),
                  static_cast<int>(c.found.size()));
        // Empty text still counts all four as results but hides the table, leaving the normal list
        // in view. A search that finds nothing keeps the table visible with no rows.
        EXPECT_EQ(list->searchController->searchResultsTableView()->isHidden(), c.text.empty());
    }
    EXPECT_TRUE(list->searchBar->showsCancelButton());
}

TEST_F(ChatListSearchTest, AResultShowsItsRowOpensItsChatAndCancelEndsTheSearch) {
    auto list = openWithPartners();
    ASSERT_TRUE(searchFor(*list, "林"));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return results(*list).size() == 2; }));
    auto resultsTable = list->searchController->searchResultsTableView();
    ASSERT_FALSE(resultsTable->isHidden());
    resultsTable->layoutIfNeeded();
    // Results keep the list's order, alice before bob, so row 1 is bob.
    auto cell = std::dynamic_pointer_cast<ChatListCell>(resultsTable->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(cell);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textLabel()->text(), "林墨");
    EXPECT_EQ(cell->detailLabel()->text(), "二");
    EXPECT_TRUE(screenMatchesSnapshot("chat/list_search"));

    resultsTable->tapRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0));
    ScreenSteps::settle();
    // The result's row number must lead to the result's own conversation. Here one chat opens, for
    // bob, under the nickname his row shows.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back().first, "bob");
    EXPECT_EQ(nav->topViewController()->title(), "林墨");
    nav->popViewControllerAnimated(false);
    ScreenSteps::settle();

    // Coming back from the chat leaves the search as it was; only the cancel button ends it.
    ASSERT_TRUE(list->searchBar->showsCancelButton());
    // Cancelling has to undo everything the search changed: the text, the button, the results
    // table and the controller's active state.
    list->searchBarCancelButtonClicked(*list->searchBar);
    ScreenSteps::settle();
    EXPECT_EQ(list->searchBar->text(), "");
    EXPECT_FALSE(list->searchBar->showsCancelButton());
    EXPECT_TRUE(resultsTable->isHidden());
    EXPECT_FALSE(list->searchController->isActive());
}

}  // namespace
}  // namespace kovi::testing
