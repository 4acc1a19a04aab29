#pragma once
// A real HTTP server on 127.0.0.1 standing in for the marketplace: it answers
// scripted replies routed by the query's `act` and `op` (or by path), and
// records every request for assertions. A request nobody scripted fails the
// running test, naming the line to add.
//
//   FakeMarketServer server;
//   server.on("member_cart", "cart_list", Reply::fixture("cart_list.json"));
//   server.on("goods", "goods_info", R"({"state":0,"datas":"无此商品"})");
//   ... run the code under test against server.baseUrl() ...
//   EXPECT_EQ(server.lastRequest().queryValue("key"), "k1");

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/UrlEncoding.hpp"

namespace kovi::testing {

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    // Real seconds the server waits before answering (other requests go on).
    double delaySeconds = 0;
    // When set, the reply announces the whole body but sends only this many
    // bytes, then drops the connection.
    std::optional<std::size_t> cutAfterBytes;
    // When set, the reply waits until the test calls releaseHeld(): what a
    // screen shows while its request is out is then checked without a race.
    bool held = false;
    // When set, the body is followed by zeros without end (no length is
    // announced) until the client hangs up.
    bool endless = false;
    // Sent besides the content type.
    std::vector<std::pair<std::string, std::string>> headers;

    static Reply of(std::string body, int status = 200);
    // A 302 to `address`.
    static Reply redirectTo(std::string address);
    // The bytes of tests/fixtures/<name>; a missing fixture fails the test.
    static Reply fixture(std::string_view name, int status = 200);

    Reply after(double seconds) const;
    Reply heldUntilReleased() const;
    Reply cutOffAfter(std::size_t bytes) const;
    Reply as(std::string contentType) const;
    Reply thenZerosWithoutEnd() const;
};

struct RecordedPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string bytes;
};

struct RecordedRequest {
    std::string method;
    std::string path;
    // The query as it arrived, still encoded.
    std::string rawQuery;
    // Decoded like the real server does ("+" is a space), in arrival order.
    net::FormFields query;
    // Text fields of a form body or of a multipart body, decoded, in order.
    net::FormFields form;
    // Every multipart part in order, text fields included (they have no file name).
    std::vector<RecordedPart> parts;
    std::vector<std::pair<std::string, std::string>> headers;
    // The body of a request that is not multipart.
    std::string body;

    std::string act() const { return queryValue("act").value_or(""); }
    std::string op() const { return queryValue("op").value_or(""); }
    std::optional<std::string> queryValue(std::string_view name) const;
    std::optional<std::string> formValue(std::string_view name) const;
    // Case-insensitive; "" when absent.
    std::string header(std::string_view name) const;
};

class FakeMarketServer {
public:
    struct Options {
        // Off by default: each reply closes its connection, so no idle
        // connection outlives the test that made it. Benchmarks turn it on.
        bool keepAlive = false;
    };

    FakeMarketServer();
    explicit FakeMarketServer(Options options);
    ~FakeMarketServer();
    FakeMarketServer(const FakeMarketServer&) = delete;
    FakeMarketServer& operator=(const FakeMarketServer&) = delete;

    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    int port() const;
    // The marketplace endpoint with act and op, as the app addresses it.
    std::string apiUrl(std::string_view act, std::string_view op) const;

    // Scripts the reply to every request carrying this act and op; a later
    // line for the same pair replaces the earlier one.
    void on(std::string act, std::string op, Reply reply);
    void on(std::string act, std::string op, std::string body, int status = 200);
    // Scripts the reply to every request for this exact path, whatever its query.
    void onPath(std::string path, Reply reply);

    std::vector<RecordedRequest> requests() const;
    // The latest request; a test that expects one fails when there is none.
    RecordedRequest lastRequest() const;
    // The latest request of one operation, or nothing: screens often ask for
    // pictures and pages beside it, so it need not be the latest of all.
    std::optional<RecordedRequest> lastRequestFor(std::string_view op) const;
    std::size_t requestCount() const;
    // Blocks (without running the main loop) until `count` requests have
    // arrived; false when `timeoutSeconds` pass first.
    bool waitForRequests(std::size_t count, double timeoutSeconds = 10.0) const;
    void clearRequests();
    // Lets every held reply go, those waiting and those still to come.
    void releaseHeld();
    // After releaseHeld(), holds the held replies still to come again, for a
    // test that holds a second request.
    void holdAgain();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// tests/fixtures of the source tree.
std::filesystem::path fixturesDir();
// The bytes of tests/fixtures/<name>, or nothing when it is missing.
std::optional<std::string> readFixture(std::string_view name);

}  // namespace kovi::testing
