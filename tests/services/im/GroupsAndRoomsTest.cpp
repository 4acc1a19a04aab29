// Groups, bans and chat rooms through the hub, over each transport.

#include <thread>

#include "tests/services/im/ImTestSupport.hpp"

namespace kovi::testing {
namespace {

using im::ImGroup;
using im::ImGroupStyle;

// A link that lets what the hub pushes pass.
struct IgnoredLink : im::HubConnection {
    void push(base::Value) override {}
    void close() override {}
};

// Each test here runs once per Link value given at the end. The helpers turn a callback API into a
// blocking call: the lambda writes to locals captured by reference, and waitFor holds the helper
// until the callback has set `done`. A request that answers after the wait has given up would
// write to locals that are gone.
class GroupsAndRoomsTest : public HubTest, public ::testing::WithParamInterface<Link> {
protected:
    // Gives back the group the callback delivered, or nothing if creation failed or timed out. The
    // checks are EXPECT because ASSERT returns void and cannot be used in a function with a
    // result, so callers test the optional before they dereference it.
    std::optional<ImGroup> create(Device& owner, ImGroupStyle style, int max, std::vector<std::string> invitees = {}) {
        std::optional<ImGroup> made;
        bool done = false;
        owner.client->groupManager().createGroup("直播间", "", invitees, "", im::ImGroupStyleSetting{style, max},
                                                 [&](const auto& g, const im::ImErrorOpt& e) {
                                                     EXPECT_FALSE(e);
                                                     made = g;
                                                     done = true;
                                                 });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return made;
    }
    // An empty result means the join succeeded, so `EXPECT_FALSE(join(...))` reads as "joined". A
    // timeout also leaves the error empty, but has then already failed the test through the wait.
    im::ImErrorOpt join(Device& d, const std::string& id) {
        im::ImErrorOpt error;
        bool done = false;
        d.client->groupManager().joinPublicGroup(id, [&](const auto&, const im::ImErrorOpt& e) {
            error = e;
            done = true;
        });
        // The wait is on `done` and not on `error`, since a successful join leaves the error empty
        // and would look like no answer yet.
        EXPECT_TRUE(waitFor([&] { return done; }));
        return error;
    }
};

TEST_P(GroupsAndRoomsTest, APublicOpenGroupIsCreatedJoinedLeftAndDestroyed) {
    auto& host = online(GetParam(), "host");
    auto& viewer = online(GetParam(), "viewer");
    auto& other = online(GetParam(), "other");
    auto group = create(host, ImGroupStyle::PublicOpenJoin, 2000);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->groupSetting.groupMaxUsersCount, 2000);
    EXPECT_EQ(group->groupSetting.groupStyle, ImGroupStyle::PublicOpenJoin);
    EXPECT_EQ(group->owner, "host");
    // Nothing has been fetched at this point: creating the group is enough to put it in the
    // creator's own list.
    EXPECT_EQ(host.client->groupManager().groupList().size(), 1u);

    EXPECT_FALSE(join(viewer, group->groupId));
    EXPECT_FALSE(join(other, group->groupId));
    // Group messages carry the sender within the group.
    auto& chat = viewer.chatManager();
    // The value passed last holds a member_id of "9", yet the sender's name expected below is the
    // account "viewer": the name does not come from that field.
    auto sent = chat.sendMessage(chat.buildMessage(group->groupId, {im::ImMessageBody::makeText("来了")},
                                                   im::ImMessageType::GroupChat, false,
                                                   base::Value{{"fangjian_state", "222"}, {"member_id", "9"}}));
    // The sender's own copy names its sender within the group too.
    EXPECT_EQ(sent->groupSenderName, "viewer");
    // Delivery to each member is separate, so both have to be waited for. It also guards the index
    // below: received[0] on an empty list is undefined.
    ASSERT_TRUE(waitFor([&] { return !host.chat->received.empty() && !other.chat->received.empty(); }));
    EXPECT_EQ(host.chat->received[0]->groupSenderName, "viewer");
    // For a group message the conversation is the group and not the person who wrote it.
    EXPECT_EQ(host.chat->received[0]->conversationChatter, group->groupId);
    // The owner counts as an occupant: host, viewer and other make 3. After viewer leaves below,
    // the count is 2.
    EXPECT_EQ(hub->group(group->groupId)->groupOccupantsCount, 3);

    bool left = false;
    viewer.client->groupManager().leaveGroup(group->groupId, [&](const im::ImErrorOpt& e) {
        EXPECT_FALSE(e);
        left = true;
    });
    ASSERT_TRUE(waitFor([&] { return left; }));
    EXPECT_TRUE(viewer.client->groupManager().groupList().empty());
    EXPECT_EQ(hub->group(group->groupId)->groupOccupantsCount, 2);

    bool destroyed = false;
    host.client->groupManager().destroyGroup(group->groupId, [&](const im::ImErrorOpt& e) {
        EXPECT_FALSE(e);
        destroyed = true;
    });
    // Two independent events: the host's request completing and the notice reaching the remaining
    // member. Waiting for the first alone could index leftGroups before anything is in it.
    ASSERT_TRUE(waitFor([&] { return destroyed && !other.chat->leftGroups.empty(); }));
    EXPECT_EQ(other.chat->leftGroups[0].second, im::ImGroupLeaveReason::Destroyed);
    EXPECT_FALSE(hub->group(group->groupId));
}

// The member's groups come in pages that fit a frame: the list the client
// keeps holds every page.
TEST_P(GroupsAndRoomsTest, TheMembersGroupListIsWholeAcrossPages) {
    auto& member = online(GetParam(), "member");
    // The owner has no client here. It talks to the hub through handle(), whose reply comes back
    // directly, so 300 groups need no waiting on callbacks.
    const auto owner = hub->connect(std::make_shared<IgnoredLink>());
    hub->createAccount("owner", "pw-owner");
    ASSERT_FALSE(hub->handle(owner, {{"op", "login"}, {"user", "owner"}, {"password", "pw-owner"}, {"device", "d"}})
                     .contains("error"));
    std::string description;
    // The character takes three bytes in UTF-8, so one description is 1536 bytes and the 300
    // groups carry 460,800 bytes of descriptions alone. That is what forces the list into several
    // pages.
    for (int i = 0; i < 512; ++i) description += "述";
    // Made by a buddy of the member's, who puts it in all of them at once.
    hub->addSampleFriends("member", "owner");
    constexpr int kGroups = 300;
    for (int i = 0; i < kGroups; ++i) {
        ASSERT_FALSE(hub->handle(owner, {{"op", "createGroup"}, {"subject", "画友"}, {"description", description},
                                         {"invitees", {"member"}}, {"style", 0}, {"max", 200}})
                         .contains("error"));
    }
    std::size_t fetched = 0;
    bool done = false;
    member.client->groupManager().fetchMyGroupsList([&](const auto& groups, const im::ImErrorOpt& error) {
        EXPECT_FALSE(error);
        fetched = groups.size();
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(fetched, static_cast<std::size_t>(kGroups));
    // The callback's list and the list the manager keeps are checked apart: one could be whole
    // while the other held only the last page.
    EXPECT_EQ(member.client->groupManager().groupList().size(), static_cast<std::size_t>(kGroups));
}

TEST_P(GroupsAndRoomsTest, AFullGroupRefusesAndARemovedMemberIsToldWithReasonOne) {
    auto& owner = online(GetParam(), "owner");
    auto& a = online(GetParam(), "a");
    auto& b = online(GetParam(), "b");
    // The limit of 2 includes the owner, so a single join fills the group and the next one has to
    // fail.
    auto group = create(owner, ImGroupStyle::PublicOpenJoin, 2);
    ASSERT_TRUE(group);
    EXPECT_FALSE(join(a, group->groupId));
    auto full = join(b, group->groupId);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->code, im::ImErrorCode::GroupFull);

    hub->kickFromGroup(group->groupId, "a");
    ASSERT_TRUE(waitFor([&] { return !a.chat->leftGroups.empty(); }));
    // The number itself is compared, not the enumerator, so renumbering the enum fails here.
    EXPECT_EQ(static_cast<int>(a.chat->leftGroups[0].second), 1);
    EXPECT_TRUE(a.client->groupManager().groupList().empty());
}

TEST_P(GroupsAndRoomsTest, BannedUsersLeaveTheGroupAndCannotRejoinUntilReleased) {
    auto& owner = online(GetParam(), "owner");
    auto& fan = online(GetParam(), "fan");
    auto group = create(owner, ImGroupStyle::PublicOpenJoin, 200);
    ASSERT_FALSE(join(fan, group->groupId));
    std::optional<ImGroup> after;
    // The error is not looked at: if no group comes back, `after` stays empty and the wait below
    // fails the test.
    owner.client->groupManager().blockOccupants({"fan"}, group->groupId,
                                               [&](const auto& g, const im::ImErrorOpt&) { after = g; });
    ASSERT_TRUE(waitFor([&] { return after.has_value(); }));
    EXPECT_EQ(after->bans, std::vector<std::string>{"fan"});
    ASSERT_TRUE(waitFor([&] { return !fan.chat->leftGroups.empty(); }));
    EXPECT_EQ(fan.chat->leftGroups[0].second, im::ImGroupLeaveReason::BeRemoved);
    // The group is open to everyone and has 199 free places at this point, so the ban is the only
    // thing left to refuse the join.
    EXPECT_EQ(join(fan, group->groupId)->code, im::ImErrorCode::Banned);

    // The list starts with a name the hub cannot return, because the callback sets no flag. Had it
    // started empty, an empty answer could not be told from no answer.
    std::vector<std::string> bans{"x"};
    owner.client->groupManager().fetchGroupBans(group->groupId, [&](const auto& list, const im::ImErrorOpt&) { bans = list; });
    ASSERT_TRUE(waitFor([&] { return bans != std::vector<std::string>{"x"}; }));
    EXPECT_EQ(bans, std::vector<std::string>{"fan"});
    // Without the reset `after` would still hold the group from the ban, and the next wait would
    // end at once with that old result.
    after.reset();
    owner.client->groupManager().unblockOccupants({"fan"}, group->groupId,
                                                 [&](const auto& g, const im::ImErrorOpt&) { after = g; });
    ASSERT_TRUE(waitFor([&] { return after.has_value(); }));
    EXPECT_TRUE(after->bans.empty());
    EXPECT_FALSE(join(fan, group->groupId));
}

TEST_P(GroupsAndRoomsTest, ApplicationsAndOccupantsAddedFromABackgroundThread) {
    auto& owner = online(GetParam(), "owner");
    auto& applicant = online(GetParam(), "applicant");
    // Only the account and its connection are needed, so that it can be added below; nothing reads
    // what this device receives.
    online(GetParam(), "friend");
    auto group = create(owner, ImGroupStyle::PublicJoinNeedApproval, 50);
    ASSERT_TRUE(group);
    bool applied = false;
    applicant.client->groupManager().applyJoinPublicGroup(group->groupId, "直播间", "让我进",
                                                          [&](const auto&, const im::ImErrorOpt& e) {
                                                              EXPECT_FALSE(e);
                                                              applied = true;
                                                          });
    // The applicant's own completion does not show that the owner has heard of the application, so
    // the owner's notice is awaited too before it accepts.
    ASSERT_TRUE(waitFor([&] { return applied && owner.chat->has("apply:" + group->groupId + ":applicant"); }));
    EXPECT_FALSE(owner.client->groupManager().acceptApplication(group->groupId, "直播间", "applicant"));

    // The group detail adds occupants from a global queue: no main loop needed.
    im::ImGroupResult result;
    // The main thread blocks in join() right after starting the worker and runs no loop meanwhile.
    // If addOccupants needed the main loop to finish, the test would hang here. The join also
    // makes it sound to read `result` afterwards.
    std::thread worker([&] { result = owner.client->groupManager().addOccupants({"friend"}, group->groupId, "欢迎"); });
    worker.join();
    ASSERT_FALSE(result.error);
    // Owner, accepted applicant and added friend make 3, so this also confirms that the acceptance
    // above took effect.
    EXPECT_EQ(result.group->groupOccupantsCount, 3);
    EXPECT_EQ(result.group->occupants.front(), "owner");
}

TEST_P(GroupsAndRoomsTest, ARenameTellsItsOutcomeAndABlankSubjectIsRefused) {
    auto& host = online(GetParam(), "host");
    auto& member = online(GetParam(), "member");
    // The member is invited at creation so that its rename below is refused to somebody inside the
    // group who does not own it, not to an outsider.
    auto group = create(host, ImGroupStyle::PrivateOnlyOwnerInvite, 10, {"member"});
    ASSERT_TRUE(group);
    struct Case {
        Device* who;
        std::string subject;
        bool accepted;
    };
    std::string longest;
    // 64 characters are 192 bytes in UTF-8. This subject is accepted and the one with a 65th
    // character is refused, so the limit counts characters and not bytes.
    for (int i = 0; i < 64; ++i) longest += "画";
    // Two subjects of 10 MB once made every list of public groups fail.
    const Case cases[] = {{&host, "", false},          {&host, " \t\n", false},        {&member, "改名", false},
                          {&host, "  新名字 ", true},  {&host, "画会", true},            {&host, longest, true},
                          {&host, longest + "画", false}, {&host, std::string(10 << 20, 'x'), false}};
    // Holds the last accepted subject, starting with the one create() gives. The first three cases
    // leave it alone, the fourth sets "  新名字 " with its blanks kept, and the last two must leave
    // the 64 characters in place.
    std::string held = "直播间";
    for (const auto& c : cases) {
        // Cut to 64 bytes so that a failure in the 10 MB case does not print the whole subject.
        SCOPED_TRACE(c.subject.substr(0, 64));
        std::optional<ImGroup> renamed;
        im::ImErrorOpt error;
        bool done = false;
        c.who->client->groupManager().changeGroupSubject(c.subject, group->groupId, [&](const auto& g, const auto& e) {
            renamed = g;
            error = e;
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(!error, c.accepted);
        if (c.accepted) {
            held = c.subject;
            ASSERT_TRUE(renamed);
            EXPECT_EQ(renamed->groupSubject, held);
        }
        // Asked of the hub after each case, accepted or not, so a rename that reports an error but
        // still changes the group is caught.
        EXPECT_EQ(hub->group(group->groupId)->groupSubject, held);
    }
}

TEST_P(GroupsAndRoomsTest, ChatRoomsAnswer1041ForASecondJoinAndReportKicks) {
    hub->createChatroom(im::ImChatroom{"room-1", "闲聊", "随便聊", "admin", 100, 0});
    auto& user = online(GetParam(), "user");
    auto& rooms = user.client->chatroomManager();
    std::vector<im::ImErrorOpt> errors;
    for (int i = 0; i < 2; ++i) {
        bool done = false;
        rooms.joinChatroom("room-1", [&](const std::optional<im::ImChatroom>& room, const im::ImErrorOpt& e) {
            // Holds for both rounds: the second join reports 1041 and still hands over the room,
            // so a caller can go on with it.
            EXPECT_TRUE(room);
            errors.push_back(e);
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
    EXPECT_FALSE(errors[0]);
    ASSERT_TRUE(errors[1]);
    EXPECT_EQ(errors[1]->code, 1041);

    // Info and occupants are fetched synchronously from a background queue.
    im::ImChatroomResult info;
    im::ImOccupantsResult occupants;
    std::thread worker([&] {
        // The main thread waits in join() while these two calls run, so neither may depend on the
        // main loop.
        info = rooms.fetchChatroomInfo("room-1");
        occupants = rooms.fetchOccupants("room-1", "", -1);
    });
    worker.join();
    ASSERT_TRUE(info.chatroom);
    EXPECT_EQ(info.chatroom->chatroomSubject, "闲聊");
    EXPECT_EQ(info.chatroom->chatroomMaxOccupantsCount, 100);
    // "user" is listed once although it joined twice, and the "admin" named when the room was
    // created is not listed. The empty cursor below says that no page follows.
    EXPECT_EQ(occupants.page.list, std::vector<std::string>{"user"});
    EXPECT_TRUE(occupants.page.cursor.empty());

    hub->kickFromChatroom("room-1", "user");
    ASSERT_TRUE(waitFor([&] { return user.chat->has("roomRemoved:room-1:1"); }));
}

// Every TEST_P above runs once for each link listed, with linkName supplying the suffix of the
// test's name. Another transport is covered by adding its value here.
INSTANTIATE_TEST_SUITE_P(Transports, GroupsAndRoomsTest, ::testing::Values(Link::InProcess, Link::Loopback), linkName);

}  // namespace
}  // namespace kovi::testing
