#include "tools/sandbox/Connections.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sandbox {

namespace {

constexpr std::size_t kBufferBytes = 16 << 10;
// The epoll's mark of the stop event; connections are numbered from 1.
constexpr std::uint64_t kStopMark = 0;

thread_local ConnectionStream* tServing = nullptr;

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    }
    ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(int fd, const ConnectionLimits& limits) : fd_(fd), limits_(limits) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, peerIp_, peerPort_);
}

ConnectionStream* ConnectionStream::current() { return tServing; }

void ConnectionStream::begin() {
    const auto now = Clock::now();
    readLimit_ = now + std::min(limits_.head, limits_.request);
    requestEnd_ = now + limits_.request;
    progressLimit_ = 0;
    closeAfterAnswer_ = false;
}

void ConnectionStream::releaseBuffer() {
    if (!buffered()) {
        buffer_.reset();
        begin_ = end_ = 0;
    }
}

bool ConnectionStream::waitFor(short events, Clock::time_point until) const {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, events, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
        // Ready, or ended: the read or write that follows tells which.
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool ConnectionStream::is_readable() const { return buffered() || waitFor(POLLIN, readBy()); }

bool ConnectionStream::is_writable() const { return waitFor(POLLOUT, writeBy()); }

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    if (progressLimit_ > 0 && delivered_ - progressAt_ > progressLimit_) return -1;
    while (!buffered()) {
        if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
        const ssize_t n = ::recv(fd_, buffer_.get(), kBufferBytes, 0);
        if (n > 0) {
            begin_ = 0;
            end_ = static_cast<std::size_t>(n);
        } else if (n == 0) {
            return 0;
        } else if ((errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || !waitFor(POLLIN, readBy())) {
            return -1;
        }
    }
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_.get() + begin_, n);
    begin_ += n;
    delivered_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    for (;;) {
        const ssize_t n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
        if (n >= 0) return n;
        if ((errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || !waitFor(POLLOUT, writeBy())) return -1;
    }
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = peerIp_;
    port = peerPort_;
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
}

Connections::Connections(ConnectionLimits limits, ServeOne serve) : limits_(limits), serve_(std::move(serve)) {}

Connections::~Connections() {
    stop();
    if (stopEvent_ >= 0) ::close(stopEvent_);
    if (epoll_ >= 0) ::close(epoll_);
}

bool Connections::start() {
    std::lock_guard lock(mutex_);
    if (started_) return true;
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || stopEvent_ < 0) return false;
    // Level-triggered: every worker waiting sees it.
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kStopMark;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, stopEvent_, &event) != 0) return false;
    started_ = true;
    for (int i = 0; i < std::max(1, limits_.workers); ++i) workers_.emplace_back([this] { work(); });
    reaper_ = std::thread([this] { reap(); });
    return true;
}

void Connections::adopt(int fd) {
    // Non-blocking: every wait is the stream's own, with its limits.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Answers leave in one go instead of waiting for the client's acknowledgement.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard lock(mutex_);
    if (!started_ || stopping_) {
        ::close(fd);
        return;
    }
    // Short of files: the waiting connection nearest its end makes room.
    while (open_.size() >= limits_.maxOpen && !waiting_.empty()) closeLocked(waiting_.begin()->second);
    if (open_.size() >= limits_.maxOpen) {
        ::close(fd);
        return;
    }
    const auto id = nextId_++;
    auto& connection = *open_.emplace(id, std::make_unique<Connection>(id, fd, limits_)).first->second;
    waitForBytes(connection, Clock::now() + limits_.head, true);
}

void Connections::waitForBytes(Connection& connection, Clock::time_point end, bool added) {
    connection.waiting = true;
    connection.end = end;
    const bool soonest = waiting_.empty() || end < waiting_.begin()->first;
    waiting_.emplace(end, connection.id);
    // One shot: the first worker the bytes wake takes the connection, and
    // no other hears of it until it waits again.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = connection.id;
    const int fd = connection.stream.socket();
    if (::epoll_ctl(epoll_, added ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &event) != 0) {
        closeLocked(connection.id);
        return;
    }
    if (soonest) reaperWake_.notify_one();
}

void Connections::closeLocked(std::uint64_t id) {
    auto found = open_.find(id);
    if (found == open_.end()) return;
    auto& connection = *found->second;
    if (connection.waiting) waiting_.erase({connection.end, id});
    const int fd = connection.stream.socket();
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    open_.erase(found);
}

void Connections::work() {
    for (;;) {
        epoll_event event{};
        const int n = ::epoll_wait(epoll_, &event, 1, -1);
        if (n < 0 && errno == EINTR) continue;
        // Copied out: the kernel's event is packed, its number unaligned.
        const std::uint64_t id = event.data.u64;
        if (n < 0 || id == kStopMark) return;
        Connection* connection = nullptr;
        {
            std::lock_guard lock(mutex_);
            auto found = open_.find(id);
            // Closed meanwhile (its time ran out, or the connections stop).
            if (found == open_.end() || !found->second->waiting) continue;
            connection = found->second.get();
            waiting_.erase({connection->end, connection->id});
            connection->waiting = false;
        }
        serve(*connection);
    }
}

void Connections::serve(Connection& connection) {
    auto& stream = connection.stream;
    tServing = &stream;
    bool open = true;
    // Requests sent back to back are served in turn; the connection waits
    // again, without its worker, once it has none left to read.
    do {
        stream.begin();
        const bool last = ++connection.served >= limits_.requestsPerConnection;
        open = serve_(stream, last) && !last && !stream.closeAfterAnswer_;
    } while (open && stream.buffered());
    tServing = nullptr;
    std::lock_guard lock(mutex_);
    if (!open || stopping_) return closeLocked(connection.id);
    stream.releaseBuffer();
    waitForBytes(connection, Clock::now() + limits_.keepAlive, false);
}

void Connections::reap() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto next = waiting_.empty() ? Clock::now() + std::chrono::seconds(1) : waiting_.begin()->first;
        reaperWake_.wait_until(lock, next);
        const auto now = Clock::now();
        while (!stopping_ && !waiting_.empty() && waiting_.begin()->first <= now) {
            const auto id = waiting_.begin()->second;
            auto& connection = *open_.at(id);
            pollfd p{connection.stream.socket(), POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) {
                // Its request came and waits for a worker: no client's doing, though it still has an end.
                waiting_.erase(waiting_.begin());
                connection.end = now + limits_.request;
                waiting_.emplace(connection.end, id);
                continue;
            }
            closeLocked(id);
        }
    }
}

void Connections::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!started_ || stopping_) return;
        stopping_ = true;
        std::vector<std::uint64_t> waiting;
        for (const auto& [id, connection] : open_) {
            if (connection->waiting) {
                waiting.push_back(id);
            } else {
                // Nothing more is read; the answer being given still goes out.
                ::shutdown(connection->stream.socket(), SHUT_RD);
            }
        }
        for (auto id : waiting) closeLocked(id);
    }
    reaperWake_.notify_all();
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stopEvent_, &one, sizeof one);
    for (auto& worker : workers_) worker.join();
    reaper_.join();
    std::lock_guard lock(mutex_);
    while (!open_.empty()) closeLocked(open_.begin()->first);
}

}  // namespace sandbox
