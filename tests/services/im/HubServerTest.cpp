// The loopback server facing bad input.

#include <sys/socket.h>

#include "services/im/Wire.hpp"
#include "services/im/transport/Frames.hpp"
#include "tests/services/im/ImTestSupport.hpp"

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
