// What a hostile client can make the real sandbox hold, over loopback: the
// places to read large bodies, look-ups of who has an account, numbers read
// loosely by the web forms, and a state file holding a text no request could
// have brought. Each is bounded, and members beside it are served in time.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/tools/sandbox/SandboxInProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"
#include "tests/tools/sandbox/SandboxWire.hpp"

namespace kovi::testing {
namespace {

using Clock = std::chrono::steady_clock;
using Fields = std::vector<std::pair<std::string, std::string>>;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class SandboxLimitsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        dataDir = env.home() / "sandbox";
        start();
    }

    void start() {
        origin = launchSandbox(sandbox, {.data = dataDir});
        ASSERT_FALSE(origin.empty());
        port = sandboxPort(origin);
        wire = std::make_unique<SandboxWire>(port);
        key = signIn();
        ASSERT_FALSE(key.empty());
    }

    std::string signIn() {
        SandboxWire member(port);
        auto login =
            member.post("login", "index", {{"username", "linmo"}, {"password", "kovi2016"}, {"client", "ios"}});
        EXPECT_TRUE(login);
        if (!login) return {};
        EXPECT_EQ(login->state(), 1) << login->body;
        return login->datas().value("key", std::string());
    }

    // The head of a form of `length` bytes for the feedback operation.
    static std::string largeFormHead(std::size_t length) {
        return "POST /mobile/index.php?act=member_index&op=member_feedback HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               std::to_string(length) + "\r\n\r\n";
    }

    // A member's avatar of about 150 KB, sent whole at once; how long its answer took.
    double uploadAvatar() {
        const std::string boundary = "kovi-boundary";
        const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\n" + key +
                                 "\r\n--" + boundary +
                                 "\r\nContent-Disposition: form-data; name=\"img\"; filename=\"a.jpg\"\r\n"
                                 "Content-Type: image/jpeg\r\n\r\n\xff\xd8" +
                                 std::string(150 * 1000, 'x') + "\r\n--" + boundary + "--\r\n";
        const auto start = Clock::now();
        SandboxWire member(port);
        auto answer = member.exchange("POST /mobile/index.php?act=member_index&op=member_info_add HTTP/1.1\r\n"
                                      "Host: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" +
                                          boundary + "\r\nContent-Length: " + std::to_string(body.size()) +
                                          "\r\n\r\n" + body,
                                      60);
        const double seconds = secondsSince(start);
        EXPECT_TRUE(answer) << "the upload was never answered";
        if (answer) {
            EXPECT_EQ(answer->state(), 1) << answer->body;
        }
        return seconds;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<ChildProcess> sandbox;
    std::string origin;
    int port = 0;
    std::unique_ptr<SandboxWire> wire;
    std::string key;
};

// The publishing page trimmed what it read: it stored goods_price " 10",
// "10 " and "\u300010" as 10.00 and goods_storage " 2" as 2, which the API
// refuses. Numbers are read whole on the pages as everywhere.
TEST_F(SandboxLimitsTest, TheSellersFormsRefusePaddedNumbers) {
    const auto before = storedSandboxState(dataDir).dump();
    const struct {
        const char* what;
        const char* price;
        const char* stock;
        const char* shows;
    } cases[] = {
        {"a price after a space", " 10", "2", "请填写正确的价格"},
        {"a price before a space", "10 ", "2", "请填写正确的价格"},
        {"a price after an ideographic space", "\u300010", "2", "请填写正确的价格"},
        {"a stock after a space", "10", " 2", "请填写正确的库存"},
        {"a stock of \"02\"", "10", "02", "请填写正确的库存"},
    };
    for (const bool editing : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (editing ? " (editing)" : " (publishing)"));
            const std::string address =
                editing ? "/wapofqiv/index.php?act=store_goods_online&op=edit_save&commonid=100231"
                        : "/wapofqiv/index.php?act=store_goods_add&op=save&ptype=0";
            const std::string form = formEncoded({{"key", key},
                                                  {"gc_id", "1058"},
                                                  {"goods_name", "雪后西湖"},
                                                  {"goods_price", c.price},
                                                  {"goods_storage", c.stock},
                                                  {"goods_jingle", ""},
                                                  {"goods_size", "68cm×68cm"},
                                                  {"goods_material", "宣纸"}});
            auto answer = wire->exchange("POST " + address + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                         std::to_string(form.size()) + "\r\n\r\n" + form);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 200);
            EXPECT_NE(answer->body.find(c.shows), std::string::npos) << answer->body;
        }
    }
    EXPECT_EQ(storedSandboxState(dataDir).dump(), before) << "nothing was published or changed";
}

}  // namespace
}  // namespace kovi::testing
