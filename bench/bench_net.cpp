// One small GET end to end on loopback: the member reply (tests/fixtures, about
// 800 bytes of JSON with Chinese texts) fetched through net::HttpClient — the
// request handed to the network thread, the reply handed back to the main
// loop — against a bare libcurl easy handle fetching the same address in a
// loop on the calling thread. Both talk to the same server over a kept-alive
// connection; short rounds alternate so that both see the same machine, and
// each figure is the median over the rounds.
//
// Counters: `ratio` is client time over bare time per request. The bare loop
// sends no Accept-Encoding, as a bare libcurl handle does by default, so the
// server answers it with the plain bytes; `client_compressed` is 1 when the
// client asked for compression and so got other bytes. `ratio_same_bytes`
// compares against a second bare loop sending the client's Accept-Encoding,
// which isolates what the client's threads cost from what the bytes cost.
// `main_sleeps` and `network_sleeps` are the times per request the main thread
// and the client's network thread went to sleep until woken (their voluntary
// context switches over the client's rounds): one hand-off each way allows at
// most one for the main thread (waiting for the reply) and two for the
// network thread (waiting for the reply, then for the next request); fewer
// when what it waits for has already come, as on one shared core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/BenchMain.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/net/Curl.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/support/FakeMarketServer.hpp"

namespace {

constexpr int kPerRound = 20;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

size_t collect(char* data, size_t size, size_t count, void* arg) {
    static_cast<std::string*>(arg)->append(data, size * count);
    return size * count;
}

// A bare easy handle kept across requests, so its connection is reused like the client's pool.
class BareCurl {
public:
    BareCurl(const std::string& url, const std::string& acceptEncoding) {
        net::curl::ensureGlobalInit();
        CURL* h = easy_.get();
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &body_);
        // Decoded by libcurl, as the client decodes it, when the server compresses.
        if (!acceptEncoding.empty()) curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, acceptEncoding.c_str());
    }

    // Seconds for `count` requests one after another; negative on a failure.
    double run(int count) {
        auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            body_.clear();
            if (curl_easy_perform(easy_.get()) != CURLE_OK) return -1;
            benchmark::DoNotOptimize(body_.data());
        }
        return secondsSince(start);
    }

    const std::string& body() const { return body_; }

private:
    net::curl::Easy easy_{curl_easy_init()};
    std::string body_;
};

std::set<std::string> threadsOfThisProcess() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(entry.path().filename().string());
    }
    return ids;
}

// How many times the thread went to sleep and was woken; -1 when unknown.
long voluntarySwitches(const std::string& thread) {
    std::ifstream status("/proc/self/task/" + thread + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(line.find(':') + 1));
    }
    return -1;
}

// The member reply as the marketplace sends it: typed as HTML, which the
// server compresses for a client that asks.
kovi::testing::Reply memberReply() {
    return kovi::testing::Reply::of(kovi::testing::readFixture("app/member_info.json").value_or(""));
}

// Seconds for `count` requests one after another, each awaited on the main loop.
double clientRun(net::HttpClient& client, const std::string& url, int count, std::string* lastBody = nullptr) {
    auto& loop = base::RunLoop::main();
    auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        bool done = false;
        bool ok = false;
        client.get(
            url,
            [&](std::string body) {
                done = ok = true;
                if (lastBody) *lastBody = std::move(body);
            },
            [&](const net::HttpError&) { done = true; });
        if (!loop.runUntil([&] { return done; }, 30) || !ok) return -1;
    }
    return secondsSince(start);
}

void BM_SmallGetClientVsBareCurl(benchmark::State& state) {
    kovi::testing::FakeMarketServer server({.keepAlive = true});
    server.onPath("/member", memberReply());
    const std::string url = server.baseUrl() + "/member";
    // The server has started all its threads once it has answered: the one
    // thread the client then starts is its network thread.
    BareCurl bare(url, "");
    if (bare.run(1) < 0) {
        state.SkipWithError("a loopback GET through bare libcurl failed");
        return;
    }
    const auto before = threadsOfThisProcess();
    net::HttpClient client;
    std::string networkThread;
    for (const auto& id : threadsOfThisProcess()) {
        if (!before.contains(id)) networkThread = id;
    }
    const std::string mainThread = std::to_string(::gettid());

    // One request each first: connections open, and what the client asks is known.
    std::string clientBody;
    if (clientRun(client, url, 1, &clientBody) < 0) {
        state.SkipWithError("a loopback GET through the client failed");
        return;
    }
    const std::string asked = server.lastRequest().header("Accept-Encoding");
    BareCurl bareSameHeader(url, asked);
    if (bareSameHeader.run(1) < 0 || bare.body() != clientBody || bareSameHeader.body() != clientBody) {
        state.SkipWithError("the bare loop and the client did not get the same reply");
        return;
    }

    // Short rounds, paired, and the median of their ratios: a burst of load
    // from elsewhere on the machine spoils a few rounds, not the figure.
    std::vector<double> bareUs, clientUs, ratios, sameRatios;
    long mainSleeps = 0, networkSleeps = 0;
    for (auto _ : state) {
        double b = bare.run(kPerRound);
        const long main0 = voluntarySwitches(mainThread), network0 = voluntarySwitches(networkThread);
        double c = clientRun(client, url, kPerRound);
        mainSleeps += voluntarySwitches(mainThread) - main0;
        networkSleeps += voluntarySwitches(networkThread) - network0;
        double s = bareSameHeader.run(kPerRound);
        if (b < 0 || c < 0 || s < 0) {
            state.SkipWithError("a loopback GET failed");
            return;
        }
        bareUs.push_back(b * 1e6 / kPerRound);
        clientUs.push_back(c * 1e6 / kPerRound);
        ratios.push_back(c / b);
        sameRatios.push_back(c / s);
        server.clearRequests();
    }
    state.counters["bare_us"] = median(bareUs);
    state.counters["client_us"] = median(clientUs);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_same_bytes"] = median(sameRatios);
    state.counters["client_compressed"] = asked.empty() ? 0 : 1;
    const double requests = static_cast<double>(state.iterations()) * kPerRound;
    state.counters["main_sleeps"] = static_cast<double>(mainSleeps) / requests;
    state.counters["network_sleeps"] = networkSleeps / requests;
}
BENCHMARK(BM_SmallGetClientVsBareCurl)->Unit(benchmark::kMillisecond)->Iterations(200);

// 1,000 GETs started at once: what the shared pool does with a burst.
void BM_HttpClientThousandInFlight(benchmark::State& state) {
    constexpr int kRequests = 1000;
    kovi::testing::FakeMarketServer server({.keepAlive = true});
    server.onPath("/member", memberReply());
    const std::string url = server.baseUrl() + "/member";
    net::HttpClient client;
    auto& loop = base::RunLoop::main();
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < kRequests; ++i) {
            client.get(url, [&](std::string) { ++done; }, [&](const net::HttpError&) { ++done; });
        }
        if (!loop.runUntil([&] { return done == kRequests; }, 60)) {
            state.SkipWithError("requests did not finish");
            return;
        }
        server.clearRequests();
    }
}
BENCHMARK(BM_HttpClientThousandInFlight)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
