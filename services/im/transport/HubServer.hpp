#pragma once
// Serves a hub on 127.0.0.1: length-prefixed JSON frames on one port and the
// attachments over HTTP on another. Each connection has its own reader thread
// and its own writer; a malformed frame ends only that connection, and so does
// falling behind reading what it is sent. A connection has a few seconds (on
// the hub's run loop) to sign in, and those that have not yet are a bounded
// share of all: a new one takes the place of the oldest.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/Frames.hpp"

namespace im {

class HubServer {
public:
    explicit HubServer(std::shared_ptr<ImHub> hub);
    ~HubServer();
    HubServer(const HubServer&) = delete;
    HubServer& operator=(const HubServer&) = delete;

    // Port 0 picks a free one. False when either port cannot be bound.
    bool start(int port = 0, int httpPort = 0);
    void stop();
    int port() const { return port_; }
    int httpPort() const { return httpPort_; }
    std::size_t connectionCount() const;

    // Connections served at once; more are closed as they come. Accounts
    // that clients registered hold ImHub::kClientSessions of them at most:
    // the rest are members' and those of connections still signing in.
    static constexpr std::size_t kMaxConnections = 512;
    static_assert(ImHub::kClientSessions + 64 <= kMaxConnections);
    // Connections from one address that have not signed in.
    static constexpr std::size_t kMaxWaitingPerAddress = 64;
    static constexpr double kSignInSeconds = 5;
    // What may wait to go out to one connection before it is dropped.
    static constexpr std::size_t kMaxQueuedBytes = 4u << 20;

private:
    struct Conn;
    struct Http;
    void acceptLoop();
    void serve(std::shared_ptr<Conn> conn);
    // The oldest connection not signed in (from `address` when given).
    std::shared_ptr<Conn> oldestWaitingLocked(const std::string* address) const;
    std::size_t waitingFromLocked(const std::string& address) const;

    std::shared_ptr<ImHub> hub_;
    frames::Socket listener_;
    int port_ = 0;
    int httpPort_ = 0;
    std::atomic<bool> running_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Conn>> conns_;
    // A thread a connection, joined once its connection has ended.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> threads_;
    std::unique_ptr<Http> http_;
};

}  // namespace im
