// Buddies, blacklists, robots, push options and calls.

#include "tests/services/im/ImTestSupport.hpp"

namespace kovi::testing {
namespace {

// Puts two or three signed-in clients on one hub and checks what each side is told about
// friendships, robots, push notices and calls. Actions go through a client's managers, and their
// effects come back later as entries in the device's chat and calls recorders, so a test waits for
// an entry before it reads its content. GetParam() hands the transport to online(), which lets one
// test body cover both links. That something did not happen cannot be waited for, so such checks
// come after settle().
class ContactsAndCallsTest : public HubTest, public ::testing::WithParamInterface<Link> {};

// One long sequence in which later stages rest on earlier ones. Alice's list can be empty after
// bob removes her only because carol's request was turned down before.
TEST_P(ContactsAndCallsTest, BuddiesAreRequestedAcceptedDeclinedRemovedAndBlocked) {
    auto& alice = online(GetParam(), "alice");
    auto& bob = online(GetParam(), "bob");
    auto& carol = online(GetParam(), "carol");

    // These calls hand back an optional error: false means the request was taken, true that it was
    // refused.
    EXPECT_FALSE(alice.client->contactManager().sendFriendRequest("bob", "加个好友"));
    ASSERT_TRUE(waitFor([&] { return !bob.chat->friendRequests.empty(); }));
    EXPECT_EQ(bob.chat->friendRequests[0], "alice");
    EXPECT_FALSE(bob.client->contactManager().acceptFriendRequest("alice"));
    ASSERT_TRUE(waitFor([&] { return alice.chat->has("accepted:bob"); }));
    // Asserted rather than expected, because the next lines index the list.
    ASSERT_EQ(alice.client->contactManager().buddyList().size(), 1u);
    EXPECT_EQ(alice.client->contactManager().buddyList()[0].username, "bob");
    EXPECT_NE(alice.client->contactManager().buddyList()[0].followState, im::ImBuddyFollowState::None);
    // Accepting a request that was never made fails.
    EXPECT_TRUE(bob.client->contactManager().acceptFriendRequest("carol"));

    EXPECT_FALSE(carol.client->contactManager().sendFriendRequest("alice", ""));
    ASSERT_TRUE(waitFor([&] { return !alice.chat->friendRequests.empty(); }));
    EXPECT_FALSE(alice.client->contactManager().rejectFriendRequest("carol", ""));
    ASSERT_TRUE(waitFor([&] { return carol.chat->has("refused:alice"); }));

    // Removal works on both sides: bob drops alice, and her own list loses him without a call of
    // hers.
    EXPECT_FALSE(bob.client->contactManager().removeBuddy("alice"));
    ASSERT_TRUE(waitFor([&] { return alice.chat->has("removedMe:bob"); }));
    EXPECT_TRUE(alice.client->contactManager().buddyList().empty());

    // The callback and the blockedChanged event are separate signals. The wait takes both, so the
    // test does not depend on which comes first.
    bool blocked = false;
    alice.client->contactManager().blockBuddy("carol", [&](const im::ImErrorOpt& e) {
        EXPECT_FALSE(e);
        blocked = true;
    });
    ASSERT_TRUE(waitFor([&] { return blocked && alice.chat->has("blockedChanged"); }));
    EXPECT_EQ(alice.client->contactManager().blockedList(), std::vector<std::string>{"carol"});
    // Both directions: neither reaches the other.
    for (auto* pair : {&carol, &alice}) {
        auto& from = *pair;
        // Emptied so that entry 0 below is this message's result and not one left from before.
        from.chat->delivery.clear();
        auto to = &from == &carol ? "alice" : "carol";
        from.chatManager().sendMessage(
            from.chatManager().buildMessage(to, {im::ImMessageBody::makeText("hi")}, im::ImMessageType::Chat, false, nullptr));
        ASSERT_TRUE(waitFor([&] { return !from.chat->delivery.empty(); }));
        EXPECT_EQ(from.chat->delivery[0].second->code, im::ImErrorCode::Blocked);
    }
    // Unlike blockBuddy this takes no callback. The list is read straight after it, so it must
    // already be up to date when the call returns.
    EXPECT_FALSE(alice.client->contactManager().unblockBuddy("carol"));
    EXPECT_TRUE(alice.client->contactManager().blockedList().empty());
}

// The robot knows two choices but has an answer for just one of them. The three cases are free
// text, the choice with an answer and the choice without; the first and last must both fall back
// to the menu.
TEST_P(ContactsAndCallsTest, RobotsAnswerAChoiceWithItsOwnAnswerAndAnythingElseWithTheMenu) {
    hub->addRobot("robot-1", "小助手", "请选择", {"价格", "物流"}, {{"价格", "价格写在每件作品的详情页。"}});
    auto& alice = online(GetParam(), "alice");
    std::vector<im::ImRobot> robots;
    alice.client->contactManager().fetchRobots([&](const auto& list, const im::ImErrorOpt&) { robots = list; });
    ASSERT_TRUE(waitFor([&] { return !robots.empty(); }));
    // The manager keeps what it fetched: robotList() gives the same list without another request.
    EXPECT_EQ(alice.client->contactManager().robotList(), robots);
    EXPECT_EQ(robots[0].nickname, "小助手");
    struct Case {
        const char* sent;
        const char* answer;  // the answer's text; a menu comes with its choices
        bool menu;
    };
    const Case cases[] = {
        {"你好", "请选择", true},
        {"价格", "价格写在每件作品的详情页。", false},
        {"物流", "请选择", true},  // a choice without an answer of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // received grows over the cases, so the wait compares with the count before this send;
        // otherwise an earlier answer would satisfy it.
        const auto before = alice.chat->received.size();
        alice.chatManager().sendMessage(
            alice.chatManager().buildMessage("robot-1", {im::ImMessageBody::makeText(c.sent)}, im::ImMessageType::Chat,
                                             false, base::Value{{"em_robot_message", true}}));
        ASSERT_TRUE(waitFor([&] { return alice.chat->received.size() > before; }));
        const auto& answer = *alice.chat->received.back();
        EXPECT_EQ(answer.messageBodies.at(0).text, c.answer);
        EXPECT_EQ(answer.ext["em_robot_message"], true);
        // The msgtype extension marks a menu, so it must be absent from a plain answer as well as
        // present with the prompt.
        EXPECT_EQ(answer.ext.contains("msgtype"), c.menu);
        if (c.menu) {
            EXPECT_EQ(answer.ext["msgtype"]["choice"]["list"], base::Value({"价格", "物流"}));
        }
    }
}

TEST_P(ContactsAndCallsTest, PushOptionsShapeTheNoticesOfOfflineDevices) {
    auto& alice = online(GetParam(), "alice");
    auto& bob = online(GetParam(), "bob");
    ASSERT_TRUE(alice.client->pushManager().setApnsNickname("小艾"));
    // Starts from the current options and changes one field, so the update leaves the others as
    // they were.
    auto options = bob.client->pushManager().pushOptions();
    options.displayStyle = im::ImPushDisplayStyle::MessageSummary;
    bool saved = false;
    bob.client->pushManager().updatePushOptions(options, [&](const auto&, const im::ImErrorOpt&) { saved = true; });
    ASSERT_TRUE(waitFor([&] { return saved; }));
    EXPECT_EQ(bob.client->pushManager().pushOptions().displayStyle, im::ImPushDisplayStyle::MessageSummary);
    // The message must be sent after the logoff has finished. While bob is still connected it
    // could reach him directly, and the outbox might stay empty.
    bool off = false;
    bob.chatManager().logoff(false, [&](const auto&, const im::ImErrorOpt&) { off = true; });
    ASSERT_TRUE(waitFor([&] { return off; }));
    alice.chatManager().sendMessage(
        alice.chatManager().buildMessage("bob", {im::ImMessageBody::makeText("在吗")}, im::ImMessageType::Chat, false, nullptr));
    ASSERT_TRUE(waitFor([&] { return !hub->pushOutbox().empty(); }));
    // With the MessageSummary style the alert is the sender's push nickname, a colon and the text.
    // Here 小艾 and 在吗 give 小艾:在吗.
    EXPECT_EQ(hub->pushOutbox()[0].alert, "小艾:在吗");
}

TEST_P(ContactsAndCallsTest, NoDisturbHoursAreCheckedOnlyWhileNoDisturbIsOnAndARefusalKeepsTheOptionsBefore) {
    auto& bob = online(GetParam(), "bob");
    using Status = im::ImPushNoDisturbStatus;
    struct Case {
        Status status;
        int start;
        int end;
        bool taken;
    };
    // Custom hours may run past midnight, as 22 to 7 does. An end of 24 is taken but 25 is not,
    // and a start of 24 is refused. With the status Off, -1 for both hours is taken, while a start
    // of -2 is still refused.
    const Case cases[] = {
        {Status::Custom, 22, 7, true},  {Status::Off, -1, -1, true},  {Status::AllDay, 0, 24, true},
        {Status::Custom, -1, 7, false}, {Status::AllDay, 0, 25, false}, {Status::Custom, 24, 7, false},
        {Status::Off, -2, -1, false},
    };
    // Holds the last options that were accepted. Each case is built on them, and after a refusal
    // both the client and the hub must still have them.
    auto kept = bob.client->pushManager().pushOptions();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.status) << " " << c.start << "-" << c.end);
        auto options = kept;
        options.noDisturbStatus = c.status;
        options.noDisturbingStartH = c.start;
        options.noDisturbingEndH = c.end;
        // Two layers: the outer optional tells whether the callback has run, the inner one whether
        // it brought an error. With a single layer, success would look the same as no answer yet.
        std::optional<im::ImErrorOpt> answer;
        bob.client->pushManager().updatePushOptions(options, [&](const auto&, const im::ImErrorOpt& e) { answer = e; });
        ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(!*answer, c.taken);
        // Moved on before the two comparisons. After 0 to 24 is accepted, for example, the refused
        // -1 to 7 must leave AllDay 0 to 24 on both sides.
        if (c.taken) kept = options;
        EXPECT_EQ(bob.client->pushManager().pushOptions(), kept);
        EXPECT_EQ(hub->pushOptions("bob"), kept);
    }
}

TEST_P(ContactsAndCallsTest, ACallRingsConnectsAndEndsWithHangUp) {
    auto& alice = online(GetParam(), "alice");
    auto& bob = online(GetParam(), "bob");
    // The session exists as soon as the call returns, before bob has heard of it. The 50 is how
    // many seconds the call may go unanswered, as the test after this one measures.
    auto call = alice.client->callManager().makeVoiceCall("bob", 50);
    ASSERT_FALSE(call.error);
    ASSERT_TRUE(waitFor([&] { return !bob.calls->changes.empty(); }));
    auto incoming = bob.calls->changes[0].first;
    // Compared as a plain number, so renumbering the enum fails this test even if the names stay
    // the same.
    EXPECT_EQ(static_cast<int>(incoming->status), 5);
    EXPECT_EQ(incoming->sessionChatter, "alice");
    // Both ends know the call by one id, which is why either can answer or end it with its own
    // copy.
    EXPECT_EQ(incoming->sessionId, call.session->sessionId);

    bob.client->callManager().answerCall(incoming->sessionId);
    // Bob already has one change from the ringing, so his answer shows as a second. Alice has none
    // while it rings, so her first is enough.
    ASSERT_TRUE(waitFor([&] { return !alice.calls->changes.empty() && bob.calls->changes.size() >= 2; }));
    EXPECT_EQ(alice.calls->statuses.back(), im::ImCallStatus::Accepted);
    EXPECT_EQ(alice.calls->changes.back().first->connectType, im::ImCallConnectType::Direct);

    EXPECT_FALSE(alice.client->callManager().endCall(call.session->sessionId, im::ImCallEndReason::Hangup));
    ASSERT_TRUE(waitFor([&] { return bob.calls->statuses.back() == im::ImCallStatus::Disconnected; }));
    EXPECT_EQ(static_cast<int>(bob.calls->changes.back().second), 3);
    // The session is gone: ending it again fails at once.
    EXPECT_TRUE(alice.client->callManager().endCall(call.session->sessionId, im::ImCallEndReason::Hangup));
}

TEST_P(ContactsAndCallsTest, AnUnansweredCallEndsAfterFiftySecondsOnTheTestClock) {
    auto& alice = online(GetParam(), "alice");
    auto& bob = online(GetParam(), "bob");
    auto call = alice.client->callManager().makeVideoCall("bob", 50);
    ASSERT_FALSE(call.error);
    ASSERT_TRUE(waitFor([&] { return !bob.calls->changes.empty(); }));
    EXPECT_EQ(bob.calls->changes[0].first->type, im::ImCallType::Video);
    // Stops one second short of the limit. settle() then gives an ending that came too early the
    // chance to show, without which the empty check would prove little.
    base::RunLoop::main().advance(49.0);
    settle();
    EXPECT_TRUE(alice.calls->changes.empty());
    base::RunLoop::main().advance(1.0);
    ASSERT_TRUE(waitFor([&] { return !alice.calls->changes.empty(); }));
    EXPECT_EQ(alice.calls->statuses.back(), im::ImCallStatus::Disconnected);
    EXPECT_EQ(alice.calls->changes.back().second, im::ImCallEndReason::NoResponse);
}

// A member signed in nowhere cannot ring: the caller hears at once that the
// call failed, with the reason, and the member hears nothing of it later.
TEST_P(ContactsAndCallsTest, ACallToAMemberSignedInNowhereFailsAtOnceAsUnreachable) {
    auto& alice = online(GetParam(), "alice");
    // Bob comes online before he leaves because the same device signs in again below and its calls
    // recorder is checked.
    auto& bob = online(GetParam(), "bob");
    bool out = false;
    bob.chatManager().logoff(false, [&](const auto&, const im::ImErrorOpt&) { out = true; });
    ASSERT_TRUE(waitFor([&] { return out; }));
    auto call = alice.client->callManager().makeVoiceCall("bob", 50);
    // Making the call succeeds even now. The failure arrives afterwards as a change of the
    // session.
    ASSERT_FALSE(call.error);
    ASSERT_TRUE(waitFor([&] { return !alice.calls->changes.empty(); }));
    // The whole list is compared, so any status reported before Disconnected would fail the test.
    EXPECT_EQ(alice.calls->statuses, std::vector<im::ImCallStatus>{im::ImCallStatus::Disconnected});
    EXPECT_EQ(alice.calls->changes[0].first->sessionId, call.session->sessionId);
    EXPECT_EQ(alice.calls->changes[0].second, im::ImCallEndReason::Failure);
    ASSERT_TRUE(alice.calls->errors[0]);
    EXPECT_EQ(alice.calls->errors[0]->code, im::ImErrorCode::CalleeOffline);

    // Signed in again, bob hears no ringing of the failed call.
    login(bob);
    // Lets the full ringing time pass, so that neither a late ring for bob nor a second ending for
    // alice can go unnoticed.
    base::RunLoop::main().advance(50);
    settle();
    EXPECT_TRUE(bob.calls->changes.empty());
    EXPECT_EQ(alice.calls->changes.size(), 1u);
}

TEST_P(ContactsAndCallsTest, VideoFramesReachThePeersDisplay) {
    auto& alice = online(GetParam(), "alice");
    auto& bob = online(GetParam(), "bob");
    auto call = alice.client->callManager().makeVideoCall("bob", 50);
    ASSERT_TRUE(waitFor([&] { return !bob.calls->changes.empty(); }));
    auto incoming = bob.calls->changes[0].first;
    // The view is attached before the call is answered, so it is in place when the first frame
    // arrives.
    bob.client->callManager().attachDisplayView(incoming, bob.client->callManager().createDisplayView(0, 0, 320, 240));
    bob.client->callManager().answerCall(incoming->sessionId);
    ASSERT_TRUE(waitFor([&] { return !alice.calls->changes.empty(); }));
    // An I420 frame has one brightness byte per pixel and two quarter-size colour planes: for 4 x
    // 2 that is 8 + 2 + 2 = 12 bytes.
    std::string frame(4 * 2 * 3 / 2, '\x42');
    // Five bytes cannot be a 4 x 2 frame, so an error comes back. The count of exactly one shown
    // frame below confirms that it was not passed on.
    EXPECT_TRUE(alice.client->callManager().processPreviewData(call.session->sessionId, "short", 4, 2));
    EXPECT_FALSE(alice.client->callManager().processPreviewData(call.session->sessionId, frame, 4, 2));
    ASSERT_TRUE(waitFor([&] { return incoming->displayView->framesShown() == 1; }));
    EXPECT_EQ(incoming->displayView->latestFrame().i420, frame);
    auto stats = bob.client->callManager().videoStats(incoming->sessionId);
    EXPECT_EQ(stats.width, 4);
    EXPECT_EQ(stats.height, 2);
    EXPECT_EQ(stats.framerate, 1);
}

// Without this list the parameterised tests above would not run at all. A new transport added here
// goes through every one of them.
INSTANTIATE_TEST_SUITE_P(Transports, ContactsAndCallsTest, ::testing::Values(Link::InProcess, Link::Loopback),
                         linkName);

}  // namespace
}  // namespace kovi::testing
