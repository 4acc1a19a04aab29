// The chat screen against a messaging hub inside the process: "me" chats
// with partners on their own clients, and the fake marketplace answers the
// member lookups.

#include "app/chat/ChatViewController.hpp"

#include <gtest/gtest.h>

#include "app/chat/IMChatViewCell.hpp"
#include "app/model/RobotManager.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "services/im/ContactManager.hpp"
#include "tests/app/chat/ChatScreenTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Adds nothing to the base fixture, whose helpers do the work: write() puts a partner's message on
// its way to "me", open() shows the chat, and waitForRows() turns the loop until a condition
// holds. A message written before open() is loaded as history, one written after it arrives live.
// The rows in dataSource are either a time text or a message model, while messages holds just the
// messages, so the two differ in length.
class ChatViewControllerTest : public ChatScreenTest {};

TEST_F(ChatViewControllerTest, ATimeRowGoesBeforeAMessageMoreThanAMinuteFromTheLastTimeShown) {
    open(kBob);
    // Each message against the last time row: 60 s apart shares it, 61 s
    // does not, and a partner's clock running behind counts the same way.
    struct Case {
        std::int64_t offset;
        bool timeRow;
    };
    // Traced with the last shown time in seconds: 0 shows a row; 60 is 60 away, none; 121 is 121
    // away, a row, and the mark moves to 121; 61 is 60 behind it, none; 50 is 71 behind it, a row,
    // and the mark moves back to 50; the second 50 is 0 away, none.
    const Case cases[] = {{0, true}, {60 * kOneSecond, false}, {121 * kOneSecond, true},
                          {61 * kOneSecond, false}, {50 * kOneSecond, true}, {50 * kOneSecond, false}};
    std::vector<im::ImMessagePtr> list;
    for (const auto& c : cases) {
        // The messages are built by hand and given straight to formatMessages, so their times and
        // order are exactly those of the table.
        auto message = std::make_shared<im::ImMessage>();
        message->messageId = "m" + std::to_string(list.size());
        message->from = kBob;
        message->conversationChatter = kBob;
        message->timestamp = kNoonMs - kOneMinute * 30 + c.offset;
        message->messageBodies = {im::ImMessageBody::makeText("x")};
        list.push_back(message);
    }
    auto rows = chat->formatMessages(list);
    std::vector<bool> timeRows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::holds_alternative<std::string>(rows[i])) continue;
        // One entry per message: whether the row just before it is a time text. The index check
        // keeps a message in row 0 from looking before the start.
        timeRows.push_back(i > 0 && std::holds_alternative<std::string>(rows[i - 1]));
    }
    std::vector<bool> expected;
    for (const auto& c : cases) expected.push_back(c.timeRow);
    EXPECT_EQ(timeRows, expected);
    // The mark stays at the last time row, made by the fifth message at 50 seconds, and not at the
    // largest time, 121.
    EXPECT_EQ(chat->chatTagDate(), kNoonMs - kOneMinute * 30 + 50 * kOneSecond);
}

TEST_F(ChatViewControllerTest, OpensOnTheNewestTwentyAndPullingDownPutsTheOlderPageInFront) {
    // 25 messages two minutes apart: each has a time row.
    const std::int64_t first = kNoonMs - 60 * kOneMinute;
    // Message 1 is at first and message 25 is 48 minutes later, so the whole run lies before noon.
    for (int i = 1; i <= 25; ++i) write(kBob, "消息" + std::to_string(i), first + (i - 1) * 2 * kOneMinute);
    open(kBob);
    ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 20; })) << chat->messages.size();
    std::vector<std::string> newest;
    // Twenty of 25 leaves out 1 to 5, so the list starts at message 6.
    for (int i = 6; i <= 25; ++i) newest.push_back("消息" + std::to_string(i));
    EXPECT_EQ(messageTexts(), newest);
    // Message 6 is five steps of two minutes after first, which is the time its row must show.
    EXPECT_EQ(rowTexts().front(), "[" + timeText(first + 5 * 2 * kOneMinute) + "]");
    // The last row is on screen, at the bottom.
    auto bottom = chat->tableView->contentOffset().y + chat->tableView->frame().height();
    EXPECT_NEAR(bottom, chat->tableView->contentSize().height, 1.0);

    ASSERT_TRUE(ui::testing::pullDown(*chat->tableView));
    ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 25; })) << chat->messages.size();
    std::vector<std::string> all;
    for (int i = 1; i <= 25; ++i) all.push_back("消息" + std::to_string(i));
    EXPECT_EQ(messageTexts(), all);
    // Two rows for each message, its time and itself: 25 times 2.
    EXPECT_EQ(chat->dataSource.size(), 50u);
    // The last row of the older page comes to the top (once the table has
    // been laid out again, which a loaded machine may take a few turns of the
    // run loop to reach); the rows that were shown follow below it.
    EXPECT_TRUE(waitForRows([&] {
        auto top = chat->tableView->indexPathsForVisibleRows();
        // The older page has 5 messages with 5 time rows, so it fills rows 0 to 9 and its last row
        // is 9.
        return !top.empty() && top.front().row == 9;
    }));

    // A further pull finds nothing older.
    ASSERT_TRUE(ui::testing::pullDown(*chat->tableView));
    // There is no change to wait for, so the test gives the pull time to end and then checks that
    // nothing was added and that the loading mark has stopped.
    settleChat();
    EXPECT_EQ(chat->messages.size(), 25u);
    EXPECT_FALSE(chat->slimeView->isLoading());
}

TEST_F(ChatViewControllerTest, AnOlderPageEndingOnTheSameTimeTextShowsThatTimeOnce) {
    // 21 messages within one minute: the older page's time text is the one
    // the list starts with.
    const std::int64_t first = kNoonMs - 60 * kOneMinute;
    // The messages are 2 seconds apart, m0 at 0 and m20 at 40 seconds. The first page holds m1 to
    // m20 and starts with the time row of m1; the older page holds m0 alone with a time row of its
    // own. Both rows read the same, so one has to go when the pages are joined.
    for (int i = 0; i < 21; ++i) write(kBob, "m" + std::to_string(i), first + i * 2 * kOneSecond);
    open(kBob);
    ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 20; }));
    ASSERT_TRUE(ui::testing::pullDown(*chat->tableView));
    ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 21; }));
    auto rows = rowTexts();
    // rowTexts() puts time rows in brackets, so the first character tells them from the messages.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& t) { return t.front() == '['; }), 1);
    EXPECT_EQ(rows.front(), "[" + timeText(first) + "]");
    EXPECT_EQ(rows[1], "m0");
}

// The client changes its shared message objects on main without a lock (read
// marks, delivery states, downloads), so an older page must not be read on the
// screen's queue while main changes one of its messages (ThreadSanitizer
// reports it); its rows still hold the client's own objects, in their order.
TEST_F(ChatViewControllerTest, AnOlderPageChangedOnMainWhileItIsFormattedKeepsTheClientsOwnMessages) {
    const std::int64_t first = kNoonMs - 60 * kOneMinute;
    // Two more than a page, so m0 and m1 are left for the older page.
    for (int i = 0; i < 22; ++i) write(kBob, "m" + std::to_string(i), first + i * 2 * kOneMinute);
    open(kBob);
    ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 20; }));
    // Another screen holds the older messages, as the client hands them out.
    auto conversation = me->chatManager().conversationForChatter(kBob, im::ImConversationType::Chat);
    // Asks for the two messages before the oldest one shown, which are the same two that the
    // screen's next page will contain.
    auto held = conversation->loadMessagesBefore(2, chat->messages.front()->timestamp);
    ASSERT_EQ(held.size(), 2u);

    // In the same turn of the main loop as the page is asked for.
    chat->slimeView->setLoadingWithExpansion();
    for (const auto& message : held) message->isRead = !message->isRead;

    ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 22; }));
    // Compares pointers, not contents: a screen that formatted copies off the main thread must
    // still end up with the client's own objects, or later read marks and delivery states would
    // not reach its rows.
    EXPECT_EQ(chat->messages[0], held[0]);
    EXPECT_EQ(chat->messages[1], held[1]);
    std::vector<im::ImMessagePtr> inRows;
    for (const auto& row : chat->dataSource) {
        // get_if gives null for a time row, so just the message rows are collected, and their
        // order can be compared with messages.
        if (auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row)) {
            inRows.push_back((*model)->message);
        }
    }
    EXPECT_EQ(inRows, chat->messages);
    EXPECT_EQ(messageTexts().front(), "m0");
}

TEST_F(ChatViewControllerTest, TextTypedAndSentArrivesAtThePartnerAndTheAnswerAndItsReadMarkShow) {
    write(kBob, "在吗", kNoonMs - 5 * kOneMinute);
    open(kBob);
    ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 1; }));
    // Shown in front: the partner's text is acknowledged at once.
    ASSERT_TRUE(waitForRows([&] { return latestOf(partner(kBob), "me")->isReadAcked; }));

    auto field = chat->chatToolBar->inputTextView;
    // Goes through the field as a user would, tap, typing and return, so the toolbar's own sending
    // is tested and not just didSendText.
    ASSERT_TRUE(ui::testing::tap(*field));
    ASSERT_TRUE(ui::testing::typeText(*field, "在的 😊"));
    ASSERT_TRUE(ui::testing::pressReturn());
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(waitForRows([&] { return messageTexts().size() == 2; }));
    EXPECT_EQ(messageTexts().back(), "在的 😊");
    // The model is kept because the answer will soon be the last row. Its status and read mark are
    // later read from this same object.
    auto mine = lastModel();
    EXPECT_TRUE(mine->isSender);
    ASSERT_TRUE(waitForRows([&] { return mine->status() == int(im::ImDeliveryState::Delivered); }));

    // The partner got the emoji as its text code and reads it.
    auto got = latestOf(partner(kBob), "me");
    ASSERT_TRUE(got);
    // On the way out 😊 became "[):]", while the sender's own row above still shows the emoji.
    EXPECT_EQ(got->messageBodies.front().text, "在的 [):]");
    partner(kBob).chatManager().sendReadAck(*got);
    ASSERT_TRUE(waitForRows([&] { return mine->message->isReadAcked; }));

    // The answer appends below.
    write(kBob, "好的", kNoonMs);
    ASSERT_TRUE(waitForRows([&] { return messageTexts().size() == 3; }));
    EXPECT_EQ(messageTexts().back(), "好的");
}

TEST_F(ChatViewControllerTest, ReceiptsWaitWhileTheScreenIsInvisibleAndPicturesWaitUntilOpened) {
    open(kBob);
    // The screen stays on the stack; the flag alone holds back the receipt.
    chat->setIsInvisible(true);
    write(kBob, "看不见", kNoonMs - kOneMinute);
    ASSERT_TRUE(waitForRows([&] { return messageTexts().size() == 1; }));
    EXPECT_FALSE(latestOf(partner(kBob), "me")->isReadAcked);
    // Becoming visible again has to send the receipts held back meanwhile, without a new message
    // to trigger it.
    chat->setIsInvisible(false);
    ASSERT_TRUE(waitForRows([&] { return latestOf(partner(kBob), "me")->isReadAcked; }));

    // A small picture is drawn and encoded as PNG here, so the test needs no image file.
    gfx::Canvas canvas({40, 30});
    canvas.fillRect({{0, 0}, {40, 30}}, gfx::Color::fromRGB(200, 40, 40));
    auto picture = canvas.image();
    write(kBob, im::ImMessageBody::makeImage(*picture->pngData(), "p.png", 1.0), kNoonMs);
    ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 2; }));
    // The receipt must not be sent, and that cannot be waited for, so the loop gets time in which
    // a wrong one would show.
    settleChat();
    EXPECT_FALSE(latestOf(partner(kBob), "me")->isReadAcked);
    auto received = chat->messages.back();
    // Same message and same visible screen: the flag alone changes the answer. Without it a
    // picture is not acknowledged by being shown.
    EXPECT_FALSE(chat->shouldAckMessage(*received, false));
    EXPECT_TRUE(chat->shouldAckMessage(*received, true));
}

TEST_F(ChatViewControllerTest, AMemberIsLookedUpOnlyForOneToOneChatsWithLongNames) {
    struct Case {
        std::string chatter;
        im::ImConversationType type;
        bool lookedUp;
    };
    // The limit lies between 10 and 11 characters: "abcdefghij" has 10 and is not looked up,
    // "abcdefghijk" has 11 and is. The group and room names are longer still, so there it is the
    // type that prevents the lookup.
    const Case cases[] = {{"admin", im::ImConversationType::Chat, false},
                          {"abcdefghij", im::ImConversationType::Chat, false},
                          {"abcdefghijk", im::ImConversationType::Chat, true},
                          {"group_abcdefghijk", im::ImConversationType::GroupChat, false},
                          {"room_abcdefghijk", im::ImConversationType::ChatRoom, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chatter);
        // The server outlives a single pass, so the requests of the case before are dropped;
        // otherwise its lookup could be taken for this one's.
        server.clearRequests();
        server.on("goods", "gethxavatar", lookupReply(c.chatter, "画家"));
        auto screen = std::make_shared<ChatViewController>();
        screen->initWithChatter(c.chatter, c.type);
        // Set before the answer is let in, so a found member's name has to replace a title that is
        // already there.
        screen->setTitle(c.chatter);
        waitForReplies();
        auto lookup = server.lastRequestFor("gethxavatar");
        EXPECT_EQ(lookup.has_value(), c.lookedUp);
        if (lookup) {
            EXPECT_EQ(lookup->queryValue("HX_userName"), c.chatter);
        }
        EXPECT_EQ(screen->title(), c.lookedUp ? "画家" : c.chatter);
    }
}

TEST_F(ChatViewControllerTest, TheLookedUpMemberIsKeptWithTheConversationBesideItsOtherKeys) {
    auto conversation = me->chatManager().conversationForChatter(kBob, im::ImConversationType::Chat);
    // Two keys are planted: the draft has to survive, and the old member has to be replaced by the
    // new one.
    conversation->setExt({{"draft", "未发送"}, {"member_info", {{"member_nick", "旧名"}}}});
    server.on("goods", "gethxavatar",
              base::Value{{"state", 1},
                          {"datas", base::Value::array({{{"member_id", "9"},
                                                         {"member_nick", "鲍勃"},
                                                         {"member_avatar", "http://127.0.0.1/a.png"},
                                                         {"HX_userName", kBob},
                                                         {"key", "secret-key"},
                                                         {"member_mobile", "13800000001"}}})}}
                  .dump());
    open(kBob);
    ASSERT_TRUE(waitForRows([&] { return chat->title() == "鲍勃"; }));
    auto ext = conversation->ext();
    EXPECT_EQ(ext["draft"], "未发送");
    // An exact comparison, so a field that slipped through from the answer fails the test as
    // surely as a missing one.
    EXPECT_EQ(ext["member_info"], (base::Value{{"member_id", 9},
                                               {"member_nick", "鲍勃"},
                                               {"member_avatar", "http://127.0.0.1/a.png"},
                                               {"HX_userName", kBob}}))
        << ext.dump();
}

TEST_F(ChatViewControllerTest, AnAnswerNamingAnotherChatAccountChangesOnlyTheTitleAndAnEmptyOneNothing) {
    auto conversation = me->chatManager().conversationForChatter(kBob, im::ImConversationType::Chat);
    server.on("goods", "gethxavatar", lookupReply("kovi_someone_else", "别人"));
    open(kBob);
    ASSERT_TRUE(waitForRows([&] { return chat->title() == "别人"; }));
    // The conversation may have no extension at all, which is a null value, or one without the
    // member; both mean that nothing was stored.
    EXPECT_TRUE(conversation->ext().is_null() || !conversation->ext().contains("member_info"));

    server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
    // This screen is not put on the stack. Giving it a chatter and a title is enough for the
    // lookup, as in the test of long names.
    auto second = std::make_shared<ChatViewController>();
    second->initWithChatter(kBob, im::ImConversationType::Chat);
    second->setTitle("原来的");
    waitForReplies();
    ScreenSteps::settle();
    EXPECT_EQ(second->title(), "原来的");
}

TEST_F(ChatViewControllerTest, LeavingAChatThatNeverGotAMessageRemovesItsConversation) {
    // Amy's conversation has a message and Bob's has none, so the two passes of the loop differ in
    // just that.
    write("kovi_member_amy", "你好", kNoonMs - kOneMinute);
    for (const std::string chatter : {"kovi_member_amy", kBob}) {
        SCOPED_TRACE(chatter);
        open(chatter);
        // The left bar button is the way back, so the screen ends as it would for a user.
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
        settleChat();
    }
    std::vector<std::string> held;
    // Gathers the partners the client still has a conversation with once both screens are gone.
    for (const auto& c : me->chatManager().conversations()) held.push_back(c->chatter());
    EXPECT_NE(std::find(held.begin(), held.end(), "kovi_member_amy"), held.end());
    EXPECT_EQ(std::find(held.begin(), held.end(), kBob), held.end());
}

TEST_F(ChatViewControllerTest, AMessageWithForbiddenWordsTurnsFailedWithItsHintAndIsResentFromItsButton) {
    hub->setForbiddenWords({"违禁"});
    // Bob's client has to exist, or the later messages would have nobody to be delivered to.
    partner(kBob);
    open(kBob);
    chat->didSendText("这是违禁词");
    ASSERT_TRUE(waitForRows([&] { return lastModel() && lastModel()->status() == int(im::ImDeliveryState::Failed); }));
    // Read as soon as the message has failed, because hints go away after a while. The text is
    // searched for in the list, so other hints do not matter.
    const auto huds = ScreenSteps::huds();
    EXPECT_NE(std::find(huds.begin(), huds.end(), "消息含有违禁词，未能发出"), huds.end())
        << ::testing::PrintToString(huds);

    // A delivered message's button does nothing; the failed one's sends it again.
    hub->setForbiddenWords({});
    chat->didSendText("正常的话");
    ASSERT_TRUE(waitForRows([&] { return lastModel()->status() == int(im::ImDeliveryState::Delivered); }))
        << ::testing::PrintToString(rowTexts());
    const auto delivered = lastModel()->messageId();
    // Sends the event the button would send, with the id of the delivered message. That it had no
    // effect shows at the end, where the partner has this text once.
    chat->routerEventWithName(kResendButtonTapEventName, {{kShouldResendCell, delivered}});
    settleChat();

    // Time rows shift the positions, so the failed message is found by its state and not by a
    // fixed index.
    auto failedRow = std::find_if(chat->dataSource.begin(), chat->dataSource.end(), [](const auto& row) {
        auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row);
        return model && (*model)->status() == int(im::ImDeliveryState::Failed);
    });
    ASSERT_NE(failedRow, chat->dataSource.end());
    const auto index = static_cast<int>(failedRow - chat->dataSource.begin());
    // The table hands out cells for rows on screen, so the row is scrolled into view and laid out
    // before its cell and button are used.
    chat->tableView->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0), ui::TableViewScrollPosition::Middle,
                                            false);
    chat->tableView->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(
        chat->tableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)));
    ASSERT_TRUE(cell);
    cell->layoutIfNeeded();
    // The hint covers the screen while it shows.
    ScreenSteps::letHudsGo();
    ASSERT_TRUE(ui::testing::tap(*cell->retryButton));
    auto model = std::get<std::shared_ptr<MessageModel>>(*failedRow);
    ASSERT_TRUE(waitForRows([&] { return model->status() == int(im::ImDeliveryState::Delivered); }));
    std::vector<std::string> got;
    auto conversation = partner(kBob).chatManager().conversationForChatter("me", im::ImConversationType::Chat);
    for (const auto& m : conversation->loadMessagesBefore(10, 0)) got.push_back(m->messageBodies.front().text);
    // The refused text is second although it was written first: it did not reach the partner until
    // it was resent, after "正常的话" had arrived.
    EXPECT_EQ(got, (std::vector<std::string>{"正常的话", "这是违禁词"}));
}

TEST_F(ChatViewControllerTest, MessagesToARobotCarryTheRobotMarkAndOthersNone) {
    hub->addRobot("helper", "小助手", "请选择服务", {"订单"});
    bool fetched = false;
    // The client has to know the hub's robots before a chat opens, so the test waits for the
    // answer before going on.
    me->contactManager().fetchRobots([&](const auto&, const im::ImErrorOpt&) { fetched = true; });
    ASSERT_TRUE(runUntil([&] { return fetched; }));
    // The manager is one object for the whole process, so what earlier tests left in it is removed
    // and cannot decide the result.
    RobotManager::sharedInstance().robotSource.clear();

    struct Case {
        std::string chatter;
        base::Value ext;
    };
    // A null extension stands for a partner who is no robot. The expected isRobot() is derived
    // from it, so the mark and the flag cannot disagree in the table.
    const Case cases[] = {{"helper", base::Value{{"em_robot_message", true}}}, {kBob, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chatter);
        open(c.chatter);
        EXPECT_EQ(chat->isRobot(), !c.ext.is_null());
        chat->didSendText("订单");
        ASSERT_TRUE(waitForRows([&] { return !chat->messages.empty(); }));
        // The robot's menu may follow; the first message is the one sent.
        const auto& sent = chat->messages.front();
        EXPECT_EQ(sent->messageBodies.front().text, "订单");
        // For Bob this compares with null, so even an empty extension object would be noticed.
        EXPECT_EQ(sent->ext, c.ext);
    }
}

TEST_F(ChatViewControllerTest, TheConversationListOpensTheChatWithItsPartner) {
    write(kBob, "来看画", kNoonMs - kOneMinute);
    // Keeps a nickname for Bob, which the chat opened from the list has to take as its title in
    // place of his account name.
    keepMember(kBob, "鲍勃");
    auto list = openTab();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return list->dataSource.size() == 1; }));
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView, ui::IndexPath::indexPathForRow(0, 0)));
    settleChat();
    // The list made this screen, not open(), so it is put into chat here, where the row helpers
    // look for it.
    chat = std::dynamic_pointer_cast<ChatViewController>(ui::testing::topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), kBob);
    EXPECT_EQ(chat->title(), "鲍勃");
    ASSERT_TRUE(waitForRows([&] { return messageTexts() == std::vector<std::string>{"来看画"}; }));
}

TEST_F(ChatViewControllerTest, AConversationDrawsItsTimesBubblesAndReadMarkAboveTheInputBar) {
    write(kBob, "你好，那幅《山居图》还在吗？", kNoonMs - 3 * 60 * kOneMinute);
    // Sent 20 seconds after the first text, so both bubbles stand under one time row.
    write(kBob, "想看看细节😊", kNoonMs - 3 * 60 * kOneMinute + 20 * kOneSecond);
    open(kBob);
    chat->didSendText("在的，我发几张近景给你");
    // Waits until the message is delivered, because the partner's copy is needed in the next line
    // to acknowledge it.
    ASSERT_TRUE(waitForRows([&] { return lastModel() && lastModel()->status() == int(im::ImDeliveryState::Delivered); }));
    partner(kBob).chatManager().sendReadAck(*latestOf(partner(kBob), "me"));
    ASSERT_TRUE(waitForRows([&] { return lastModel()->message->isReadAcked; }));
    // Builds the rows anew from their models, so the picture shows the read mark that has just
    // arrived.
    chat->tableView->reloadData();
    settleChat();
    EXPECT_TRUE(screenMatchesSnapshot("chat/chat_screen"));
}

}  // namespace
}  // namespace kovi::testing
