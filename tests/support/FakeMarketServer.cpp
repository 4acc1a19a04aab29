/*
 * Serves scripted replies over HTTP on the loopback address and keeps what clients sent. A worker
 * thread records a request, stores it, then looks up its reply and sends it, so a test can wait
 * for a request whose reply is still held back. Test and worker threads share the scripts, the
 * record and the gate for held replies under one mutex. Replies have to be scripted before their
 * requests arrive: an unscripted request gets a 404 and fails the test.
 */
#include "tests/support/FakeMarketServer.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/base/Files.hpp"

namespace kovi::testing {

namespace {

// Enough workers that slow scripted replies and idle client connections never
// starve a test's other requests.
constexpr std::size_t kWorkers = 32;

// The sizes are compared first because std::equal takes b to be as long as a. The casts are needed
// since tolower is undefined for negative values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The first of several fields with the same name wins. A field with an empty value gives an empty
// string, an absent one gives nothing.
std::optional<std::string> valueIn(const net::FormFields& fields, std::string_view name) {
    for (const auto& [key, value] : fields) {
        if (key == name) return value;
    }
    return std::nullopt;
}

// Goes by the ending, case included, so "a.JPG" counts as plain bytes.
std::string contentTypeFor(std::string_view name) {
    auto endsWith = [&](std::string_view tail) {
        // The size check comes first, or the start of the substring would wrap round for a short
        // name.
        return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
    };
    if (endsWith(".json")) return "application/json; charset=utf-8";
    if (endsWith(".html")) return "text/html; charset=utf-8";
    if (endsWith(".txt")) return "text/plain; charset=utf-8";
    if (endsWith(".jpg") || endsWith(".jpeg")) return "image/jpeg";
    if (endsWith(".png")) return "image/png";
    return "application/octet-stream";
}

}  // namespace

std::filesystem::path fixturesDir() { return KOVI_FIXTURES_DIR; }

std::optional<std::string> readFixture(std::string_view name) {
    return base::Files::read(fixturesDir() / std::string(name));
}

Reply Reply::of(std::string body, int status) {
    Reply reply;
    reply.body = std::move(body);
    reply.status = status;
    return reply;
}

Reply Reply::fixture(std::string_view name, int status) {
    auto bytes = readFixture(name);
    // Fails the test but still returns a reply, with an empty body, so that the scripting code can
    // go on.
    if (!bytes) ADD_FAILURE() << "FakeMarketServer: no fixture tests/fixtures/" << name;
    Reply reply = of(bytes.value_or(""), status);
    reply.contentType = contentTypeFor(name);
    return reply;
}

// Like the other modifiers, it changes a copy, so they can be chained, as in
// Reply::of("x").after(1).as("text/plain"), and a reply can be reused.
Reply Reply::after(double seconds) const {
    Reply copy = *this;
    copy.delaySeconds = seconds;
    return copy;
}

Reply Reply::heldUntilReleased() const {
    Reply copy = *this;
    copy.held = true;
    return copy;
}

Reply Reply::cutOffAfter(std::size_t bytes) const {
    Reply copy = *this;
    copy.cutAfterBytes = bytes;
    return copy;
}

Reply Reply::redirectTo(std::string address) {
    Reply r = of("", 302);
    r.headers.emplace_back("Location", std::move(address));
    return r;
}

// Takes precedence over cutOffAfter() when a reply has both.
Reply Reply::thenZerosWithoutEnd() const {
    Reply r = *this;
    r.endless = true;
    return r;
}

Reply Reply::as(std::string type) const {
    Reply copy = *this;
    copy.contentType = std::move(type);
    return copy;
}

std::optional<std::string> RecordedRequest::queryValue(std::string_view name) const {
    return valueIn(query, name);
}

// Covers URL-encoded bodies and the multipart fields that have no file name.
std::optional<std::string> RecordedRequest::formValue(std::string_view name) const {
    return valueIn(form, name);
}

// A missing header gives an empty string, the same as one sent without a value.
std::string RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

struct FakeMarketServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    // Guards the flag, the record and both script tables below.
    mutable std::mutex mutex;
    // Signalled for each stored request, while released wakes the workers that hold a reply back.
    mutable std::condition_variable arrived;
    std::condition_variable released;
    // One gate for all held replies, not one for each.
    bool heldReleased = false;
    std::vector<RecordedRequest> recorded;
    std::map<std::pair<std::string, std::string>, Reply> byActOp;
    std::map<std::string, Reply> byPath;

    RecordedRequest record(const httplib::Request& req) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        // The raw query is cut from the target as sent: "/a?act=x&op=y" gives "act=x&op=y", and a
        // target without '?' gives an empty one.
        auto mark = req.target.find('?');
        if (mark != std::string::npos) r.rawQuery = req.target.substr(mark + 1);
        r.query = net::formDecode(r.rawQuery, true);
        for (const auto& [key, value] : req.headers) r.headers.emplace_back(key, value);
        return r;
    }

    void store(RecordedRequest r) {
        {
            std::lock_guard lock(mutex);
            recorded.push_back(std::move(r));
        }
        // Notified after the lock is gone, so a woken waiter can take it at once.
        arrived.notify_all();
    }

    // A script for the path wins over one for act and op. The reply is copied out so that the lock
    // is not held while it is delayed or sent, and scripting anew does not disturb it.
    std::optional<Reply> scriptFor(const RecordedRequest& r) {
        std::lock_guard lock(mutex);
        if (auto it = byPath.find(r.path); it != byPath.end()) return it->second;
        if (auto it = byActOp.find({r.act(), r.op()}); it != byActOp.end()) return it->second;
        return std::nullopt;
    }

    void answer(const RecordedRequest& r, httplib::Response& res) {
        auto reply = scriptFor(r);
        if (!reply) {
            ADD_FAILURE() << "FakeMarketServer: nothing scripted for " << r.method << " " << r.path << "?"
                          << r.rawQuery << "; add server.on(\"" << r.act() << "\", \"" << r.op()
                          << "\", ...) or server.onPath(\"" << r.path << "\", ...)";
            res.status = 404;
            res.set_content("not scripted", "text/plain");
            return;
        }
        if (reply->held) {
            std::unique_lock lock(mutex);
            // Gives up the mutex while waiting, so other requests go on. If the gate is already
            // open, the reply passes straight through.
            released.wait(lock, [this] { return heldReleased; });
        }
        // The delay starts only after a held reply has been released.
        if (reply->delaySeconds > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(reply->delaySeconds));
        }
        res.status = reply->status;
        for (const auto& [name, value] : reply->headers) res.set_header(name, value);
        if (reply->endless) {
            // The provider runs after this method has returned and the local reply is gone, so it
            // shares ownership of the body.
            auto body = std::make_shared<std::string>(std::move(reply->body));
            res.set_chunked_content_provider(reply->contentType, [body](std::size_t offset, httplib::DataSink& sink) {
                static const std::string zeros(64 * 1024, '\0');
                // The offset is 0 only until something has been sent, so the body goes out once.
                // An empty body is skipped, as writing nothing would leave the offset at 0.
                if (offset == 0 && !body->empty()) return sink.write(body->data(), body->size());
                return sink.write(zeros.data(), zeros.size());
            });
            return;
        }
        if (reply->cutAfterBytes) {
            auto body = std::make_shared<std::string>(std::move(reply->body));
            // A cut beyond the end is brought down to the body's size. The full length is still
            // announced: for 20 bytes cut at 5, the client is promised 20 and gets 5.
            std::size_t cut = std::min(*reply->cutAfterBytes, body->size());
            res.set_content_provider(body->size(), reply->contentType,
                                     [body, cut](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         if (cut > 0) sink.write(body->data(), cut);
                                         return false;  // drops the connection mid-body
                                     });
            return;
        }
        res.set_content(reply->body, reply->contentType);
    }

    void handleGet(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r = record(req);
        r.body = req.body;
        store(r);
        answer(r, res);
    }

    // The body reaches this handler only through the reader, in pieces, so it has to be read here
    // before the request is stored.
    void handlePost(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        RecordedRequest r = record(req);
        if (req.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& header) {
                    r.parts.push_back(RecordedPart{header.name, header.filename, header.content_type, {}});
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    // One part may come in several pieces, each belonging to the part begun last.
                    if (!r.parts.empty()) r.parts.back().bytes.append(data, length);
                    return true;
                });
            // Waits until reading is done, when the parts are complete. Those with a file name
            // stay out of the form.
            for (const auto& part : r.parts) {
                if (part.fileName.empty()) r.form.emplace_back(part.name, part.bytes);
            }
        } else {
            reader([&](const char* data, std::size_t length) {
                r.body.append(data, length);
                return true;
            });
            // Compares only the start, because a charset may follow the type.
            if (r.header("Content-Type").starts_with("application/x-www-form-urlencoded")) {
                r.form = net::formDecode(r.body, true);
            }
        }
        store(r);
        answer(r, res);
    }
};

FakeMarketServer::FakeMarketServer() : FakeMarketServer(Options{}) {}

// The order matters: handlers first, then the port, then the thread, so that the server is able to
// answer as soon as it runs.
FakeMarketServer::FakeMarketServer(Options options) : impl_(std::make_unique<Impl>()) {
    // A client that hangs up mid-reply must not kill the test program.
    std::signal(SIGPIPE, SIG_IGN);
    auto& server = impl_->server;
    // The server takes ownership of the queue it is handed.
    server.new_task_queue = [] { return std::make_unique<httplib::ThreadPool>(kWorkers).release(); };
    // With 1, the server closes each connection after a single request.
    server.set_keep_alive_max_count(options.keepAlive ? 1000 : 1);
    // Headers and body leave in separate writes; without this each reply waits
    // out the client's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    // The handlers and the thread keep this plain pointer; it stays valid because the destructor
    // joins the thread before impl_ is destroyed.
    Impl* impl = impl_.get();
    // The pattern takes any path, so an unscripted request is recorded and reported too.
    server.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) { impl->handleGet(req, res); });
    server.Post(".*", [impl](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) { impl->handlePost(req, res, reader); });
    // The system picks a free port, so several servers can run side by side.
    impl_->port = server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) {
        ADD_FAILURE() << "FakeMarketServer: could not listen on 127.0.0.1";
        // Leaves the thread unstarted, which is why the destructor asks whether it can be joined.
        return;
    }
    impl_->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // stop() is ignored until the server runs, so wait for it before handing out.
    while (!server.is_running()) std::this_thread::yield();
}

FakeMarketServer::~FakeMarketServer() {
    // Has to come first: a worker still waiting at the gate would keep the server from shutting
    // down, and the join would hang.
    releaseHeld();
    if (impl_->thread.joinable()) {
        impl_->server.stop();
        impl_->thread.join();
    }
}

// The gate stays open afterwards, so later held replies pass without waiting until holdAgain()
// closes it.
void FakeMarketServer::releaseHeld() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->heldReleased = true;
    }
    impl_->released.notify_all();
}

// Call it once the released replies have gone out: a worker that has not yet looked at the flag
// would wait again.
void FakeMarketServer::holdAgain() {
    std::lock_guard lock(impl_->mutex);
    impl_->heldReleased = false;
}

std::string FakeMarketServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

int FakeMarketServer::port() const { return impl_->port; }

// For act "goods" and op "list" the address ends in "/mobile/index.php?act=goods&op=list".
std::string FakeMarketServer::apiUrl(std::string_view act, std::string_view op) const {
    return baseUrl() + "/mobile/index.php?act=" + net::percentEncode(act) + "&op=" + net::percentEncode(op);
}

void FakeMarketServer::on(std::string act, std::string op, Reply reply) {
    std::lock_guard lock(impl_->mutex);
    // Replaces an earlier script for the same pair. A script is not used up, so repeated requests
    // get the same reply.
    impl_->byActOp.insert_or_assign({std::move(act), std::move(op)}, std::move(reply));
}

void FakeMarketServer::on(std::string act, std::string op, std::string body, int status) {
    on(std::move(act), std::move(op), Reply::of(std::move(body), status));
}

// The path has to match exactly and is given without a query.
void FakeMarketServer::onPath(std::string path, Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->byPath.insert_or_assign(std::move(path), std::move(reply));
}

// Returns a copy, so the caller can go through it while workers add more.
std::vector<RecordedRequest> FakeMarketServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded;
}

// With nothing recorded it fails the test and returns a blank request, so the caller can still
// read its fields.
RecordedRequest FakeMarketServer::lastRequest() const {
    std::lock_guard lock(impl_->mutex);
    if (impl_->recorded.empty()) {
        ADD_FAILURE() << "FakeMarketServer: no request has arrived";
        return {};
    }
    return impl_->recorded.back();
}

// Searches from the newest back. Finding none is not a failure here, unlike in lastRequest().
std::optional<RecordedRequest> FakeMarketServer::lastRequestFor(std::string_view op) const {
    std::lock_guard lock(impl_->mutex);
    for (auto it = impl_->recorded.rbegin(); it != impl_->recorded.rend(); ++it) {
        if (it->op() == op) return *it;
    }
    return std::nullopt;
}

std::size_t FakeMarketServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded.size();
}

// Counts everything since the start or the last clearRequests(), not just new arrivals: with two
// recorded, waiting for 2 returns true at once. False means the time ran out.
bool FakeMarketServer::waitForRequests(std::size_t count, double timeoutSeconds) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->arrived.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                   [&] { return impl_->recorded.size() >= count; });
}

// Empties the record only; scripts and the gate stay as they are.
void FakeMarketServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->recorded.clear();
}

}  // namespace kovi::testing
