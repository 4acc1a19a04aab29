// imd: serves one messaging hub on 127.0.0.1 (frames on --port, attachments over
// HTTP on --http-port) until interrupted. Accounts are registered by clients or
// given with --account user:password.

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/base/RunLoop.hpp"
#include "platform/base/StopSignals.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/HubServer.hpp"

namespace {

void usage() {
    std::cerr << "usage: imd [--port N] [--http-port N] [--account user:password]... [--forbid word]...\n";
}

}  // namespace

int main(int argc, char** argv) {
    auto& loop = base::RunLoop::main();
    base::onStopSignals([&loop] { loop.quit(); });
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
        } else if (arg == "--forbid") {
            forbidden.push_back(next());
        } else {
            usage();
            return 2;
        }
    }
    hub->setForbiddenWords(forbidden);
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
