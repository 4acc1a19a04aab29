#pragma once
// The sandbox's connections from accept to close. A connection holds a
// worker only while the worker has something to do with it: a connection
// that has sent nothing yet, waits idle between kept-alive requests, or is
// still sending its request, is left with the kernel (epoll) and holds no
// thread. Whatever bytes come are read at once into the connection's buffer,
// and a worker serves the request only once it is whole there: its head,
// and a body of up to readAheadBody bytes. However slowly a client sends,
// it costs the others no worker; a silent connection is closed when its head
// time runs out, a request whose head or whole is not in within its limits
// likewise, an idle kept-alive one after the keep-alive time, and when the
// process runs short of files the one nearest its end goes first.
//
// A larger body (an upload, a chunked one, one whose sender waits to be told
// to go on) is read by the worker serving the request as the parser takes
// it; at most `streaming` workers at once read bodies so, and a request past
// them waits, still without a worker, for one of them. Such a request takes
// one of those places only once its body's first readAheadBody bytes are in
// (read ahead like a small body's), or at once when its sender waits to be
// told to go on; its head is checked first (headCheck), so a refusal still
// comes before the body is read. Holding a place, the body must keep coming
// at bodyRate bytes a second or more, counted from when it took the place
// after a grace of bodyGrace: a body trickled in never holds a place, and one
// that starts fast and then stalls gives its place up within the grace.
// After each answer the connection gives its worker back.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
    // The longest pause while a body read by its worker comes in or an answer goes out.
    Duration pause = std::chrono::seconds(5);
    // How long a kept-alive connection may wait idle for its next request.
    Duration keepAlive = std::chrono::seconds(2);
    int workers = 64;
    // Workers that may read a request's body as it comes, at once.
    int streaming = 16;
    int requestsPerConnection = 100;
    // Connections open at once; past it the one nearest its end is closed
    // for a new one (a request being served is never closed for another).
    std::size_t maxOpen = 1024;
    // A request's head, its line and headers, is no longer.
    std::size_t headBytes = 64 << 10;
    // A body up to this size is read before a worker takes its request; of
    // a larger one, this much is in before it takes a place to read the rest.
    std::size_t readAheadBody = 64 << 10;
    // The least a body read by its worker brings a second, on average, once
    // its grace has passed.
    std::size_t bodyRate = 64 << 10;
    Duration bodyGrace = std::chrono::seconds(1);
};

// One connection's bytes as httplib's request parser reads and writes them.
// A request read ahead whole is handed to the parser from the buffer, and
// never waited for; a body read as the parser takes it waits no longer than
// the request's limits allow, and writes wait for a slow reader as long.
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
    // The request's body stopped coming (a pause, its rate or the request's
    // time ran out) while the parser waited for it.
    bool bodyTimedOut() const { return bodyTimedOut_; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

private:
    friend class Connections;
    // What reading ahead found of the request at the buffer's start.
    enum class Ahead {
        More,      // not whole yet, and nothing more to read now
        Whole,     // head and body are in the buffer
        Streamed,  // the head and the body's first stretch are in; its worker reads the rest as it comes
        TooLarge,  // a head past headBytes
        Ended,     // the client left, or the connection failed
    };
    // Reads what the socket has, without waiting, until the request at the
    // buffer's start is whole or its head tells that its body is to be read
    // by its worker. The request's limits start with its first bytes.
    Ahead readAhead();
    // Where the request at the buffer's start has got to, from what is buffered.
    Ahead framed();
    bool started() const { return started_; }
    // The head of a request whose body is read by its worker, not yet
    // checked, while the body's first stretch comes: empty otherwise.
    std::string_view uncheckedHead() const {
        return streamed_ && !headChecked_ ? std::string_view(buffer_).substr(begin_, headEnd_) : std::string_view();
    }
    void headChecked() { headChecked_ = true; }
    // A place to read the body is taken: its rate counts from now.
    void bodyPlaceTaken();
    // The served request is done with: the next one starts afresh.
    void endRequest();
    bool buffered() const { return begin_ < buffer_.size(); }
    std::size_t bufferedBytes() const { return buffer_.size() - begin_; }
    // Gives back what an idle connection does not need.
    void releaseBuffer();
    // Whether the socket becomes ready for `events` before `until`.
    bool waitFor(short events, Clock::time_point until) const;
    Clock::time_point readBy() const;
    Clock::time_point writeBy() const { return std::min(Clock::now() + limits_.pause, requestEnd_); }
    // The end of the request's head time, then of its request time.
    Clock::time_point readLimit() const { return readLimit_; }

    const int fd_;
    const ConnectionLimits& limits_;
    std::string peerIp_;
    int peerPort_ = -1;
    std::string buffer_;
    std::size_t begin_ = 0;
    // Bytes handed to the parser in all.
    std::size_t delivered_ = 0;
    std::size_t progressLimit_ = 0;
    std::size_t progressAt_ = 0;
    Clock::time_point readLimit_{};
    Clock::time_point requestEnd_{};
    bool closeAfterAnswer_ = false;

    // The request at the buffer's start, as far as it has been looked at
    // (offsets from its first byte).
    bool started_ = false;
    std::size_t scanned_ = 0;
    std::size_t lineStart_ = 0;
    std::size_t headEnd_ = 0;  // 0 until the head is whole
    bool streamed_ = false;
    // A streamed body whose sender waits to be told to go on: it takes a place at once.
    bool toldToGoOn_ = false;
    bool chunked_ = false;
    bool headChecked_ = false;
    std::size_t bodyBytes_ = 0;
    // Holding a place to read its body: when it took it, and the bytes
    // handed to the parser by then with what was buffered.
    bool placed_ = false;
    Clock::time_point placedAt_{};
    std::size_t placedBytes_ = 0;
    // Set by the waits for body bytes (is_readable's too).
    mutable bool bodyTimedOut_ = false;
    // Read ahead whole: the parser is handed bytes up to this count of
    // delivered_, and no more.
    bool whole_ = false;
    std::size_t wholeEnd_ = 0;
};

class Connections {
public:
    using Clock = std::chrono::steady_clock;
    // Serves one request on the stream (its last one on the connection when
    // `last`): false when the connection is to close.
    using ServeOne = std::function<bool(ConnectionStream& stream, bool last)>;
    // The head of a request whose body is read by its worker, looked at
    // before any place to read the body is taken: the whole answer (sent,
    // then the connection closed) when it is refused from its head alone.
    using HeadCheck = std::function<std::optional<std::string>(std::string_view head)>;

    Connections(ConnectionLimits limits, ServeOne serve, HeadCheck headCheck = {});
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    // Starts the workers; false when the kernel gives no epoll.
    bool start();
    // An accepted socket, from the listening thread: now the connections'.
    void adopt(int fd);
    // Closes waiting connections at once and the others once the answer
    // they are giving is out; returns when every worker has ended.
    void stop();

private:
    enum class Waiting {
        No,      // a worker has it
        Armed,   // with the kernel until bytes come
        Parked,  // its head is in; it waits for a worker that may read its body
    };
    struct Connection {
        Connection(std::uint64_t id, int fd, const ConnectionLimits& limits) : id(id), stream(fd, limits) {}
        const std::uint64_t id;
        ConnectionStream stream;
        int served = 0;
        Waiting waiting = Waiting::Armed;
        // While waiting: when it is closed unless a request comes or is whole.
        Clock::time_point end{};
    };

    void work();
    void reap();
    // Reads and serves what the connection has; `streaming` when the worker
    // already holds one of the places of workers that read bodies.
    void handle(Connection& connection, bool streaming);
    // Leaves the connection with the kernel until bytes come or `end` passes.
    void waitForBytes(Connection& connection, Clock::time_point end, bool added);
    // Under the lock: a parked connection and a place to read its body, if both are free.
    Connection* takeParked();
    void closeLocked(std::uint64_t id);
    void close(std::uint64_t id);

    const ConnectionLimits limits_;
    const ServeOne serve_;
    const HeadCheck headCheck_;
    int epoll_ = -1;
    // Wakes every worker waiting on the epoll when the connections stop.
    int stopEvent_ = -1;
    std::mutex mutex_;
    std::condition_variable reaperWake_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> open_;
    // Waiting connections by the time they are closed.
    std::set<std::pair<Clock::time_point, std::uint64_t>> waiting_;
    // Parked connections, first come first.
    std::deque<std::uint64_t> parked_;
    int streamingNow_ = 0;
    std::uint64_t nextId_ = 1;
    bool started_ = false;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    std::thread reaper_;
};

}  // namespace sandbox
