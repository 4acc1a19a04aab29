#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "platform/base/RunLoop.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/TestEnvironment.hpp"

using kovi::testing::AppTest;
using kovi::testing::FakeMarketServer;
using kovi::testing::Reply;
using net::HttpErrorCode;

namespace {

// What one request ended with, and how many times it ended.
struct Outcome {
    int calls = 0;
    bool onLoopThread = true;
    std::optional<std::string> body;
    std::optional<net::HttpError> error;
};

// A port on 127.0.0.1 that nothing listens on: bound, read, released.
int unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace

class HttpClientTest : public AppTest {
protected:
    base::RunLoop& loop = base::RunLoop::main();
    FakeMarketServer server;
    // Declared after the server so that its connections close first.
    net::HttpClient client;

    net::HttpClient::Success onSuccess(Outcome& o) {
        return [this, &o](std::string body) {
            ++o.calls;
            o.onLoopThread = o.onLoopThread && loop.isLoopThread();
            o.body = std::move(body);
        };
    }
    net::HttpClient::Failure onFailure(Outcome& o) {
        return [this, &o](const net::HttpError& error) {
            ++o.calls;
            o.onLoopThread = o.onLoopThread && loop.isLoopThread();
            o.error = error;
        };
    }

    // Waits for the answer, then drains the loop so a second answer would show.
    void finish(Outcome& o) {
        ASSERT_TRUE(loop.runUntil([&] { return o.calls > 0; }, 30));
        loop.runUntilIdle();
        EXPECT_EQ(o.calls, 1);
        EXPECT_TRUE(o.onLoopThread);
    }

    Outcome get(const std::string& url) {
        Outcome o;
        client.get(url, onSuccess(o), onFailure(o));
        finish(o);
        return o;
    }
};

TEST_F(HttpClientTest, GetDeliversRawReplyBytesOnTheMainThread) {
    server.on("goods", "goods_info", Reply::fixture("net/raw_reply.bin"));
    Outcome o = get(server.apiUrl("goods", "goods_info"));
    ASSERT_TRUE(o.body) << o.error->message;
    EXPECT_EQ(*o.body, kovi::testing::readFixture("net/raw_reply.bin"));
    auto request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/mobile/index.php");
}

// A body that goes on to another thread (a picture to decode) is handed over
// on the network thread while the loop is busy; a failure still comes through
// the loop.
TEST_F(HttpClientTest, ASuccessAskedForOnTheNetworkThreadArrivesWhileTheLoopIsBusy) {
    server.on("goods", "goods_info", Reply::fixture("net/raw_reply.bin"));
    std::promise<std::pair<std::string, bool>> arrived;
    auto body = arrived.get_future();
    net::RequestOptions options;
    options.succeedsOnNetworkThread = true;
    Outcome failed;
    client.get(
        server.apiUrl("goods", "goods_info"),
        [&](std::string bytes) { arrived.set_value({std::move(bytes), loop.isLoopThread()}); },
        onFailure(failed), options);
    // The loop is never turned while the body is awaited.
    ASSERT_EQ(body.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto [bytes, onLoop] = body.get();
    EXPECT_EQ(bytes, kovi::testing::readFixture("net/raw_reply.bin"));
    EXPECT_FALSE(onLoop);

    Outcome o;
    client.get("http://127.0.0.1:" + std::to_string(unusedPort()) + "/", onSuccess(o), onFailure(o), options);
    finish(o);
    EXPECT_TRUE(o.error);
    EXPECT_EQ(failed.calls, 0);
}

TEST_F(HttpClientTest, EncodedChineseAndDelimitersArriveAsUtf8InsideTheirValue) {
    server.on("goods", "search", R"({"state":1,"datas":[]})");
    const std::string keyword = "北京 油画&op=x+1#top";
    Outcome o = get(server.apiUrl("goods", "search") + "&keyword=" + net::percentEncode(keyword) + "&page=2");
    ASSERT_TRUE(o.body);
    auto request = server.lastRequest();
    EXPECT_EQ(request.query, (net::FormFields{{"act", "goods"}, {"op", "search"}, {"keyword", keyword}, {"page", "2"}}));
    EXPECT_NE(request.rawQuery.find("%E5%8C%97%E4%BA%AC"), std::string::npos) << request.rawQuery;
}

TEST_F(HttpClientTest, PostSendsFormFieldsThatArriveDecodedInOrder) {
    server.on("member_cart", "cart_add", R"({"state":1,"datas":"1"})");
    const net::FormFields fields{{"key", "a1b2"}, {"goods_id", "17"}, {"备注", "油画 & 水彩 = 100%"}, {"empty", ""}};
    Outcome o;
    client.post(server.apiUrl("member_cart", "cart_add"), fields, onSuccess(o), onFailure(o));
    finish(o);
    EXPECT_EQ(o.body, R"({"state":1,"datas":"1"})");
    auto request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.act(), "member_cart");
    EXPECT_EQ(request.form, fields);
}

TEST_F(HttpClientTest, UploadSendsTextFieldsThenFilesInOrderWithNamesAndFileNames) {
    server.on("member_index", "upload_img", R"({"state":1,"datas":"ok"})");
    // Bytes that look like multipart syntax must pass through untouched.
    std::string tricky("\0\r\n--boundary\r\n\xff", 17);
    std::vector<net::FilePart> files{
        {"img0", "img0.jpg", "", tricky},
        {"img1", "img1.jpg", "image/jpeg", std::string(3000, 'x')},
        {"empty", "empty.bin", "", ""},
    };
    Outcome o;
    client.upload(server.apiUrl("member_index", "upload_img"), {{"key", "k1"}, {"标题", "山水"}}, files, nullptr,
                  onSuccess(o), onFailure(o));
    finish(o);
    ASSERT_TRUE(o.body);
    auto request = server.lastRequest();
    ASSERT_EQ(request.parts.size(), 5u);
    EXPECT_EQ(request.form, (net::FormFields{{"key", "k1"}, {"标题", "山水"}}));
    EXPECT_EQ(request.parts[0].name, "key");
    EXPECT_EQ(request.parts[1].name, "标题");
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& part = request.parts[i + 2];
        SCOPED_TRACE(files[i].name);
        EXPECT_EQ(part.name, files[i].name);
        EXPECT_EQ(part.fileName, files[i].fileName);
        EXPECT_EQ(part.contentType, files[i].contentType);
        EXPECT_EQ(part.bytes, files[i].bytes);
    }
}

TEST_F(HttpClientTest, UploadWithoutFilesSendsOnlyTheTextFields) {
    server.on("member_index", "edit", R"({"state":1})");
    Outcome o;
    client.upload(server.apiUrl("member_index", "edit"), {{"nick", "小王"}}, {}, nullptr, onSuccess(o),
                  onFailure(o));
    finish(o);
    auto request = server.lastRequest();
    ASSERT_EQ(request.parts.size(), 1u);
    EXPECT_EQ(request.form, (net::FormFields{{"nick", "小王"}}));
}

TEST_F(HttpClientTest, UploadProgressRisesToOneOnTheNetworkThread) {
    server.on("member_index", "upload_video", R"({"state":1})");
    std::mutex mutex;
    std::vector<float> fractions;
    bool anyOnLoopThread = false;
    Outcome o;
    client.upload(
        server.apiUrl("member_index", "upload_video"), {{"key", "k"}},
        {{"video", "video.mp4", "", std::string(4 << 20, 'v')}},
        [&](float fraction) {
            std::lock_guard lock(mutex);
            fractions.push_back(fraction);
            anyOnLoopThread = anyOnLoopThread || loop.isLoopThread();
        },
        onSuccess(o), onFailure(o));
    finish(o);
    ASSERT_TRUE(o.body);
    std::lock_guard lock(mutex);
    ASSERT_FALSE(fractions.empty());
    EXPECT_FALSE(anyOnLoopThread);
    EXPECT_GE(fractions.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(fractions.back(), 1.0f);
    EXPECT_GT(fractions.size(), 2u) << "a 4 MB body should be told in steps";
}

TEST_F(HttpClientTest, OnlyStatusesFrom200To299Succeed) {
    struct Case {
        int status;
        bool succeeds;
    };
    for (auto [status, succeeds] : {Case{200, true}, Case{204, true}, Case{299, true}, Case{404, false},
                                    Case{500, false}, Case{503, false}}) {
        SCOPED_TRACE(status);
        server.on("status", std::to_string(status), Reply::of(status == 204 ? "" : "body", status));
        Outcome o = get(server.apiUrl("status", std::to_string(status)));
        EXPECT_EQ(o.body.has_value(), succeeds);
        if (!succeeds) {
            ASSERT_TRUE(o.error);
            EXPECT_EQ(o.error->code, HttpErrorCode::BadServerResponse);
            EXPECT_EQ(o.error->status, status);
        }
    }
}

TEST_F(HttpClientTest, UnusableAddressFailsOnALaterPassWithoutTouchingTheNetwork) {
    struct Case {
        std::string url;
        HttpErrorCode code;
    };
    const std::string port = std::to_string(server.port());
    const Case cases[] = {
        {"", HttpErrorCode::BadURL},
        {"not an address", HttpErrorCode::BadURL},
        {"127.0.0.1:" + port + "/mobile/index.php", HttpErrorCode::BadURL},
        {"http://", HttpErrorCode::BadURL},
        {"ftp://127.0.0.1:" + port + "/x", HttpErrorCode::UnsupportedURL},
        {"file:///etc/passwd", HttpErrorCode::UnsupportedURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Outcome o;
        client.get(c.url, onSuccess(o), onFailure(o));
        EXPECT_EQ(o.calls, 0) << "must not answer inside the call";
        finish(o);
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->code, c.code);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTest, UnreachableHostFailsWithoutHanging) {
    Outcome o = get("http://127.0.0.1:" + std::to_string(unusedPort()) + "/mobile/index.php?act=a&op=b");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->code, HttpErrorCode::CannotConnectToHost);
}

TEST_F(HttpClientTest, ReplyCutOffMidBodyIsAFailure) {
    for (std::size_t cut : {std::size_t{0}, std::size_t{100}}) {
        SCOPED_TRACE(cut);
        server.on("goods", "goods_list", Reply::of(std::string(5000, 'g')).cutOffAfter(cut));
        Outcome o = get(server.apiUrl("goods", "goods_list"));
        ASSERT_TRUE(o.error);
        EXPECT_EQ(o.error->code, HttpErrorCode::NetworkConnectionLost);
    }
}

TEST_F(HttpClientTest, TwoHundredRequestsInFlightAllComplete) {
    server.on("goods", "goods_list", Reply::of(R"({"state":1})").after(0.005));
    constexpr int kCount = 200;
    std::vector<Outcome> outcomes(kCount);
    for (int i = 0; i < kCount; ++i) {
        client.get(server.apiUrl("goods", "goods_list") + "&n=" + std::to_string(i), onSuccess(outcomes[i]),
                   onFailure(outcomes[i]));
    }
    auto finished = [&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.calls > 0; });
    };
    ASSERT_TRUE(loop.runUntil(finished, 60));
    loop.runUntilIdle();
    std::set<std::string> seen;
    for (const auto& request : server.requests()) seen.insert(request.queryValue("n").value_or(""));
    EXPECT_EQ(seen.size(), std::size_t{kCount});
    for (const auto& o : outcomes) {
        EXPECT_EQ(o.calls, 1);
        EXPECT_TRUE(o.onLoopThread);
        EXPECT_EQ(o.body, R"({"state":1})");
    }
}

// Finished requests lend their handles to later ones: nothing of an earlier
// request's method, body, files or limit may leak into the next.
TEST_F(HttpClientTest, ARequestAfterOthersCarriesNoneOfTheirSettings) {
    server.on("goods", "goods_info", Reply::of(std::string(3000, 'i')));
    server.on("member", "edit", R"({"state":1})");
    Outcome posted, uploaded, limited;
    client.post(server.apiUrl("member", "edit"), {{"nick", "林墨"}}, onSuccess(posted), onFailure(posted));
    finish(posted);
    client.upload(server.apiUrl("member", "edit"), {{"a", "1"}}, {{"pic", "p.jpg", "image/jpeg", "JPEG"}},
                  [](float) {}, onSuccess(uploaded), onFailure(uploaded));
    finish(uploaded);
    client.get(server.apiUrl("goods", "goods_info"), onSuccess(limited), onFailure(limited),
               net::RequestOptions{.maxReplyBytes = 100});
    finish(limited);
    ASSERT_TRUE(limited.error);
    EXPECT_EQ(limited.error->code, HttpErrorCode::DataLengthExceedsMaximum);
    server.clearRequests();

    Outcome plain = get(server.apiUrl("goods", "goods_info"));
    ASSERT_TRUE(plain.body) << plain.error->message;
    EXPECT_EQ(plain.body->size(), 3000u);
    auto request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(request.body.empty());
    EXPECT_TRUE(request.form.empty());
    EXPECT_TRUE(request.parts.empty());
    EXPECT_EQ(request.header("Content-Type"), "");
}

// On this machine compression costs more than it saves, so the client does not
// ask for it; a server that compresses anyway is still understood.
TEST_F(HttpClientTest, ThisMachineIsNotAskedForCompressionButACompressedReplyIsDecoded) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    // {"state":1,"datas":"你好"} gzipped, sent whatever the request asked.
    static const unsigned char kGzipped[] = {
        0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xab, 0x56, 0x2a, 0x2e, 0x49, 0x2c,
        0x49, 0x55, 0xb2, 0x32, 0xd4, 0x51, 0x4a, 0x49, 0x2c, 0x49, 0x2c, 0x56, 0xb2, 0x52, 0x7a, 0xb2,
        0x77, 0xc1, 0xd3, 0xa5, 0x7b, 0x95, 0x6a, 0x01, 0x14, 0xfe, 0x59, 0x2d, 0x1c, 0x00, 0x00, 0x00};
    std::string request;
    std::thread answer([&] {
        int fd = ::accept(listener, nullptr, nullptr);
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\nContent-Length: " +
                            std::to_string(sizeof kGzipped) + "\r\n\r\n";
        reply.append(reinterpret_cast<const char*>(kGzipped), sizeof kGzipped);
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(fd);
    });
    Outcome o = get(std::string("http://127.0.0.1:").append(std::to_string(ntohs(addr.sin_port))).append("/m"));
    answer.join();
    ::close(listener);
    ASSERT_TRUE(o.body) << o.error->message;
    EXPECT_EQ(*o.body, R"({"state":1,"datas":"你好"})");
    std::string lower = request;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(lower.find("accept-encoding"), std::string::npos) << request;
}

TEST_F(HttpClientTest, ClientStoppedWithARequestInFlightStillAnswersItOnce) {
    server.on("goods", "slow", Reply::of("late").after(0.5));
    Outcome o;
    {
        net::HttpClient shortLived;
        shortLived.get(server.apiUrl("goods", "slow"), onSuccess(o), onFailure(o));
        ASSERT_TRUE(server.waitForRequests(1));
    }
    finish(o);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->code, HttpErrorCode::Cancelled);
}

TEST_F(HttpClientTest, CompletionsGoToTheLoopTheClientWasGiven) {
    server.on("goods", "goods_info", "info");
    base::RunLoop other;
    Outcome o;
    {
        net::HttpClient own(other);
        own.get(server.apiUrl("goods", "goods_info"), onSuccess(o), onFailure(o));
        ASSERT_TRUE(other.runUntil([&] { return o.calls > 0; }, 30));
    }
    loop.runUntilIdle();
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.body, "info");
}

namespace {

// Answers one request with `body` and no declared length, ending it by closing
// the connection, as a server streaming a reply of unknown size does.
class UndeclaredLengthServer {
public:
    explicit UndeclaredLengthServer(std::string body) : body_(std::move(body)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serveOne(); });
    }
    ~UndeclaredLengthServer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/stream"; }

private:
    void serveOne() {
        int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        char request[4096];
        (void)::recv(fd, request, sizeof request, 0);
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body_;
        for (std::size_t sent = 0; sent < reply.size();) {
            auto n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }

    std::string body_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace

TEST_F(HttpClientTest, AReplyPastTheCallersLimitFailsWhetherOrNotItsLengthIsDeclared) {
    constexpr std::size_t kLimit = 64 * 1024;
    const net::RequestOptions limited{.maxReplyBytes = kLimit};
    auto fetch = [&](const std::string& url, const net::RequestOptions& options) {
        Outcome o;
        client.get(url, onSuccess(o), onFailure(o), options);
        finish(o);
        return o;
    };
    server.on("goods", "exact", Reply::of(std::string(kLimit, 'x')));
    server.on("goods", "over", Reply::of(std::string(kLimit + 1, 'x')));

    auto exact = fetch(server.apiUrl("goods", "exact"), limited);
    ASSERT_TRUE(exact.body);
    EXPECT_EQ(exact.body->size(), kLimit);

    auto declared = fetch(server.apiUrl("goods", "over"), limited);
    ASSERT_TRUE(declared.error);
    EXPECT_EQ(declared.error->code, HttpErrorCode::DataLengthExceedsMaximum);

    UndeclaredLengthServer stream(std::string(4 * kLimit, 'y'));
    auto undeclared = fetch(stream.url(), limited);
    ASSERT_TRUE(undeclared.error);
    EXPECT_EQ(undeclared.error->code, HttpErrorCode::DataLengthExceedsMaximum);

    // Without a limit the same reply is read whole.
    auto whole = fetch(server.apiUrl("goods", "over"), {});
    ASSERT_TRUE(whole.body);
    EXPECT_EQ(whole.body->size(), kLimit + 1);
}

// With an address check, a redirect is followed only where the check allows:
// one that leaves for another origin ends the request before the other
// server hears anything.
TEST_F(HttpClientTest, AnAddressCheckHoldsForTheFirstAddressAndEveryRedirect) {
    FakeMarketServer other;
    std::string home = server.baseUrl();
    auto sameOrigin = [home](std::string_view address) { return address.starts_with(home + "/"); };
    server.onPath("/page", Reply::of("the page"));
    server.onPath("/moved", Reply::redirectTo("/page"));
    server.onPath("/moved-whole", Reply::redirectTo(home + "/page"));
    server.onPath("/twice", Reply::redirectTo("/moved"));
    server.onPath("/away", Reply::redirectTo(other.baseUrl() + "/page"));
    server.onPath("/away-later", Reply::redirectTo("/away"));
    server.onPath("/away-scheme-relative", Reply::redirectTo("//127.0.0.1:" + std::to_string(other.port()) + "/page"));
    other.onPath("/page", Reply::of("elsewhere"));
    struct Case {
        std::string address;
        std::optional<std::string> body;  // else refused
    } cases[] = {
        {home + "/page", "the page"},
        {home + "/moved", "the page"},
        {home + "/moved-whole", "the page"},
        {home + "/twice", "the page"},
        {home + "/away", std::nullopt},
        {home + "/away-later", std::nullopt},
        {home + "/away-scheme-relative", std::nullopt},
        {other.baseUrl() + "/page", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        Outcome o;
        client.get(c.address, onSuccess(o), onFailure(o), net::RequestOptions{.allowsAddress = sameOrigin});
        finish(o);
        if (c.body) {
            EXPECT_EQ(o.body, c.body);
        } else {
            ASSERT_TRUE(o.error);
            EXPECT_EQ(o.error->code, HttpErrorCode::UnsupportedURL);
        }
    }
    EXPECT_EQ(other.requestCount(), 0u);

    // Without a check the same redirect is followed.
    auto followed = get(home + "/away");
    EXPECT_EQ(followed.body, "elsewhere");
}
