#include "tools/sandbox/Server.hpp"

#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "services/im/transport/Frames.hpp"
#include "tools/sandbox/Connections.hpp"
#include "tools/sandbox/Numbers.hpp"

namespace sandbox {

namespace {

// httplib's server with the connections left to the sandbox: httplib
// accepts, parses and routes; Connections decides when a connection is read.
class HttpServer : public httplib::Server {
public:
    explicit HttpServer(Connections& connections) : connections_(connections) {}

    // One request read from the stream, routed and answered; false when the
    // connection is to close.
    bool serveOne(httplib::Stream& stream, bool last) {
        bool closed = false;
        return process_request(stream, last, closed, nullptr) && !closed;
    }

private:
    // Every accepted socket comes here, on the listening thread (the task
    // queue below runs each task as it is given).
    bool process_and_close_socket(socket_t sock) override {
        connections_.adopt(sock);
        return true;
    }

    Connections& connections_;
};

// httplib's queue for each accepted socket, run at once on its listening
// thread: the task only hands the socket to the connections.
class RunAtOnce : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// Connections open at once: what the process may open, less room for its
// own files (the state, uploads, nginx and its pipes, the hub).
std::size_t connectionRoom() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return 1 << 16;
    constexpr rlim_t kOwnFiles = 256;
    return static_cast<std::size_t>(std::max<rlim_t>(64, files.rlim_cur > kOwnFiles ? files.rlim_cur - kOwnFiles : 0));
}

std::chrono::steady_clock::duration durationOf(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

ConnectionLimits connectionLimits(const ServerOptions& options) {
    ConnectionLimits limits;
    limits.head = durationOf(options.headSeconds);
    limits.request = durationOf(options.requestSeconds);
    limits.pause = durationOf(std::min(5.0, options.requestSeconds));
    limits.keepAlive = durationOf(options.keepAliveSeconds);
    limits.workers = std::max(4, options.workers);
    // Bodies read as they come hold a quarter of the workers at most.
    limits.streaming = std::max(1, limits.workers / 4);
    limits.requestsPerConnection = std::max(1, options.requestsPerConnection);
    limits.maxOpen = connectionRoom();
    return limits;
}

// Bytes of a multipart body read with no part's header or bytes found: a
// part's headers take a few hundred, and a body that never starts a part is
// given up long before its end.
constexpr std::size_t kMultipartBytesWithoutAPart = 64 << 10;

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

// The request a head names, read as httplib's parser reads its line, query
// and headers, for the checks that need no body; nothing when its line is no
// request's (the parser answers that itself).
std::optional<httplib::Request> requestOfHead(std::string_view head) {
    const auto lineEnd = head.find("\r\n");
    const auto line = head.substr(0, lineEnd);
    const auto method = line.find(' ');
    const auto target = method == std::string_view::npos ? method : line.find(' ', method + 1);
    if (target == std::string_view::npos) return std::nullopt;
    httplib::Request req;
    req.method = line.substr(0, method);
    req.target = line.substr(method + 1, target - method - 1);
    const auto query = req.target.find('?');
    req.path = httplib::detail::decode_url(req.target.substr(0, query), false);
    if (query != std::string::npos) httplib::detail::parse_query_text(req.target.substr(query + 1), req.params);
    for (std::size_t at = lineEnd + 2, end; (end = head.find("\r\n", at)) != std::string_view::npos; at = end + 2) {
        const auto header = head.substr(at, end - at);
        const auto colon = header.find(':');
        if (colon == std::string_view::npos) continue;
        auto value = header.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        req.headers.emplace(std::string(header.substr(0, colon)), std::string(value));
    }
    return req;
}

// An answer as it goes out on its own, its connection closed after it.
std::string closingAnswer(const Answer& answer) {
    const char* reason = answer.status == 413 ? "Payload Too Large" : answer.status == 200 ? "OK" : "Bad Request";
    return "HTTP/1.1 " + std::to_string(answer.status) + " " + reason + "\r\nContent-Type: " + answer.contentType +
           "\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
           answer.body;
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
          connections(
              connectionLimits(options),
              [this](ConnectionStream& stream, bool last) { return http.serveOne(stream, last); },
              [this](std::string_view head) -> std::optional<std::string> {
                  auto req = requestOfHead(head);
                  auto refused = req ? refusedBody(*req) : std::nullopt;
                  if (!refused) return std::nullopt;
                  return closingAnswer(*refused);
              }),
          http(connections) {}
    // Before httplib's server goes: no worker may still be in it.
    ~Impl() { connections.stop(); }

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

    // A body that could not be read: one that stopped coming is told so, one
    // the parser could not make out is a bad parameter.
    static Answer unreadable(const ConnectionStream* stream) {
        if (stream && stream->bodyTimedOut()) return Answer{408, Service::refusalBody(Service::kTooSlow)};
        return Answer{400, Service::refusalBody(Registry::kBadParameter)};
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
            auto* stream = ConnectionStream::current();
            if (stream) stream->expectProgress(kMultipartBytesWithoutAPart);
            struct Part {
                std::string name;
                std::string fileName;
                std::string bytes;
            };
            std::vector<Part> parts;
            const std::size_t maxParts = limits.maxFiles + 64;
            bool read = reader(
                [&](const httplib::MultipartFormData& header) {
                    if (stream) stream->progressed();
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
                    if (stream) stream->progressed();
                    auto& part = parts.back();
                    const std::size_t limit = part.fileName.empty() ? limits.maxText : limits.maxFile;
                    total += length;
                    if (part.bytes.size() + length > limit || total > limits.maxBody) return !(refused = true);
                    part.bytes.append(data, length);
                    return true;
                });
            if (refused) return tooLarge;
            if (sender) return Answer{200, Service::refusalBody(*sender)};
            if (!read) return unreadable(stream);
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
            if (!read) return unreadable(ConnectionStream::current());
            httplib::Params form;
            httplib::detail::parse_query_text(body, form);
            for (auto& [name, value] : form) request.params.emplace(name, value);
        }
        return std::nullopt;
    }

    Service& service;
    ServerOptions options;
    Connections connections;
    HttpServer http;
    int port = -1;
    std::mutex stopMutex;
    bool stopAsked = false;
    bool listening = false;
};

Server::Server(Service& service, ServerOptions options) : impl_(std::make_unique<Impl>(service, std::move(options))) {
    auto& http = impl_->http;
    auto* impl = impl_.get();
    // httplib takes the queue it is given and deletes it when it stops; the
    // connections' own workers serve what it accepts.
    http.new_task_queue = [] { return new RunAtOnce; };
    // What the answers' Keep-Alive header tells the app's pool, which keeps
    // its connections and so saves a handshake a request.
    http.set_keep_alive_max_count(static_cast<std::size_t>(std::max(1, impl->options.requestsPerConnection)));
    http.set_keep_alive_timeout(static_cast<time_t>(std::max(1.0, impl->options.keepAliveSeconds)));
    http.set_pre_routing_handler([impl](const httplib::Request& req, httplib::Response& res) {
        if (auto* stream = ConnectionStream::current()) stream->headIn();
        if (auto refused = impl->refusedBody(req)) {
            sendAnswer(res, *refused);
            // The body is never read: the connection ends with the answer.
            closeAfter(res);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Called once an answer is out.
    http.set_logger([](const httplib::Request&, const httplib::Response& res) {
        auto* stream = ConnectionStream::current();
        if (stream && res.get_header_value("Connection") == "close") stream->closeAfterAnswer();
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
                      refused->body = refused->status == 413   ? Service::kTooLarge
                                      : refused->status == 408 ? Service::kTooSlow
                                                               : Registry::kBadParameter;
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
    if (!impl_->connections.start()) return false;
    const bool served = impl_->http.listen_after_bind();
    impl_->connections.stop();
    return served;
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
