// The chat screen of groups and chat rooms against a messaging hub inside the
// process: joining and leaving rooms and the rooms remembered per chat user,
// room and group events, clearing a conversation, and the calls it asks for.

#include <gtest/gtest.h>

#include <thread>

#include "app/chat/ChatViewController.hpp"
#include "app/chat/DXChatBarMoreView.hpp"
#include "app/contacts/ChatroomDetailViewController.hpp"
#include "app/widgets/QivPlaceholderViewController.hpp"
#include "platform/base/TypeName.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/im/ChatroomManager.hpp"
#include "tests/app/chat/ChatListTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// The key ends in the name of the signed-in chat user, "me". The screen writes under it,
// remembered() reads it, and the first test also writes to it to plant a subject of its own.
constexpr const char* kRoomsKey = "OnceJoinedChatrooms_me";
constexpr const char* kRoom = "room-1";

// Fixture for the tests below. The constructor puts two rooms on the hub before a screen exists,
// open() shows a chat and waits for its join, and hints() and occupants() then tell what the user
// saw and what the hub recorded. The helpers work on the newest chat, so a test that opens twice
// has to keep the earlier pointer itself.
class ChatRoomsTest : public ChatListTest {
protected:
    ChatRoomsTest() {
        // The member lookup that a one-to-one chat makes gets an empty list, so the title set by
        // open() stays.
        server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
        // This room has the subject "闲聊" and the next has none, which gives the first test both
        // kinds of remembered text.
        hub->createChatroom(im::ImChatroom{kRoom, "闲聊", "随便聊", "admin", 100, 0});
        hub->createChatroom(im::ImChatroom{"room-2", "", "", "admin", 100, 0});
    }
    // A derived destructor's body runs before the inherited members are destroyed, so what the
    // screen's release sets off can still run its course in settle().
    ~ChatRoomsTest() override {
        chat.reset();
        settle();
    }

    // Opens the chat over a plain first screen; the join (for a room) has answered.
    std::shared_ptr<ChatViewController> open(const std::string& chatter, im::ImConversationType type) {
        // Replaces chat and nav. The chatter and type are set before the push because loading the
        // view is what asks to join, and by then the screen must know its room.
        chat = std::make_shared<ChatViewController>();
        chat->initWithChatter(chatter, type);
        chat->setTitle(chatter);
        nav = ui::testing::pushOverFirstScreen(*window, chat);
        settle();
        return chat;
    }
    // Goes round several times because one answer can set off more work, such as another request
    // or a new layout. Tests that expect nothing to happen also rely on this wait.
    void settle() {
        for (int pass = 0; pass < 4; ++pass) {
            waitForReplies();
            // The condition is never true, so the loop turns for the whole limit instead of
            // stopping early.
            base::RunLoop::main().runUntil([] { return false; }, 0.05);
            ScreenSteps::settle();
        }
    }
    // With nothing stored this gives an empty object, so tests can compare against
    // base::Value::object() without a separate case for a missing key.
    static base::Value remembered() {
        return base::UserDefaults::standard().dictionaryForKey(kRoomsKey).value_or(base::Value::object());
    }
    // Who is in the room, as the hub says (asked from a background thread, as the library wants).
    std::vector<std::string> occupants(const std::string& roomId) {
        im::ImOccupantsResult result;
        // The result is written on the other thread and read only after join(), which orders the
        // two and keeps the captured references alive. The watcher asks without entering the room,
        // so it does not appear in the list.
        std::thread asker([&] { result = partner("kovi_watcher").chatroomManager().fetchOccupants(roomId, "", -1); });
        asker.join();
        return result.page.list;
    }
    // Joins through a client, without a screen. The callback sets done on an error too, so it
    // means "answered"; the checks that follow in the test show whether the join took effect. It
    // returns void because ASSERT_TRUE needs that, and a failure there ends this helper, not the
    // test.
    void join(im::ImClient& client, const std::string& roomId) {
        bool done = false;
        client.chatroomManager().joinChatroom(roomId, [&](const auto&, const im::ImErrorOpt&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
    // Sends through the screen and waits until the text is the last message in its list. That does
    // not mean it was delivered: a test that needs delivery waits for the state itself. Saying the
    // same text twice running would match the first message at once.
    void say(const std::string& text) {
        chat->didSendText(text);
        ASSERT_TRUE(ScreenSteps::waitFor([&] {
            settle();
            return !chat->messages.empty() && chat->messages.back()->messageBodies.front().text == text;
        }));
    }
    std::vector<std::string> hints() {
        // A hint may still be queued on the main loop, so the loop is emptied before the hints are
        // read.
        base::RunLoop::main().runUntilIdle();
        return ScreenSteps::huds();
    }

    // The screen on top by its class, a placeholder by the screen it stands for.
    static std::string shownScreenName() {
        auto top = ui::testing::topViewController();
        if (auto placeholder = std::dynamic_pointer_cast<QivPlaceholderViewController>(top)) {
            return placeholder->screenName();
        }
        if (auto room = std::dynamic_pointer_cast<ChatroomDetailViewController>(top)) {
            // The class alone would not show which room the details are for, so a wrong room gives
            // a text that equals no expected name.
            return room->chatroom.chatroomId == kRoom ? "ChatroomDetailViewController" : "another room's details";
        }
        if (!top) return "?";
        // typeid on a reference to a polymorphic object gives its dynamic class; on the pointer it
        // would give the pointer's type.
        const ui::ViewController& screen = *top;
        return base::typeName(typeid(screen));
    }

    // Resetting this ends the screen only when the navigation stack and the window have let go of
    // it too.
    std::shared_ptr<ChatViewController> chat;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ChatRoomsTest, ARoomIsJoinedOnOpeningRememberedOnceAndLeftWhenTheScreenEnds) {
    open(kRoom, im::ImConversationType::ChatRoom);
    EXPECT_EQ(occupants(kRoom), std::vector<std::string>{"me"});
    EXPECT_EQ(remembered(), (base::Value{{kRoom, "闲聊"}}));
    EXPECT_TRUE(hints().empty()) << ::testing::PrintToString(hints());

    // A second screen on the same room: the hub answers 1041, which counts
    // as joined; the subject remembered first stays.
    base::UserDefaults::standard().setObject(base::Value{{kRoom, "老名字"}}, kRoomsKey);
    // Keeps the first screen alive while open() replaces chat and nav. Were it to end here, it
    // would leave the room and the second join would no longer be a repeat.
    auto first = chat;
    open(kRoom, im::ImConversationType::ChatRoom);
    EXPECT_TRUE(hints().empty()) << ::testing::PrintToString(hints());
    EXPECT_EQ(remembered(), (base::Value{{kRoom, "老名字"}}));

    // A room without a subject is remembered with an empty text.
    open("room-2", im::ImConversationType::ChatRoom);
    EXPECT_EQ(remembered(), (base::Value{{kRoom, "老名字"}, {"room-2", ""}}));

    // The screens' end leaves the rooms.
    first.reset();
    // The stack, the window and chat can each hold a screen, so all of them let go before the
    // rooms are expected to be empty.
    nav.reset();
    window->setRootViewController(nullptr);
    chat.reset();
    settle();
    EXPECT_TRUE(occupants(kRoom).empty());
    EXPECT_TRUE(occupants("room-2").empty());
    // Leaving a room does not erase it from the remembered ones.
    EXPECT_EQ(remembered(), (base::Value{{kRoom, "老名字"}, {"room-2", ""}}));
}

TEST_F(ChatRoomsTest, ARoomThatCannotBeJoinedSaysSoAndIsNotRemembered) {
    // The constructor made no room with this id, so the join fails.
    open("room-gone", im::ImConversationType::ChatRoom);
    EXPECT_EQ(hints(), std::vector<std::string>{"加入聊天室 room-gone 失败"});
    // A failed join gives the hint but does not close the screen.
    EXPECT_EQ(ui::testing::topViewController(), chat);
    EXPECT_EQ(remembered(), base::Value::object());
}

TEST_F(ChatRoomsTest, AJoinAnsweredAfterTheScreenWentIsUndone) {
    // The screen is never pushed, so this pointer is its one owner in the test and reset() ends it
    // before the main loop turns to deliver the answer. The hub may already count "me" in by then,
    // so the late answer has to lead to leaving again, and nothing may be remembered.
    auto screen = std::make_shared<ChatViewController>();
    screen->initWithChatter(kRoom, im::ImConversationType::ChatRoom);
    screen->view();  // asks to join
    screen.reset();
    settle();
    EXPECT_TRUE(occupants(kRoom).empty());
    EXPECT_EQ(remembered(), base::Value::object());
}

TEST_F(ChatRoomsTest, EveryRoomsArrivalsShowNamingTheirRoom) {
    open(kRoom, im::ImConversationType::ChatRoom);
    // Old hints are cleared before each join, since the comparisons are with the whole list and a
    // leftover would break them.
    ScreenSteps::letHudsGo();
    // "me" is in both rooms; the screen is the first one's.
    join(*me, "room-2");
    auto& bob = partner("kovi_member_bob");
    join(bob, "room-2");
    settle();
    EXPECT_EQ(hints(), std::vector<std::string>{"kovi_member_bob 加入了聊天室 room-2"});
    ScreenSteps::letHudsGo();
    join(bob, kRoom);
    settle();
    EXPECT_EQ(hints(), std::vector<std::string>{"kovi_member_bob 加入了聊天室 room-1"});
}

TEST_F(ChatRoomsTest, RemovedFromTheRoomTheScreenClosesAndDoesNotLeaveAgain) {
    open(kRoom, im::ImConversationType::ChatRoom);
    // Gives the conversation a message, so that its loss at the end of the test could be noticed.
    say("大家好");
    ScreenSteps::letHudsGo();
    hub->kickFromChatroom(kRoom, "me");
    settle();
    // The fixture still holds the screen after it has left the stack, which is why its state can
    // be read here.
    EXPECT_TRUE(chat->isKicked());
    EXPECT_EQ(hints(), std::vector<std::string>{"你已被移出聊天室 room-1"});
    EXPECT_NE(ui::testing::topViewController(), chat);
    // Leaving at the end would drop the room's conversation with its messages.
    chat.reset();
    settle();
    auto conversation = me->chatManager().conversationForChatter(kRoom, im::ImConversationType::ChatRoom);
    ASSERT_TRUE(conversation->latestMessage());
    EXPECT_EQ(conversation->latestMessage()->messageBodies.front().text, "大家好");
}

TEST_F(ChatRoomsTest, TheMembersButtonOpensTheGroupOrRoomDetails) {
    // Both cases use the same id, so the conversation type alone decides which details screen
    // opens.
    const std::pair<im::ImConversationType, std::string> cases[] = {
        {im::ImConversationType::GroupChat, "ChatGroupDetailViewController"},
        {im::ImConversationType::ChatRoom, "ChatroomDetailViewController"}};
    for (const auto& [type, screenName] : cases) {
        SCOPED_TRACE(screenName);
        open(kRoom, type);
        // A hint covers the screen while it shows and would take the tap meant for the button.
        ScreenSteps::letHudsGo();
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
        settle();
        EXPECT_EQ(shownScreenName(), screenName);
    }
}

TEST_F(ChatRoomsTest, AGroupRenamedRetitlesItsScreenAndLeavingItClosesIt) {
    const auto groupId = groupWithMe("kovi_owner_ann");
    ASSERT_FALSE(groupId.empty());
    open(groupId, im::ImConversationType::GroupChat);
    // The owner renames the group from her own client, so the new title reaches this screen as an
    // event from the hub.
    partner("kovi_owner_ann").groupManager().changeGroupSubject("新画友会", groupId);
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        settle();
        return chat->title() == "新画友会";
    }));
    // Another screen over the chat goes with it.
    auto over = std::make_shared<ui::ViewController>();
    over->init();
    nav->pushViewController(over, false);
    settle();
    hub->kickFromGroup(groupId, "me");
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        settle();
        // The stack held the first screen, the chat and the one over it. Being removed from the
        // group takes it from three to one.
        return nav->viewControllers().size() == 1;
    }));
}

TEST_F(ChatRoomsTest, ExitGroupClosesOnlyTheChatOfTheGroupItNames) {
    open("kovi_member_bob", im::ImConversationType::Chat);
    // The group's screen is pushed by hand below, so chat stays the one-to-one screen; this name
    // makes the final comparison plain.
    auto below = chat;
    auto group = std::make_shared<ChatViewController>();
    group->initWithChatter("group-1", im::ImConversationType::GroupChat);
    nav->pushViewController(group, false);
    auto over = std::make_shared<ui::ViewController>();
    over->init();
    nav->pushViewController(over, false);
    settle();
    // From the bottom: the first screen, Bob's chat, the group's chat and the plain screen on top.
    ASSERT_EQ(nav->viewControllers().size(), 4u);
    auto& center = base::NotificationCenter::defaultCenter();
    // Naming nothing, another group, or the one-to-one partner: nothing closes.
    center.post("ExitGroup");
    // Bob's name matches a chat that is on the stack, so this shows that the kind of conversation
    // counts as well as the name.
    for (const char* other : {"group-2", "kovi_member_bob", ""}) {
        center.post(base::Notification::withValue("ExitGroup", base::Value(other)));
    }
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 4u);

    center.post(base::Notification::withValue("ExitGroup", base::Value("group-1")));
    settle();
    // The front is compared with itself; what is tested is that two screens remain and the second
    // is Bob's chat. The screen over the group went with it, so four became two.
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{
                                          nav->viewControllers().front(), below}));
}

TEST_F(ChatRoomsTest, TheDetailsClearingClearsOnlyItsOwnGroupWithoutAsking) {
    open(kRoom, im::ImConversationType::ChatRoom);
    say("第一句");
    ScreenSteps::letHudsGo();
    auto& center = base::NotificationCenter::defaultCenter();
    // Names the other room while this screen has a message to lose, so a handler that ignored the
    // name would empty the list.
    center.post(base::Notification::withValue("RemoveAllMessages", "room-2"));
    settle();
    EXPECT_FALSE(chat->dataSource.empty());
    EXPECT_TRUE(hints().empty());

    center.post(base::Notification::withValue("RemoveAllMessages", kRoom));
    settle();
    EXPECT_TRUE(chat->dataSource.empty());
    EXPECT_TRUE(chat->messages.empty());
    // With the last shown time back at 0, the next message gets a time row again.
    EXPECT_EQ(chat->chatTagDate(), 0);
    EXPECT_FALSE(ui::testing::presentedAlert());
    EXPECT_EQ(hints(), std::vector<std::string>{"没有消息"});
    auto conversation = me->chatManager().conversationForChatter(kRoom, im::ImConversationType::ChatRoom);
    // The message must be gone from the client's conversation too, not just from the rows on
    // screen.
    EXPECT_FALSE(conversation->latestMessage());
}

TEST_F(ChatRoomsTest, TheDeleteButtonAsksBeforeClearingAndAnEmptyChatOnlySaysSo) {
    // Brings Bob's client into being, so that the message below has someone to be delivered to.
    partner("kovi_member_bob");
    open("kovi_member_bob", im::ImConversationType::Chat);
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    EXPECT_FALSE(ui::testing::presentedAlert());
    EXPECT_EQ(hints(), std::vector<std::string>{"没有消息"});
    ScreenSteps::letHudsGo();

    say("这幅还在吗");
    // Waits for delivery so that the snapshot does not depend on how far the sending had got.
    ASSERT_TRUE(ScreenSteps::waitFor([&] {
        settle();
        return chat->messages.back()->deliveryState == im::ImDeliveryState::Delivered;
    }));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "确定删除全部消息？");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    EXPECT_TRUE(screenMatchesSnapshot("chat/chat_clear_alert"));
    // Button 0 is "取消" and button 1 is "确定", in the order checked above. Cancelling has to leave
    // the one message in place.
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    settle();
    EXPECT_EQ(chat->messages.size(), 1u);

    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    settle();
    EXPECT_TRUE(chat->dataSource.empty());
    auto conversation = me->chatManager().conversationForChatter("kovi_member_bob", im::ImConversationType::Chat);
    EXPECT_FALSE(conversation->latestMessage());
}

TEST_F(ChatRoomsTest, CallsAreAskedForWithTheirKindAndHoldReceiptsWhileTheyRun) {
    open("kovi_member_bob", im::ImConversationType::Chat);
    std::vector<base::Value> asked;
    // Serves only as an owner for the observer. It is declared after asked and so destroyed before
    // it, which matters because the lambda holds a reference to asked.
    auto listener = std::make_shared<int>(0);
    base::NotificationCenter::defaultCenter().addObserver(
        listener, "callOutWithChatter",
        base::bind(listener, [&asked](const base::Notification& n) { asked.push_back(n.objectValue()); }));
    auto more = std::dynamic_pointer_cast<DXChatBarMoreView>(chat->chatToolBar->moreView);
    ASSERT_TRUE(more);
    chat->moreViewVideoCallAction(*more);
    // An invisible screen holds back its read receipts, so the chat counts as unseen while the
    // call covers it.
    EXPECT_TRUE(chat->isInvisible());
    // The state is checked right after the post, without settling, so the handler has to run
    // within the post itself.
    base::NotificationCenter::defaultCenter().post("callControllerClose");
    EXPECT_FALSE(chat->isInvisible());
    chat->moreViewAudioCallAction(*more);
    // Type 1 is the video call and 0 the audio call, in the order they were asked for.
    EXPECT_EQ(asked, (std::vector<base::Value>{{{"chatter", "kovi_member_bob"}, {"type", 1}},
                                               {{"chatter", "kovi_member_bob"}, {"type", 0}}}));
}

TEST_F(ChatRoomsTest, AFinishedCallsRecordJoinsTheListAndTheConversation) {
    open("kovi_member_bob", im::ImConversationType::Chat);
    auto record = me->chatManager().buildMessage("kovi_member_bob", {im::ImMessageBody::makeText("通话时长 00:42")},
                                                 im::ImMessageType::Chat, false, nullptr);
    // The record is never sent, so no answer would set its state; it is marked read and delivered
    // by hand.
    record->isRead = true;
    record->deliveryState = im::ImDeliveryState::Delivered;
    base::NotificationCenter::defaultCenter().post("insertCallMessage", record);
    settle();
    ASSERT_EQ(chat->messages.size(), 1u);
    EXPECT_EQ(chat->messages.front()->messageId, record->messageId);
    auto conversation = me->chatManager().conversationForChatter("kovi_member_bob", im::ImConversationType::Chat);
    // The list on screen and the client's conversation are separate, so the record is looked for
    // in both by its id.
    ASSERT_TRUE(conversation->latestMessage());
    EXPECT_EQ(conversation->latestMessage()->messageId, record->messageId);
}

}  // namespace
}  // namespace kovi::testing
