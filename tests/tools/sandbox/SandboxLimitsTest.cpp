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

// 40 connections that each announced a 200,000-byte body and sent a byte of
// it every 4.5 s held all 16 places to read large bodies: a member's 150 KB
// avatar beside them waited 17 s, and reopened every 20 s they kept every
// upload waiting. A body takes a place only once its first 64 KiB are in.
TEST_F(SandboxLimitsTest, AMembersUploadIsAnsweredInTimeBesideFortySlowLargeBodies) {
    constexpr int kSlow = 40;
    std::vector<std::unique_ptr<SandboxWire>> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<SandboxWire>(port));
        ASSERT_TRUE(slow.back()->send(largeFormHead(200000) + "key=" + key + "&content="));
    }
    std::atomic<bool> trickling = true;
    std::thread trickle([&] {
        while (trickling) {
            // Well within the pause a body may take between its bytes.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            for (auto& connection : slow) {
                if (trickling && !connection->send("x")) {
                    connection->close();
                    connection->send(largeFormHead(200000) + "key=" + key + "&content=");
                }
            }
        }
    });
    // Every slow body is in and has trickled a few bytes.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(uploadAvatar(), 1 * kRealTimeAllowance);
    EXPECT_LT(uploadAvatar(), 1 * kRealTimeAllowance) << "and again";
    trickling = false;
    trickle.join();
}

// A body that came fast for its first stretch and then stalled kept its
// place for the whole pause and was answered "参数错误": it is now told it
// came too slowly once its rate falls short, and its place goes to the next.
TEST_F(SandboxLimitsTest, ABodyThatStallsAfterItsFirstStretchIsToldSoAndGivesItsPlaceUp) {
    constexpr int kStalled = 20;
    std::vector<std::unique_ptr<SandboxWire>> stalled;
    for (int i = 0; i < kStalled; ++i) {
        stalled.push_back(std::make_unique<SandboxWire>(port));
        const std::string firstStretch = "key=" + key + "&content=" + std::string(70 << 10, 'x');
        ASSERT_TRUE(stalled.back()->send(largeFormHead(200000) + firstStretch));
    }
    EXPECT_LT(uploadAvatar(), 2 * kRealTimeAllowance) << "answered once the stalled ones gave their places up";
    for (auto& connection : stalled) {
        auto answer = connection->read(5 * kRealTimeAllowance);
        ASSERT_TRUE(answer) << "a stalled body is told why it ends";
        EXPECT_EQ(answer->status, 408);
        EXPECT_EQ(answer->text(), "请求内容发送过慢，请重试");
        EXPECT_TRUE(connection->closedWithin(1 * kRealTimeAllowance));
    }
}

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

// forgetidentifycode and registidentifycode told anyone, 40 times a second,
// whether a mobile number had an account. Look-ups now spend the client
// address's budget, and once it is spent no answer tells a member's number
// from anyone else's.
TEST_F(SandboxLimitsTest, LookUpsOfWhoHasAnAccountSpendTheClientAddresssBudget) {
    int answered = 0;
    for (int i = 0; i < 40; ++i) {
        auto answer = wire->post("login", "forgetidentifycode", {{"username", "1391234" + std::to_string(1000 + i)}});
        ASSERT_TRUE(answer);
        if (answer->text() == "该手机号未注册") {
            ++answered;
        } else {
            EXPECT_EQ(answer->text(), "验证码发送过于频繁，请稍后再试");
        }
    }
    EXPECT_EQ(answered, 20) << "a minute's look-ups are answered, and no more";
    const struct {
        const char* op;
        Fields fields;
        const char* refusal;
    } spent[] = {
        {"forgetidentifycode", {{"username", "13800000000"}}, "验证码发送过于频繁，请稍后再试"},
        {"forgetidentifycode", {{"username", "13912349999"}}, "验证码发送过于频繁，请稍后再试"},
        {"registidentifycode", {{"username", "13800000000"}}, "验证码发送过于频繁，请稍后再试"},
        {"registidentifycode", {{"username", "13912349999"}}, "验证码发送过于频繁，请稍后再试"},
        {"register",
         {{"username", "13800000000"}, {"password", "secret-27"}, {"password_confirm", "secret-27"}, {"captcha", "1"}},
         "注册过于频繁，请稍后再试"},
        {"register",
         {{"username", "13912349999"}, {"password", "secret-27"}, {"password_confirm", "secret-27"}, {"captcha", "1"}},
         "注册过于频繁，请稍后再试"},
    };
    for (const auto& c : spent) {
        SCOPED_TRACE(std::string(c.op) + " " + c.fields[0].second);
        auto answer = wire->post("login", c.op, c.fields);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->state(), 0);
        EXPECT_EQ(answer->text(), c.refusal) << "the same for a member's number and a stranger's";
    }
    EXPECT_EQ(signIn().empty(), false) << "sign-ins go on";
}

// Every sign-in added a session for good: a client signing in again and
// again grew the state, and each sign-in compared all of them.
TEST_F(SandboxLimitsTest, AMembersSessionsEndOldestFirstPastTwenty) {
    std::vector<std::string> keys = {key};
    for (int i = 0; i < 20; ++i) keys.push_back(signIn());
    auto signedIn = [&](const std::string& session) {
        auto answer = wire->post("member_index", "member_info", {{"key", session}});
        return answer && answer->state() == 1;
    };
    EXPECT_FALSE(signedIn(keys.front())) << "the oldest of 21 has ended";
    for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_TRUE(signedIn(keys[i])) << "session " << i;
}

TEST_F(SandboxLimitsTest, AMembersAddressBookStopsAtTwenty) {
    auto add = [&] {
        auto answer = wire->post("member_address", "address_add",
                                 {{"key", key}, {"true_name", "林墨"}, {"mob_phone", "13800000015"}, {"province_id", "9"},
                                  {"city_id", "39"}, {"area_id", "40"}, {"address", "南京东路1号"}});
        return answer ? answer->text() : std::string("(no answer)");
    };
    for (int i = 0; i < 25; ++i) {
        if (add() != "") break;
    }
    EXPECT_EQ(add(), "收货地址最多保存20个");
    auto book = wire->post("member_address", "address_list", {{"key", key}});
    ASSERT_TRUE(book);
    EXPECT_EQ(book->datas().size(), 20u);
}

// A head past 64 KiB is answered 431 and never read further.
TEST_F(SandboxLimitsTest, AHeadPastItsSizeIsAnsweredAndItsConnectionClosed) {
    SandboxWire large(port);
    ASSERT_TRUE(large.send("GET /mobile/index.php?act=home_page&op=home_page HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: " +
                           std::string(70 << 10, 'y')));
    auto answer = large.read(5 * kRealTimeAllowance);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 431);
    EXPECT_TRUE(large.closedWithin(1 * kRealTimeAllowance));
}

// A state file an older sandbox or a hand left with a 120 MB text in a
// member's record made each of that member's sign-ins take 11 s: each change
// wrote the record again. A text longer than any request brings is cut where
// the state is read, the file as it was kept beside it.
TEST_F(SandboxLimitsTest, AHugeTextInAnOldStateFileIsCutWhereItIsReadAndKeptAside) {
    sandbox.reset();
    const std::string huge = std::string(16 << 20, 'a') + "尾";
    {
        auto state = storedSandboxState(dataDir);
        ASSERT_TRUE(state.is_object());
        bool placed = false;
        for (auto& member : state["members"]) {
            if (member.value("member_name", std::string()) == "linmo") {
                member["member_profile"] = huge;
                placed = true;
            }
        }
        ASSERT_TRUE(placed);
        std::filesystem::remove(dataDir / "state.json.journal");
        std::ofstream out(dataDir / "state.json", std::ios::binary | std::ios::trunc);
        out << state.dump();
    }
    start();
    for (int i = 0; i < 3; ++i) {
        const auto begun = Clock::now();
        EXPECT_FALSE(signIn().empty());
        EXPECT_LT(secondsSince(begun), 1 * kRealTimeAllowance) << "sign-in " << i;
    }
    auto state = storedSandboxState(dataDir);
    for (const auto& member : state["members"]) {
        if (member.value("member_name", std::string()) != "linmo") continue;
        const auto profile = member.value("member_profile", std::string());
        EXPECT_LE(profile.size(), 1u << 20);
        EXPECT_EQ(profile, huge.substr(0, profile.size())) << "cut, its start kept";
    }
    // The file as it was, whole, for whoever wants the text back.
    std::error_code ec;
    EXPECT_GT(std::filesystem::file_size(dataDir / "state.json.uncut", ec), huge.size());
}

// A member could add posts, replies, orders and uploads without end: the
// state and the data folder grew as fast as requests came. A member's
// changes stop for the day at their budget; reads and other members go on.
// The state is kept in a file, as the sandbox keeps it: a refused change is
// undone to what the file holds.
class SandboxDayBudgetTest : public SandboxInProcessTest {
protected:
    SandboxDayBudgetTest() {
        sandbox::State::Options options;
        options.seedDir = KOVI_SANDBOX_SEED_DIR;
        options.file = folder / "state.json";
        options.deterministic = true;
        std::string error;
        service.reset();
        state = sandbox::State::open(options, error);
        EXPECT_TRUE(state) << error;
        service = std::make_unique<sandbox::Service>(*state, registry, services);
        service->setLog([](const std::string&) {});
    }
    ~SandboxDayBudgetTest() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kovi-day-budget-" + std::to_string(::getpid()));
};

TEST_F(SandboxDayBudgetTest, AMembersChangesStopForTheDayAtTheirBudgetAndReadsGoOn) {
    const auto key = signIn("linmo");
    for (long long i = 0; i < sandbox::Service::kChangesPerMemberDay; ++i) {
        const auto reply = call("POST", "member_index", "member_info_add", {{"key", key}, {"member_career", "画家"}});
        ASSERT_EQ(reply.state, 1) << i << ": " << reply.datas.dump();
    }
    const auto before = state->read().dump();
    const auto refused = call("POST", "member_index", "member_info_add", {{"key", key}, {"member_career", "书法家"}});
    EXPECT_EQ(refused.state, 0);
    EXPECT_EQ(refused.text(), "今日提交次数过多，请明天再试");
    const auto avatar = call("POST", "member_index", "member_info_add", {{"key", key}},
                             {{"img", "a.jpg", std::string("\xff\xd8") + std::string(1000, 'x')}});
    EXPECT_EQ(avatar.text(), "今日提交次数过多，请明天再试") << "files are refused unread";
    EXPECT_EQ(state->read().dump(), before) << "nothing of the refused changes stays";
    const auto info = call("POST", "member_index", "member_info", {{"key", key}});
    EXPECT_EQ(info.state, 1) << "reads go on";
    const auto other = call("POST", "member_index", "member_info_add",
                            {{"key", signIn("qingshan")}, {"member_career", "书法家"}});
    EXPECT_EQ(other.state, 1) << "another member's day is their own";
}

}  // namespace
}  // namespace kovi::testing
