#include "services/im/transport/HubServer.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <map>
#include <condition_variable>
#include <deque>

#include "platform/base/Log.hpp"
#include "services/im/Wire.hpp"

namespace im {

using base::Value;

namespace {

std::string addressOf(const sockaddr_storage& peer) {
    char text[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof text);
    } else if (peer.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, text, sizeof text);
    }
    return text;
}

}  // namespace

// One client link, as the hub sees it. What goes out to it waits in a queue
// of its own that its writer thread empties: the hub pushes under its lock,
// and no client that stops reading may hold that lock up. A client that falls
// behind by more than the queue holds is dropped.
struct HubServer::Conn : HubConnection {
    frames::Socket socket;
    ConnectionId id = 0;
    // The client's address.
    std::string address;
    std::atomic<bool> open{true};
    // Frames read so far, and the one read in part that has a time limit (0: none).
    std::uint64_t frameSerial = 0;
    std::atomic<std::uint64_t> partFrame{0};
    // While this connection's own request is handled, events for it wait until
    // the reply has gone out, so a reply always precedes what it caused.
    std::atomic<std::thread::id> handling{};
    std::vector<Value> deferred;

    std::mutex queueMutex;
    std::condition_variable queueWake;
    std::atomic<bool> closing{false};
    std::deque<std::string> queue;
    std::size_t queuedBytes = 0;
    std::thread writer;

    void push(Value event) override {
        if (std::this_thread::get_id() == handling) {
            deferred.push_back(std::move(event));
            return;
        }
        send(event);
    }
    // The hub ends the link: what it queued before (the event saying why)
    // still goes out, and the reader stops at once.
    void close() override {
        {
            std::lock_guard lock(queueMutex);
            closing = true;
        }
        queueWake.notify_all();
        ::shutdown(socket.fd(), SHUT_RD);
    }
    // Ends the link now, whatever is queued.
    void drop() {
        {
            std::lock_guard lock(queueMutex);
            open = false;
        }
        queueWake.notify_all();
        socket.shutdown();
    }
    // Gives the writer a moment to send what is queued, then drops the link.
    void finish() {
        {
            std::unique_lock lock(queueMutex);
            queueWake.wait_for(lock, std::chrono::seconds(1), [this] { return !open || queuedBytes == 0; });
        }
        drop();
    }
    void send(const Value& frame) { sendPacket(frames::encode(frame)); }
    void sendPacket(std::string packet) {
        if (packet.empty()) return drop();
        {
            std::lock_guard lock(queueMutex);
            if (!open || closing) return;
            // One frame always goes, however large; more wait only within the bound.
            if (queue.empty() || queuedBytes + packet.size() <= kMaxQueuedBytes) {
                queuedBytes += packet.size();
                queue.push_back(std::move(packet));
                queueWake.notify_one();
                return;
            }
        }
        base::logWarning("imd: a connection stopped reading what it was sent; dropping it");
        drop();
    }
    void writeLoop() {
        for (;;) {
            std::string packet;
            {
                std::unique_lock lock(queueMutex);
                queueWake.wait(lock, [this] { return !open || !queue.empty() || closing; });
                if (!open) return;
                if (queue.empty()) {
                    lock.unlock();
                    return drop();
                }
                packet = std::move(queue.front());
                queue.pop_front();
            }
            const bool sent = frames::writeAll(socket.fd(), packet);
            {
                std::lock_guard lock(queueMutex);
                queuedBytes -= packet.size();
            }
            queueWake.notify_all();
            if (!sent) return drop();
        }
    }
};

// The bytes of frames read in part, by whose they are.
struct HubServer::PartFrames {
    static_assert(kPartFramesBytesPerAddress >= frames::kMaxFrameBytes, "a frame from any address can be whole");
    std::mutex mutex;
    std::condition_variable room;
    std::size_t inAll = 0;
    std::size_t ofClients = 0;
    std::map<std::string, std::size_t> byAddress;

    bool fits(const std::string& address, bool byClient, std::size_t n) const {
        if (inAll + n > kPartFramesBytes) return false;
        if (!byClient) return true;
        auto mine = byAddress.find(address);
        return ofClients + n <= kPartFramesBytesOfClients &&
               (mine == byAddress.end() ? 0 : mine->second) + n <= kPartFramesBytesPerAddress;
    }
    // Room for `n` more bytes of the connection's frame, once there is some;
    // false when the connection ended meanwhile.
    bool take(const Conn& conn, bool byClient, std::size_t n) {
        std::unique_lock lock(mutex);
        while (!fits(conn.address, byClient, n)) {
            if (!conn.open) return false;
            room.wait_for(lock, std::chrono::milliseconds(20));
        }
        inAll += n;
        if (byClient) {
            ofClients += n;
            byAddress[conn.address] += n;
        }
        return true;
    }
    void give(const Conn& conn, bool byClient, std::size_t n) {
        if (n == 0) return;
        {
            std::lock_guard lock(mutex);
            inAll -= n;
            if (byClient) {
                ofClients -= n;
                auto mine = byAddress.find(conn.address);
                mine->second -= n;
                if (mine->second == 0) byAddress.erase(mine);
            }
        }
        room.notify_all();
    }
};

struct HubServer::Http {
    httplib::Server server;
    std::thread thread;
};

HubServer::HubServer(std::shared_ptr<ImHub> hub)
    : hub_(std::move(hub)), partFrames_(std::make_unique<PartFrames>()) {}

HubServer::~HubServer() { stop(); }

bool HubServer::start(int port, int httpPort) {
    listener_ = frames::listenLoopback(port, port_);
    if (listener_.fd() < 0) return false;
    http_ = std::make_unique<Http>();
    std::weak_ptr<ImHub> weakHub = hub_;
    http_->server.Get(R"(/attachments/([A-Za-z0-9]+))", [weakHub](const httplib::Request& req, httplib::Response& res) {
        auto hub = weakHub.lock();
        auto bytes = hub ? hub->attachment(req.matches[1]) : std::nullopt;
        if (!bytes) {
            res.status = 404;
            return;
        }
        res.set_content(*bytes, "application/octet-stream");
    });
    if (httpPort == 0) {
        httpPort_ = http_->server.bind_to_any_port("127.0.0.1");
    } else {
        httpPort_ = http_->server.bind_to_port("127.0.0.1", httpPort) ? httpPort : -1;
    }
    if (httpPort_ <= 0) return false;
    frames::widenListenBacklog(httpPort_);
    http_->thread = std::thread([http = http_.get()] { http->server.listen_after_bind(); });
    // Running before start() returns: httplib's stop() does nothing to a server
    // whose loop has not begun, and stop() would then wait for it for ever.
    for (int i = 0; i < 5000 && !http_->server.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    hub_->setAttachmentBaseUrl("http://127.0.0.1:" + std::to_string(httpPort_) + "/attachments/");
    running_ = true;
    acceptor_ = std::thread([this] { acceptLoop(); });
    return true;
}

void HubServer::stop() {
    if (!running_.exchange(false)) return;
    listener_.shutdown();
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<Worker> threads;
    {
        std::lock_guard lock(mutex_);
        for (auto& c : conns_) c->close();
        threads.swap(threads_);
    }
    for (auto& t : threads) {
        if (t.thread.joinable()) t.thread.join();
    }
    if (http_) {
        http_->server.stop();
        if (http_->thread.joinable()) http_->thread.join();
    }
}

std::size_t HubServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    return conns_.size();
}

std::size_t HubServer::partFrameBytes() const {
    std::lock_guard lock(partFrames_->mutex);
    return partFrames_->inAll;
}

std::shared_ptr<HubServer::Conn> HubServer::oldestWaitingLocked(const std::string* address) const {
    // Connections are kept in the order they came.
    for (const auto& c : conns_) {
        const bool waiting = c->open && !c->closing && !hub_->isSignedIn(c->id);
        if (waiting && (!address || c->address == *address)) return c;
    }
    return nullptr;
}

std::size_t HubServer::waitingFromLocked(const std::string& address) const {
    return static_cast<std::size_t>(std::count_if(conns_.begin(), conns_.end(), [&](const auto& c) {
        return c->open && !c->closing && c->address == address && !hub_->isSignedIn(c->id);
    }));
}

void HubServer::acceptLoop() {
    while (running_) {
        sockaddr_storage peer{};
        socklen_t peerSize = sizeof peer;
        int fd = ::accept4(listener_.fd(), reinterpret_cast<sockaddr*>(&peer), &peerSize, SOCK_CLOEXEC);
        if (fd < 0) {
            if (!running_) break;
            continue;
        }
        frames::Socket socket(fd);
        const std::string address = addressOf(peer);
        std::vector<Worker> ended;
        bool refused = false;
        {
            std::lock_guard lock(mutex_);
            for (auto it = threads_.begin(); it != threads_.end();) {
                if (*it->done) {
                    ended.push_back(std::move(*it));
                    it = threads_.erase(it);
                } else {
                    ++it;
                }
            }
            // Connections that have not signed in hold a bounded share, from
            // one address and in all: the oldest of them gives way to a new one.
            std::shared_ptr<Conn> givesWay;
            if (waitingFromLocked(address) >= kMaxWaitingPerAddress) givesWay = oldestWaitingLocked(&address);
            if (!givesWay && threads_.size() >= kMaxConnections) givesWay = oldestWaitingLocked(nullptr);
            if (givesWay) {
                base::logWarning("imd: a connection that has not signed in gives way to a new one");
                givesWay->close();
            } else if (threads_.size() >= kMaxConnections) {
                // Past the cap a new connection is closed at once: each costs a thread.
                base::logWarning("imd: too many connections; refusing one");
                refused = true;
            }
        }
        // Joined whether or not the new one is taken: a thread left joinable ends the program.
        for (auto& worker : ended) worker.thread.join();
        if (refused) continue;
        auto conn = std::make_shared<Conn>();
        conn->socket = std::move(socket);
        conn->address = address;
        conn->id = hub_->connect(conn, address);
        conn->writer = std::thread([c = conn.get()] { c->writeLoop(); });
        // A connection has a few seconds to sign in.
        std::weak_ptr<Conn> weak = conn;
        std::weak_ptr<ImHub> weakHub = hub_;
        hub_->runLoop().postAfter(
            kSignInSeconds,
            [weak, weakHub] {
                auto c = weak.lock();
                auto hub = weakHub.lock();
                if (!c || !hub || hub->isSignedIn(c->id)) return;
                base::logWarning("imd: a connection did not sign in in time; closing it");
                c->close();
            },
            conn);
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard lock(mutex_);
        conns_.push_back(conn);
        threads_.push_back({std::thread([this, conn, done] {
                                serve(conn);
                                *done = true;
                            }),
                            done});
    }
}

void HubServer::serve(std::shared_ptr<Conn> conn) {
    for (;;) {
        Value frame;
        auto result = readFrame(conn, frame);
        if (result == frames::ReadResult::Malformed) {
            base::logWarning("imd: malformed frame; dropping that connection");
            break;
        }
        if (result == frames::ReadResult::Closed || !conn->open) break;
        auto requestId = frame.contains("rid") ? frame["rid"] : Value();
        frame.erase("rid");
        conn->handling = std::this_thread::get_id();
        Value reply = hub_->handle(conn->id, frame);
        conn->handling = std::thread::id();
        reply["re"] = requestId;
        std::string packet = frames::encode(reply);
        if (packet.empty()) {
            // Lists that can grow come in pages; should any answer still
            // outgrow a frame, the client is told so rather than dropped.
            base::logWarning("imd: an answer too large for a frame was refused");
            packet = frames::encode(Value{
                {"error", wire::toJson(ImError{ImErrorCode::MessageTooLarge, "the answer is too large for one frame"})},
                {"re", requestId}});
        }
        conn->sendPacket(std::move(packet));
        std::vector<Value> deferred;
        deferred.swap(conn->deferred);
        for (const auto& event : deferred) conn->send(event);
    }
    conn->finish();
    if (conn->writer.joinable()) conn->writer.join();
    hub_->disconnect(conn->id);
    std::lock_guard lock(mutex_);
    std::erase(conns_, conn);
}

namespace {

// The request id at the end of a request's bytes (a client adds it last),
// or null.
Value requestIdIn(std::string_view tail) {
    const auto at = tail.rfind("\"rid\":");
    if (at == std::string_view::npos) return nullptr;
    auto digits = tail.substr(at + 6);
    std::int64_t id = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || end == digits.data()) return nullptr;
    return id;
}

}  // namespace

frames::ReadResult HubServer::readFrame(const std::shared_ptr<Conn>& conn, Value& frame) {
    const int fd = conn->socket.fd();
    for (;;) {
        std::uint32_t length = 0;
        if (auto header = frames::readHeader(fd, length); header != frames::ReadResult::Frame) return header;
        // Until it signs in, a link sends small frames only.
        if (!hub_->isSignedIn(conn->id) && length > frames::kMaxFrameBytesBeforeLogin) {
            return frames::ReadResult::Malformed;
        }
        const std::uint64_t serial = ++conn->frameSerial;
        // A frame that could only be refused is not kept: its bytes are read
        // past, save the end that names its request, which is then answered.
        const auto refused = hub_->frameRefused(conn->id, length);
        const bool byClient = hub_->byClient(conn->id);
        std::string body;
        std::string tail;
        std::size_t held = 0;
        struct Done {
            HubServer& server;
            Conn& conn;
            bool byClient;
            const std::size_t& held;
            ~Done() {
                conn.partFrame = 0;
                server.partFrames_->give(conn, byClient, held);
            }
        } done{*this, *conn, byClient, held};
        constexpr std::size_t kTailBytes = 64;
        char chunk[64 * 1024];
        std::size_t got = 0;
        while (got < length) {
            const ssize_t n = ::recv(fd, chunk, std::min<std::size_t>(sizeof chunk, length - got), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return frames::ReadResult::Closed;
            const auto size = static_cast<std::size_t>(n);
            got += size;
            // The time limit is set before the bytes count as held, so whoever
            // sees them held sees the limit running too.
            if (got < length && conn->partFrame != serial) frameTimeLimit(conn, serial);
            if (refused) {
                tail.append(chunk, size);
                if (tail.size() > kTailBytes) tail.erase(0, tail.size() - kTailBytes);
            } else {
                if (!partFrames_->take(*conn, byClient, size)) return frames::ReadResult::Closed;
                held += size;
                body.append(chunk, size);
            }
        }
        if (!refused) return frames::parse(body, frame);
        base::logWarning("imd: a frame larger than its sender may send was refused unread");
        Value reply = *refused;
        reply["re"] = requestIdIn(tail);
        conn->send(reply);
    }
}

void HubServer::frameTimeLimit(const std::shared_ptr<Conn>& conn, std::uint64_t serial) {
    conn->partFrame = serial;
    std::weak_ptr<Conn> weak = conn;
    hub_->runLoop().postAfter(
        kFrameSeconds,
        [weak, serial] {
            auto c = weak.lock();
            if (!c || c->partFrame != serial) return;
            base::logWarning("imd: a frame was not sent whole in time; dropping that connection");
            c->drop();
        },
        conn);
}

}  // namespace im
