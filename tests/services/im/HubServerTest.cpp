// The loopback server facing bad input.

#include <sys/socket.h>

#include "services/im/transport/Frames.hpp"
#include "tests/services/im/ImTestSupport.hpp"

namespace kovi::testing {
namespace {

class HubServerTest : public HubTest {};

TEST_F(HubServerTest, AMalformedFrameDropsOnlyThatConnection) {
    auto& alice = online(Link::Loopback, "alice");
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"not JSON", std::string("\0\0\0\x05hello", 9)},
        {"JSON but not an object", std::string("\0\0\0\x02[]", 6)},
        {"length past the limit", std::string("\x7f\xff\xff\xff", 4)},
        {"empty frame", std::string("\0\0\0\0", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bad = im::frames::connectLoopback(server->port());
        ASSERT_GE(bad.fd(), 0);
        ASSERT_EQ(::send(bad.fd(), c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
        base::Value reply;
        EXPECT_EQ(im::frames::read(bad.fd(), reply), im::frames::ReadResult::Closed);
    }
    // The good connection still works.
    auto result = alice.client->chatroomManager().fetchChatroomInfo("nowhere");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, im::ImErrorCode::ChatroomNotFound);
    EXPECT_TRUE(hub->isOnline("alice"));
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
