#pragma once
// The sandbox's connections from accept to close. A connection takes a
// worker only while it has a request to read: one that has sent nothing yet,
// or waits idle between kept-alive requests, is left with the kernel (epoll)
// and holds no thread, so any number of silent connections leave every
// worker to the clients that speak. A silent connection is closed when its
// head time runs out, an idle kept-alive one after the keep-alive time, and
// when the process runs short of files the one nearest its end goes first.
// Once bytes arrive a worker serves the connection's request: its head must
// be in within the head time and the whole request within the request time,
// however steadily its bytes trickle in, and the answer waits for a slow
// reader no longer. After each answer the connection gives its worker back.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sandbox {

struct ConnectionLimits {
    using Duration = std::chrono::steady_clock::duration;
    // From the first bytes of a request to the end of its head.
    Duration head = std::chrono::seconds(3);
    // From the first bytes of a request to the end of its answer.
    Duration request = std::chrono::seconds(20);
    // The longest pause while a request's bytes come in or its answer goes out.
    Duration pause = std::chrono::seconds(5);
    // How long a kept-alive connection may wait idle for its next request.
    Duration keepAlive = std::chrono::seconds(2);
    int workers = 64;
    int requestsPerConnection = 100;
    // Connections open at once; past it the one nearest its end is closed
    // for a new one (a request being served is never closed for another).
    std::size_t maxOpen = 1024;
};

// One connection's bytes as httplib's request parser reads and writes them:
// reads buffered (the parser takes a request's head a byte at a time) and
// waiting no longer than the request's limits allow, writes waiting for a
// slow reader as long.
class ConnectionStream final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;
    ConnectionStream(int fd, const ConnectionLimits& limits);
    ConnectionStream(const ConnectionStream&) = delete;
    ConnectionStream& operator=(const ConnectionStream&) = delete;

    // The stream of the request the calling thread serves; null on any
    // thread but a worker serving one (httplib's handlers run on it).
    static ConnectionStream* current();

    // The request's head is in: the rest has what is left of the request time.
    void headIn() { readLimit_ = requestEnd_; }
    // The answer given closes the connection once it is out.
    void closeAfterAnswer() { closeAfterAnswer_ = true; }
    // A body whose parts the parser finds: more than `bytes` read without
    // the parser finding a part's header or bytes ends the reading, so a
    // body that never starts a part is not read to its end. 0 stops watching.
    void expectProgress(std::size_t bytes) {
        progressLimit_ = bytes;
        progressAt_ = delivered_;
    }
    // The parser found a part's header or bytes.
    void progressed() { progressAt_ = delivered_; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

private:
    friend class Connections;
    // A request's first bytes have come: its limits start now.
    void begin();
    bool buffered() const { return begin_ < end_; }
    // Gives back what an idle connection does not need.
    void releaseBuffer();
    // Whether the socket becomes ready for `events` before `until`.
    bool waitFor(short events, Clock::time_point until) const;
    Clock::time_point readBy() const { return std::min(Clock::now() + limits_.pause, readLimit_); }
    Clock::time_point writeBy() const { return std::min(Clock::now() + limits_.pause, requestEnd_); }

    const int fd_;
    const ConnectionLimits& limits_;
    std::string peerIp_;
    int peerPort_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // Bytes handed to the parser in all.
    std::size_t delivered_ = 0;
    std::size_t progressLimit_ = 0;
    std::size_t progressAt_ = 0;
    Clock::time_point readLimit_{};
    Clock::time_point requestEnd_{};
    bool closeAfterAnswer_ = false;
};

class Connections {
public:
    using Clock = std::chrono::steady_clock;
    // Serves one request on the stream (its last one on the connection when
    // `last`): false when the connection is to close.
    using ServeOne = std::function<bool(ConnectionStream& stream, bool last)>;

    Connections(ConnectionLimits limits, ServeOne serve);
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    // Starts the workers; false when the kernel gives no epoll.
    bool start();
    // An accepted socket, from the listening thread: now the connections'.
    void adopt(int fd);
    // Closes idle connections at once and the others once the answer they
    // are giving is out; returns when every worker has ended.
    void stop();

private:
    struct Connection {
        Connection(std::uint64_t id, int fd, const ConnectionLimits& limits) : id(id), stream(fd, limits) {}
        const std::uint64_t id;
        ConnectionStream stream;
        int served = 0;
        bool waiting = true;
        // While waiting: when it is closed unless a request comes.
        Clock::time_point end{};
    };

    void work();
    void reap();
    void serve(Connection& connection);
    // Leaves the connection with the kernel until bytes come or `end` passes.
    void waitForBytes(Connection& connection, Clock::time_point end, bool added);
    void closeLocked(std::uint64_t id);

    const ConnectionLimits limits_;
    const ServeOne serve_;
    int epoll_ = -1;
    // Wakes every worker waiting on the epoll when the connections stop.
    int stopEvent_ = -1;
    std::mutex mutex_;
    std::condition_variable reaperWake_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> open_;
    // Waiting connections by the time they are closed.
    std::set<std::pair<Clock::time_point, std::uint64_t>> waiting_;
    std::uint64_t nextId_ = 1;
    bool started_ = false;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    std::thread reaper_;
};

}  // namespace sandbox
