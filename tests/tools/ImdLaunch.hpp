#pragma once
// Starts the real messaging hub program for a test, and talks to it as any
// program could: frames on a socket, from an address of the loopback network
// of its choosing (the hub itself listens on 127.0.0.1 only).
//
//   std::unique_ptr<ChildProcess> imd;
//   const int port = launchImd(imd, {.adminSecret = "..."});
//   HubLink link(port, "127.0.0.2");
//   auto reply = link.call({{"op", "login"}, {"user", "ann"}, {"password", "pw"}});

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "services/im/transport/Frames.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/LoopbackFrom.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {

struct ImdLaunch {
    // The administrator secret (KOVI_IMD_ADMIN_SECRET); none when empty.
    std::string adminSecret{};
    std::vector<std::string> arguments{};
    // Added to the hub's environment.
    std::map<std::string, std::string> environment{};
};

// A secret of 32 random hex digits.
inline std::string randomSecret() {
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device random;
    std::string secret;
    for (int i = 0; i < 32; ++i) secret += hex[random() % 16];
    return secret;
}

// The port of its frames, or 0 when it did not start (the test has failed then).
inline int launchImd(std::unique_ptr<ChildProcess>& process, ImdLaunch launch) {
    std::vector<std::string> argv = {KOVI_IMD_PROGRAM, "--port", "0", "--http-port", "0"};
    argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
    launch.environment["KOVI_IMD_ADMIN_SECRET"] = launch.adminSecret;
    process = std::make_unique<ChildProcess>(argv, std::move(launch.environment));
    auto listening = process->waitFor(std::regex(R"(imd listening on 127\.0\.0\.1:(\d+))"), 30);
    EXPECT_TRUE(listening) << "imd did not start";
    return listening ? std::stoi((*listening)[1].str()) : 0;
}

// One connection to the hub.
class HubLink {
  public:
    // From `from`, to 127.0.0.1:port.
    explicit HubLink(int port, const char* from = "127.0.0.1") : socket_(connectLoopbackFrom(port, from)) {
        connected_ = socket_.fd() >= 0;
        // A hub that never answers fails the call, not the whole test run.
        timeval wait{static_cast<time_t>(10 * kRealTimeAllowance), 0};
        ::setsockopt(socket_.fd(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }

    bool connected() const { return connected_; }

    // The reply to `request` (the events before it passed over); nothing when
    // the hub closed the link or did not answer in time.
    std::optional<base::Value> call(base::Value request) {
        const int id = ++calls_;
        request["rid"] = id;
        if (!connected_ || !im::frames::write(socket_.fd(), request)) return std::nullopt;
        for (;;) {
            base::Value frame;
            if (im::frames::read(socket_.fd(), frame) != im::frames::ReadResult::Frame) return std::nullopt;
            if (frame.value("re", base::Value()) == base::Value(id)) return frame;
        }
    }

    // The next frame the hub sends (an event after a call's reply); nothing
    // when the link closed or nothing came in time. `bytes` is its size.
    std::optional<base::Value> next(std::size_t* bytes = nullptr) {
        base::Value frame;
        if (!connected_ || im::frames::read(socket_.fd(), frame) != im::frames::ReadResult::Frame) return std::nullopt;
        if (bytes) *bytes = im::frames::encode(frame).size();
        return frame;
    }

    // Sends bytes as they are (a frame cut short, many frames at once); false when the link is gone.
    bool sendRaw(std::string_view bytes) { return connected_ && im::frames::writeAll(socket_.fd(), bytes); }

    // The error code of a reply; 0 for a success, -1 for no reply at all.
    static int errorOf(const std::optional<base::Value>& reply) {
        if (!reply) return -1;
        return reply->contains("error") ? (*reply)["error"].value("code", -1) : 0;
    }

  private:
    im::frames::Socket socket_;
    bool connected_ = false;
    int calls_ = 0;
};

}  // namespace kovi::testing
