#pragma once
// The HTTP client: GET, form-encoded POST and streamed multipart upload over one
// network thread and one connection pool. Every request ends in exactly one of
// its success or failure callbacks, posted to the client's run loop; upload
// progress is told on the network thread.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/net/UrlEncoding.hpp"

namespace net {

// Codes follow the platform's URL-loading error numbers, which the app's logs
// and messages were written against.
enum class HttpErrorCode : long {
    Unknown = -1,
    Cancelled = -999,
    BadURL = -1000,
    TimedOut = -1001,
    UnsupportedURL = -1002,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    TooManyRedirects = -1007,
    BadServerResponse = -1011,
    DataLengthExceedsMaximum = -1103,
    SecureConnectionFailed = -1200,
};

struct HttpError {
    HttpErrorCode code = HttpErrorCode::Unknown;
    // The server's status when it answered outside 200-299, else 0.
    long status = 0;
    // For logs; screens show their own texts.
    std::string message;
};

// Cookies the servers set, kept by domain and path as a browser keeps them and
// sent back with every request that carries the same jar, redirects included.
// Lives in memory only.
class CookieJar {
public:
    CookieJar();
    ~CookieJar();
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

private:
    friend class HttpClient;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// What a caller asks of one request beyond its address and body.
struct RequestOptions {
    // A reply body longer than this many bytes (after any content decoding)
    // fails as DataLengthExceedsMaximum instead of being read whole; 0 reads any.
    std::size_t maxReplyBytes = 0;
    // When set, every address the request goes to, the first and each
    // redirect's, must pass it, or the request fails as UnsupportedURL before
    // that address is asked for. Called on the caller's thread for the first
    // and on the network thread for redirects.
    std::function<bool(std::string_view address)> allowsAddress = nullptr;
    // When set, cookies are read from and kept in it.
    std::shared_ptr<CookieJar> cookies = nullptr;
    // When set and redirects were followed, told the address the reply
    // finally came from, on the client's loop just before the success callback.
    std::function<void(std::string address)> arrivedAt = nullptr;
    // When set, a successful reply goes to the success callback (and
    // `arrivedAt` before it) on the network thread as soon as it is read,
    // instead of on a later pass of the loop: for a body that goes on to
    // another thread anyway (a picture to decode), so that it never waits for
    // a busy loop first. The callbacks are then called and released there.
    // Failures still reach the loop.
    bool succeedsOnNetworkThread = false;
};

// One file of a multipart upload. An empty content type is sent as such.
// With a path, the part is the file's content, read from disk as it is sent
// (never whole into memory), and `bytes` is not used; a file that cannot be
// opened when the request starts goes as an empty part.
struct FilePart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string bytes;
    std::filesystem::path path = {};
};

class HttpClient {
public:
    using Success = std::function<void(std::string body)>;
    using Failure = std::function<void(const HttpError& error)>;
    // Fraction of the upload body sent, 0 to 1, rising; called on the network thread.
    using Progress = std::function<void(float fraction)>;

    // The app's client, delivering to the main run loop.
    static HttpClient& shared();

    explicit HttpClient(base::RunLoop& loop = base::RunLoop::main());
    // Stops the network thread; requests still in flight fail as Cancelled.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Each call returns at once. An empty or unusable address (no http/https
    // scheme, no host) fails without touching the network, still on a later pass
    // of the loop.
    void get(std::string_view url, Success success, Failure failure, const RequestOptions& options = {});
    void post(std::string_view url, const FormFields& fields, Success success, Failure failure,
              const RequestOptions& options = {});
    // multipart/form-data: the text fields first, then the files, each in order.
    // The body is streamed from the parts, never assembled in one piece.
    void upload(std::string_view url, const FormFields& fields, std::vector<FilePart> files,
                Progress progress, Success success, Failure failure, const RequestOptions& options = {});

    // Blocks until every request started so far has had its outcome posted to
    // the loop; false when `timeoutSeconds` pass first. Tests call it before they
    // drop the loop's tasks, so that no outcome lands in a later test.
    bool waitUntilSettled(double timeoutSeconds) const;
    // Whether every request started so far has had its outcome posted.
    bool settled() const;

private:
    struct Transfer;
    struct Impl;
    void start(std::unique_ptr<Transfer> transfer);
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
