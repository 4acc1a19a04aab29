// The messaging library's hot paths, each beside the bare SQLite query or
// socket round trip it stands on.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/base/RunLoop.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/store/ImStore.hpp"
#include "services/im/transport/Frames.hpp"
#include "services/im/transport/HubServer.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "services/im/transport/TcpTransport.hpp"

namespace {

namespace fs = std::filesystem;

fs::path scratchRoot() { return fs::temp_directory_path() / ("kovi-bench-im-" + std::to_string(::getpid())); }

fs::path scratch(const std::string& name) {
    auto dir = scratchRoot() / name;
    fs::create_directories(dir);
    return dir;
}

// 100,000 messages across 500 conversations, built once.
im::ImStore& bigStore() {
    static std::unique_ptr<im::ImStore> store = [] {
        auto opened = im::ImStore::open(scratch("store"), "org#app", "me");
        auto s = std::move(opened).value();
        (void)s->transaction([&]() -> base::Status {
            for (int c = 0; c < 500; ++c) {
                std::string chatter = "user" + std::to_string(c);
                s->conversations().ensure(chatter, im::ImConversationType::Chat);
                for (int i = 0; i < 200; ++i) {
                    im::ImMessage m;
                    m.messageId = chatter + "-" + std::to_string(i);
                    m.conversationChatter = chatter;
                    m.from = i % 2 ? "me" : chatter;
                    m.to = i % 2 ? chatter : "me";
                    m.timestamp = 1'700'000'000'000 + i * 1000 + c;
                    m.isRead = i < 190;
                    m.messageBodies.push_back(im::ImMessageBody::makeText("message " + std::to_string(i)));
                    m.ext = base::Value{{"member_id", std::to_string(c)}};
                    s->messages().insert(m);
                }
            }
            return {};
        });
        return s;
    }();
    return *store;
}

void BM_ListConversationsWithLatestAndUnread(benchmark::State& state) {
    auto& store = bigStore();
    for (auto _ : state) {
        int unread = 0;
        for (const auto& row : store.conversations().all()) {
            auto latest = store.messages().latest(row.chatter);
            benchmark::DoNotOptimize(latest);
            unread += store.messages().unreadCount(row.chatter);
        }
        benchmark::DoNotOptimize(unread);
    }
}
BENCHMARK(BM_ListConversationsWithLatestAndUnread)->Unit(benchmark::kMillisecond);

// One hand-written query on the store's file, read-only, closed at scope end.
class BareQuery {
public:
    explicit BareQuery(const char* sql) {
        sqlite3_open_v2(bigStore().path().c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr);
    }
    ~BareQuery() {
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    BareQuery(const BareQuery&) = delete;
    BareQuery& operator=(const BareQuery&) = delete;
    int rows(const char* chatter = nullptr) {
        if (chatter) sqlite3_bind_text(stmt_, 1, chatter, -1, SQLITE_STATIC);
        int n = 0;
        while (sqlite3_step(stmt_) == SQLITE_ROW) ++n;
        sqlite3_reset(stmt_);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// The same answer from one query.
void BM_BareSqliteConversationSummary(benchmark::State& state) {
    BareQuery query(
        "SELECT c.chatter, (SELECT bodies FROM messages m WHERE m.chatter=c.chatter ORDER BY ts DESC LIMIT 1), "
        "(SELECT COUNT(*) FROM messages m WHERE m.chatter=c.chatter AND is_read=0 AND outgoing=0) "
        "FROM conversations c");
    for (auto _ : state) benchmark::DoNotOptimize(query.rows());
}
BENCHMARK(BM_BareSqliteConversationSummary)->Unit(benchmark::kMillisecond);

void BM_LoadLatestTwentyMessages(benchmark::State& state) {
    auto& store = bigStore();
    for (auto _ : state) {
        auto page = store.messages().loadBefore("user250", 0, 20);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_LoadLatestTwentyMessages)->Unit(benchmark::kMicrosecond);

void BM_BareSqliteLatestTwenty(benchmark::State& state) {
    BareQuery query("SELECT id, bodies, ext FROM messages WHERE chatter=?1 ORDER BY ts DESC, seq DESC LIMIT 20");
    for (auto _ : state) benchmark::DoNotOptimize(query.rows("user250"));
}
BENCHMARK(BM_BareSqliteLatestTwenty)->Unit(benchmark::kMicrosecond);

// Sends 10,000 text messages from one client to another and waits for all.
void sendThroughHub(benchmark::State& state, bool loopback) {
    auto& loop = base::RunLoop::main();
    auto hub = std::make_shared<im::ImHub>();
    hub->createAccount("a", "pw");
    hub->createAccount("b", "pw");
    std::unique_ptr<im::HubServer> server;
    auto transport = [&]() -> std::shared_ptr<im::Transport> {
        if (!loopback) return im::InProcessTransport::create(hub);
        if (!server) {
            server = std::make_unique<im::HubServer>(hub);
            server->start();
        }
        return im::TcpTransport::create(server->port());
    };
    auto makeClient = [&](const std::string& name) {
        im::ImClient::Options options;
        options.dataDir = scratch(std::string(loopback ? "tcp-" : "inproc-") + name + std::to_string(state.iterations()));
        options.transport = transport();
        return std::make_shared<im::ImClient>(std::move(options));
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto a = makeClient("a");
        auto b = makeClient("b");
        int logged = 0;
        a->chatManager().login("a", "pw", [&](const auto&, const auto&) { ++logged; });
        b->chatManager().login("b", "pw", [&](const auto&, const auto&) { ++logged; });
        loop.runUntil([&] { return logged == 2; }, 30);
        std::vector<im::ImMessagePtr> sent;
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) {
            sent.push_back(a->chatManager().sendMessage(a->chatManager().buildMessage(
                "b", {im::ImMessageBody::makeText("hello " + std::to_string(i))}, im::ImMessageType::Chat, false,
                nullptr)));
        }
        loop.runUntil([&] { return sent.back()->deliveryState == im::ImDeliveryState::Delivered; }, 120);
        state.PauseTiming();
        a.reset();
        b.reset();
        loop.runUntilIdle();
        state.ResumeTiming();
    }
    if (server) server->stop();
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_SendTenThousandInProcess(benchmark::State& state) { sendThroughHub(state, false); }
BENCHMARK(BM_SendTenThousandInProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SendTenThousandLoopback(benchmark::State& state) { sendThroughHub(state, true); }
BENCHMARK(BM_SendTenThousandLoopback)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bare socket round trip the loopback path stands on: one small frame each way.
void BM_BareSocketRoundTrip(benchmark::State& state) {
    int port = 0;
    auto listener = im::frames::listenLoopback(0, port);
    std::thread echo([&] {
        int fd = ::accept(listener.fd(), nullptr, nullptr);
        im::frames::Socket s(fd);
        base::Value frame;
        while (im::frames::read(s.fd(), frame) == im::frames::ReadResult::Frame) im::frames::write(s.fd(), frame);
    });
    auto client = im::frames::connectLoopback(port);
    base::Value ping{{"op", "ping"}};
    for (auto _ : state) {
        im::frames::write(client.fd(), ping);
        base::Value reply;
        im::frames::read(client.fd(), reply);
    }
    client.shutdown();
    echo.join();
}
BENCHMARK(BM_BareSocketRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratchRoot(), ec);
    return 0;
}
