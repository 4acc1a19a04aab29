// The messaging hub program as a hostile client meets it over loopback: what
// one client address may take of its places, and what texts other members
// are shown.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string_view>

#include "services/im/ImCodes.hpp"
#include "services/im/Wire.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/HubServer.hpp"
#include "tests/tools/ImdLaunch.hpp"

namespace kovi::testing {
namespace {

constexpr std::size_t kMegabyte = 1u << 20;

class ImdTest : public AppTest {
  protected:
    void start(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {}) {
        port = launchImd(imd, {.adminSecret = secret, .arguments = std::move(arguments),
                               .environment = std::move(environment)});
        ASSERT_GT(port, 0);
    }

    static base::Value login(const std::string& user) {
        return {{"op", "login"}, {"user", user}, {"password", "pw-" + user}, {"device", "phone"}};
    }

    static base::Value registration(const std::string& user) {
        return {{"op", "register"}, {"user", user}, {"password", "pw-" + user}};
    }

    // What the marketplace server does for each of its members.
    base::Value memberOpening(const std::string& user) const {
        return {{"op", "adminRegister"}, {"secret", secret}, {"user", user}, {"password", "pw-" + user}};
    }

    static base::Value text(const std::string& id, const std::string& to, const std::string& words) {
        im::ImMessage message;
        message.messageId = id;
        message.to = to;
        message.messageType = im::ImMessageType::Chat;
        message.timestamp = 1'700'000'000'000;
        message.messageBodies.push_back(im::ImMessageBody::makeText(words));
        return {{"op", "send"}, {"message", im::wire::toWire(message)}};
    }

    // The hub's resident memory.
    std::size_t residentBytes() const {
        std::ifstream status("/proc/" + std::to_string(imd->pid()) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
        }
        ADD_FAILURE() << "no resident size for the hub";
        return 0;
    }

    const std::string secret = randomSecret();
    std::unique_ptr<ChildProcess> imd;
    int port = 0;
};

// 520 throwaway accounts registered and signed in from one client, each on a
// connection of its own, once held all 512 places: every further connection,
// a member's included, was closed at once until the client let go. Then 32
// throwaway sessions from 127.0.0.1, where everything on this machine
// connects from, refused a member's own sign-in from there.
TEST_F(ImdTest, OneAddressCannotRegisterOrSignInItsWayIntoEveryPlace) {
    start({});
    HubLink member(port);
    ASSERT_EQ(HubLink::errorOf(member.call(memberOpening("member"))), 0);

    HubLink registrar(port);
    int registered = 0;
    for (int i = 0; i < 40; ++i) {
        auto reply = registrar.call(registration("throwaway-" + std::to_string(i)));
        if (HubLink::errorOf(reply) == 0) {
            ++registered;
        } else {
            EXPECT_EQ(HubLink::errorOf(reply), im::ImErrorCode::RateLimited);
        }
    }
    EXPECT_EQ(registered, static_cast<int>(im::ImHub::kRegistrationsPerAddress));
    // More throwaway accounts, registered from other addresses.
    constexpr int kThrowaways = 60;
    for (int i = registered; i < kThrowaways; ++i) {
        HubLink elsewhere(port, ("127.0.4." + std::to_string(i / 10 + 1)).c_str());
        ASSERT_TRUE(elsewhere.connected());
        ASSERT_EQ(HubLink::errorOf(elsewhere.call(registration("throwaway-" + std::to_string(i)))), 0) << i;
    }

    std::vector<std::unique_ptr<HubLink>> links;
    int signedIn = 0;
    for (int i = 0; i < kThrowaways; ++i) {
        links.push_back(std::make_unique<HubLink>(port));
        signedIn += HubLink::errorOf(links.back()->call(login("throwaway-" + std::to_string(i)))) == 0;
        // Its warnings are read as they come: a hub writing to a full pipe waits.
        while (imd->readLine(0)) {
        }
    }
    EXPECT_EQ(signedIn, static_cast<int>(im::ImHub::kSignedInPerAddress));

    EXPECT_EQ(HubLink::errorOf(member.call(login("member"))), 0) << "the member gets in from the same address";
    EXPECT_EQ(HubLink::errorOf(member.call({{"op", "myGroups"}})), 0) << "and stays";
    HubLink elsewhere(port, "127.0.0.2");
    ASSERT_TRUE(elsewhere.connected());
    EXPECT_EQ(HubLink::errorOf(elsewhere.call(registration("newcomer"))), 0) << "another address registers";
    EXPECT_EQ(HubLink::errorOf(elsewhere.call(login("newcomer"))), 0) << "and signs in";
}

// 530 throwaway accounts registered from 53 loopback addresses in two
// seconds, 512 of them signed in, filled the hub: a member was refused from
// every address.
TEST_F(ImdTest, AMemberSignsInBesideAHubFullOfThrowawaySessions) {
    start({});
    HubLink opener(port);
    for (const auto* name : {"member", "other-member"}) {
        ASSERT_EQ(HubLink::errorOf(opener.call(memberOpening(name))), 0);
    }
    constexpr int kAddresses = 53;
    constexpr int perAddress = static_cast<int>(im::ImHub::kRegistrationsPerAddress);
    auto from = [](int address) { return "127.0.5." + std::to_string(address + 1); };
    auto name = [](int address, int i) {
        return "throwaway-" + std::to_string(address * perAddress + i);
    };
    std::vector<std::unique_ptr<HubLink>> links;
    int signedIn = 0;
    for (int address = 0; address < kAddresses; ++address) {
        HubLink registrar(port, from(address).c_str());
        ASSERT_TRUE(registrar.connected());
        for (int i = 0; i < perAddress; ++i) {
            ASSERT_EQ(HubLink::errorOf(registrar.call(registration(name(address, i)))), 0);
        }
        for (int i = 0; i < perAddress; ++i) {
            links.push_back(std::make_unique<HubLink>(port, from(address).c_str()));
            const int code = HubLink::errorOf(links.back()->call(login(name(address, i))));
            if (code == 0) {
                ++signedIn;
            } else {
                EXPECT_EQ(code, im::ImErrorCode::RateLimited);
                links.pop_back();
            }
            while (imd->readLine(0)) {
            }
        }
    }
    EXPECT_EQ(signedIn, static_cast<int>(im::ImHub::kClientSessions));

    HubLink member(port);
    EXPECT_EQ(HubLink::errorOf(member.call(login("member"))), 0) << "a member gets in";
    HubLink other(port, from(0).c_str());
    EXPECT_EQ(HubLink::errorOf(other.call(login("other-member"))), 0) << "from a throwaway's address too";
    EXPECT_EQ(HubLink::errorOf(member.call({{"op", "myGroups"}})), 0) << "and they stay";
    EXPECT_EQ(HubLink::errorOf(other.call({{"op", "myGroups"}})), 0);
}

// With every place signed in, a connection that gave way ended while the
// next one was refused: the hub left its thread unjoined and the program
// ended (std::terminate).
TEST_F(ImdTest, AHubWhoseEveryPlaceIsSignedInRefusesNewcomersAndGoesOn) {
    constexpr int kAddresses = 16;
    const int perAddress = static_cast<int>(im::ImHub::kSignedInPerAddress);
    ASSERT_EQ(kAddresses * perAddress, static_cast<int>(im::HubServer::kMaxConnections));
    std::vector<std::string> accounts;
    for (int i = 0; i < kAddresses * perAddress; ++i) {
        accounts.push_back("--account");
        accounts.push_back("user-" + std::to_string(i) + ":pw-user-" + std::to_string(i));
    }
    start(accounts);
    auto from = [](int address) { return "127.0.1." + std::to_string(address + 1); };
    std::vector<std::unique_ptr<HubLink>> links;
    for (int i = 0; i + 1 < kAddresses * perAddress; ++i) {
        links.push_back(std::make_unique<HubLink>(port, from(i / perAddress).c_str()));
        ASSERT_EQ(HubLink::errorOf(links.back()->call(login("user-" + std::to_string(i)))), 0) << i;
    }
    // The last place: one waiting connection, which gives way to one that signs in.
    HubLink waiting(port, "127.0.2.1");
    ASSERT_TRUE(waiting.connected());
    HubLink last(port, "127.0.2.2");
    ASSERT_EQ(HubLink::errorOf(last.call(login("user-" + std::to_string(kAddresses * perAddress - 1)))), 0);
    EXPECT_EQ(HubLink::errorOf(waiting.call({{"op", "attachmentBase"}})), -1) << "it gave way";

    // Newcomers are refused, while the one that gave way ends.
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        HubLink newcomer(port, "127.0.2.3");
        refused += HubLink::errorOf(newcomer.call({{"op", "attachmentBase"}})) == -1;
        // Its warnings are read as they come: a hub writing to a full pipe waits.
        while (imd->readLine(0)) {
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_EQ(imd->wait(0), -1) << "the hub still runs";
    EXPECT_EQ(HubLink::errorOf(last.call({{"op", "myGroups"}})), 0) << "and serves those signed in";
}

// A friend's message waited for a member who was away; a stranger's 300
// texts of 63 KB to the same member then made what waited one frame over the
// frame limit, dropped whole at the member's sign-in with the friend's
// message in it, and the hub grew by 19 MB.
TEST_F(ImdTest, AStrangersFloodLeavesAFriendsWaitingMessageAndWhatWaitsComesInFramesThatFit) {
    start({"--account", "member:pw-member", "--account", "friend:pw-friend", "--friends", "member:friend"});
    HubLink friendLink(port);
    ASSERT_EQ(HubLink::errorOf(friendLink.call(login("friend"))), 0);
    ASSERT_EQ(HubLink::errorOf(friendLink.call(text("friend-1", "member", "明天下午三点，西湖边见"))), 0);

    HubLink stranger(port, "127.0.0.2");
    ASSERT_EQ(HubLink::errorOf(stranger.call(registration("stranger"))), 0);
    ASSERT_EQ(HubLink::errorOf(stranger.call(login("stranger"))), 0);
    const std::string flood(63 * 1024, 'x');
    int waiting = 0;
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        const int code = HubLink::errorOf(stranger.call(text("flood-" + std::to_string(i), "member", flood)));
        if (code == 0) {
            ++waiting;
        } else {
            EXPECT_EQ(code, im::ImErrorCode::QueueFull) << i;
            ++refused;
        }
    }
    EXPECT_LE(static_cast<std::size_t>(waiting) * flood.size(), im::ImHub::kWaitingBytesPerMember / 4)
        << "a sender fills a quarter of a member's queue at most";
    EXPECT_EQ(waiting + refused, 300) << "and is told of every message that cannot wait";
    ASSERT_EQ(HubLink::errorOf(friendLink.call(text("friend-2", "member", "别忘了带伞"))), 0)
        << "the friend is still heard";

    // What came in each frame of what waited; the frames are answered when `answer` says so.
    auto takeWhatWaits = [&](HubLink& link, bool answer) {
        std::vector<std::string> ids;
        for (;;) {
            std::size_t bytes = 0;
            auto frame = link.next(&bytes);
            if (!frame) {
                ADD_FAILURE() << "the link closed before what waited came";
                return ids;
            }
            if (frame->value("ev", std::string()) != "offline") continue;
            EXPECT_LE(bytes, im::ImHub::kWaitingFrameBytes + im::ImHub::kMaxMessageBytes + 4096);
            for (const auto& message : (*frame)["messages"]) {
                ids.push_back(im::wire::messageFromWire(message).messageId);
            }
            if (!answer) return ids;
            if (frame->contains("through")) {
                EXPECT_EQ(HubLink::errorOf(link.call({{"op", "offlineReceived"}, {"through", (*frame)["through"]}})),
                          0);
            }
            if (!frame->value("more", false)) return ids;
        }
    };
    {
        // Signed in, the member's device takes a first frame and goes before it has kept it.
        HubLink member(port);
        ASSERT_EQ(HubLink::errorOf(member.call(login("member"))), 0);
        auto first = takeWhatWaits(member, false);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.front(), "friend-1");
    }
    HubLink member(port);
    ASSERT_EQ(HubLink::errorOf(member.call(login("member"))), 0);
    auto all = takeWhatWaits(member, true);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(waiting) + 2) << "nothing was lost with the first device";
    EXPECT_EQ(all.front(), "friend-1");
    EXPECT_EQ(all.back(), "friend-2");

    HubLink later(port);
    ASSERT_EQ(HubLink::errorOf(later.call(login("member"))), 0);
    EXPECT_TRUE(takeWhatWaits(later, true).empty()) << "what was kept is gone from the hub";
}

// One signed-in stranger's 20 uploads of 10 MB in 10 s grew the hub from 40
// to 318 MB, never freed.
TEST_F(ImdTest, UploadsPastTheQuotaAreRefusedAndTheHubStaysSmall) {
    // Under AddressSanitizer freed memory waits in a quarantine of 256 MB
    // before it is used again: without it the hub's resident size is what it
    // keeps, as in an ordinary build (which ignores the setting).
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    start({"--account", "member:pw-member"},
          {{"ASAN_OPTIONS", std::string(sanitizerOptions ? sanitizerOptions : "") + ":quarantine_size_mb=0"}});
    HubLink stranger(port, "127.0.0.2");
    ASSERT_EQ(HubLink::errorOf(stranger.call(registration("stranger"))), 0);
    ASSERT_EQ(HubLink::errorOf(stranger.call(login("stranger"))), 0);
    const auto before = residentBytes();
    const base::Value upload{{"op", "upload"},
                             {"data", im::wire::base64Encode(std::string(im::ImHub::kMaxAttachmentBytes, 'a'))}};
    int stored = 0;
    for (int n = 0; n < 8; ++n) {
        const int code = HubLink::errorOf(stranger.call(upload));
        if (code == 0) {
            ++stored;
        } else {
            EXPECT_EQ(code, im::ImErrorCode::QuotaExceeded) << n;
        }
    }
    EXPECT_EQ(stored, static_cast<int>(im::ImHub::kAttachmentBytesPerAccount / im::ImHub::kMaxAttachmentBytes));
    // It once said every upload goes a day after it was sent, where one never sent goes in ten minutes.
    auto refusal = stranger.call(upload);
    ASSERT_EQ(HubLink::errorOf(refusal), im::ImErrorCode::QuotaExceeded);
    const auto why = (*refusal)["error"].value("description", std::string());
    EXPECT_NE(why.find("10 minutes after it was made"), std::string::npos) << why;
    EXPECT_NE(why.find("a day after its upload"), std::string::npos) << why;
    const auto grown = residentBytes() - std::min(before, residentBytes());
    if (kResidentSizeIsTheProgramsOwn) {
        EXPECT_LT(grown, im::ImHub::kAttachmentBytesPerAccount + 24 * kMegabyte)
            << "the hub grew by " << grown / kMegabyte << " MB";
    }

    HubLink member(port);
    ASSERT_EQ(HubLink::errorOf(member.call(login("member"))), 0);
    EXPECT_EQ(HubLink::errorOf(member.call({{"op", "upload"}, {"data", im::wire::base64Encode("西湖.jpg")}})), 0)
        << "a member still sends a picture";
}

// Group names and push nicknames holding a NUL or a right-to-left override
// were kept and shown to every member in the lists of groups; then a push
// nickname given with the push options ("Eve\u202Eexe.gpj\0") still was,
// and named its sender in other members' notices.
TEST_F(ImdTest, NoTextTheHubKeepsHoldsControlCharacters) {
    start({"--account", "owner:pw-owner", "--account", "reader:pw-reader"});
    HubLink owner(port);
    ASSERT_EQ(HubLink::errorOf(owner.call(login("owner"))), 0);
    auto group = [](const std::string& subject, const std::string& description) {
        return base::Value{{"op", "createGroup"},
                           {"subject", subject},
                           {"description", description},
                           {"invitees", base::Value::array()},
                           {"style", 3},
                           {"max", 200}};
    };
    auto created = owner.call(group("山水画友", "周末写生\n欢迎加入"));
    ASSERT_EQ(HubLink::errorOf(created), 0) << "a description keeps its line breaks";
    const auto id = (*created)["group"].value("id", std::string());
    auto pushOptions = [](const std::string& nickname) {
        const base::Value options{{"style", 1}, {"nickname", nickname}, {"noDisturb", 2}, {"start", -1}, {"end", -1}};
        return base::Value{{"op", "setPushOptions"}, {"options", options}};
    };
    const base::Value request{{"op", "friendRequest"}, {"name", "reader"}, {"message", "你好\n我是林墨"}};
    EXPECT_EQ(HubLink::errorOf(owner.call(request)), 0) << "a friend request's words keep their line breaks";

    const struct {
        const char* what;
        std::string text;
    } controls[] = {
        {"a NUL", std::string("山水\0画友", 13)},
        {"a right-to-left override", "\u202E友画水山"},
        {"an isolate", "山水\u2067画友"},
        {"an escape", "山水\x1b[2J"},
        {"a C1 control", "山水\u0085画友"},
        {"a line separator", "山水\u2028画友"},
        {"a tab", "山水\t画友"},
    };
    const struct {
        const char* door;
        std::function<base::Value(const std::string&)> request;
    } doors[] = {
        {"subject", [&](const std::string& t) { return group(t, ""); }},
        {"description", [&](const std::string& t) { return group("画友", t); }},
        {"new subject",
         [&](const std::string& t) { return base::Value{{"op", "changeSubject"}, {"id", id}, {"subject", t}}; }},
        {"push nickname", [](const std::string& t) { return base::Value{{"op", "setPushNickname"}, {"nickname", t}}; }},
        {"push options' nickname", pushOptions},
        {"friend request's words",
         [](const std::string& t) { return base::Value{{"op", "friendRequest"}, {"name", "reader"}, {"message", t}}; }},
        {"user name", [](const std::string& t) { return registration(t); }},
    };
    for (const auto& c : controls) {
        for (const auto& door : doors) {
            SCOPED_TRACE(std::string(c.what) + " in the " + door.door);
            EXPECT_EQ(HubLink::errorOf(owner.call(door.request(c.text))), im::ImErrorCode::InvalidArgument);
        }
    }
    EXPECT_EQ(HubLink::errorOf(owner.call(pushOptions(std::string("Eve\u202Eexe.gpj\0", 14)))),
              im::ImErrorCode::InvalidArgument);
    EXPECT_EQ(HubLink::errorOf(owner.call({{"op", "setPushNickname"}, {"nickname", "林墨 Lín"}})), 0);
    auto options = owner.call({{"op", "pushOptions"}});
    ASSERT_EQ(HubLink::errorOf(options), 0);
    EXPECT_EQ((*options)["options"].value("nickname", std::string()), "林墨 Lín");

    HubLink reader(port);
    ASSERT_EQ(HubLink::errorOf(reader.call(login("reader"))), 0);
    auto listed = reader.call({{"op", "publicGroups"}, {"cursor", ""}, {"size", 20}});
    ASSERT_EQ(HubLink::errorOf(listed), 0);
    ASSERT_EQ((*listed)["list"].size(), 1u) << listed->dump();
    EXPECT_EQ((*listed)["list"][0].value("subject", std::string()), "山水画友");
}

// A newly registered stranger's 10,000 groups (a subject of 64 characters,
// a description of 512), each inviting a member, were all made in 4.4 s and
// accepted for the member at once: the member's list of groups outgrew a
// frame and the hub dropped the member's connection at each sign-in without
// a word. Invitations are still accepted automatically, a friend's too.
TEST_F(ImdTest, AStrangersTenThousandGroupsLeaveAMembersGroupListAnswering) {
    start({"--account", "member:pw-member", "--account", "friend:pw-friend", "--friends", "member:friend"});
    HubLink stranger(port, "127.0.0.2");
    ASSERT_EQ(HubLink::errorOf(stranger.call(registration("stranger"))), 0);
    ASSERT_EQ(HubLink::errorOf(stranger.call(login("stranger"))), 0);
    std::string subject;
    for (int i = 0; i < 64; ++i) subject += "组";
    std::string description;
    for (int i = 0; i < 512; ++i) description += "述";
    auto group = [&](const std::string& name) {
        return base::Value{{"op", "createGroup"}, {"subject", name}, {"description", description},
                           {"invitees", {"member"}}, {"style", 0}, {"max", 200}, {"welcome", "欢迎"}};
    };
    int made = 0;
    for (int i = 0; i < 10000; ++i) {
        const int code = HubLink::errorOf(stranger.call(group(subject)));
        if (code == 0) {
            ++made;
        } else {
            ASSERT_EQ(code, im::ImErrorCode::QuotaExceeded) << i;
        }
    }
    EXPECT_EQ(made, static_cast<int>(im::ImHub::kGroupsPerAccount)) << "an account is in so many groups at most";
    HubLink friendLink(port);
    ASSERT_EQ(HubLink::errorOf(friendLink.call(login("friend"))), 0);
    auto friends = friendLink.call(group("画友"));
    ASSERT_EQ(HubLink::errorOf(friends), 0);
    const auto friendsGroup = (*friends)["group"].value("id", std::string());

    HubLink member(port);
    ASSERT_EQ(HubLink::errorOf(member.call(login("member"))), 0);
    std::vector<std::string> mine;
    std::string cursor;
    do {
        auto page = member.call({{"op", "myGroups"}, {"cursor", cursor}});
        ASSERT_EQ(HubLink::errorOf(page), 0) << "the member's list answers";
        EXPECT_LE(im::frames::encode(*page).size(), im::ImHub::kPageBytes + 64 * 1024);
        for (const auto& g : (*page)["list"]) mine.push_back(g.value("id", std::string()));
        cursor = page->value("cursor", std::string());
    } while (!cursor.empty());
    EXPECT_EQ(mine.size(), im::ImHub::kGroupsByOneStranger + 1) << "the stranger put the member in a few groups";
    EXPECT_NE(std::find(mine.begin(), mine.end(), friendsGroup), mine.end()) << "the friend's invitation was accepted";
}

// 20 signed-in sessions, each announcing a frame of 16 MB and sending one
// byte of it, grew the hub by 320 MB until their sockets closed.
TEST_F(ImdTest, FramesAnnouncedLargeCostTheHubOnlyTheBytesThatCame) {
    std::vector<std::string> accounts = {"--account", "member:pw-member"};
    constexpr int kSessions = 20;
    for (int i = 0; i < kSessions; ++i) {
        accounts.push_back("--account");
        accounts.push_back("user-" + std::to_string(i) + ":pw-user-" + std::to_string(i));
    }
    start(accounts);
    std::vector<std::unique_ptr<HubLink>> links;
    for (int i = 0; i < kSessions; ++i) {
        links.push_back(std::make_unique<HubLink>(port));
        ASSERT_EQ(HubLink::errorOf(links.back()->call(login("user-" + std::to_string(i)))), 0);
    }
    const auto before = residentBytes();
    for (auto& link : links) {
        const std::uint32_t announced = im::frames::kMaxFrameBytes;
        const char bytes[] = {static_cast<char>(announced >> 24), static_cast<char>(announced >> 16),
                              static_cast<char>(announced >> 8), static_cast<char>(announced), '{'};
        ASSERT_TRUE(link->sendRaw(std::string_view(bytes, sizeof bytes)));
    }
    // A request on another session is answered after the hub has met all of them.
    HubLink member(port);
    ASSERT_EQ(HubLink::errorOf(member.call(login("member"))), 0);
    EXPECT_EQ(HubLink::errorOf(member.call({{"op", "myGroups"}})), 0);
    const auto grown = residentBytes() - std::min(before, residentBytes());
    if (kResidentSizeIsTheProgramsOwn) {
        EXPECT_LT(grown, 16 * kMegabyte) << "the hub grew by " << grown / kMegabyte << " MB";
    }
}

// A member's device that answered "offlineReceived" with "through" 0 again
// and again got what waited sent again each time: 3,198 requests of about
// 40 bytes made the hub send 537 MB in 4.1 s.
TEST_F(ImdTest, AnAcknowledgementGivenAgainCostsTheHubNothing) {
    start({"--account", "member:pw-member", "--account", "friend:pw-friend", "--friends", "member:friend"});
    {
        HubLink friendLink(port);
        ASSERT_EQ(HubLink::errorOf(friendLink.call(login("friend"))), 0);
        for (int i = 0; i < 200; ++i) {
            ASSERT_EQ(HubLink::errorOf(friendLink.call(text("m" + std::to_string(i), "member", std::string(4000, 'x')))),
                      0);
        }
    }
    HubLink member(port);
    ASSERT_EQ(HubLink::errorOf(member.call(login("member"))), 0);
    std::size_t firstBytes = 0;
    auto first = member.next(&firstBytes);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->value("ev", std::string()), "offline");
    EXPECT_GT(firstBytes, 200u * 4000);

    constexpr int kAgain = 200;
    for (int i = 0; i < kAgain; ++i) {
        ASSERT_TRUE(member.sendRaw(im::frames::encode({{"op", "offlineReceived"}, {"through", 0}, {"rid", 1000 + i}})));
    }
    std::size_t sent = 0;
    for (int replies = 0; replies < kAgain;) {
        std::size_t bytes = 0;
        auto frame = member.next(&bytes);
        ASSERT_TRUE(frame) << "after " << replies << " replies";
        sent += bytes;
        replies += frame->contains("re");
    }
    EXPECT_LT(sent, static_cast<std::size_t>(kAgain) * 100) << "the hub sent " << sent << " bytes";

    // Taken whole, it leaves the hub.
    EXPECT_EQ(HubLink::errorOf(member.call({{"op", "offlineReceived"}, {"through", (*first)["through"]}})), 0);
    HubLink later(port);
    ASSERT_EQ(HubLink::errorOf(later.call(login("member"))), 0);
    auto nothing = later.next();
    ASSERT_TRUE(nothing);
    EXPECT_TRUE((*nothing)["messages"].empty()) << nothing->dump().substr(0, 200);
}

}  // namespace
}  // namespace kovi::testing
