// What the hub keeps for members, bounded: the messages waiting for a member
// who is away, by sender and for strangers together, and clients' uploads,
// by quota and by time on the run loop's clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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
    // Oldest first, so back() is the latest push. The tests rely on this to find what a login
    // delivered.
    std::vector<Value> events;
    void push(Value event) override { events.push_back(std::move(event)); }
    void close() override {}
};

// These tests talk to the hub directly: handle() takes a request and returns its reply, so nothing
// has to be awaited, and time passes when a test advances the run loop. Each test gets a fixture
// and hub of its own, so the counts of queues, uploads and groups start from nothing.
class HubLimitsTest : public AppTest {
  protected:
    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();

    // A signed-in connection of `user`, whose account the hub opens first.
    im::ConnectionId signIn(const std::string& user,
                            std::shared_ptr<KeptLink> link = std::make_shared<KeptLink>()) {
        // The account is opened by the hub's own call and not by a client's "register" request.
        // The upload limits treat the two kinds differently, so tests about strangers' uploads
        // must not sign in through here.
        hub->createAccount(user, "pw-" + user);
        const auto id = hub->connect(link);
        EXPECT_EQ(code(hub->handle(
                      id, {{"op", "login"}, {"user", user}, {"password", "pw-" + user}, {"device", "d"}})),
                  0);
        return id;
    }

    // Reduces a reply to one number: 0 for success, the error's code otherwise. An error without a
    // code becomes -1, so it cannot pass for success.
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
        // Without a picture the message stays plain text. With one, the text body is turned into
        // an image whose attachment and thumbnail name the same upload, so one message refers to
        // it twice.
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
        // Runs one step past the hub's limit on the number of messages, so a refusal has to come
        // by the last try. The index at the refusal is the number taken: refused at n = 0 gives 0.
        // Ids start at m0 again in each call, and the totals below count every sender's messages,
        // so equal ids from different senders must count apart.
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

    // `bytes` is the size before encoding; Base64 makes the data in the request about a third
    // longer.
    Value upload(im::ConnectionId from, std::size_t bytes) {
        return hub->handle(from,
                           {{"op", "upload"}, {"data", im::wire::base64Encode(std::string(bytes, 'p'))}});
    }
};

TEST_F(HubLimitsTest, StrangersFillAtMostHalfOfAMembersQueueAndEachOfThemAQuarter) {
    hub->createAccount("member", "pw-member");
    hub->addSampleFriends("member", "friend");
    // Large enough that the limit on bytes is met before the limit on the number of messages,
    // which has its own check at the end.
    constexpr std::size_t kText = 30 * 1024;
    const std::size_t perStranger = flood(signIn("stranger-1"), "member", kText);
    EXPECT_GT(perStranger, 0u);
    // Only the text is counted here. Whatever the hub adds per message makes its own sum larger,
    // so the product stays under the bound without having to equal it.
    EXPECT_LE(perStranger * kText, im::ImHub::kWaitingBytesPerMember / 4);
    const std::size_t second = flood(signIn("stranger-2"), "member", kText);
    const std::size_t third = flood(signIn("stranger-3"), "member", kText);
    // The second stranger gets as much as the first, so one sender's share does not shrink because
    // another has already used its own.
    EXPECT_EQ(second, perStranger);
    EXPECT_LT(third, perStranger) << "strangers together stop at half";
    EXPECT_LE((perStranger + second + third) * kText, im::ImHub::kWaitingBytesPerMember / 2);

    // The member's friend still finds a quarter.
    const std::size_t fromFriend = flood(signIn("friend"), "member", kText);
    // The friend gets exactly what one stranger got: it is held to a quarter as well, but the half
    // that strangers have filled does not count against it.
    EXPECT_EQ(fromFriend, perStranger);
    // Equality shows that every message taken is still queued: later ones did not push out earlier
    // ones.
    EXPECT_EQ(hub->offlineCount("member"), perStranger + second + third + fromFriend);

    // Many small texts are counted too.
    hub->createAccount("other-member", "pw");
    // At 10 bytes each, the number of messages is what runs out, and here the result is exact.
    // Were the limit 1000, the message with index 250 would be refused and flood would return 250.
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
        // Needed for the loop to end. The hub may count more than the text, so the sender can be
        // cut off while `waiting * kText` is still below the bound; from then on each new member
        // would take 0.
        if (taken == 0) break;
        waiting += taken;
    }
    EXPECT_LE(waiting * kText, im::ImHub::kWaitingBytesPerSender);
    // Allows 1024 bytes per message for what is counted beyond the text. With that, the total has
    // to come within one member's quarter of the bound, which rules out a limit that stops the
    // sender far too early.
    EXPECT_GT(waiting * (kText + 1024),
              im::ImHub::kWaitingBytesPerSender - im::ImHub::kWaitingBytesPerMember / 4);
    hub->createAccount("one-more", "pw");
    // This member's queue is empty, so the refusal can only come from the sender's total.
    EXPECT_EQ(flood(sender, "one-more", kText), 0u) << "past the bound nobody gets more from it";
}

// One timeline for two uploads. The unsent one goes after the short limit. The sent one stays
// while its message waits, stays on after delivery until the device confirms it, and then has one
// more day.
TEST_F(HubLimitsTest,
       AnUploadNoMessageRefersToGoesAfterTenMinutesAndOneAMessageWaitsWithStaysUntilItIsHandedOver) {
    auto& loop = base::RunLoop::main();
    const auto sender = signIn("sender");
    hub->createAccount("away", "pw-away");
    const std::size_t kPicture = 4u << 20;
    const auto unsent = upload(sender, kPicture).value("url", std::string());
    // Both uploads hold the same bytes, yet one has to vanish and the other stay, so equal
    // contents must not end up behind one url.
    const auto sent = upload(sender, kPicture).value("url", std::string());
    ASSERT_FALSE(unsent.empty());
    ASSERT_EQ(code(hub->handle(sender, message("with-picture", "away", "", sent))), 0);
    // Up to the quota, then refused with its own error.
    std::size_t stored = 2 * kPicture;
    // Starts from the two pictures already stored, 8 MiB, and goes on while another whole 4 MiB
    // fits. What is left is then too small for the upload tried next.
    while (stored + kPicture <= im::ImHub::kAttachmentBytesPerAccount) {
        ASSERT_EQ(code(upload(sender, kPicture)), 0);
        stored += kPicture;
    }
    EXPECT_EQ(code(upload(sender, kPicture)), im::ImErrorCode::QuotaExceeded);

    // Checked 61 seconds after the limit, so removal may come a little late without failing the
    // test.
    loop.advance(im::ImHub::kUnsentAttachmentSeconds + 61);
    EXPECT_FALSE(hub->attachment(unsent)) << "no message refers to it";
    // The one left is the picture the waiting message refers to; the unsent one and all those
    // uploaded to fill the quota are gone.
    EXPECT_EQ(hub->uploadedAttachmentCount(), 1u) << "the others are gone too, and their room with them";
    EXPECT_EQ(code(upload(sender, kPicture)), 0);

    // The message waits two days: its picture with it.
    loop.advance(2 * 86400);
    ASSERT_TRUE(hub->attachment(sent));
    auto link = std::make_shared<KeptLink>();
    // "away" connects only now. Its account had to exist earlier so that the message could be
    // queued for it.
    const auto away = hub->connect(link);
    ASSERT_EQ(code(hub->handle(
                  away, {{"op", "login"}, {"user", "away"}, {"password", "pw-away"}, {"device", "d"}})),
              0);
    ASSERT_FALSE(link->events.empty());
    // The queued messages arrive as the last event pushed during login.
    const auto& waited = link->events.back();
    ASSERT_EQ(waited.value("ev", std::string()), "offline");
    ASSERT_EQ(waited["messages"].size(), 1u);
    loop.advance(86400);
    EXPECT_TRUE(hub->attachment(sent)) << "not yet handed over: the device has not said it kept it";
    // Delivery alone does not empty the queue. The device returns the `through` mark from the
    // frame, and that is what lets the hub drop the message and start the picture's last day.
    ASSERT_EQ(code(hub->handle(away, {{"op", "offlineReceived"}, {"through", waited["through"]}})), 0);
    EXPECT_EQ(hub->offlineCount("away"), 0u);
    // Counted from the confirmation: 86,280 seconds are still inside the day. The 181 seconds
    // added next make 86,461, which is 61 past it.
    loop.advance(86400 - 120);
    EXPECT_TRUE(hub->attachment(sent)) << "its receiver has a day to fetch it";
    loop.advance(181);
    EXPECT_FALSE(hub->attachment(sent));
    EXPECT_EQ(hub->uploadedAttachmentCount(), 0u);
}

TEST_F(HubLimitsTest, AccountsThatClientsRegisteredShareHalfOfTheStoredUploadsAndMembersTheRest) {
    // Uploads of the largest size reach the shared limit with the fewest requests, and each one
    // sent is the same request.
    const std::string largest(im::ImHub::kMaxAttachmentBytes, 'a');
    const Value upload{{"op", "upload"}, {"data", im::wire::base64Encode(largest)}};
    // The division rounds down to whole uploads: were half of the total 10.5 uploads, the share
    // would be 10 and the eleventh would be refused.
    const std::size_t share = im::ImHub::kAttachmentBytesInAll / 2 / largest.size();
    std::size_t stored = 0;
    for (int i = 0; stored < share; ++i) {
        // A stranger of its own address: registered by the client itself.
        const auto stranger = hub->connect(std::make_shared<KeptLink>(), "127.0.8." + std::to_string(i + 1));
        const auto name = "stranger-" + std::to_string(i);
        // Registering by request is what makes this a client's account and has its uploads count
        // towards the shared half.
        ASSERT_EQ(code(hub->handle(stranger, {{"op", "register"}, {"user", name}, {"password", "pw"}})), 0);
        ASSERT_EQ(code(hub->handle(stranger,
                                   {{"op", "login"}, {"user", name}, {"password", "pw"}, {"device", "d"}})),
                  0);
        for (int n = 0;; ++n) {
            // The loop has no end condition of its own, so this stops the test if the hub never
            // refuses.
            ASSERT_LT(n, 100) << "never refused";
            const int refused = code(hub->handle(stranger, upload));
            if (refused) {
                // The account's own quota and the shared half give the same code. The outer loop
                // tells them apart by count: below the share it goes on with a new account.
                EXPECT_EQ(refused, im::ImErrorCode::QuotaExceeded);
                break;
            }
            ++stored;
        }
    }
    EXPECT_EQ(stored, share);
    // Members, whose accounts the administrator opened, upload past it.
    for (int i = 0; i < 3; ++i) {
        // signIn opens the account through the hub, so these uploads draw on the other half
        // although the strangers' half is full.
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
    // 60 texts of 30 KiB come to 1800 KiB, meant to be more than one sender may leave waiting for
    // a member; the check on `waiting` below confirms that it was.
    constexpr std::size_t kSent = 60;
    for (std::size_t i = 0; i < kSent; ++i) {
        im::ImMessage m;
        m.messageId = "g" + std::to_string(i);
        m.to = "painters";
        m.messageType = im::ImMessageType::GroupChat;
        m.messageBodies.push_back(im::ImMessageBody::makeText(words));
        // A direct message would be refused with QueueFull in this state. A group message succeeds
        // for the sender, and the member who is away simply does not get a copy kept.
        ASSERT_EQ(code(hub->handle(sender, {{"op", "send"}, {"message", im::wire::toWire(m)}})), 0)
            << "the group's message is sent, whatever waits for one member";
    }
    // Read before the login, since this is the number the delivered frame is compared with.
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
    // Counted per group, under the group's id: if 40 of the 60 had waited, this would be 20. A
    // missing entry reads as 0 and fails, because some messages are known not to have waited.
    EXPECT_EQ(frame["missed"].value("painters", std::size_t{0}), kSent - waiting) << frame.dump().substr(0, 200);
}

TEST_F(HubLimitsTest, NoUploadOutlivesAWeekWhateverWaitsForIt) {
    auto& loop = base::RunLoop::main();
    const auto sender = signIn("sender");
    hub->createAccount("never-back", "pw");
    const auto picture = upload(sender, 1024).value("url", std::string());
    ASSERT_EQ(code(hub->handle(sender, message("m", "never-back", "", picture))), 0);
    // 61 seconds before the limit the picture is still there. The 122 seconds added next put the
    // clock 61 past it, so the limit is tested from both sides.
    loop.advance(im::ImHub::kLongestAttachmentSeconds - 61);
    EXPECT_TRUE(hub->attachment(picture));
    loop.advance(122);
    EXPECT_FALSE(hub->attachment(picture));
    // The picture's limit does not touch the message, so its receiver can get a message whose
    // picture is gone.
    EXPECT_EQ(hub->offlineCount("never-back"), 1u) << "the message itself still waits";
}

// Others put a member in groups at once (invitations are accepted
// automatically), strangers in a bounded part of its list; past that their
// invitations wait for the member's answer, and those are bounded too.
TEST_F(HubLimitsTest, AMemberIsInAtMostSoManyGroupsAndStrangersPutItInAFewOfThem) {
    // Kept in hand, unlike the default link of signIn, because the test counts the events pushed
    // to this member.
    auto member = std::make_shared<KeptLink>();
    const auto me = signIn("member", member);
    hub->addSampleFriends("member", "friend");
    // Invites the member to every group and returns how many were made before the first refusal,
    // which must be about the owner's quota. The member's own limits do not show in the result:
    // creation succeeds even if the invitation does not take effect.
    auto makeGroups = [&](im::ConnectionId owner, std::size_t count) {
        std::size_t made = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto reply = hub->handle(owner, {{"op", "createGroup"}, {"subject", "g"}, {"invitees", {"member"}},
                                                   {"style", 0}, {"max", 200}});
            if (code(reply)) {
                EXPECT_EQ(code(reply), im::ImErrorCode::QuotaExceeded);
                break;
            }
            ++made;
        }
        return made;
    };
    // Counts everything since sign-in, so the expected numbers add up from step to step: the
    // friend's 10 stay part of each later total.
    auto count = [&](const char* event) {
        return std::count_if(member->events.begin(), member->events.end(),
                             [&](const Value& e) { return e.value("ev", std::string()) == event; });
    };
    const auto friendLink = signIn("friend");
    EXPECT_EQ(makeGroups(friendLink, 10), 10u);
    EXPECT_EQ(count("joinedByInvitation"), 10) << "a friend's invitations are accepted at once";

    // One stranger puts the member in a tenth of what it may be in, strangers together in half.
    EXPECT_EQ(makeGroups(signIn("stranger-0"), im::ImHub::kGroupsPerAccount + 1), im::ImHub::kGroupsPerAccount)
        << "nobody is in more groups";
    // The stranger made far more groups than this. Those past its share did not add the member;
    // they became invitations that wait.
    EXPECT_EQ(count("joinedByInvitation"), static_cast<long>(10 + im::ImHub::kGroupsByOneStranger));
    // Five more strangers with 60 groups each send 300 further invitations, enough to bring
    // strangers together to their joint limit.
    for (int i = 1; i < 6; ++i) makeGroups(signIn("stranger-" + std::to_string(i)), 60);
    EXPECT_EQ(count("joinedByInvitation"), static_cast<long>(10 + im::ImHub::kGroupsByStrangers));
    EXPECT_EQ(count("groupInvitation"), static_cast<long>(im::ImHub::kInvitationsPerAccount))
        << "the rest wait for an answer, so many at most";

    // The member's own choices fill the rest of its list, and then stop.
    std::size_t mine = 10 + im::ImHub::kGroupsByStrangers;
    // Asks for more groups than still fit, so the refusal ends it. The groups joined through
    // others and those the member makes itself have to add up exactly to the limit for one
    // account.
    mine += makeGroups(me, im::ImHub::kGroupsPerAccount);
    EXPECT_EQ(mine, im::ImHub::kGroupsPerAccount);
    const auto waiting = std::find_if(member->events.begin(), member->events.end(), [](const Value& e) {
        return e.value("ev", std::string()) == "groupInvitation";
    });
    ASSERT_NE(waiting, member->events.end());
    // The list is full by now, so accepting is refused by the same limit that stopped creation.
    // Declining the same invitation needs no place and still has to work.
    EXPECT_EQ(code(hub->handle(me, {{"op", "acceptInvitation"}, {"id", (*waiting)["groupId"]}})),
              im::ImErrorCode::QuotaExceeded);
    EXPECT_EQ(code(hub->handle(me, {{"op", "declineInvitation"}, {"id", (*waiting)["groupId"]}})), 0);
}

// Lists that could outgrow a frame come in pages that fit one.
TEST_F(HubLimitsTest, TheMembersGroupsAndThePublicGroupsComeInPagesThatFitAFrame) {
    const auto member = signIn("member");
    const auto other = signIn("other");
    std::string description;
    for (int i = 0; i < 512; ++i) description += "述";
    // Two owners, so that the two lists differ: "myGroups" must show only the member's own groups,
    // "publicGroups" those of both.
    for (auto owner : {member, other}) {
        for (std::size_t i = 0; i < im::ImHub::kGroupsPerAccount; ++i) {
            ASSERT_EQ(code(hub->handle(owner, {{"op", "createGroup"}, {"subject", "画友 " + std::to_string(i)},
                                               {"description", description}, {"style", 3}, {"max", 200}})),
                      0);
        }
    }
    for (const auto& [op, all] : {std::pair{"myGroups", im::ImHub::kGroupsPerAccount},
                                  std::pair{"publicGroups", 2 * im::ImHub::kGroupsPerAccount}}) {
        SCOPED_TRACE(op);
        std::set<std::string> seen;
        std::string cursor;
        int pages = 0;
        do {
            // An empty cursor asks for the first page, and an empty one in the reply says it was
            // the last. In between, each reply's cursor is passed back as it came.
            const auto page = hub->handle(member, {{"op", op}, {"cursor", cursor}, {"size", -1}});
            ASSERT_EQ(code(page), 0);
            // Leaves 16 KiB above the page limit for what the reply holds besides the counted
            // entries. One description alone is 1536 bytes.
            EXPECT_LE(page.dump().size(), im::ImHub::kPageBytes + 16 * 1024);
            // insert() reports false for an id already seen, so a group repeated on two pages
            // fails here. Together with the final count this shows that none is missing either.
            for (const auto& g : page["list"]) EXPECT_TRUE(seen.insert(g.value("id", std::string())).second);
            cursor = page.value("cursor", std::string());
            // Ends the loop if a cursor never becomes empty or leads back to an earlier page.
            ASSERT_LT(++pages, 100);
        } while (!cursor.empty());
        // Makes sure the data really needed paging; with a single page the checks above would
        // prove little.
        EXPECT_GT(pages, 1);
        EXPECT_EQ(seen.size(), all) << "every group once";
    }
}

TEST_F(HubLimitsTest, WhatARequestMayMakeTheHubKeepIsBoundedAndRefusedWithAClearError) {
    const auto owner = signIn("owner");
    auto group = [](int most) {
        return Value{{"op", "createGroup"}, {"subject", "画友"}, {"style", 3}, {"max", most}};
    };
    EXPECT_EQ(code(hub->handle(owner, group(im::ImHub::kMaxGroupMembers))), 0);
    std::string subject;
    std::string description;
    for (int i = 0; i < 64; ++i) subject += "画";
    for (int i = 0; i < 512; ++i) description += "述";
    // Changes one field of a request that is otherwise valid, so a refusal can only be about that
    // field.
    auto withField = [&](const char* field, Value value) {
        auto request = group(200);
        request[field] = std::move(value);
        return request;
    };
    EXPECT_EQ(code(hub->handle(owner, withField("subject", subject))), 0);
    EXPECT_EQ(code(hub->handle(owner, withField("description", description))), 0);
    // Each case is one step past a limit whose exact value is accepted above, except for the
    // invitees. Those are one name repeated, so the limit applies to the length of the list as
    // sent, before any duplicates would be merged.
    const struct {
        const char* what;
        Value request;
    } refused[] = {
        {"more members than a group holds", group(im::ImHub::kMaxGroupMembers + 1)},
        {"a subject of 65 characters", withField("subject", subject + "画")},
        {"a description of 513 characters", withField("description", description + "述")},
        {"more invitees than a group holds",
         withField("invitees", Value(std::vector<std::string>(im::ImHub::kMaxGroupMembers + 1, "owner")))},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(code(hub->handle(owner, c.request)), im::ImErrorCode::InvalidArgument);
    }

    const auto stranger = hub->connect(std::make_shared<KeptLink>(), "127.0.9.1");
    auto registration = [](const std::string& name) {
        return Value{{"op", "register"}, {"user", name}, {"password", "pw"}};
    };
    std::string longest;
    for (std::size_t i = 0; i < im::ImHub::kMaxUserNameCharacters; ++i) longest += "墨";
    // The name one character too long goes first, on the same connection: a refused registration
    // must not keep that client from registering with a proper name.
    EXPECT_EQ(code(hub->handle(stranger, registration(longest + "墨"))), im::ImErrorCode::InvalidArgument);
    EXPECT_EQ(code(hub->handle(stranger, registration(longest))), 0);

    // Tiny uploads count as a few kilobytes each: they cannot pile up by the million.
    const auto uploader = signIn("uploader");
    std::size_t stored = 0;
    while (code(upload(uploader, 1)) == 0) ASSERT_LE(++stored, im::ImHub::kAttachmentBytesPerAccount);
    // Each one-byte upload uses up kLeastUploadBytes of the quota, so the number stored is the
    // quota divided by that. Counted by their real size, as many would fit as the quota has bytes,
    // which is the bound the loop asserts.
    EXPECT_EQ(stored, im::ImHub::kAttachmentBytesPerAccount / im::ImHub::kLeastUploadBytes);
    EXPECT_EQ(code(upload(uploader, 1)), im::ImErrorCode::QuotaExceeded);
}

}  // namespace
}  // namespace kovi::testing
