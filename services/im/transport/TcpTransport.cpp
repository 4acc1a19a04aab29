/*
 * Speaks framed JSON to the hub over one socket and matches replies to requests by number. send()
 * connects if needed, files a callback in pending_ and writes the frame; the reader thread takes
 * the callback out when the reply comes, or fails those left when the link ends. Synchronous calls
 * wait on a promise, asynchronous ones are posted to the run loop. Fetches queue for a separate
 * worker thread, since they block on the hub and on HTTP. mutex_ guards the link and the pending
 * requests, and callbacks run after it is released.
 */
#include "services/im/transport/TcpTransport.hpp"

#include <curl/curl.h>

#include <future>

#include "platform/base/Log.hpp"
#include "services/im/ImCodes.hpp"
#include "services/im/Wire.hpp"
#include "services/im/hub/ImHub.hpp"

namespace im {

using base::Value;

namespace {

base::Error linkError(std::string text) { return base::Error{std::move(text), ImErrorCode::NetworkFailure}; }

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

// No attachment the hub takes is larger; a longer answer stops here rather
// than filling the memory.
constexpr std::size_t kMaxFetchedBytes = ImHub::kMaxAttachmentBytes;

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    if (body->size() + size * count > kMaxFetchedBytes) return 0;  // curl ends the transfer
    body->append(data, size * count);
    return size * count;
}

base::Result<std::string> httpGet(const std::string& address) {
    // libcurl's global set-up must not race with itself, and the workers of several transports may
    // arrive here together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) {
        return base::Error{"not an http address", ImErrorCode::InvalidArgument};
    }
    std::unique_ptr<CURL, CurlDeleter> easy(curl_easy_init());
    if (!easy) return linkError("no HTTP handle");
    std::string body;
    curl_easy_setopt(easy.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
    // Stops a body whose announced length is too large; collect() keeps the same limit for one
    // that announces none.
    curl_easy_setopt(easy.get(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxFetchedBytes));
    curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT, 60L);
    // Keeps libcurl from using signals for its time-outs, which do not suit a process with many
    // threads.
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    CURLcode rc = curl_easy_perform(easy.get());
    if (rc != CURLE_OK) return linkError(curl_easy_strerror(rc));
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // libcurl counts a 404 as a completed transfer, so the status is checked here. Redirects are
    // not followed: a 302 ends as NetworkFailure.
    if (status < 200 || status > 299) {
        return base::Error{"HTTP " + std::to_string(status), status == 404 ? ImErrorCode::NotFound : ImErrorCode::NetworkFailure};
    }
    return body;
}

}  // namespace

std::shared_ptr<TcpTransport> TcpTransport::create(int port, base::RunLoop& loop) {
    std::shared_ptr<TcpTransport> t(new TcpTransport(port, loop));
    // The thread gets a raw pointer because a shared one would keep the transport alive for as
    // long as its own worker runs. The destructor joins the worker before the members go.
    t->worker_ = std::thread([raw = t.get()] { raw->workLoop(); });
    return t;
}

TcpTransport::~TcpTransport() {
    // Comes before the join: a job waiting in call() is released by its request failing, rather
    // than holding up the destructor until the reply time-out.
    close();
    {
        std::lock_guard lock(workMutex_);
        stopping_ = true;
    }
    workWake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void TcpTransport::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

base::Status TcpTransport::ensureConnected() {
    std::thread old;
    {
        std::lock_guard lock(mutex_);
        if (linkUp_) return {};
        old = std::move(reader_);
    }
    // Joined without mutex_, which the old reader itself takes on its way out.
    if (old.joinable()) old.join();
    auto socket = frames::connectLoopback(port_);
    if (socket.fd() < 0) return base::Error{"server unreachable", ImErrorCode::ServerUnreachable};
    std::lock_guard lock(mutex_);
    if (linkUp_) return {};  // another thread connected meanwhile
    socket_ = std::move(socket);
    linkUp_ = true;
    attachmentBase_.clear();  // a new link may reach a restarted hub
    // Numbers the link, so that a reader ending late can tell that a newer one has taken its
    // place.
    auto generation = ++generation_;
    reader_ = std::thread([this, fd = socket_.fd(), generation] { readLoop(fd, generation); });
    return {};
}

base::Status TcpTransport::send(Value request, std::function<void(Reply)> onReply) {
    KOVI_TRY(ensureConnected());
    int fd;
    std::uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        // Filed before the frame is written, because the reply may reach the reader before write()
        // returns.
        pending_[id] = std::move(onReply);
        fd = socket_.fd();
    }
    request["rid"] = id;
    bool written;
    {
        // Keeps the frames of concurrent callers from mixing on the socket. It is a separate lock
        // so the reader can go on delivering replies while a write blocks.
        std::lock_guard lock(writeMutex_);
        written = frames::write(fd, request);
    }
    if (!written) {
        std::lock_guard lock(mutex_);
        pending_.erase(id);
        return linkError("could not send");
    }
    return {};
}

Transport::Reply TcpTransport::call(const Value& request) {
    // Shared with the callback, which stays in pending_ after a time-out: a late reply then sets a
    // promise nobody reads, instead of touching a frame of the stack that is gone.
    auto promise = std::make_shared<std::promise<Reply>>();
    auto future = promise->get_future();
    auto sent = send(request, [promise](Reply reply) { promise->set_value(std::move(reply)); });
    if (!sent.ok()) return sent.error();
    if (future.wait_for(std::chrono::duration<double>(replyTimeout_)) != std::future_status::ready) {
        return base::Error{"no reply in time", ImErrorCode::Timeout};
    }
    return future.get();
}

void TcpTransport::callAsync(Value request, Done done) {
    auto& loop = loop_;
    auto sent = send(std::move(request), [&loop, done](Reply reply) {
        loop.post([done, reply = std::move(reply)]() mutable {
            if (done) done(std::move(reply));
        });
    });
    // A failed send is posted as well, so the caller hears of it on the loop just as it would of a
    // reply.
    if (!sent.ok()) {
        loop_.post([done, error = sent.error()] {
            if (done) done(error);
        });
    }
}

void TcpTransport::readLoop(int fd, std::uint64_t generation) {
    for (;;) {
        Value frame;
        auto result = frames::read(fd, frame);
        if (result != frames::ReadResult::Frame) break;
        // Marked before the frame is handed on, so places follow the order of reading even if a
        // later frame is used first.
        Transport::markArrival(frame);
        if (frame.contains("re")) {
            std::function<void(Reply)> onReply;
            {
                std::lock_guard lock(mutex_);
                // "re" repeats the "rid" that send() gave: a reply with "re" 7 goes to the
                // callback filed under 7. A second one finds no entry and is dropped.
                auto it = pending_.find(wire::num(frame, "re"));
                if (it == pending_.end()) continue;
                onReply = std::move(it->second);
                pending_.erase(it);
            }
            frame.erase("re");
            onReply(std::move(frame));
            continue;
        }
        std::function<void(Value)> onEvent;
        {
            std::lock_guard lock(mutex_);
            onEvent = handler_.onEvent;
        }
        if (onEvent) onEvent(std::move(frame));
    }
    std::map<std::uint64_t, std::function<void(Reply)>> orphans;
    std::function<void()> onClosed;
    {
        std::lock_guard lock(mutex_);
        // With a newer link up, linkUp_ and pending_ belong to that link and must be left alone.
        if (generation != generation_) return;
        // close() clears linkUp_ before it shuts the socket down, so finding it false here means
        // the client asked for the end and onClosed is not due.
        bool wanted = !linkUp_;
        linkUp_ = false;
        orphans.swap(pending_);
        if (!wanted) onClosed = handler_.onClosed;
    }
    for (auto& [id, onReply] : orphans) onReply(linkError("connection lost"));
    if (onClosed) onClosed();
}

void TcpTransport::close() {
    std::thread reader;
    {
        std::lock_guard lock(mutex_);
        linkUp_ = false;
        // Wakes the reader out of its blocking read, so that the join below can finish.
        socket_.shutdown();
        reader = std::move(reader_);
    }
    if (reader.joinable() && reader.get_id() != std::this_thread::get_id()) reader.join();
    std::map<std::uint64_t, std::function<void(Reply)>> orphans;
    {
        std::lock_guard lock(mutex_);
        // Let go only after the join, since the reader uses the descriptor as a plain number,
        // which the system could give to another file once closed.
        socket_ = frames::Socket();
        orphans.swap(pending_);
    }
    // The ending reader usually fails the waiting requests itself; these are the ones it did not
    // take, such as a request filed after its swap.
    for (auto& [id, onReply] : orphans) onReply(linkError("connection closed"));
}

void TcpTransport::fetch(std::string address, std::function<void(base::Result<std::string>)> done) {
    {
        std::lock_guard lock(workMutex_);
        work_.push_back([this, address = std::move(address), done = std::move(done)] {
            auto result = fetchFromHub(address);
            loop_.post([done, result = std::move(result)]() mutable {
                if (done) done(std::move(result));
            });
        });
    }
    workWake_.notify_one();
}

base::Result<std::string> TcpTransport::fetchFromHub(const std::string& address) {
    // Addresses come from messages, which any peer writes: only the hub this
    // transport talks to is asked, whatever host a message names.
    std::string hubBase;
    {
        std::lock_guard lock(mutex_);
        hubBase = attachmentBase_;
    }
    // Asked on the first fetch and kept for the link. If call() has to reconnect, the old value is
    // cleared inside it, before the new one is stored.
    if (hubBase.empty()) {
        auto reply = call(Value{{"op", "attachmentBase"}});
        if (!reply.ok()) return reply.error();
        hubBase = wire::str(reply.value(), "base");
        std::lock_guard lock(mutex_);
        attachmentBase_ = hubBase;
    }
    if (!wire::isAttachmentAddress(address, hubBase)) {
        return base::Error{"not an attachment of this hub", ImErrorCode::InvalidArgument};
    }
    return httpGet(address);
}

void TcpTransport::workLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(workMutex_);
            workWake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
            // Stops only once the queue is empty, so fetches queued before the destructor still
            // run and post their results.
            if (stopping_ && work_.empty()) return;
            job = std::move(work_.front());
            work_.pop_front();
        }
        // Run unlocked, so fetch() can queue more work during a slow download.
        job();
    }
}

}  // namespace im
