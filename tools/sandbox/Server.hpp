#pragma once
// The sandbox's HTTP side on 127.0.0.1: the API, product pages, pictures and
// the web pages records point at, all through the Service's door.
//
// Neither silent nor slow clients starve the others (see Connections.hpp): a
// connection takes one of the workers only once it has a whole request to
// serve (or the head and first 64 KiB of one whose large body is read as it
// comes, by a quarter of the workers at most, and only while that body keeps
// coming at a rate), a silent, idle or slow one holds none and
// is closed when its time runs out, and a request must have its head in
// within the head limit and be whole within the request limit, however
// steadily its bytes trickle in.
// A body larger than the door takes, or any body where none is taken, is
// refused with 413 from its head and the connection closed at once: the body
// is never read; nor is a multipart body past a stretch in which no part
// starts. Answers leave at once (TCP_NODELAY on every accepted connection).

#include <filesystem>
#include <memory>
#include <string>

#include "tools/sandbox/Service.hpp"

namespace sandbox {

struct ServerOptions {
    int port = 8600;  // 0 picks a free one
    int workers = 64;
    // A request must be whole and answered within this many seconds of its
    // first bytes.
    double requestSeconds = 20;
    // A new connection must send a request's head (its line and headers)
    // within this many seconds, and a request's head must be in within as
    // many of its first bytes: clients send it at once.
    double headSeconds = 3;
    // How long a kept-alive connection may wait idle for its next request.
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
