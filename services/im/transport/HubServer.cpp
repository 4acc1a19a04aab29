#include "services/im/transport/HubServer.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include "platform/base/Log.hpp"
#include "services/im/Wire.hpp"

namespace im {

using base::Value;

// One client link, as the hub sees it.
struct HubServer::Conn : HubConnection, std::enable_shared_from_this<HubServer::Conn> {
    frames::Socket socket;
    std::mutex writeMutex;
    ConnectionId id = 0;
    std::atomic<bool> open{true};
    // While this connection's own request is handled, events for it wait until
    // the reply has gone out, so a reply always precedes what it caused.
    std::atomic<std::thread::id> handling{};
    std::vector<Value> deferred;

    void push(Value event) override {
        if (std::this_thread::get_id() == handling) {
            deferred.push_back(std::move(event));
            return;
        }
        send(event);
    }
    void close() override {
        open = false;
        socket.shutdown();
    }
    void send(const Value& frame) {
        std::lock_guard lock(writeMutex);
        if (open && !frames::write(socket.fd(), frame)) socket.shutdown();
    }
};

struct HubServer::Http {
    httplib::Server server;
    std::thread thread;
};

HubServer::HubServer(std::shared_ptr<ImHub> hub) : hub_(std::move(hub)) {}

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
    http_->thread = std::thread([http = http_.get()] { http->server.listen_after_bind(); });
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

void HubServer::acceptLoop() {
    while (running_) {
        int fd = ::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (!running_) break;
            continue;
        }
        frames::Socket socket(fd);
        std::vector<Worker> ended;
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
            // Past the cap a new connection is closed at once: each costs a thread.
            if (threads_.size() >= kMaxConnections) {
                base::logWarning("imd: too many connections; refusing one");
                continue;
            }
        }
        for (auto& worker : ended) worker.thread.join();
        auto conn = std::make_shared<Conn>();
        conn->socket = std::move(socket);
        conn->id = hub_->connect(conn);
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
        // Until it signs in, a link sends small frames only.
        const auto limit = hub_->isSignedIn(conn->id) ? frames::kMaxFrameBytes : frames::kMaxFrameBytesBeforeLogin;
        auto result = frames::read(conn->socket.fd(), frame, limit);
        if (result == frames::ReadResult::Malformed) {
            base::logWarning("imd: malformed frame; dropping that connection");
            break;
        }
        if (result == frames::ReadResult::Closed) break;
        auto requestId = frame.contains("rid") ? frame["rid"] : Value();
        frame.erase("rid");
        conn->handling = std::this_thread::get_id();
        Value reply = hub_->handle(conn->id, frame);
        conn->handling = std::thread::id();
        reply["re"] = requestId;
        conn->send(reply);
        std::vector<Value> deferred;
        deferred.swap(conn->deferred);
        for (const auto& event : deferred) conn->send(event);
    }
    conn->open = false;
    hub_->disconnect(conn->id);
    conn->socket.shutdown();
    std::lock_guard lock(mutex_);
    std::erase(conns_, conn);
}

}  // namespace im
