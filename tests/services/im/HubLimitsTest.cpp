// What the hub keeps for members, bounded: the messages waiting for a member
// who is away, by sender and for strangers together, and clients' uploads,
// by quota and by time on the run loop's clock.

#include <gtest/gtest.h>

#include "platform/base/RunLoop.hpp"
#include "services/im/ImCodes.hpp"
#include "services/im/Wire.hpp"
#include "services/im/hub/ImHub.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

using base::Value;

// A link that keeps what the hub pushes to it.
struct KeptLink : im::HubConnection {
    std::vector<Value> events;
    void push(Value event) override { events.push_back(std::move(event)); }
    void close() override {}
};

class HubLimitsTest : public AppTest {
  protected:
    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();

    // A signed-in connection of `user`, whose account the hub opens first.
    im::ConnectionId signIn(const std::string& user,
                            std::shared_ptr<KeptLink> link = std::make_shared<KeptLink>()) {
        hub->createAccount(user, "pw-" + user);
        const auto id = hub->connect(link);
        EXPECT_EQ(code(hub->handle(
                      id, {{"op", "login"}, {"user", user}, {"password", "pw-" + user}, {"device", "d"}})),
                  0);
        return id;
    }

    static int code(const Value& reply) {
        return reply.contains("error") ? reply["error"].value("code", -1) : 0;
    }

    static Value message(const std::string& id, const std::string& to, const std::string& words,
                         const std::string& picture = {}) {
        im::ImMessage m;
        m.messageId = id;
        m.to = to;
        m.messageType = im::ImMessageType::Chat;
        im::ImMessageBody body = im::ImMessageBody::makeText(words);
        if (!picture.empty()) {
            body.kind = im::ImBodyKind::Image;
            body.attachment.remotePath = picture;
            body.thumbnail.remotePath = picture;
        }
        m.messageBodies.push_back(std::move(body));
        return {{"op", "send"}, {"message", im::wire::toWire(m)}};
    }

    // Sends texts of `bytes` until one is refused; how many waited.
    std::size_t flood(im::ConnectionId from, const std::string& to, std::size_t bytes) {
        const std::string words(bytes, 'x');
        for (std::size_t n = 0; n <= im::ImHub::kWaitingPerMember; ++n) {
            const int refused = code(hub->handle(from, message("m" + std::to_string(n), to, words)));
            if (refused) {
                EXPECT_EQ(refused, im::ImErrorCode::QueueFull);
                return n;
            }
        }
        ADD_FAILURE() << "never refused";
        return im::ImHub::kWaitingPerMember + 1;
    }

    Value upload(im::ConnectionId from, std::size_t bytes) {
        return hub->handle(from,
                           {{"op", "upload"}, {"data", im::wire::base64Encode(std::string(bytes, 'p'))}});
    }
};

TEST_F(HubLimitsTest, StrangersFillAtMostHalfOfAMembersQueueAndEachOfThemAQuarter) {
    hub->createAccount("member", "pw-member");
    hub->addSampleFriends("member", "friend");
    constexpr std::size_t kText = 30 * 1024;
    const std::size_t perStranger = flood(signIn("stranger-1"), "member", kText);
    EXPECT_GT(perStranger, 0u);
    EXPECT_LE(perStranger * kText, im::ImHub::kWaitingBytesPerMember / 4);
    const std::size_t second = flood(signIn("stranger-2"), "member", kText);
    const std::size_t third = flood(signIn("stranger-3"), "member", kText);
    EXPECT_EQ(second, perStranger);
    EXPECT_LT(third, perStranger) << "strangers together stop at half";
    EXPECT_LE((perStranger + second + third) * kText, im::ImHub::kWaitingBytesPerMember / 2);

    // The member's friend still finds a quarter.
    const std::size_t fromFriend = flood(signIn("friend"), "member", kText);
    EXPECT_EQ(fromFriend, perStranger);
    EXPECT_EQ(hub->offlineCount("member"), perStranger + second + third + fromFriend);

    // Many small texts are counted too.
    hub->createAccount("other-member", "pw");
    EXPECT_EQ(flood(signIn("stranger-4"), "other-member", 10), im::ImHub::kWaitingPerMember / 4);
}

TEST_F(HubLimitsTest, WhatOneSenderHasWaitingForAllOthersIsBounded) {
    const auto sender = signIn("sender");
    constexpr std::size_t kText = 60 * 1024;
    std::size_t waiting = 0;
    for (int i = 0; waiting * kText < im::ImHub::kWaitingBytesPerSender; ++i) {
        const auto member = "member-" + std::to_string(i);
        hub->createAccount(member, "pw");
        const std::size_t taken = flood(sender, member, kText);
        if (taken == 0) break;
        waiting += taken;
    }
    EXPECT_LE(waiting * kText, im::ImHub::kWaitingBytesPerSender);
    EXPECT_GT(waiting * (kText + 1024),
              im::ImHub::kWaitingBytesPerSender - im::ImHub::kWaitingBytesPerMember / 4);
    hub->createAccount("one-more", "pw");
    EXPECT_EQ(flood(sender, "one-more", kText), 0u) << "past the bound nobody gets more from it";
}

TEST_F(HubLimitsTest,
       AnUploadNoMessageRefersToGoesAfterTenMinutesAndOneAMessageWaitsWithStaysUntilItIsHandedOver) {
    auto& loop = base::RunLoop::main();
    const auto sender = signIn("sender");
    hub->createAccount("away", "pw-away");
    const std::size_t kPicture = 4u << 20;
    const auto unsent = upload(sender, kPicture).value("url", std::string());
    const auto sent = upload(sender, kPicture).value("url", std::string());
    ASSERT_FALSE(unsent.empty());
    ASSERT_EQ(code(hub->handle(sender, message("with-picture", "away", "", sent))), 0);
    // Up to the quota, then refused with its own error.
    std::size_t stored = 2 * kPicture;
    while (stored + kPicture <= im::ImHub::kAttachmentBytesPerAccount) {
        ASSERT_EQ(code(upload(sender, kPicture)), 0);
        stored += kPicture;
    }
    EXPECT_EQ(code(upload(sender, kPicture)), im::ImErrorCode::QuotaExceeded);

    loop.advance(im::ImHub::kUnsentAttachmentSeconds + 61);
    EXPECT_FALSE(hub->attachment(unsent)) << "no message refers to it";
    EXPECT_EQ(hub->uploadedAttachmentCount(), 1u) << "the others are gone too, and their room with them";
    EXPECT_EQ(code(upload(sender, kPicture)), 0);

    // The message waits two days: its picture with it.
    loop.advance(2 * 86400);
    ASSERT_TRUE(hub->attachment(sent));
    auto link = std::make_shared<KeptLink>();
    const auto away = hub->connect(link);
    ASSERT_EQ(code(hub->handle(
                  away, {{"op", "login"}, {"user", "away"}, {"password", "pw-away"}, {"device", "d"}})),
              0);
    ASSERT_FALSE(link->events.empty());
    const auto& waited = link->events.back();
    ASSERT_EQ(waited.value("ev", std::string()), "offline");
    ASSERT_EQ(waited["messages"].size(), 1u);
    loop.advance(86400);
    EXPECT_TRUE(hub->attachment(sent)) << "not yet handed over: the device has not said it kept it";
    ASSERT_EQ(code(hub->handle(away, {{"op", "offlineReceived"}, {"through", waited["through"]}})), 0);
    EXPECT_EQ(hub->offlineCount("away"), 0u);
    loop.advance(86400 - 120);
    EXPECT_TRUE(hub->attachment(sent)) << "its receiver has a day to fetch it";
    loop.advance(181);
    EXPECT_FALSE(hub->attachment(sent));
    EXPECT_EQ(hub->uploadedAttachmentCount(), 0u);
}

TEST_F(HubLimitsTest, AccountsThatClientsRegisteredShareHalfOfTheStoredUploadsAndMembersTheRest) {
    const std::string largest(im::ImHub::kMaxAttachmentBytes, 'a');
    const Value upload{{"op", "upload"}, {"data", im::wire::base64Encode(largest)}};
    const std::size_t share = im::ImHub::kAttachmentBytesInAll / 2 / largest.size();
    std::size_t stored = 0;
    for (int i = 0; stored < share; ++i) {
        // A stranger of its own address: registered by the client itself.
        const auto stranger = hub->connect(std::make_shared<KeptLink>(), "127.0.8." + std::to_string(i + 1));
        const auto name = "stranger-" + std::to_string(i);
        ASSERT_EQ(code(hub->handle(stranger, {{"op", "register"}, {"user", name}, {"password", "pw"}})), 0);
        ASSERT_EQ(code(hub->handle(stranger,
                                   {{"op", "login"}, {"user", name}, {"password", "pw"}, {"device", "d"}})),
                  0);
        for (int n = 0;; ++n) {
            ASSERT_LT(n, 100) << "never refused";
            const int refused = code(hub->handle(stranger, upload));
            if (refused) {
                EXPECT_EQ(refused, im::ImErrorCode::QuotaExceeded);
                break;
            }
            ++stored;
        }
    }
    EXPECT_EQ(stored, share);
    // Members, whose accounts the administrator opened, upload past it.
    for (int i = 0; i < 3; ++i) {
        const auto member = signIn("member-" + std::to_string(i));
        EXPECT_EQ(code(hub->handle(member, upload)), 0) << i;
    }
}

TEST_F(HubLimitsTest, AGroupsMessagesGoOutWhateverWaitsAndAMemberWhoWasAwayLearnsHowManyDidNotWait) {
    im::ImGroup group;
    group.groupId = "painters";
    group.owner = "sender";
    group.members = {"away"};
    ASSERT_TRUE(hub->addSampleGroup(group));
    hub->createAccount("away", "pw-away");
    const auto sender = signIn("sender");
    const std::string words(30 * 1024, 'g');
    constexpr std::size_t kSent = 60;
    for (std::size_t i = 0; i < kSent; ++i) {
        im::ImMessage m;
        m.messageId = "g" + std::to_string(i);
        m.to = "painters";
        m.messageType = im::ImMessageType::GroupChat;
        m.messageBodies.push_back(im::ImMessageBody::makeText(words));
        ASSERT_EQ(code(hub->handle(sender, {{"op", "send"}, {"message", im::wire::toWire(m)}})), 0)
            << "the group's message is sent, whatever waits for one member";
    }
    const auto waiting = hub->offlineCount("away");
    EXPECT_LT(waiting, kSent);
    EXPECT_LE(waiting * words.size(), im::ImHub::kWaitingBytesPerMember / 4);

    auto link = std::make_shared<KeptLink>();
    const auto away = hub->connect(link);
    ASSERT_EQ(code(hub->handle(away, {{"op", "login"}, {"user", "away"}, {"password", "pw-away"}, {"device", "d"}})),
              0);
    ASSERT_FALSE(link->events.empty());
    const auto& frame = link->events.back();
    EXPECT_EQ(frame["messages"].size(), waiting);
    EXPECT_EQ(frame["missed"].value("painters", std::size_t{0}), kSent - waiting) << frame.dump().substr(0, 200);
}

TEST_F(HubLimitsTest, NoUploadOutlivesAWeekWhateverWaitsForIt) {
    auto& loop = base::RunLoop::main();
    const auto sender = signIn("sender");
    hub->createAccount("never-back", "pw");
    const auto picture = upload(sender, 1024).value("url", std::string());
    ASSERT_EQ(code(hub->handle(sender, message("m", "never-back", "", picture))), 0);
    loop.advance(im::ImHub::kLongestAttachmentSeconds - 61);
    EXPECT_TRUE(hub->attachment(picture));
    loop.advance(122);
    EXPECT_FALSE(hub->attachment(picture));
    EXPECT_EQ(hub->offlineCount("never-back"), 1u) << "the message itself still waits";
}

}  // namespace
}  // namespace kovi::testing
