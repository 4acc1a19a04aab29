// The HTTP client's cost over libcurl itself: 1,000 loopback GETs one after
// another through net::HttpClient (network thread, hand-off to the run loop)
// against the same 1,000 through a bare libcurl easy handle. The "ratio"
// counter is client time over bare time; near 1 means the client adds little.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/base/RunLoop.hpp"
#include "platform/net/Curl.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/support/FakeMarketServer.hpp"

namespace {

constexpr int kRequests = 1000;

using Clock = std::chrono::steady_clock;

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double bareCurlGets(const std::string& url) {
    net::curl::ensureGlobalInit();
    net::curl::Easy easy(curl_easy_init());
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, discard);
    auto start = Clock::now();
    for (int i = 0; i < kRequests; ++i) {
        if (curl_easy_perform(easy.get()) != CURLE_OK) return -1;
    }
    return secondsSince(start);
}

double clientGets(net::HttpClient& client, const std::string& url) {
    auto& loop = base::RunLoop::main();
    auto start = Clock::now();
    for (int i = 0; i < kRequests; ++i) {
        bool done = false;
        bool ok = false;
        client.get(
            url,
            [&](std::string) {
                done = true;
                ok = true;
            },
            [&](const net::HttpError&) { done = true; });
        if (!loop.runUntil([&] { return done; }, 30) || !ok) return -1;
    }
    return secondsSince(start);
}

void BM_HttpClientAgainstBareCurl(benchmark::State& state) {
    kovi::testing::FakeMarketServer server({.keepAlive = true});
    server.onPath("/ping", kovi::testing::Reply::of(R"({"state":1,"datas":"pong"})"));
    const std::string url = server.baseUrl() + "/ping";
    net::HttpClient client;
    double bare = 0, ours = 0;
    for (auto _ : state) {
        double b = bareCurlGets(url);
        double c = clientGets(client, url);
        if (b < 0 || c < 0) {
            state.SkipWithError("a loopback GET failed");
            return;
        }
        bare += b;
        ours += c;
    }
    state.counters["bare_ms"] = benchmark::Counter(bare * 1000 / static_cast<double>(state.iterations()));
    state.counters["client_ms"] = benchmark::Counter(ours * 1000 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_HttpClientAgainstBareCurl)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 1,000 GETs started at once: what the shared pool does with a burst.
void BM_HttpClientThousandInFlight(benchmark::State& state) {
    kovi::testing::FakeMarketServer server({.keepAlive = true});
    server.onPath("/ping", kovi::testing::Reply::of(R"({"state":1,"datas":"pong"})"));
    const std::string url = server.baseUrl() + "/ping";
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
    }
}
BENCHMARK(BM_HttpClientThousandInFlight)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
