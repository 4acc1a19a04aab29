// A request to the sandbox on a kept-alive connection over loopback, as the
// app's connection pool sends them: the home page (an open read the sandbox
// keeps until the state changes) and the member's own record (a member
// operation, built every time). The baseline is a bare cpp-httplib server on
// the same machine answering the home page's bytes from memory to the same
// client. Each figure is the median of short rounds.
//
// Counters: `home_us`, `member_us` and `bare_us` are wall microseconds per
// request; `home_ratio` is home over bare.
//
// BM_SandboxMemberRecordAsOrdersGrow asks for the member's record the same
// way from two sandboxes, one where the member has placed 10 orders and one
// where they have placed 1,000 (each checked, and the record's count of
// orders to pay with them), in rounds that take turns. Counters:
// `member10_us` and `member1000_us`, and `growth_ratio`, the second over the
// first.
//
// BM_SandboxOrdersAsTheStateGrows places 6,000 unpaid orders one after
// another through the sandbox's door (no HTTP), each saved before its answer
// as a person's order is. Counters: `first_ms` and `last_ms` are wall
// milliseconds per order over the first and the last hundred; `written_kb` is
// what the process wrote per order over the last hundred (/proc/self/io), and
// `state_kb` what the data folder holds at the end.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/sandbox/Registry.hpp"
#include "tools/sandbox/Server.hpp"
#include "tools/sandbox/Service.hpp"
#include "tools/sandbox/State.hpp"
#include "tools/sandbox/operations/Operations.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPerRound = 50;

double median(std::vector<double> values) {
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// One kept-alive connection; each exchange sends a request and reads one whole answer.
class Connection {
public:
    explicit Connection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~Connection() { ::close(fd_); }
    bool exchange(const std::string& request) {
        if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return false;
        buffer_.clear();
        char chunk[65536];
        while (true) {
            auto head = buffer_.find("\r\n\r\n");
            if (head != std::string::npos) {
                auto at = buffer_.find("Content-Length: ");
                if (at != std::string::npos && buffer_.size() >= head + 4 + std::stoul(buffer_.substr(at + 16))) return true;
            }
            auto n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
    std::string buffer_;
};

// Microseconds per exchange, median of rounds.
double perRequest(int port, const std::string& request, int rounds) {
    Connection connection(port);
    std::vector<double> figures;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        for (int i = 0; i < kPerRound; ++i) {
            if (!connection.exchange(request)) return -1;
        }
        figures.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kPerRound);
    }
    return median(figures);
}

std::string memberInfoRequest(const std::string& key) {
    const std::string body = "key=" + key;
    return "POST /mobile/index.php?act=member_index&op=member_info HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The sandbox's state, operations and door in this process, on a fresh data
// folder of its own that goes with it.
struct BenchSandbox {
    explicit BenchSandbox(const std::string& name)
        : data(std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))) {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        sandbox::addAllOperations(registry);
        sandbox::State::Options options;
        options.seedDir = KOVI_SANDBOX_SEED_DIR;
        options.file = data / "state.json";
        options.samplePassword = "kovi2016";
        state = sandbox::State::open(options, error);
        if (state) service = std::make_unique<sandbox::Service>(*state, registry, services);
    }
    ~BenchSandbox() {
        service.reset();
        state.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    std::filesystem::path data;
    std::string error;
    sandbox::Registry registry;
    sandbox::Services services;
    std::unique_ptr<sandbox::State> state;
    std::unique_ptr<sandbox::Service> service;
};

void BM_SandboxKeptAliveRequest(benchmark::State& state) {
    BenchSandbox bench("kovi-bench-sandbox-");
    if (!bench.state) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    auto& sandboxState = bench.state;
    auto& service = *bench.service;
    const std::string key = sandboxState->signIn(*sandboxState->memberByLogin("linmo"));
    sandbox::ServerOptions serverOptions;
    serverOptions.port = 0;
    // Every figure comes from one kept-alive connection: the server must not
    // close it midway (it ends a connection after its budget of requests).
    serverOptions.requestsPerConnection = 5 * kPerRound;
    sandbox::Server server(service, serverOptions);
    const int port = server.bind();
    std::thread serving([&] { server.listen(); });

    const std::string home = "GET /mobile/index.php?act=home_page&op=home_page HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string member = memberInfoRequest(key);
    // The bare server answers the home page's own bytes.
    sandbox::Request homeRequest;
    homeRequest.act = "home_page";
    homeRequest.op = "home_page";
    homeRequest.params = {{"act", "home_page"}, {"op", "home_page"}};
    const std::string homeBytes = service.api(homeRequest).body;
    httplib::Server bare;
    bare.set_tcp_nodelay(true);
    bare.set_keep_alive_max_count(1000);
    bare.Get("/mobile/index.php", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(homeBytes, "application/json; charset=utf-8");
    });
    const int barePort = bare.bind_to_any_port("127.0.0.1");
    std::thread bareServing([&] { bare.listen_after_bind(); });

    double homeUs = 0, memberUs = 0, bareUs = 0;
    for (auto _ : state) {
        homeUs = perRequest(port, home, 5);
        memberUs = perRequest(port, member, 5);
        bareUs = perRequest(barePort, home, 5);
    }
    state.counters["home_us"] = homeUs;
    state.counters["member_us"] = memberUs;
    state.counters["bare_us"] = bareUs;
    state.counters["home_ratio"] = bareUs > 0 ? homeUs / bareUs : 0;
    server.stop();
    bare.stop();
    serving.join();
    bareServing.join();
}
BENCHMARK(BM_SandboxKeptAliveRequest)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// An unpaid order of linmo's, through the door: whether it was placed.
bool placeOrder(BenchSandbox& bench, const std::string& key) {
    sandbox::Request order;
    order.method = "POST";
    order.act = "member_buy";
    order.op = "buy_step2";
    order.params = {{"key", key}, {"ifcart", "0"}, {"cart_id", "20540|1"}, {"address_id", "31"}};
    return bench.service->api(order).body.find("\"pay_sn\"") != std::string::npos;
}

// A sandbox where linmo has placed `orders` orders (the sample's among
// them), serving on a port of its own; `error` says why it is not.
struct MemberWithOrders {
    explicit MemberWithOrders(int orders) : bench("kovi-bench-member-" + std::to_string(orders) + "-") {
        if (!bench.state) {
            error = bench.error;
            return;
        }
        const auto& linmo = *bench.state->memberByLogin("linmo");
        const std::string id = sandbox::text(linmo["member_id"]);
        key = bench.state->signIn(linmo);
        auto ordersOfLinmo = [&] {
            const auto& all = bench.state->read()["orders"];
            return std::count_if(all.begin(), all.end(), [&](const auto& order) { return sandbox::text(order["buyer_id"]) == id; });
        };
        const auto unpaidBefore = unpaidOrders();
        const auto sample = ordersOfLinmo();
        for (auto placed = sample; placed < orders; ++placed) {
            if (!placeOrder(bench, key)) {
                error = "an order was refused";
                return;
            }
        }
        if (ordersOfLinmo() != orders) {
            error = "linmo has " + std::to_string(ordersOfLinmo()) + " orders, not " + std::to_string(orders);
            return;
        }
        // The record counts the orders placed here as waiting to be paid.
        if (const auto unpaid = unpaidOrders(); unpaid != unpaidBefore + orders - sample) {
            error = "the record counts " + std::to_string(unpaid) + " orders to pay";
            return;
        }
        sandbox::ServerOptions serverOptions;
        serverOptions.port = 0;
        serverOptions.requestsPerConnection = 5 * kPerRound;
        server = std::make_unique<sandbox::Server>(*bench.service, serverOptions);
        port = server->bind();
        serving = std::thread([this] { server->listen(); });
    }
    ~MemberWithOrders() {
        if (!server) return;
        server->stop();
        serving.join();
    }
    long long unpaidOrders() {
        sandbox::Request info;
        info.method = "POST";
        info.act = "member_index";
        info.op = "member_info";
        info.params = {{"key", key}};
        const auto reply = base::Value::parse(bench.service->api(info).body, nullptr, false);
        return reply.is_object() ? sandbox::number(reply["datas"].value("member_order", base::Value("-1"))) : -1;
    }

    BenchSandbox bench;
    std::string key;
    std::string error;
    std::unique_ptr<sandbox::Server> server;
    int port = 0;
    std::thread serving;
};

void BM_SandboxMemberRecordAsOrdersGrow(benchmark::State& state) {
    MemberWithOrders few(10);
    MemberWithOrders many(1000);
    for (const auto* sandbox : {&few, &many}) {
        if (!sandbox->error.empty()) {
            state.SkipWithError(sandbox->error.c_str());
            return;
        }
    }
    // Rounds of the two in turn, so a busy moment of the machine falls on both.
    std::vector<double> fewRounds, manyRounds;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            fewRounds.push_back(perRequest(few.port, memberInfoRequest(few.key), 1));
            manyRounds.push_back(perRequest(many.port, memberInfoRequest(many.key), 1));
        }
    }
    const auto failed = [](const std::vector<double>& rounds) {
        return std::any_of(rounds.begin(), rounds.end(), [](double us) { return us < 0; });
    };
    if (failed(fewRounds) || failed(manyRounds)) {
        state.SkipWithError("a member record went unanswered");
        return;
    }
    const double fewUs = median(fewRounds);
    const double manyUs = median(manyRounds);
    state.counters["member10_us"] = fewUs;
    state.counters["member1000_us"] = manyUs;
    state.counters["growth_ratio"] = fewUs > 0 ? manyUs / fewUs : 0;
}
BENCHMARK(BM_SandboxMemberRecordAsOrdersGrow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bytes the process has handed to write() so far.
double bytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string name;
    double value = 0;
    while (io >> name >> value) {
        if (name == "wchar:") return value;
    }
    return 0;
}

void BM_SandboxOrdersAsTheStateGrows(benchmark::State& state) {
    constexpr int kOrders = 6000;
    constexpr int kMeasured = 100;
    BenchSandbox bench("kovi-bench-orders-");
    if (!bench.state) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    auto& sandboxState = bench.state;
    auto& service = *bench.service;
    sandbox::Request order;
    order.method = "POST";
    order.act = "member_buy";
    order.op = "buy_step2";
    // linmo buys a painting of chenyizhou's, to the default address, paying later.
    order.params = {{"key", sandboxState->signIn(*sandboxState->memberByLogin("linmo"))},
                    {"ifcart", "0"},
                    {"cart_id", "20540|1"},
                    {"address_id", "31"}};
    double firstMs = 0, lastMs = 0, writtenKb = 0;
    for (auto _ : state) {
        Clock::time_point firstStart, lastStart;
        double lastWritten = 0;
        for (int i = 0; i < kOrders; ++i) {
            if (i == 0) firstStart = Clock::now();
            if (i == kMeasured) firstMs = std::chrono::duration<double, std::milli>(Clock::now() - firstStart).count() / kMeasured;
            if (i == kOrders - kMeasured) {
                lastStart = Clock::now();
                lastWritten = bytesWritten();
            }
            const auto answer = service.api(order);
            if (answer.status != 200 || answer.body.find("\"pay_sn\"") == std::string::npos) {
                state.SkipWithError(("an order was refused: " + answer.body).c_str());
                return;
            }
        }
        lastMs = std::chrono::duration<double, std::milli>(Clock::now() - lastStart).count() / kMeasured;
        writtenKb = (bytesWritten() - lastWritten) / kMeasured / 1024;
    }
    double stateBytes = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(bench.data, ec)) {
        if (entry.is_regular_file()) stateBytes += static_cast<double>(entry.file_size());
    }
    state.counters["first_ms"] = firstMs;
    state.counters["last_ms"] = lastMs;
    state.counters["written_kb"] = writtenKb;
    state.counters["state_kb"] = stateBytes / 1024;
}
BENCHMARK(BM_SandboxOrdersAsTheStateGrows)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
