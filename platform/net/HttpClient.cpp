#include "platform/net/HttpClient.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/net/Curl.hpp"
#include "platform/net/UrlResolution.hpp"

namespace net {

namespace {

// Like the platform's loading system, a few connections per host; further
// requests wait their turn inside the pool rather than opening hundreds.
constexpr long kConnectionsPerHost = 6;
// The network thread's longest wait for its sockets, idle and with transfers under way.
constexpr int kIdleWaitMs = 1000;
constexpr int kBusyWaitMs = 50;
// The platform gives up on a request that has been silent for a minute; a dead
// host must not hold a request forever.
constexpr long kConnectSeconds = 60;
constexpr long kStalledSeconds = 60;
// Finished handles kept for reuse: enough for a screenful of requests at once.
constexpr std::size_t kIdleHandles = 16;

HttpError errorFromCurl(CURLcode code, const char* detail) {
    HttpErrorCode kind = HttpErrorCode::Unknown;
    switch (code) {
    case CURLE_URL_MALFORMAT: kind = HttpErrorCode::BadURL; break;
    case CURLE_UNSUPPORTED_PROTOCOL: kind = HttpErrorCode::UnsupportedURL; break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: kind = HttpErrorCode::CannotFindHost; break;
    case CURLE_COULDNT_CONNECT: kind = HttpErrorCode::CannotConnectToHost; break;
    case CURLE_OPERATION_TIMEDOUT: kind = HttpErrorCode::TimedOut; break;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: kind = HttpErrorCode::NetworkConnectionLost; break;
    case CURLE_TOO_MANY_REDIRECTS: kind = HttpErrorCode::TooManyRedirects; break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: kind = HttpErrorCode::SecureConnectionFailed; break;
    case CURLE_WEIRD_SERVER_REPLY: kind = HttpErrorCode::BadServerResponse; break;
    default: break;
    }
    std::string message = detail && *detail ? detail : curl_easy_strerror(code);
    return HttpError{kind, 0, std::move(message)};
}

// True for a host on this machine, where compressing a reply costs both ends
// more time than the bytes it saves.
bool isLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host == "localhost" || host.ends_with(".localhost")) return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Refuses, before any network work, what could never be sent: no address, or
// one that is not an absolute http or https address with a host. Tells whether
// the host is this machine.
std::optional<HttpError> checkAddress(std::string_view url, bool& loopback) {
    if (url.empty()) return HttpError{HttpErrorCode::BadURL, 0, "no address"};
    std::string text(url);
    if (text.find('\0') != std::string::npos) {
        return HttpError{HttpErrorCode::BadURL, 0, "unusable address"};
    }
    curl::Url parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
                       CURLUE_OK) {
        return HttpError{HttpErrorCode::BadURL, 0, "unusable address"};
    }
    auto part = [&](CURLUPart which) {
        char* raw = nullptr;
        curl_url_get(parsed.get(), which, &raw, 0);
        curl::Text owned(raw);
        return std::string(owned ? owned.get() : "");
    };
    std::string scheme = part(CURLUPART_SCHEME);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") {
        return HttpError{HttpErrorCode::UnsupportedURL, 0, "unsupported address: " + scheme};
    }
    std::string host = part(CURLUPART_HOST);
    if (host.empty()) return HttpError{HttpErrorCode::BadURL, 0, "address without host"};
    loopback = isLoopbackHost(std::move(host));
    return std::nullopt;
}

// Feeds one file's bytes to libcurl as it sends, without copying them: from
// memory, or from a file on disk read as it goes.
struct PartSource {
    const std::string* bytes = nullptr;
    std::size_t offset = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
    std::size_t fileSize = 0;

    std::size_t size() const { return file ? fileSize : bytes->size(); }

    static size_t read(char* buffer, size_t size, size_t count, void* arg) {
        auto* self = static_cast<PartSource*>(arg);
        std::size_t n = std::min(size * count, self->size() - self->offset);
        if (self->file) {
            n = std::fread(buffer, 1, n, self->file.get());
            // A file that shrank while it was sent cannot be completed.
            if (n == 0 && self->offset < self->fileSize) return CURL_READFUNC_ABORT;
        } else {
            std::memcpy(buffer, self->bytes->data() + self->offset, n);
        }
        self->offset += n;
        return n;
    }

    // libcurl rewinds when it must send the body again (a redirect).
    static int seek(void* arg, curl_off_t offset, int origin) {
        auto* self = static_cast<PartSource*>(arg);
        if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > self->size()) {
            return CURL_SEEKFUNC_FAIL;
        }
        if (self->file && std::fseek(self->file.get(), static_cast<long>(offset), SEEK_SET) != 0) {
            return CURL_SEEKFUNC_FAIL;
        }
        self->offset = static_cast<std::size_t>(offset);
        return CURL_SEEKFUNC_OK;
    }
};

}  // namespace

// libcurl's shared cookie store. Only the network thread uses it while
// requests run, but libcurl asks for locks on any shared data all the same.
struct CookieJar::Impl {
    struct ShareDeleter {
        void operator()(CURLSH* h) const { curl_share_cleanup(h); }
    };
    std::mutex mutex;
    std::unique_ptr<CURLSH, ShareDeleter> share;

    static void lock(CURL*, curl_lock_data, curl_lock_access, void* arg) { static_cast<Impl*>(arg)->mutex.lock(); }
    static void unlock(CURL*, curl_lock_data, void* arg) { static_cast<Impl*>(arg)->mutex.unlock(); }
};

CookieJar::CookieJar() : impl_(std::make_unique<Impl>()) {
    curl::ensureGlobalInit();
    impl_->share.reset(curl_share_init());
    if (!impl_->share) return;
    curl_share_setopt(impl_->share.get(), CURLSHOPT_LOCKFUNC, Impl::lock);
    curl_share_setopt(impl_->share.get(), CURLSHOPT_UNLOCKFUNC, Impl::unlock);
    curl_share_setopt(impl_->share.get(), CURLSHOPT_USERDATA, impl_.get());
    curl_share_setopt(impl_->share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

CookieJar::~CookieJar() = default;

struct HttpClient::Transfer {
    enum class Kind { Get, Post, Upload };

    // Declared before the handle so that they outlive its use of them.
    curl::Slist headers;
    curl::Mime mime;
    // Lent by the network thread's pool for the life of the request.
    curl::Easy easy;
    Kind kind = Kind::Get;
    std::string url;
    bool loopback = false;
    FormFields fields;
    std::string formBody;
    std::vector<FilePart> files;
    std::deque<PartSource> sources;
    std::string reply;
    std::size_t maxReplyBytes = 0;  // 0: no limit
    bool replyTooLarge = false;
    std::function<bool(std::string_view)> allowsAddress;
    std::shared_ptr<CookieJar> cookies;
    std::function<void(std::string)> arrivedAt;
    bool succeedsOnNetworkThread = false;
    std::string finalAddress;
    long headerStatus = 0;  // of the response whose headers are coming in
    std::optional<std::string> refusedRedirect;
    char errorText[CURL_ERROR_SIZE] = {};
    Progress progress;
    float lastFraction = -1.0f;
    Success success;
    Failure failure;

    Transfer(Kind what, std::string_view address, Success onSuccess, Failure onFailure,
             const RequestOptions& options)
        : kind(what),
          url(address),
          maxReplyBytes(options.maxReplyBytes),
          allowsAddress(options.allowsAddress),
          cookies(options.cookies),
          arrivedAt(options.arrivedAt),
          succeedsOnNetworkThread(options.succeedsOnNetworkThread),
          success(std::move(onSuccess)),
          failure(std::move(onFailure)) {}

    // Stops reading, before memory grows, once the body passes the caller's
    // limit; libcurl then ends the transfer with a write error.
    static size_t onReply(char* data, size_t size, size_t count, void* arg) {
        auto* self = static_cast<Transfer*>(arg);
        std::size_t n = size * count;
        if (self->maxReplyBytes && n > self->maxReplyBytes - self->reply.size()) {
            self->replyTooLarge = true;
            return 0;
        }
        self->reply.append(data, n);
        return n;
    }

    // Headers of every response on the way, redirects included: a redirect's
    // target is checked before libcurl follows it, and a refused one ends the
    // transfer there.
    static size_t onHeader(char* data, size_t size, size_t count, void* arg) {
        auto* self = static_cast<Transfer*>(arg);
        std::size_t n = size * count;
        std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            auto space = line.find(' ');
            self->headerStatus = 0;
            for (std::size_t i = space + 1; space != std::string_view::npos && i < line.size() && i < space + 4; ++i) {
                if (line[i] < '0' || line[i] > '9') break;
                self->headerStatus = self->headerStatus * 10 + (line[i] - '0');
            }
            return n;
        }
        constexpr std::string_view kLocation = "location:";
        if (self->headerStatus < 300 || self->headerStatus > 399 || line.size() < kLocation.size()) return n;
        for (std::size_t i = 0; i < kLocation.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(line[i])) != kLocation[i]) return n;
        }
        std::string_view target = line.substr(kLocation.size());
        while (!target.empty() && (target.front() == ' ' || target.front() == '\t')) target.remove_prefix(1);
        while (!target.empty() && std::isspace(static_cast<unsigned char>(target.back()))) target.remove_suffix(1);
        char* current = nullptr;
        curl_easy_getinfo(self->easy.get(), CURLINFO_EFFECTIVE_URL, &current);
        std::string address = resolveUrl(current ? current : self->url, target);
        if (self->allowsAddress(address)) return n;
        self->refusedRedirect = std::move(address);
        return 0;
    }

    static int onProgress(void* arg, curl_off_t, curl_off_t, curl_off_t upTotal, curl_off_t upNow) {
        auto* self = static_cast<Transfer*>(arg);
        if (upTotal <= 0) return 0;
        float fraction = std::clamp(static_cast<float>(static_cast<double>(upNow) / static_cast<double>(upTotal)),
                                    0.0f, 1.0f);
        // Told only when it grows, so the caller sees a rising series.
        if (fraction > self->lastFraction) {
            self->lastFraction = fraction;
            if (self->progress) self->progress(fraction);
        }
        return 0;
    }

    // Sets up the lent handle: what every request shares, then what its kind adds.
    void configure(curl::Easy handle) {
        easy = std::move(handle);
        CURL* h = easy.get();
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 16L);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        // Replies are decoded whenever a server compresses them, but compression
        // is asked for only from other machines: on this one it costs both ends
        // more time than the bytes it saves.
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
        if (loopback) curl::appendHeader(headers, "Accept-Encoding:");
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onReply);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
        if (cookies && cookies->impl_->share) {
            // An empty file name turns the cookie engine on without reading any file.
            curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
            curl_easy_setopt(h, CURLOPT_SHARE, cookies->impl_->share.get());
        }
        if (allowsAddress) {
            curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
            curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        }
        // A declared length past the limit is refused before the body comes.
        if (maxReplyBytes) curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes));
        // A server that answers "100 Continue" late would stall every upload.
        curl::appendHeader(headers, "Expect:");
        switch (kind) {
        case Kind::Get: curl_easy_setopt(h, CURLOPT_HTTPGET, 1L); break;
        case Kind::Post:
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, formBody.c_str());
            curl::appendHeader(headers, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
            break;
        case Kind::Upload: configureUpload(); break;
        }
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    }

    void configureUpload() {
        CURL* h = easy.get();
        mime.reset(curl_mime_init(h));
        for (const auto& [name, value] : fields) {
            curl_mimepart* part = curl_mime_addpart(mime.get());
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.data(), value.size());
        }
        for (const auto& file : files) {
            curl_mimepart* part = curl_mime_addpart(mime.get());
            curl_mime_name(part, file.name.c_str());
            curl_mime_filename(part, file.fileName.c_str());
            curl_mime_type(part, file.contentType.c_str());
            auto& source = sources.emplace_back();
            source.bytes = &file.bytes;
            if (!file.path.empty()) {
                static const std::string nothing;
                source.bytes = &nothing;
                std::error_code error;
                const auto size = std::filesystem::file_size(file.path, error);
                if (!error) source.file.reset(std::fopen(file.path.c_str(), "rb"));
                if (source.file) source.fileSize = static_cast<std::size_t>(size);
            }
            curl_mime_data_cb(part, static_cast<curl_off_t>(source.size()), PartSource::read, PartSource::seek,
                              nullptr, &source);
        }
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
        if (progress) {
            curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
            curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
            curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        }
    }
};

struct HttpClient::Impl {
    explicit Impl(base::RunLoop& target) : loop(target) {
        curl::ensureGlobalInit();
        multi.reset(curl_multi_init());
        curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
        thread = std::thread([this] { run(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi.get());
        thread.join();
    }

    void submit(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(mutex);
            if (!stopping) {
                incoming.push_back(std::move(transfer));  // leaves `transfer` null
                ++unsettled;
            }
        }
        if (transfer) {
            fail(*transfer, HttpError{HttpErrorCode::Cancelled, 0, "client stopped"});
            return;
        }
        curl_multi_wakeup(multi.get());
    }

    // Hands the outcome to the loop; the callbacks travel with it so that what
    // they hold is released on the loop's thread, not on the network thread.
    void fail(Transfer& t, HttpError error) {
        loop.post([failure = std::move(t.failure), success = std::move(t.success),
                   progress = std::move(t.progress), arrivedAt = std::move(t.arrivedAt), error = std::move(error)] {
            if (failure) failure(error);
        });
    }

    void succeed(Transfer& t) {
        if (t.succeedsOnNetworkThread) {
            auto arrivedAt = std::move(t.arrivedAt);
            auto success = std::move(t.success);
            if (arrivedAt && !t.finalAddress.empty()) arrivedAt(std::move(t.finalAddress));
            if (success) success(std::move(t.reply));
            return;
        }
        loop.post([failure = std::move(t.failure), success = std::move(t.success),
                   progress = std::move(t.progress), body = std::move(t.reply), arrivedAt = std::move(t.arrivedAt),
                   address = std::move(t.finalAddress)]() mutable {
            if (arrivedAt && !address.empty()) arrivedAt(std::move(address));
            if (success) success(std::move(body));
        });
    }

    void settle(std::size_t count) {
        {
            std::lock_guard lock(mutex);
            unsettled -= count;
        }
        settled.notify_all();
    }

    // A handle for a new request: a finished one, reset, when there is one.
    // Creating a handle costs several times more than resetting one.
    curl::Easy lend() {
        if (idle.empty()) return curl::Easy(curl_easy_init());
        curl::Easy h = std::move(idle.back());
        idle.pop_back();
        return h;
    }

    void giveBack(curl::Easy h) {
        if (!h) return;
        // A resting handle holds no jar, which may go away at any time.
        curl_easy_setopt(h.get(), CURLOPT_SHARE, nullptr);
        // libcurl keeps the cookie file names it was given until the handle is
        // closed, and a reset drops them without freeing them: 17 bytes lost
        // for every request that carried a jar. Cleared here, they are freed.
        curl_easy_setopt(h.get(), CURLOPT_COOKIEFILE, nullptr);
        if (idle.size() >= kIdleHandles) return;
        curl_easy_reset(h.get());
        idle.push_back(std::move(h));
    }

    void complete(Transfer& t, CURLcode code) {
        if (t.refusedRedirect) {
            fail(t, HttpError{HttpErrorCode::UnsupportedURL, 0, "redirect to a refused address: " + *t.refusedRedirect});
            return;
        }
        if (t.replyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            fail(t, HttpError{HttpErrorCode::DataLengthExceedsMaximum, 0,
                              "reply longer than " + std::to_string(t.maxReplyBytes) + " bytes"});
            return;
        }
        if (code != CURLE_OK) {
            fail(t, errorFromCurl(code, t.errorText));
            return;
        }
        long status = 0;
        curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299) {
            fail(t, HttpError{HttpErrorCode::BadServerResponse, status,
                              "server answered with status " + std::to_string(status)});
            return;
        }
        long redirects = 0;
        curl_easy_getinfo(t.easy.get(), CURLINFO_REDIRECT_COUNT, &redirects);
        if (t.arrivedAt && redirects > 0) {
            char* address = nullptr;
            curl_easy_getinfo(t.easy.get(), CURLINFO_EFFECTIVE_URL, &address);
            t.finalAddress = address ? address : t.url;
        }
        // The whole body went out; make sure the caller's last word is 1.
        if (t.progress && t.lastFraction < 1.0f) Transfer::onProgress(&t, 0, 0, 1, 1);
        succeed(t);
    }

    void begin(std::unique_ptr<Transfer> t) {
        curl::Easy h = lend();
        if (!h) {
            fail(*t, HttpError{HttpErrorCode::Unknown, 0, "could not create the request"});
            settle(1);
            return;
        }
        t->configure(std::move(h));
        CURL* easy = t->easy.get();
        if (curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
            fail(*t, HttpError{HttpErrorCode::Unknown, 0, "could not start the request"});
            giveBack(std::move(t->easy));
            settle(1);
            return;
        }
        active.emplace(easy, std::move(t));
    }

    void run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                fresh.swap(incoming);
            }
            for (auto& t : fresh) begin(std::move(t));
            int running = 0;
            curl_multi_perform(multi.get(), &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // The message dies with the handle's removal: read it first.
                CURL* h = msg->easy_handle;
                CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi.get(), h);
                auto it = active.find(h);
                if (it == active.end()) continue;
                auto t = std::move(it->second);
                active.erase(it);
                complete(*t, code);
                giveBack(std::move(t->easy));
                settle(1);
            }
            // While transfers are under way the wait is short: libcurl can
            // leave a transfer that waited for one of a host's connections
            // asleep when that connection frees, until the wait ends (seen as
            // pictures a second late, about one start in a few hundred).
            curl_multi_poll(multi.get(), nullptr, 0, active.empty() ? kIdleWaitMs : kBusyWaitMs, nullptr);
        }
        // Stopping: whatever is unfinished still gets its one answer.
        for (auto& [h, t] : active) {
            curl_multi_remove_handle(multi.get(), h);
            fail(*t, HttpError{HttpErrorCode::Cancelled, 0, "client stopped"});
        }
        std::size_t count = active.size();
        active.clear();
        std::vector<std::unique_ptr<Transfer>> waiting;
        {
            std::lock_guard lock(mutex);
            waiting.swap(incoming);
        }
        for (auto& t : waiting) fail(*t, HttpError{HttpErrorCode::Cancelled, 0, "client stopped"});
        settle(count + waiting.size());
    }

    base::RunLoop& loop;
    curl::Multi multi;
    std::mutex mutex;
    std::condition_variable settled;
    std::vector<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
    bool stopping = false;                            // guarded by mutex
    std::size_t unsettled = 0;                        // guarded by mutex
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;  // network thread only
    std::vector<curl::Easy> idle;                                  // network thread only
    std::thread thread;
};

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient(base::RunLoop& loop) : impl_(std::make_unique<Impl>(loop)) {}

HttpClient::~HttpClient() = default;

bool HttpClient::waitUntilSettled(double timeoutSeconds) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->settled.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                   [this] { return impl_->unsettled == 0; });
}

bool HttpClient::settled() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->unsettled == 0;
}

void HttpClient::start(std::unique_ptr<Transfer> transfer) {
    if (auto refused = checkAddress(transfer->url, transfer->loopback)) {
        impl_->fail(*transfer, std::move(*refused));
        return;
    }
    if (transfer->allowsAddress && !transfer->allowsAddress(transfer->url)) {
        impl_->fail(*transfer, HttpError{HttpErrorCode::UnsupportedURL, 0, "refused address: " + transfer->url});
        return;
    }
    impl_->submit(std::move(transfer));
}

void HttpClient::get(std::string_view url, Success success, Failure failure, const RequestOptions& options) {
    start(std::make_unique<Transfer>(Transfer::Kind::Get, url, std::move(success), std::move(failure), options));
}

void HttpClient::post(std::string_view url, const FormFields& fields, Success success, Failure failure,
                      const RequestOptions& options) {
    auto t = std::make_unique<Transfer>(Transfer::Kind::Post, url, std::move(success), std::move(failure), options);
    t->formBody = formEncode(fields);
    start(std::move(t));
}

void HttpClient::upload(std::string_view url, const FormFields& fields, std::vector<FilePart> files,
                        Progress progress, Success success, Failure failure, const RequestOptions& options) {
    auto t =
        std::make_unique<Transfer>(Transfer::Kind::Upload, url, std::move(success), std::move(failure), options);
    t->progress = std::move(progress);
    t->fields = fields;
    t->files = std::move(files);
    start(std::move(t));
}

}  // namespace net
