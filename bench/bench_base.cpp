// The main run loop and the notification centre carry every callback of every
// screen: how fast tasks go through the loop, and what one post to a crowd of
// observers costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchMain.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"

namespace {

// Posts a batch of tasks, then drains the loop.
void RunLoopPostAndDrain(benchmark::State& state) {
    base::RunLoop loop;
    const auto batch = state.range(0);
    long ran = 0;
    for (auto _ : state) {
        for (long i = 0; i < batch; ++i) loop.post([&ran] { ++ran; });
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(RunLoopPostAndDrain)->Arg(1)->Arg(100)->Arg(10000);

// One notification to 100 observers, each owned by its own (live) screen.
void NotificationToHundredObservers(benchmark::State& state) {
    base::NotificationCenter center;
    std::vector<std::shared_ptr<int>> owners;
    long told = 0;
    for (int i = 0; i < 100; ++i) {
        owners.push_back(std::make_shared<int>(i));
        center.addObserver(owners.back(), "refleshMainView", [&told](const base::Notification&) { ++told; });
        // Observers of other names are passed over on the way.
        center.addObserver(owners.back(), "OrderListReload", [&told](const base::Notification&) { ++told; });
    }
    base::Value info = {{"reason", 1}};
    for (auto _ : state) center.post("refleshMainView", info);
    benchmark::DoNotOptimize(told);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(NotificationToHundredObservers);

}  // namespace

int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
