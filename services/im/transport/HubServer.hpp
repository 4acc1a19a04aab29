#pragma once
// Serves a hub on 127.0.0.1: length-prefixed JSON frames on one port and the
// attachments over HTTP on another. Each connection has its own reader thread
// and its own writer; a malformed frame ends only that connection, and so do
// falling behind reading what it is sent and a frame not sent whole in time. A connection has a few seconds (on
// the hub's run loop) to sign in, and those that have not yet are a bounded
// share of all: a new one takes the place of the oldest.

#include <atomic>
#include <cstdint>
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
    // Bytes the frames read in part hold now.
    std::size_t partFrameBytes() const;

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
    // A frame's body is kept as its bytes arrive, never by the length its
    // header announces, and one not whole this many seconds after its header
    // ends its connection (run-loop clock). What frames read in part hold in
    // all is bounded: links not signed in and accounts clients registered
    // share half of it, one address of theirs a quarter of that; past its
    // share a frame's reading waits for room.
    static constexpr double kFrameSeconds = 60;
    static constexpr std::size_t kPartFramesBytes = 128u << 20;
    static constexpr std::size_t kPartFramesBytesOfClients = kPartFramesBytes / 2;
    static constexpr std::size_t kPartFramesBytesPerAddress = kPartFramesBytesOfClients / 4;

private:
    struct Conn;
    struct Http;
    struct PartFrames;
    void acceptLoop();
    void serve(std::shared_ptr<Conn> conn);
    // The next frame of the connection; a frame refused by its size is
    // answered here, and its body read and thrown away.
    frames::ReadResult readFrame(const std::shared_ptr<Conn>& conn, base::Value& frame);
    // Ends the connection when the frame `serial` is not whole in time.
    void frameTimeLimit(const std::shared_ptr<Conn>& conn, std::uint64_t serial);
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
    std::unique_ptr<PartFrames> partFrames_;
};

}  // namespace im
