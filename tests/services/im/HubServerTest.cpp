// The loopback server facing bad input.

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <optional>
#include <thread>

#include "services/im/Wire.hpp"
#include "services/im/transport/Frames.hpp"
#include "tests/services/im/ImTestSupport.hpp"
#include "tests/support/ListenBacklog.hpp"
#include "tests/support/LoopbackFrom.hpp"

namespace kovi::testing {
namespace {

class HubServerTest : public HubTest {};

struct BadFrame {
    const char* name;
    std::string bytes;
};

// Each set of bytes, sent on a connection of its own, ends that connection.
void expectEachDropsItsConnection(int port, const std::vector<BadFrame>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bad = im::frames::connectLoopback(port);
        ASSERT_GE(bad.fd(), 0);
        ASSERT_EQ(::send(bad.fd(), c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
        base::Value reply;
        EXPECT_EQ(im::frames::read(bad.fd(), reply), im::frames::ReadResult::Closed);
    }
}

TEST_F(HubServerTest, AMalformedFrameDropsOnlyThatConnection) {
    auto& alice = online(Link::Loopback, "alice");
    const std::vector<BadFrame> cases = {
        {"not JSON", std::string("\0\0\0\x05hello", 9)},
        {"JSON but not an object", std::string("\0\0\0\x02[]", 6)},
        {"length past the limit", std::string("\x7f\xff\xff\xff", 4)},
        {"empty frame", std::string("\0\0\0\0", 4)},
    };
    expectEachDropsItsConnection(server->port(), cases);
    // The good connection still works.
    auto result = alice.client->chatroomManager().fetchChatroomInfo("nowhere");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, im::ImErrorCode::ChatroomNotFound);
    EXPECT_TRUE(hub->isOnline("alice"));
}

// One 16 MB frame of nested brackets on a link that never signed in once
// cost the hub 4.6 s and 1.25 GB.
TEST_F(HubServerTest, LinksThatHaveNotSignedInSendSmallFramesAndNoFrameNestsDeep) {
    auto& alice = online(Link::Loopback, "alice");
    auto frame = [](const std::string& body) {
        const auto n = static_cast<std::uint32_t>(body.size());
        std::string bytes{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                          static_cast<char>(n)};
        return bytes + body;
    };
    const std::vector<BadFrame> cases = {
        // Only the head of 16 MB is sent: a hub that waited for the rest would never drop it.
        {"16 MB announced before signing in", frame(std::string(16 << 20, '[')).substr(0, 4096)},
        {"nested brackets past what a link not signed in sends", frame(std::string(60000, '[') + std::string(60000, ']')).substr(0, 65536 + 4)},
        {"nesting past the limit", frame("{\"op\":" + std::string(65, '[') + std::string(65, ']') + "}")},
    };
    expectEachDropsItsConnection(server->port(), cases);
    EXPECT_TRUE(im::wire::parse(std::string(64, '[') + std::string(64, ']'))) << "nesting within the limit is read";
    EXPECT_FALSE(im::wire::parse(std::string(65, '[') + std::string(65, ']')));
    auto result = alice.client->chatroomManager().fetchChatroomInfo("nowhere");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, im::ImErrorCode::ChatroomNotFound);
}

// With a backlog of five, connections past a few dozen clients at once were
// dropped and came again only after a second or more.
TEST_F(HubServerTest, BothPortsListenWithABacklogFitForAServer) {
    server = std::make_unique<im::HubServer>(hub);
    ASSERT_TRUE(server->start());
    for (int port : {server->port(), server->httpPort()}) {
        SCOPED_TRACE(port);
        EXPECT_GE(listenBacklog(port).value_or(0), 128);
    }
}

// Whether the hub closed the link within `seconds` (whatever it sent first is read and dropped).
bool closedWithin(int fd, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    char buffer[65536];
    do {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, seconds > 0 ? 20 : 0) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// A signed-in client that stopped reading while another wrote it 60 KB
// messages froze every other client after 137 frames: the hub wrote to it
// under its one lock.
TEST_F(HubServerTest, AClientThatStopsReadingIsDroppedAndNobodyWaitsForIt) {
    auto& alice = online(Link::Loopback, "alice");
    auto& bob = online(Link::Loopback, "bob");
    hub->createAccount("carol", "pw-carol");
    auto carol = im::frames::connectLoopback(server->port());
    ASSERT_GE(carol.fd(), 0);
    ASSERT_TRUE(im::frames::write(
        carol.fd(), {{"op", "login"}, {"user", "carol"}, {"password", "pw-carol"}, {"device", "d"}, {"rid", 1}}));
    base::Value reply;
    ASSERT_EQ(im::frames::read(carol.fd(), reply), im::frames::ReadResult::Frame);
    ASSERT_TRUE(hub->isOnline("carol")) << reply.dump();

    // Carol reads nothing more.
    const std::string text(60000, 'x');
    int sent = 0;
    for (; sent < 400 && hub->isOnline("carol"); ++sent) {
        const auto start = std::chrono::steady_clock::now();
        bob.chatManager().sendMessage(
            bob.chatManager().buildMessage("carol", {im::ImMessageBody::makeText(text)}, im::ImMessageType::Chat, false,
                                           nullptr));
        ASSERT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), kRealTimeAllowance)
            << "message " << sent << " waited for the reader";
    }
    EXPECT_FALSE(hub->isOnline("carol")) << "still connected after " << sent << " messages of 60 KB";
    auto result = alice.client->chatroomManager().fetchChatroomInfo("nowhere");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, im::ImErrorCode::ChatroomNotFound);
    EXPECT_TRUE(closedWithin(carol.fd(), kRealTimeAllowance));
}

// 1,000 connections that sent nothing kept every real sign-in out for as
// long as they stayed.
TEST_F(HubServerTest, ConnectionsThatDoNotSignInGiveWayAndAreClosedAfterAFewSeconds) {
    online(Link::Loopback, "alice");
    constexpr int kIdle = 100;
    std::vector<im::frames::Socket> idle;
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(im::frames::connectLoopback(server->port()));
        ASSERT_GE(idle.back().fd(), 0);
    }
    // Accepted after them: by its sign-in every idle one has been taken up.
    auto& bob = online(Link::Loopback, "bob");
    EXPECT_TRUE(hub->isOnline("bob"));
    // The oldest give way, each closed by its own thread: counted as they go.
    const int share = kIdle - static_cast<int>(im::HubServer::kMaxWaitingPerAddress);
    std::vector<bool> gone(idle.size(), false);
    int closed = 0;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(10 * kRealTimeAllowance));
    while (closed < share && std::chrono::steady_clock::now() < until) {
        for (std::size_t i = 0; i < idle.size(); ++i) {
            if (!gone[i] && closedWithin(idle[i].fd(), 0)) {
                gone[i] = true;
                ++closed;
            }
        }
    }
    EXPECT_GE(closed, share) << "one address's share";
    EXPECT_LT(closed, kIdle) << "the newest still have their time";

    base::RunLoop::main().advance(im::HubServer::kSignInSeconds + 0.5);
    for (auto& s : idle) EXPECT_TRUE(closedWithin(s.fd(), kRealTimeAllowance));
    EXPECT_TRUE(hub->isOnline("alice"));
    EXPECT_TRUE(hub->isOnline("bob"));
    auto result = bob.client->chatroomManager().fetchChatroomInfo("nowhere");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, im::ImErrorCode::ChatroomNotFound);
}

TEST_F(HubServerTest, SynchronousCallsFromABackgroundThreadNeedNoMainLoop) {
    auto& alice = online(Link::Loopback, "alice");
    online(Link::Loopback, "bob");
    im::ImErrorOpt error{im::ImError{}};
    std::thread worker([&] { error = alice.client->contactManager().sendFriendRequest("bob", "hi"); });
    worker.join();  // the main loop does not run meanwhile
    EXPECT_FALSE(error);
}

// The reply to request `rid` within `seconds`, passing over events; nothing when none came.
std::optional<base::Value> replyWithin(int fd, int rid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        base::Value frame;
        if (im::frames::read(fd, frame) != im::frames::ReadResult::Frame) return std::nullopt;
        if (frame.value("re", base::Value()) == base::Value(rid)) return frame;
    }
}

// The header of a frame of `length` bytes.
std::string header(std::uint32_t length) {
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
            static_cast<char>(length)};
}

class HubServerFramesTest : public HubServerTest {
  protected:
    // A signed-in raw link of `user` from `from`; registered by the client itself when `registers`.
    im::frames::Socket signedIn(const std::string& user, const char* from, bool registers) {
        im::frames::Socket s(connectLoopbackFrom(server->port(), from));
        EXPECT_GE(s.fd(), 0);
        if (registers) {
            EXPECT_TRUE(im::frames::write(s.fd(), {{"op", "register"}, {"user", user}, {"password", "pw"}, {"rid", 1}}));
            EXPECT_TRUE(replyWithin(s.fd(), 1, kRealTimeAllowance));
        } else {
            hub->createAccount(user, "pw");
        }
        EXPECT_TRUE(im::frames::write(
            s.fd(), {{"op", "login"}, {"user", user}, {"password", "pw"}, {"device", "d"}, {"rid", 2}}));
        auto reply = replyWithin(s.fd(), 2, kRealTimeAllowance);
        EXPECT_TRUE(reply && !reply->contains("error"));
        return s;
    }

    // Whether the frames read in part come to hold `bytes` in time.
    bool heldWithin(std::size_t bytes) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRealTimeAllowance);
        while (server->partFrameBytes() < bytes) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::yield();
        }
        return true;
    }

    void SetUp() override {
        HubServerTest::SetUp();
        server = std::make_unique<im::HubServer>(hub);
        ASSERT_TRUE(server->start());
    }
};

// A signed-in link that announced a frame and sent only part of it held the
// hub's reader, and what it had allocated for the whole, for as long as it liked.
TEST_F(HubServerFramesTest, AFrameNotSentWholeInTimeEndsItsConnection) {
    auto slow = signedIn("slow", "127.0.0.1", false);
    auto other = signedIn("other", "127.0.0.1", false);
    const std::string part = header(1 << 20) + "{\"op\":\"myGroups\",\"pad\":\"";
    ASSERT_TRUE(im::frames::writeAll(slow.fd(), part));
    ASSERT_TRUE(heldWithin(part.size() - 4));
    auto& loop = base::RunLoop::main();
    loop.advance(im::HubServer::kFrameSeconds - 1);
    EXPECT_FALSE(closedWithin(slow.fd(), 0.1)) << "it still has time";
    loop.advance(2);
    EXPECT_TRUE(closedWithin(slow.fd(), kRealTimeAllowance));
    ASSERT_TRUE(im::frames::write(other.fd(), {{"op", "myGroups"}, {"rid", 3}}));
    EXPECT_TRUE(replyWithin(other.fd(), 3, kRealTimeAllowance)) << "the others are served";
    EXPECT_EQ(server->partFrameBytes(), 0u);
}

// What frames read in part hold is bounded: one address of clients' own
// accounts holds at most its share, and a member from the same address is
// served meanwhile.
TEST_F(HubServerFramesTest, FramesReadInPartHoldAtMostTheirAddresssShare) {
    auto first = signedIn("stranger-1", "127.0.0.2", true);
    auto second = signedIn("stranger-2", "127.0.0.2", true);
    auto member = signedIn("member", "127.0.0.2", false);
    // An upload's frame, the last byte held back.
    auto upload = [](std::size_t bytes, int rid) {
        const std::string head = "{\"op\":\"upload\",\"data\":\"";
        const std::string end = "\",\"rid\":" + std::to_string(rid) + "}";
        const std::string data((bytes - head.size() - end.size()) / 4 * 4, 'A');
        return header(static_cast<std::uint32_t>(head.size() + data.size() + end.size())) + head + data + end;
    };
    std::string large = upload(13u << 20, 3);
    large.pop_back();
    ASSERT_TRUE(im::frames::writeAll(first.fd(), large));
    ASSERT_TRUE(heldWithin(large.size() - 4));
    // Past the address's share: read once there is room, on a thread of its own meanwhile.
    std::thread sending([&, frame = upload(4u << 20, 4)] { im::frames::writeAll(second.fd(), frame); });
    EXPECT_FALSE(replyWithin(second.fd(), 4, 0.3)) << "it waits for room";
    ASSERT_TRUE(im::frames::writeAll(member.fd(), upload(4u << 20, 5)));
    auto memberReply = replyWithin(member.fd(), 5, 10 * kRealTimeAllowance);
    ASSERT_TRUE(memberReply) << "a member is not held to the address's share";
    EXPECT_FALSE(memberReply->contains("error")) << memberReply->dump();
    EXPECT_LE(server->partFrameBytes(), im::HubServer::kPartFramesBytesPerAddress);

    first = im::frames::Socket();
    auto secondReply = replyWithin(second.fd(), 4, 10 * kRealTimeAllowance);
    sending.join();
    ASSERT_TRUE(secondReply) << "room came back";
    EXPECT_FALSE(secondReply->contains("error")) << secondReply->dump();
}

// A frame larger than any request but an upload, from an account with no
// upload room left, is answered with the quota's error and not kept.
TEST_F(HubServerFramesTest, AFrameLargerThanTheAccountMayUploadIsRefusedByItsHeader) {
    auto s = signedIn("uploader", "127.0.0.1", false);
    const std::string largest(im::ImHub::kMaxAttachmentBytes, 'a');
    int rid = 10;
    for (std::size_t stored = 0; stored + largest.size() <= im::ImHub::kAttachmentBytesPerAccount;
         stored += largest.size()) {
        ASSERT_TRUE(im::frames::write(s.fd(), {{"op", "upload"}, {"data", im::wire::base64Encode(largest)}, {"rid", ++rid}}));
        auto reply = replyWithin(s.fd(), rid, 10 * kRealTimeAllowance);
        ASSERT_TRUE(reply && !reply->contains("error"));
    }
    ASSERT_TRUE(im::frames::write(s.fd(), {{"op", "upload"}, {"data", im::wire::base64Encode(largest)}, {"rid", ++rid}}));
    auto refused = replyWithin(s.fd(), rid, 10 * kRealTimeAllowance);
    ASSERT_TRUE(refused) << "answered, not dropped";
    EXPECT_EQ((*refused)["error"].value("code", 0), im::ImErrorCode::QuotaExceeded);
    ASSERT_TRUE(im::frames::write(s.fd(), {{"op", "myGroups"}, {"rid", ++rid}}));
    EXPECT_TRUE(replyWithin(s.fd(), rid, kRealTimeAllowance)) << "and the link goes on";
}

}  // namespace
}  // namespace kovi::testing
