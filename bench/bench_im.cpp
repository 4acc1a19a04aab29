// The messaging library's hot paths, each beside the bare SQLite query or
// socket round trip it stands on.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <thread>

#include "bench/BenchMain.hpp"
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

// The process id is part of the path, so two runs at once keep apart; within one run each call
// gives the same path, which lets main remove the whole tree at the end.
fs::path scratchRoot() { return fs::temp_directory_path() / ("kovi-bench-im-" + std::to_string(::getpid())); }

// An existing directory is returned as it stands, with whatever it already holds, so callers that
// need a fresh one must pass a name not used before in this run.
fs::path scratch(const std::string& name) {
    auto dir = scratchRoot() / name;
    fs::create_directories(dir);
    return dir;
}

// The sender's marketplace record, as one-to-one messages carry it.
base::Value memberInfo(int member) {
    // Member 0 gets id "15", which bigStore uses for "me". Conversation c passes c + 1, so user0
    // is "16" and user499 is "515".
    const std::string id = std::to_string(15 + member);
    return base::Value{{"member_info",
                        {{"member_id", id},
                         {"member_name", "linmo" + id},
                         {"member_nick", member % 2 ? "林墨" : "周若溪"},
                         {"member_avatar", "http://127.0.0.1/data/upload/avatar_" + id + ".jpg"},
                         {"HX_userName", "kovi_" + id},
                         {"member_is_vip", 1},
                         {"member_cityname", "杭州"}}}};
}

// What a conversation holds: mostly Chinese texts of every length, now and
// then a picture or a voice message.
im::ImMessageBody bodyFor(int i) {
    static const char* const kTexts[] = {"你好", "这幅画还在吗？", "可以包邮吗？明天能发货吗，想送朋友当生日礼物 🎨",
                                         "已付款，请尽快发货，谢谢老板", "收到了，装裱很精致，很喜欢这幅山水",
                                         "OK 👍", "尺寸是四尺整张吗？有没有作者的收藏证书？"};
    // The last digit of i picks the kind: 3 is a picture, 7 a voice message, the rest text. The
    // 200 messages of a conversation hold 20 pictures, 20 voice messages and 160 texts.
    if (i % 10 == 3) {
        im::ImMessageBody b;
        b.kind = im::ImBodyKind::Image;
        b.attachment = {"image.jpg", "/home/kovi/Library/im/files/" + std::to_string(i) + ".jpg",
                        "http://127.0.0.1:7600/files/a" + std::to_string(i), 182344,
                        im::ImDownloadState::Succeeded};
        b.thumbnail = {"thumb.jpg", "", "http://127.0.0.1:7600/files/t" + std::to_string(i), 8120,
                       im::ImDownloadState::NotStarted};
        b.size = {1080, 1440};
        b.thumbnailSize = {120, 160};
        return b;
    }
    if (i % 10 == 7) {
        im::ImMessageBody b;
        b.kind = im::ImBodyKind::Voice;
        b.attachment = {"voice.amr", "", "http://127.0.0.1:7600/files/v" + std::to_string(i), 6230,
                        im::ImDownloadState::NotStarted};
        // Only numbers ending in 7 get here, so i % 20 is 7 or 17 and the duration is 11 or 21.
        b.duration = 4 + i % 20;
        return b;
    }
    return im::ImMessageBody::makeText(kTexts[i % std::size(kTexts)]);
}

// 100,000 messages across 500 conversations, built once.
im::ImStore& bigStore() {
    // A static local is built on the first call and shared afterwards. The benchmarks that use it
    // make that call before their timing loop, so building the store is not measured.
    static std::unique_ptr<im::ImStore> store = [] {
        auto opened = im::ImStore::open(scratch("store"), "org#app", "me");
        auto s = std::move(opened).value();
        (void)s->transaction([&]() -> base::Status {
            // The inserts run inside one transaction; a commit for each of the 100,000 messages
            // would make the set-up far slower.
            for (int c = 0; c < 500; ++c) {
                std::string chatter = "user" + std::to_string(c);
                // Both summary benchmarks start from the list of conversations, so each chatter
                // needs its entry there to be counted.
                s->conversations().ensure(chatter, im::ImConversationType::Chat);
                for (int i = 0; i < 200; ++i) {
                    im::ImMessage m;
                    m.messageId = "1700000000000-" + chatter + "-" + std::to_string(i);
                    m.conversationChatter = chatter;
                    // Even numbers come from the other person and odd ones from "me"; from, to and
                    // the member info in ext all follow the same parity.
                    m.from = i % 2 ? "me" : chatter;
                    m.to = i % 2 ? chatter : "me";
                    // Messages of one conversation lie a second apart, and c, below 500, shifts
                    // each conversation by its own milliseconds, so no two timestamps in the store
                    // are equal. Message 3 of user42 gets 1700000003042.
                    m.timestamp = 1'700'000'000'000 + i * 1000 + c;
                    m.deliveryState = im::ImDeliveryState::Delivered;
                    // Messages 190 to 199 are unread. The even five of them are incoming, so a
                    // conversation has 5 unread messages from the other person, 2,500 over the
                    // whole store.
                    m.isRead = i < 190;
                    m.messageBodies.push_back(bodyFor(i));
                    m.ext = memberInfo(i % 2 ? 0 : c + 1);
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
        // One call lists the conversations, then two more are made for each: with 500
        // conversations that is 1,001 store calls an iteration, against the single statement of
        // the bare version.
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
        // bigStore() fills the file before this second connection opens it. Opening and preparing
        // happen here, once, so the timed loop only runs the statement.
        sqlite3_open_v2(bigStore().path().c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr);
    }
    ~BareQuery() {
        // The statement goes first: sqlite3_close refuses to close a connection that still has an
        // unfinalized statement.
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statement and close the same connection a second time.
    BareQuery(const BareQuery&) = delete;
    BareQuery& operator=(const BareQuery&) = delete;
    int rows(const char* chatter = nullptr) {
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so the caller's
        // string must stay alive while the rows are stepped.
        if (chatter) sqlite3_bind_text(stmt_, 1, chatter, -1, SQLITE_STATIC);
        int n = 0;
        while (sqlite3_step(stmt_) == SQLITE_ROW) ++n;
        // Reset rewinds the statement for the next call and ends its read on the database.
        sqlite3_reset(stmt_);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// The same answer from one query.
void BM_BareSqliteConversationSummary(benchmark::State& state) {
    // Both inner selects depend on c.chatter and are worked out for each conversation, giving one
    // row apiece, 500 in all.
    BareQuery query(
        "SELECT c.chatter, (SELECT bodies FROM messages m WHERE m.chatter=c.chatter ORDER BY ts DESC LIMIT 1), "
        "(SELECT COUNT(*) FROM messages m WHERE m.chatter=c.chatter AND is_read=0 AND outgoing=0) "
        "FROM conversations c");
    for (auto _ : state) benchmark::DoNotOptimize(query.rows());
}
BENCHMARK(BM_BareSqliteConversationSummary)->Unit(benchmark::kMillisecond);

// The latest 20 messages of one conversation: the store's page of messages
// against the same rows read in bare SQLite, every column of every row, by one
// prepared statement on its own connection. Both in each iteration, so that the
// ratio compares like with like; "ratio" is store time over bare time.
void BM_LatestTwentyMessagesVsBareSqlite(benchmark::State& state) {
    auto& store = bigStore();
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_open_v2(store.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT id, chatter, type, sender, receiver, group_sender, ts, delivery, is_read, read_acked, "
                       "offline, encrypted, text_body, bodies, ext FROM messages WHERE chatter=?1 AND ts<?2 "
                       "ORDER BY ts DESC, seq DESC LIMIT ?3",
                       -1, &stmt, nullptr);
    auto bare = [&](const char* chatter) {
        sqlite3_bind_text(stmt, 1, chatter, -1, SQLITE_STATIC);
        // The largest 64-bit value lets ts<?2 hold for every stored message, so the page starts at
        // the newest.
        sqlite3_bind_int64(stmt, 2, std::numeric_limits<std::int64_t>::max());
        sqlite3_bind_int(stmt, 3, 20);
        std::size_t bytes = 0;
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            // Fifteen columns in each of 20 rows make 300 values read per page, less the nulls.
            for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
                const int type = sqlite3_column_type(stmt, column);
                if (type == SQLITE_NULL) continue;
                if (type == SQLITE_INTEGER) {
                    benchmark::DoNotOptimize(sqlite3_column_int64(stmt, column));
                } else {
                    // The text is asked for before its length, because sqlite3_column_text may
                    // convert the value and sqlite3_column_bytes then gives the size of the
                    // converted form.
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, column));
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
                }
            }
        }
        // Without the reset, the next call's binds would be refused on a statement still in
        // progress.
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(bytes);
        return rows;
    };
    using clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    int c = 0;
    for (auto _ : state) {
        // A different conversation each time, as a person opening chats does.
        const std::string chatter = "user" + std::to_string(c++ * 7 % 500);
        auto t0 = clock::now();
        auto page = store.messages().loadBefore(chatter, 0, 20);
        // t1 ends the store's share and starts the bare one. The checks and the freeing of page
        // fall outside both spans, though inside the benchmark's own time column.
        auto t1 = clock::now();
        int rows = bare(chatter.c_str());
        auto t2 = clock::now();
        // Every conversation holds 200 messages, so a shorter page means the two sides did not do
        // the same work and the ratio would mean nothing.
        if (page.size() != 20 || rows != 20) {
            state.SkipWithError("a page did not hold 20 messages");
            // Leaving by break rather than return still reaches the finalize and close below.
            break;
        }
        benchmark::DoNotOptimize(page);
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.counters["store_us"] = ours * 1e6 / static_cast<double>(state.iterations());
    state.counters["bare_us"] = theirs * 1e6 / static_cast<double>(state.iterations());
    // Both totals cover the same iterations, so the count cancels out: 300 µs against 100 µs gives
    // 3.
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_LatestTwentyMessagesVsBareSqlite)->Unit(benchmark::kMicrosecond);

// Sends 10,000 text messages from one client to another and waits for all.
void sendThroughHub(benchmark::State& state, bool loopback) {
    auto& loop = base::RunLoop::main();
    auto hub = std::make_shared<im::ImHub>();
    hub->createAccount("a", "pw");
    hub->createAccount("b", "pw");
    std::unique_ptr<im::HubServer> server;
    auto transport = [&]() -> std::shared_ptr<im::Transport> {
        if (!loopback) return im::InProcessTransport::create(hub);
        // The server starts with the first loopback client; the second finds it running and
        // connects to the same port, so both meet at one hub.
        if (!server) {
            server = std::make_unique<im::HubServer>(hub);
            server->start();
        }
        return im::TcpTransport::create(server->port());
    };
    auto makeClient = [&](const std::string& name) {
        im::ImClient::Options options;
        // The name keeps the two clients apart, and the loopback stores apart from the in-process
        // ones, since scratch would hand back a used directory with its contents.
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
        // The callbacks write to logged by reference, so both answers are awaited here while it is
        // in scope.
        loop.runUntil([&] { return logged == 2; }, 30);
        std::vector<im::ImMessagePtr> sent;
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) {
            sent.push_back(a->chatManager().sendMessage(a->chatManager().buildMessage(
                "b", {im::ImMessageBody::makeText("hello " + std::to_string(i))}, im::ImMessageType::Chat, false,
                nullptr)));
        }
        // Only the last message is watched; it speaks for the other 9,999 as long as they are
        // delivered in the order sent.
        loop.runUntil([&] { return sent.back()->deliveryState == im::ImDeliveryState::Delivered; }, 120);
        state.PauseTiming();
        a.reset();
        b.reset();
        // Work left over from the closed clients is drained with the timer stopped, so it does not
        // count towards a later measurement.
        loop.runUntilIdle();
        state.ResumeTiming();
    }
    if (server) server->stop();
    // Counted in messages, so the report gives messages per second rather than iterations.
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_SendTenThousandInProcess(benchmark::State& state) { sendThroughHub(state, false); }
BENCHMARK(BM_SendTenThousandInProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SendTenThousandLoopback(benchmark::State& state) { sendThroughHub(state, true); }
BENCHMARK(BM_SendTenThousandLoopback)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bare socket round trip the loopback path stands on: one small frame each way.
void BM_BareSocketRoundTrip(benchmark::State& state) {
    int port = 0;
    // Port 0 lets the system choose a free port, which comes back through the second argument.
    // Listening starts before the echo thread and the client do, so the connect cannot come too
    // early.
    auto listener = im::frames::listenLoopback(0, port);
    // The thread takes one connection and sends back each frame until a read yields something
    // other than a frame.
    std::thread echo([&] {
        int fd = ::accept(listener.fd(), nullptr, nullptr);
        im::frames::Socket s(fd);
        base::Value frame;
        while (im::frames::read(s.fd(), frame) == im::frames::ReadResult::Frame) im::frames::write(s.fd(), frame);
    });
    auto client = im::frames::connectLoopback(port);
    base::Value ping{{"op", "ping"}};
    for (auto _ : state) {
        // One frame is under way at a time, so an iteration covers two writes and two reads, with
        // the encoding and decoding of the frame at both ends.
        im::frames::write(client.fd(), ping);
        base::Value reply;
        im::frames::read(client.fd(), reply);
    }
    // Shutting the client down ends the echo thread's read loop; without it the join would wait
    // forever.
    client.shutdown();
    echo.join();
}
BENCHMARK(BM_BareSocketRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    int status = kovi::bench::runAsTheAppRuns(argc, argv);
    // With an error code passed, remove_all reports a failed clean-up there instead of throwing,
    // and the benchmarks' status is still returned.
    std::error_code ec;
    fs::remove_all(scratchRoot(), ec);
    return status;
}
