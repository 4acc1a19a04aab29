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
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

namespace sandbox {

namespace {

// What one read from a socket may take.
constexpr std::size_t kReadBytes = 16 << 10;
// The epoll's mark of the stop event; connections are numbered from 1.
constexpr std::uint64_t kStopMark = 0;
// The answer to a head past its size, which is never read further.
constexpr std::string_view kHeadTooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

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

bool sameHeaderName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct BodyFraming {
    // The worker reads the body as the parser takes it.
    bool streamed = false;
    // Of those, a body whose sender waits to be told to go on, and a chunked one.
    bool toldToGoOn = false;
    bool chunked = false;
    // The body's bytes otherwise.
    std::size_t body = 0;
};

// How a whole head (its line, its headers and the blank line) frames its
// body, read as httplib's parser reads it: header lines end in CR LF (other
// lines are skipped), the first of several lengths counts, a chunked body or
// one whose sender waits to be told to go on is read by its worker, and so
// is a length that is no plain number or more than `readAhead`.
BodyFraming bodyFramingOf(std::string_view head, std::size_t readAhead) {
    BodyFraming framing;
    bool sized = false;
    std::optional<std::size_t> length;
    for (std::size_t at = head.find('\n') + 1, end; at < head.size(); at = end + 1) {
        end = head.find('\n', at);
        if (end == std::string_view::npos) break;
        std::string_view line = head.substr(at, end - at);
        if (line.empty() || line.back() != '\r') continue;
        line.remove_suffix(1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const auto name = line.substr(0, colon);
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (sameHeaderName(name, "Transfer-Encoding") || sameHeaderName(name, "Expect")) {
            framing.streamed = true;
            (sameHeaderName(name, "Expect") ? framing.toldToGoOn : framing.chunked) = true;
        } else if (sameHeaderName(name, "Content-Length") && !sized) {
            sized = true;
            std::size_t n = 0;
            const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (!value.empty() && error == std::errc() && last == value.data() + value.size()) length = n;
        }
    }
    if (sized && (!length || *length > readAhead)) framing.streamed = true;
    // A length that is no number is refused from the head: nothing of the body waits.
    if (sized && !length) framing.toldToGoOn = true;
    if (!framing.streamed) framing.body = length.value_or(0);
    return framing;
}

// Whether a chunked body's end is among `body`, its first bytes; a body
// whose framing is broken counts as ended (the parser refuses it).
bool chunkedBodyEnded(std::string_view body) {
    std::size_t at = 0;
    for (;;) {
        const auto end = body.find("\r\n", at);
        if (end == std::string_view::npos) return false;
        auto size = body.substr(at, std::min(body.find(';', at), end) - at);
        while (!size.empty() && (size.back() == ' ' || size.back() == '\t')) size.remove_suffix(1);
        std::size_t bytes = 0;
        const auto [last, error] = std::from_chars(size.data(), size.data() + size.size(), bytes, 16);
        if (size.empty() || error != std::errc() || last != size.data() + size.size()) return true;
        at = end + 2;
        if (bytes == 0) {
            // Trailers, up to an empty line.
            for (std::size_t line; (line = body.find("\r\n", at)) != std::string_view::npos; at = line + 2) {
                if (line == at) return true;
            }
            return false;
        }
        if (bytes > body.size() - at || body.size() - at - bytes < 2) return false;
        at += bytes;
        if (body.substr(at, 2) != "\r\n") return true;
        at += 2;
    }
}

}  // namespace

ConnectionStream::ConnectionStream(int fd, const ConnectionLimits& limits) : fd_(fd), limits_(limits) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, peerIp_, peerPort_);
}

ConnectionStream* ConnectionStream::current() { return tServing; }

ConnectionStream::Ahead ConnectionStream::readAhead() {
    for (;;) {
        if (buffered()) {
            if (!started_) {
                // A request's first bytes have come: its limits start now.
                const auto now = Clock::now();
                readLimit_ = now + std::min(limits_.head, limits_.request);
                requestEnd_ = now + limits_.request;
                closeAfterAnswer_ = false;
                started_ = true;
            }
            if (const Ahead found = framed(); found != Ahead::More) return found;
        }
        if (!buffered()) {
            buffer_.clear();
            begin_ = 0;
        }
        const std::size_t had = buffer_.size();
        buffer_.resize(had + kReadBytes);
        const ssize_t n = ::recv(fd_, buffer_.data() + had, kReadBytes, 0);
        buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n > 0) continue;
        if (n == 0) return Ahead::Ended;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Ahead::More : Ahead::Ended;
    }
}

ConnectionStream::Ahead ConnectionStream::framed() {
    const std::string_view bytes(buffer_.data() + begin_, bufferedBytes());
    if (headEnd_ == 0) {
        // Line by line from where the last look stopped: after the request's
        // line, a line of CR LF alone ends the head.
        while (scanned_ < bytes.size()) {
            const auto end = bytes.find('\n', scanned_);
            if (end == std::string_view::npos) {
                scanned_ = bytes.size();
                break;
            }
            const bool blank = lineStart_ > 0 && end == lineStart_ + 1 && bytes[lineStart_] == '\r';
            lineStart_ = scanned_ = end + 1;
            if (blank) {
                headEnd_ = end + 1;
                break;
            }
        }
        if (headEnd_ == 0) return scanned_ > limits_.headBytes ? Ahead::TooLarge : Ahead::More;
        if (headEnd_ > limits_.headBytes) return Ahead::TooLarge;
        headIn();
        const auto framing = bodyFramingOf(bytes.substr(0, headEnd_), limits_.readAheadBody);
        streamed_ = framing.streamed;
        toldToGoOn_ = framing.toldToGoOn;
        chunked_ = framing.chunked;
        bodyBytes_ = framing.body;
    }
    if (streamed_) {
        // A place to read the body is taken only once its first stretch is
        // in (or all of a short chunked one): a body trickled in holds none.
        const auto body = bytes.substr(headEnd_);
        const bool stretchIn = body.size() >= limits_.readAheadBody || (chunked_ && chunkedBodyEnded(body));
        return toldToGoOn_ || stretchIn ? Ahead::Streamed : Ahead::More;
    }
    if (bytes.size() < headEnd_ + bodyBytes_) return Ahead::More;
    whole_ = true;
    wholeEnd_ = delivered_ + headEnd_ + bodyBytes_;
    return Ahead::Whole;
}

void ConnectionStream::endRequest() {
    // What the parser left of a request read ahead is no part of the next one.
    if (whole_ && delivered_ < wholeEnd_) {
        const std::size_t left = std::min(bufferedBytes(), wholeEnd_ - delivered_);
        begin_ += left;
        delivered_ += left;
    }
    started_ = false;
    scanned_ = lineStart_ = headEnd_ = bodyBytes_ = 0;
    streamed_ = whole_ = toldToGoOn_ = chunked_ = headChecked_ = placed_ = bodyTimedOut_ = false;
    wholeEnd_ = 0;
    progressLimit_ = 0;
}

void ConnectionStream::releaseBuffer() {
    if (!buffered()) {
        std::string().swap(buffer_);
        begin_ = 0;
    }
}

void ConnectionStream::bodyPlaceTaken() {
    placed_ = true;
    placedAt_ = Clock::now();
    placedBytes_ = delivered_ + bufferedBytes();
}

ConnectionStream::Clock::time_point ConnectionStream::readBy() const {
    auto by = std::min(Clock::now() + limits_.pause, readLimit_);
    if (placed_ && limits_.bodyRate > 0) {
        // By when what has come since the place was taken keeps the body's rate.
        const auto since = delivered_ + bufferedBytes() - placedBytes_;
        const auto earned = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(since) / static_cast<double>(limits_.bodyRate)));
        by = std::min(by, placedAt_ + limits_.bodyGrace + earned);
    }
    return by;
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

bool ConnectionStream::is_readable() const {
    if (whole_) return buffered() && delivered_ < wholeEnd_;
    if (buffered() || waitFor(POLLIN, readBy())) return true;
    bodyTimedOut_ = true;
    return false;
}

bool ConnectionStream::is_writable() const { return waitFor(POLLOUT, writeBy()); }

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    if (progressLimit_ > 0 && delivered_ - progressAt_ > progressLimit_) return -1;
    std::size_t available = bufferedBytes();
    if (whole_) {
        // Read ahead whole: the request ends here, whatever follows it.
        available = std::min(available, wholeEnd_ - delivered_);
        if (available == 0) return 0;
    }
    while (available == 0) {
        buffer_.resize(kReadBytes);
        begin_ = 0;
        const ssize_t n = ::recv(fd_, buffer_.data(), kReadBytes, 0);
        buffer_.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        available = buffer_.size();
        if (n > 0) break;
        if (n == 0) return 0;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
        if (!waitFor(POLLIN, readBy())) {
            bodyTimedOut_ = true;
            return -1;
        }
    }
    const std::size_t n = std::min(size, available);
    std::memcpy(ptr, buffer_.data() + begin_, n);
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

Connections::Connections(ConnectionLimits limits, ServeOne serve, HeadCheck headCheck)
    : limits_(limits), serve_(std::move(serve)), headCheck_(std::move(headCheck)) {}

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
    connection.waiting = Waiting::Armed;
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
    if (connection.waiting != Waiting::No) waiting_.erase({connection.end, id});
    const int fd = connection.stream.socket();
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    open_.erase(found);
}

void Connections::close(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    closeLocked(id);
}

Connections::Connection* Connections::takeParked() {
    while (!stopping_ && streamingNow_ < limits_.streaming && !parked_.empty()) {
        const auto id = parked_.front();
        parked_.pop_front();
        auto found = open_.find(id);
        // Closed meanwhile (its time ran out).
        if (found == open_.end() || found->second->waiting != Waiting::Parked) continue;
        auto& connection = *found->second;
        waiting_.erase({connection.end, id});
        connection.waiting = Waiting::No;
        ++streamingNow_;
        return &connection;
    }
    return nullptr;
}

void Connections::work() {
    for (;;) {
        Connection* connection = nullptr;
        bool streaming = false;
        {
            // A request parked for a place to read its body goes first once one is free.
            std::lock_guard lock(mutex_);
            connection = takeParked();
            streaming = connection != nullptr;
        }
        if (!connection) {
            epoll_event event{};
            const int n = ::epoll_wait(epoll_, &event, 1, -1);
            if (n < 0 && errno == EINTR) continue;
            // Copied out: the kernel's event is packed, its number unaligned.
            const std::uint64_t id = event.data.u64;
            if (n < 0 || id == kStopMark) return;
            std::lock_guard lock(mutex_);
            auto found = open_.find(id);
            // Closed meanwhile (its time ran out, or the connections stop).
            if (found == open_.end() || found->second->waiting != Waiting::Armed) continue;
            connection = found->second.get();
            waiting_.erase({connection->end, connection->id});
            connection->waiting = Waiting::No;
        }
        handle(*connection, streaming);
    }
}

void Connections::handle(Connection& connection, bool streaming) {
    auto& stream = connection.stream;
    // Requests sent back to back are served in turn; the connection waits
    // again, without its worker, once it has no whole request left to serve.
    for (;;) {
        const auto ahead = stream.readAhead();
        if (ahead == ConnectionStream::Ahead::Ended) return close(connection.id);
        if (ahead == ConnectionStream::Ahead::TooLarge) {
            [[maybe_unused]] const auto sent =
                ::send(stream.socket(), kHeadTooLarge.data(), kHeadTooLarge.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            return close(connection.id);
        }
        if (const auto head = stream.uncheckedHead(); ahead == ConnectionStream::Ahead::More && !head.empty()) {
            stream.headChecked();
            if (const auto refusal = headCheck_ ? headCheck_(head) : std::nullopt) {
                // Refused from its head: the body it would wait for is never read.
                [[maybe_unused]] const auto sent =
                    ::send(stream.socket(), refusal->data(), refusal->size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                return close(connection.id);
            }
        }
        if (ahead == ConnectionStream::Ahead::More) {
            std::lock_guard lock(mutex_);
            if (stopping_) return closeLocked(connection.id);
            // A request under way keeps its own limits; an idle connection its wait's end.
            return waitForBytes(connection, stream.started() ? stream.readLimit() : connection.end, false);
        }
        if (ahead == ConnectionStream::Ahead::Streamed && !streaming) {
            std::lock_guard lock(mutex_);
            if (stopping_) return closeLocked(connection.id);
            if (streamingNow_ >= limits_.streaming) {
                // Every place to read a body is taken: it waits, its time running, for one.
                connection.waiting = Waiting::Parked;
                connection.end = stream.readLimit();
                waiting_.emplace(connection.end, connection.id);
                parked_.push_back(connection.id);
                reaperWake_.notify_one();
                return;
            }
            ++streamingNow_;
            streaming = true;
        }
        if (ahead == ConnectionStream::Ahead::Streamed) stream.bodyPlaceTaken();
        tServing = &stream;
        const bool last = ++connection.served >= limits_.requestsPerConnection;
        const bool open = serve_(stream, last) && !last && !stream.closeAfterAnswer_;
        tServing = nullptr;
        stream.endRequest();
        std::lock_guard lock(mutex_);
        if (streaming) {
            --streamingNow_;
            streaming = false;
        }
        if (!open || stopping_) return closeLocked(connection.id);
        if (!stream.buffered()) {
            stream.releaseBuffer();
            return waitForBytes(connection, Clock::now() + limits_.keepAlive, false);
        }
    }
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
            if (connection.waiting == Waiting::Armed && !connection.stream.started() && ::poll(&p, 1, 0) > 0) {
                // A request came and waits for a worker: no client's doing, though it still has an end.
                waiting_.erase(waiting_.begin());
                connection.end = now + limits_.request;
                waiting_.emplace(connection.end, id);
                continue;
            }
            // Silent or idle past its wait, or a request not in within its limits.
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
            if (connection->waiting != Waiting::No) {
                waiting.push_back(id);
            } else {
                // Nothing more is read; the answer being given still goes out.
                ::shutdown(connection->stream.socket(), SHUT_RD);
            }
        }
        for (auto id : waiting) closeLocked(id);
        parked_.clear();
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
