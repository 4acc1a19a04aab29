#pragma once
// The sandbox's HTTP side on 127.0.0.1: the API, product pages, pictures and
// the web pages records point at, all through the Service's door.
//
// Slow clients cannot starve the others: there are many workers, and a
// watchdog ends any connection whose request head is not in within the head
// limit, or whose request is not whole within the request limit (however
// steadily its bytes trickle in). Kept-alive connections give their worker
// up: while other connections wait for one, an answer closes its connection,
// and an idle one is kept only briefly. A body larger than the door takes, or
// any body where none is taken, is refused with 413 from its head and the
// connection closed at once: the body is never read. Answers leave at once
// (TCP_NODELAY on every accepted connection).

#include <filesystem>
#include <memory>
#include <string>

#include "tools/sandbox/Service.hpp"

namespace sandbox {

struct ServerOptions {
    int port = 8600;  // 0 picks a free one
    int workers = 64;
    // A request must arrive whole within this many seconds of its connection
    // opening or of its previous answer (plus the keep-alive wait).
    double requestSeconds = 20;
    // A request's head (its line and headers) must be in within this many
    // seconds of the connection being taken up or of the previous answer
    // (plus the keep-alive wait): clients send it at once.
    double headSeconds = 3;
    double keepAliveSeconds = 2;
    // Requests a connection may carry before it is closed.
    int requestsPerConnection = 100;
    // The folder of web pages served under /mobile/cache and /mobile/appsetting.
    std::filesystem::path webDir;
    // The marketplace's about page.
    std::filesystem::path aboutPage;
};

class Server {
public:
    Server(Service& service, ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The port it listens on, or -1 when it cannot.
    int bind();
    // Serves until stop(); false when it could not.
    bool listen();
    // From any thread or a signal's handling thread, any number of times;
    // before listen() too, which then returns at once.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sandbox
