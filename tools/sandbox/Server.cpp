#include "tools/sandbox/Server.hpp"

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "services/im/transport/Frames.hpp"
#include "tools/sandbox/Numbers.hpp"

namespace sandbox {

namespace {

using Clock = std::chrono::steady_clock;

int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

int localPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 ? portOf(address) : -1;
}

// Whether the number is a socket now, told by its link under /proc rather
// than by fstat: the numbers scanned are other threads' too (a worker closing
// its connection, a library reading its folders), and only the kernel's word
// on whatever the number is at this moment is wanted, never a use of it.
bool isSocket(int fd) {
    char target[64];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    return length > 7 && std::string_view(target, std::size_t(length)).starts_with("socket:");
}

// The process's open file numbers.
std::vector<int> openFileNumbers() {
    std::vector<int> fds;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir)) {
            if (auto fd = integerOf(entry->d_name, 0, 1 << 24)) fds.push_back(static_cast<int>(*fd));
        }
        closedir(dir);
    }
    return fds;
}

int peerPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 ? portOf(address) : -1;
}

// The connections the server accepted, each with the time its request must be
// whole by. httplib hands the socket to a worker and says no more, so the
// watch finds a new connection among the process's sockets as it is accepted,
// starts its clock when a worker takes it up, and learns from each answer (by
// the client's port) that a request was whole. A connection past its time is
// shut down, and the worker's read ends.
class ConnectionWatch {
public:
    struct Connection {
        int fd = -1;
        int peerPort = -1;
    };

    ConnectionWatch(double requestSeconds, double headSeconds, double keepAliveSeconds)
        : request_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(requestSeconds))),
          head_(std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(std::min(headSeconds, requestSeconds)))),
          keepAlive_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(keepAliveSeconds))),
          thread_([this] { run(); }) {}
    ~ConnectionWatch() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void setPort(int port) {
        std::lock_guard lock(mutex_);
        port_ = port;
    }

    // Called as a connection is accepted, before any worker reads it: the
    // connection found (nothing when it cannot be told apart).
    std::optional<Connection> accepted() {
        const auto fds = openFileNumbers();
        std::lock_guard lock(mutex_);
        std::vector<Connection> found;
        for (int fd : fds) {
            if (!isSocket(fd) || localPort(fd) != port_) continue;
            const int peer = peerPort(fd);
            if (peer <= 0 || std::any_of(open_.begin(), open_.end(),
                                         [&](const Open& o) { return o.fd == fd && o.peerPort == peer; })) {
                continue;
            }
            std::erase_if(open_, [&](const Open& o) { return o.fd == fd; });
            // Answers leave in one go instead of waiting for the client's acknowledgement.
            int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // Waiting for a worker is no client's doing; it still has an end.
            open_.push_back({fd, peer, Clock::now() + request_ * 10});
            found.push_back({fd, peer});
        }
        wake_.notify_all();
        if (found.size() != 1) return std::nullopt;
        return found.front();
    }

    // A connection waits for a worker, and a worker takes one up.
    void queued() {
        ++waiting_;
        wake_.notify_all();
    }
    void taken() { --waiting_; }
    bool othersWaiting() const { return waiting_ > 0; }

    // A worker takes the connection up: its first request's head has the head time from now.
    void started(const Connection& c) { setDeadline(c.peerPort, Clock::now() + head_, false); }
    // The request's head is in: the rest has the request time.
    void headIn(int peer) { setDeadline(peer, Clock::now() + request_, false); }
    // A request from the client's port was whole and answered: the next may
    // wait the keep-alive time and then has the head time again. Until it
    // comes the connection is idle, and gives its worker up to a waiting one.
    void answered(int peer) { setDeadline(peer, Clock::now() + keepAlive_ + head_, true); }
    // Ends the client's connection now (its answer is out): the worker's next
    // read ends, and nothing more of it is read.
    void end(int peer) {
        // httplib logs a request it could not read without the client's port.
        if (peer <= 0) return;
        int port;
        {
            std::lock_guard lock(mutex_);
            port = port_;
            for (auto& o : open_) {
                if (o.peerPort != peer) continue;
                if (!o.ended && localPort(o.fd) == port_ && peerPort(o.fd) == peer) shutdown(o.fd, SHUT_RDWR);
                o.ended = true;
                return;
            }
        }
        // One accepted beside another, which the watch could not tell apart: found by its ports.
        for (int fd : openFileNumbers()) {
            // The listening socket has no peer: never ended here.
            if (isSocket(fd) && localPort(fd) == port && peerPort(fd) == peer && peer > 0) shutdown(fd, SHUT_RDWR);
        }
    }
    // The worker is done and has closed it.
    void closed(const Connection& c) {
        std::lock_guard lock(mutex_);
        std::erase_if(open_, [&](const Open& o) { return o.fd == c.fd && o.peerPort == c.peerPort; });
    }

private:
    struct Open {
        int fd;
        int peerPort;
        Clock::time_point deadline;
        bool ended = false;
        bool idle = false;
    };

    void setDeadline(int peer, Clock::time_point deadline, bool idle) {
        {
            std::lock_guard lock(mutex_);
            for (auto& o : open_) {
                if (o.peerPort != peer) continue;
                o.deadline = deadline;
                o.idle = idle;
            }
        }
        wake_.notify_all();
    }

    void run() {
        std::unique_lock lock(mutex_);
        // When connections were first seen waiting (the epoch: none waits).
        Clock::time_point waitingSince{};
        while (!stopping_) {
            auto next = Clock::now() + std::chrono::seconds(1);
            for (const auto& o : open_) {
                if (!o.ended) next = std::min(next, o.deadline);
            }
            if (waitingSince != Clock::time_point{}) next = std::min(next, waitingSince + kWaitBeforeTakingIdle);
            wake_.wait_until(lock, next);
            const auto now = Clock::now();
            // A connection that has waited a moment for a worker gets one of
            // an idle kept-alive connection, which its client opens again.
            if (waiting_ <= 0) {
                waitingSince = {};
            } else if (waitingSince == Clock::time_point{}) {
                waitingSince = now;
            } else if (now - waitingSince >= kWaitBeforeTakingIdle) {
                int toFree = waiting_;
                for (auto& o : open_) {
                    if (toFree <= 0) break;
                    if (o.ended || !o.idle || localPort(o.fd) != port_ || peerPort(o.fd) != o.peerPort) continue;
                    shutdown(o.fd, SHUT_RDWR);
                    o.ended = true;
                    --toFree;
                }
                waitingSince = now;
            }
            std::erase_if(open_, [&](Open& o) {
                // Closed, its number perhaps reused: nothing of ours.
                if (localPort(o.fd) != port_ || peerPort(o.fd) != o.peerPort) return true;
                if (o.ended || o.deadline > now) return false;
                // Kept until its worker closes it: a connection shut down still
                // has its peer, and forgotten it would pass for a new one.
                shutdown(o.fd, SHUT_RDWR);
                o.ended = true;
                return false;
            });
        }
    }

    static constexpr auto kWaitBeforeTakingIdle = std::chrono::milliseconds(20);
    const Clock::duration request_;
    const Clock::duration head_;
    const Clock::duration keepAlive_;
    std::atomic<int> waiting_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    int port_ = -1;
    std::vector<Open> open_;
    std::thread thread_;
};

// httplib's pool of workers, telling the watch of each connection it is given.
// and of each that waits for a worker.
class WatchedQueue : public httplib::TaskQueue {
public:
    WatchedQueue(std::size_t workers, ConnectionWatch& watch) : pool_(workers), watch_(watch) {}
    void enqueue(std::function<void()> fn) override {
        auto connection = watch_.accepted();
        watch_.queued();
        if (!connection) {
            return pool_.enqueue([this, fn = std::move(fn)] {
                watch_.taken();
                fn();
            });
        }
        pool_.enqueue([this, fn = std::move(fn), c = *connection] {
            watch_.taken();
            watch_.started(c);
            fn();
            watch_.closed(c);
        });
    }
    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    ConnectionWatch& watch_;
};

// Whether the request brings a body (its length, or chunks).
bool hasBody(const httplib::Request& req) {
    if (req.has_header("Transfer-Encoding")) return true;
    if (!req.has_header("Content-Length")) return false;
    return req.get_header_value("Content-Length") != "0";
}

// "http://host:port" of the request, for addresses in replies; a Host header
// with anything unusual in it is not echoed.
std::string originOf(const httplib::Request& req, int port) {
    std::string host = req.get_header_value("Host");
    bool plain = !host.empty() && host.size() < 256 &&
                 host.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") == std::string::npos;
    return "http://" + (plain ? host : "127.0.0.1:" + std::to_string(port));
}

// An answer whose connection is closed once it is out (see the logger).
void closeAfter(httplib::Response& res) {
    if (res.get_header_value("Connection") != "close") res.set_header("Connection", "close");
}

void sendAnswer(httplib::Response& res, const Answer& answer) {
    res.status = answer.status;
    // The body a 413 refuses is never read: the connection ends with the answer.
    if (answer.status == 413) closeAfter(res);
    if (!answer.location.empty()) res.set_header("Location", answer.location);
    res.set_content(answer.body, answer.contentType.c_str());
}

}  // namespace

struct Server::Impl {
    Impl(Service& s, ServerOptions o)
        : service(s), options(std::move(o)),
          watch(options.requestSeconds, options.headSeconds, options.keepAliveSeconds) {}

    static bool isApi(const httplib::Request& req) { return req.path == "/mobile/index.php"; }

    // What the request's body may bring, by the operation its address names
    // (the web site's pages take their forms' pictures): only a multipart
    // body brings files, any other is a form.
    Limits limitsOf(const httplib::Request& req) const {
        const auto act = req.get_param_value("act");
        const auto op = req.get_param_value("op");
        auto limits = isApi(req) ? service.limitsFor(act, op) : service.limits().forOperation(act, op);
        if (!req.is_multipart_form_data()) limits.maxBody = std::min(limits.maxBody, limits.maxForm);
        return limits;
    }

    // The refusal of a body before any of it is read: where no body is taken,
    // one larger than the door takes for the operation, or one for a member
    // operation whose address carries a key that may not send it.
    std::optional<Answer> refusedBody(const httplib::Request& req) {
        if (!hasBody(req)) return std::nullopt;
        const bool takesBody = req.method == "POST" && (isApi(req) || req.path == "/wapofqiv/index.php");
        const Answer tooLarge{413, Service::refusalBody(Service::kTooLarge)};
        if (!takesBody) return tooLarge;
        const auto maxBody = static_cast<long long>(limitsOf(req).maxBody);
        if (req.has_header("Content-Length") && !integerOf(req.get_header_value("Content-Length"), 0, maxBody)) {
            return tooLarge;
        }
        if (isApi(req) && req.has_param("key")) {
            if (auto refused = service.refusedSender(req.get_param_value("act"), req.get_param_value("op"),
                                                     req.get_param_value("key"))) {
                return Answer{200, Service::refusalBody(*refused)};
            }
        }
        return std::nullopt;
    }

    sandbox::Request requestOf(const httplib::Request& req) const {
        sandbox::Request request;
        request.method = req.method;
        request.origin = originOf(req, port);
        request.client = req.remote_addr;
        for (const auto& [name, value] : req.params) request.params.emplace(name, value);
        return request;
    }

    void answer(sandbox::Request request, httplib::Response& res) {
        request.act = request.param("act");
        request.op = request.param("op");
        auto answer = service.api(request);
        sendAnswer(res, answer);
        if (answer.status == 200) {
            std::cout << "sandbox: " << request.act << "/" << request.op << " → state "
                      << (answer.body.rfind("{\"state\":1", 0) == 0 ? 1 : 0) << std::endl;
        } else {
            std::cout << "sandbox: " << request.act << "/" << request.op << " → HTTP " << answer.status << std::endl;
        }
    }

    void post(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        auto request = requestOf(req);
        if (auto refused = readBody(req, reader, request)) {
            // Whatever is left of a body refused or unreadable is not read.
            sendAnswer(res, *refused);
            return closeAfter(res);
        }
        answer(std::move(request), res);
    }

    // A form or multipart POST read part by part within the door's limits;
    // refused with 413 as soon as it goes past them, the rest never read.
    // A member operation's files are not read from a request whose key may not
    // send them: the key comes among the texts before them.
    std::optional<Answer> readBody(const httplib::Request& req, const httplib::ContentReader& reader,
                                   sandbox::Request& request) {
        const auto limits = limitsOf(req);
        // A length past the limits was refused before routing.
        const Answer tooLarge{413, Service::refusalBody(Service::kTooLarge)};
        std::size_t total = 0;
        bool refused = false;
        std::optional<std::string> sender;
        if (req.is_multipart_form_data()) {
            struct Part {
                std::string name;
                std::string fileName;
                std::string bytes;
            };
            std::vector<Part> parts;
            const std::size_t maxParts = limits.maxFiles + 64;
            bool read = reader(
                [&](const httplib::MultipartFormData& header) {
                    if (parts.size() >= maxParts) return !(refused = true);
                    const bool firstFile = !header.filename.empty() &&
                                           std::none_of(parts.begin(), parts.end(),
                                                        [](const Part& p) { return !p.fileName.empty(); });
                    if (firstFile && isApi(req)) {
                        auto key = request.param("key");
                        for (const auto& part : parts) {
                            if (key.empty() && part.name == "key" && part.fileName.empty()) key = part.bytes;
                        }
                        sender = service.refusedSender(request.param("act"), request.param("op"), key);
                        if (sender) return false;
                    }
                    parts.push_back({header.name, header.filename, {}});
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    auto& part = parts.back();
                    const std::size_t limit = part.fileName.empty() ? limits.maxText : limits.maxFile;
                    total += length;
                    if (part.bytes.size() + length > limit || total > limits.maxBody) return !(refused = true);
                    part.bytes.append(data, length);
                    return true;
                });
            if (refused) return tooLarge;
            if (sender) return Answer{200, Service::refusalBody(*sender)};
            if (!read) return Answer{400, Service::refusalBody(Registry::kBadParameter)};
            for (auto& part : parts) {
                if (part.fileName.empty()) {
                    request.params.emplace(part.name, std::move(part.bytes));
                } else {
                    request.files.push_back({part.name, part.fileName, std::move(part.bytes)});
                }
            }
        } else {
            std::string body;
            bool read = reader([&](const char* data, std::size_t length) {
                if (body.size() + length > limits.maxBody) return !(refused = true);
                body.append(data, length);
                return true;
            });
            if (refused) return tooLarge;
            if (!read) return Answer{400, Service::refusalBody(Registry::kBadParameter)};
            httplib::Params form;
            httplib::detail::parse_query_text(body, form);
            for (auto& [name, value] : form) request.params.emplace(name, value);
        }
        return std::nullopt;
    }

    Service& service;
    ServerOptions options;
    ConnectionWatch watch;
    httplib::Server http;
    int port = -1;
    std::mutex stopMutex;
    bool stopAsked = false;
    bool listening = false;
};

Server::Server(Service& service, ServerOptions options) : impl_(std::make_unique<Impl>(service, std::move(options))) {
    auto& http = impl_->http;
    auto* impl = impl_.get();
    const auto workers = static_cast<std::size_t>(std::max(4, impl->options.workers));
    // httplib takes the queue it is given and deletes it when it stops.
    http.new_task_queue = [impl, workers] { return new WatchedQueue(workers, impl->watch); };
    http.set_tcp_nodelay(true);
    // The app's pool keeps its connections, which saves a handshake a request;
    // each still gives its worker up now and then, and while others wait.
    http.set_keep_alive_max_count(static_cast<std::size_t>(std::max(1, impl->options.requestsPerConnection)));
    http.set_keep_alive_timeout(static_cast<time_t>(std::max(1.0, impl->options.keepAliveSeconds)));
    http.set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(std::min(5.0, impl->options.requestSeconds))));
    http.set_pre_routing_handler([impl](const httplib::Request& req, httplib::Response& res) {
        impl->watch.headIn(req.remote_port);
        if (auto refused = impl->refusedBody(req)) {
            sendAnswer(res, *refused);
            // The body is never read: the connection ends with the answer.
            closeAfter(res);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_post_routing_handler([impl](const httplib::Request&, httplib::Response& res) {
        if (impl->watch.othersWaiting()) closeAfter(res);
    });
    http.set_logger([impl](const httplib::Request& req, const httplib::Response& res) {
        if (res.get_header_value("Connection") == "close") {
            impl->watch.end(req.remote_port);
        } else {
            impl->watch.answered(req.remote_port);
        }
    });

    http.Get("/mobile/index.php", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->answer(impl->requestOf(req), res);
    });
    http.Post("/mobile/index.php",
              [impl](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                  impl->post(req, res, reader);
              });
    // The marketplace's about page, as its web site serves it.
    http.Get("/mobile/appsetting/about.html", [impl](const httplib::Request&, httplib::Response& res) {
        std::ifstream in(impl->options.aboutPage, std::ios::binary);
        if (!in) {
            res.status = 404;
            return;
        }
        std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        res.set_content(page, "text/html; charset=utf-8");
    });
    http.Get("/wap/tmpl/product_detailofqiv.html", [impl](const httplib::Request& req, httplib::Response& res) {
        auto page = impl->service.productPage(req.get_param_value("goods_id"));
        if (!page) {
            res.status = 404;
            return;
        }
        res.set_content(*page, "text/html; charset=utf-8");
    });
    http.Get(R"(/pictures/(.+))", [impl](const httplib::Request& req, httplib::Response& res) {
        auto bytes = impl->service.picture(req.matches[1].str());
        if (!bytes) {
            res.status = 404;
            return;
        }
        res.set_content(*bytes, "image/jpeg");
    });
    // A bought video, by the path its goods detail handed the member.
    http.Get(R"(/videos/clip/([0-9]+)/([0-9]+)/([0-9a-f]+)\.mp4)", [impl](const httplib::Request& req, httplib::Response& res) {
        auto clip = impl->service.videoClip(req.matches[1].str(), req.matches[2].str(), req.matches[3].str());
        if (!clip) {
            res.status = 404;
            return;
        }
        res.set_content(*clip, "video/mp4");
    });
    // The recording an ended live show's post names.
    http.Get(R"(/videos/replay/([0-9]+)\.mp4)", [impl](const httplib::Request& req, httplib::Response& res) {
        auto recording = impl->service.showRecording(req.matches[1].str());
        if (!recording) {
            res.status = 404;
            return;
        }
        res.set_content(*recording, "video/mp4");
    });
    // A video a seller uploaded before publishing it.
    http.Get(R"(/videos/uploaded/([0-9]+_[0-9a-f]+)\.mov)", [impl](const httplib::Request& req, httplib::Response& res) {
        auto video = impl->service.uploadedVideo(req.matches[1].str());
        if (!video) {
            res.status = 404;
            return;
        }
        res.set_content(*video, "video/quicktime");
    });
    // The parcel tracking service the app asks for a waybill's page, that
    // page, and the web site's evaluation page of an order.
    http.Get("/applyurl", [impl](const httplib::Request& req, httplib::Response& res) {
        sendAnswer(res, impl->service.logisticsAnswer(impl->requestOf(req)));
    });
    http.Get("/logistics/trace", [impl](const httplib::Request& req, httplib::Response& res) {
        sendAnswer(res, impl->service.trackingPage(impl->requestOf(req)));
    });
    // The web site's pages the app opens: publishing and editing goods,
    // evaluating an order; their forms come back by POST.
    http.Get("/wapofqiv/index.php", [impl](const httplib::Request& req, httplib::Response& res) {
        sendAnswer(res, impl->service.sitePage(impl->requestOf(req)));
    });
    http.Post("/wapofqiv/index.php",
              [impl](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                  auto request = impl->requestOf(req);
                  if (auto refused = impl->readBody(req, reader, request)) {
                      refused->contentType = "text/plain; charset=utf-8";
                      refused->body = refused->status == 413 ? Service::kTooLarge : Registry::kBadParameter;
                      sendAnswer(res, *refused);
                      return closeAfter(res);
                  }
                  sendAnswer(res, impl->service.sitePage(request));
              });
    // The web pages records point at (bulletins, exhibition prefaces).
    for (const char* folder : {"/mobile/cache", "/mobile/appsetting"}) {
        http.set_mount_point(folder, (impl->options.webDir / std::string(folder).substr(1)).string());
    }
}

Server::~Server() = default;

int Server::bind() {
    auto& impl = *impl_;
    const int wanted = impl.options.port;
    impl.port = wanted == 0 ? impl.http.bind_to_any_port("127.0.0.1")
                            : (impl.http.bind_to_port("127.0.0.1", wanted) ? wanted : -1);
    impl.watch.setPort(impl.port);
    if (impl.port > 0) im::frames::widenListenBacklog(impl.port);
    return impl.port;
}

bool Server::listen() {
    {
        std::lock_guard lock(impl_->stopMutex);
        // Asked to stop before it began.
        if (impl_->stopAsked) return true;
        impl_->listening = true;
    }
    return impl_->http.listen_after_bind();
}

void Server::stop() {
    std::lock_guard lock(impl_->stopMutex);
    if (impl_->stopAsked) return;
    impl_->stopAsked = true;
    if (!impl_->listening) return;
    // httplib stops only a server whose loop runs, and only once: one about to
    // start is given a moment to.
    for (int i = 0; i < 1000 && !impl_->http.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    impl_->http.stop();
}

}  // namespace sandbox
