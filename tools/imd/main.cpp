// imd: serves one messaging hub on 127.0.0.1 (frames on --port, attachments over
// HTTP on --http-port) until interrupted. Accounts are registered by clients or
// given with --account user:password; chat rooms are given with
// --room id:most:subject (the subject may hold colons); sample buddies, groups,
// robots and waiting requests with the options of services/im/hub/HubSamples.hpp.
// KOVI_IMD_ADMIN_SECRET, when set, is the administrator's secret with which
// the marketplace server (tools/sandbox) alone opens its members' accounts;
// scripts/run-kovi makes one for each run and hands it to both.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "platform/base/Heap.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/StopSignals.hpp"
#include "services/im/hub/HubSamples.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/HubServer.hpp"

namespace {

void usage() {
    std::cerr << "usage: imd [--port N] [--http-port N] [--account user:password]... [--room id:most:subject]..."
                 " [--forbid word]...\n           "
              << im::kSampleOptionsUsage
              << "\n       KOVI_IMD_ADMIN_SECRET: the administrator's secret, with which alone members' accounts"
                 " are opened\n";
}

// "id:most:subject": an id, the most occupants (1 to 100000) and the subject.
std::optional<im::ImChatroom> roomFrom(const std::string& text) {
    const auto first = text.find(':');
    const auto second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
    if (first == 0 || second == std::string::npos || second == first + 1) return std::nullopt;
    const std::string most = text.substr(first + 1, second - first - 1);
    if (most.size() > 6 || most.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int limit = std::stoi(most);
    if (limit < 1 || limit > 100000) return std::nullopt;
    im::ImChatroom room;
    room.chatroomId = text.substr(0, first);
    room.chatroomSubject = text.substr(second + 1);
    room.owner = "admin";
    room.chatroomMaxOccupantsCount = limit;
    return room;
}

}  // namespace

int main(int argc, char** argv) {
    // Frames and attachments of megabytes come and go on many threads: each
    // such block is a mapping of its own, given back to the system once
    // freed, so that the hub's memory follows what it keeps.
    base::keepFreedHeap(std::size_t{1} << 20);
    auto& loop = base::RunLoop::main();
    // Posted, so that a signal before the loop runs still ends it.
    const auto stopSignals = base::onStopSignals([&loop] { loop.post([&loop] { loop.quit(); }); });
    auto hub = std::make_shared<im::ImHub>(loop);
    int port = 0;
    int httpPort = 0;
    std::vector<std::string> forbidden;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port") {
            port = std::atoi(next().c_str());
        } else if (arg == "--http-port") {
            httpPort = std::atoi(next().c_str());
        } else if (arg == "--account") {
            auto pair = next();
            auto colon = pair.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == pair.size()) {
                usage();
                return 2;
            }
            hub->createAccount(pair.substr(0, colon), pair.substr(colon + 1));
        } else if (arg == "--room") {
            auto room = roomFrom(next());
            if (!room) {
                usage();
                return 2;
            }
            hub->createChatroom(*room);
        } else if (im::isSampleOption(arg)) {
            if (auto wrong = im::applySampleOption(*hub, arg, next())) {
                std::cerr << "imd: " << *wrong << "\n";
                usage();
                return 2;
            }
        } else if (arg == "--forbid") {
            forbidden.push_back(next());
        } else {
            usage();
            return 2;
        }
    }
    hub->setForbiddenWords(forbidden);
    if (const char* secret = std::getenv("KOVI_IMD_ADMIN_SECRET"); secret && *secret) {
        hub->setAdministratorSecret(secret);
    }
    im::HubServer server(hub);
    if (!server.start(port, httpPort)) {
        std::cerr << "imd: cannot listen on 127.0.0.1\n";
        return 1;
    }
    std::cout << "imd listening on 127.0.0.1:" << server.port() << " (attachments on " << server.httpPort() << ")"
              << std::endl;
    // The hub's timers (call time-outs, delayed deliveries) run here.
    loop.run();
    server.stop();
    return 0;
}
