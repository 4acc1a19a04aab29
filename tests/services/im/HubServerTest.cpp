// The loopback server facing bad input.

#include <poll.h>
#include <sys/socket.h>

#include <chrono>

#include "services/im/Wire.hpp"
#include "services/im/transport/Frames.hpp"
#include "tests/services/im/ImTestSupport.hpp"
#include "tests/support/ListenBacklog.hpp"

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

}  // namespace
}  // namespace kovi::testing
