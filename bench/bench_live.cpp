// The host's stream: the 320x480 test pattern at 30 frames a second with its
// tone, encoded as H.264 and AAC and published as FLV, to the in-process
// ingest and over RTMP to nginx on loopback. Each iteration is one second of
// video; with process CPU time measured, the CPU column is the CPU time one
// second of video costs every thread of the session (it must stay well below
// one second, one core). BM_PublishAndWatchInProcess adds a viewer's player
// on the ingest, decoding every picture and showing it in its view: its CPU
// column less the publishing one's is what a viewer costs a second.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/BenchMain.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/ImageView.hpp"
#include "services/live/MemoryIngest.hpp"
#include "services/live/NginxRtmpServer.hpp"
#include "services/live/Player.hpp"
#include "services/live/PushSession.hpp"

namespace {

live::StreamDescription description(const std::string& host) {
    return live::StreamDescription(base::Value{{"id", "bench"},
                                               {"hub", "live"},
                                               {"title", "bench"},
                                               {"hosts", {{"publish", {{"rtmp", host}}}}}});
}

// Starts the push and waits for its outcome; false (the benchmark skipped) when it failed.
bool startPush(benchmark::State& state, const std::shared_ptr<live::PushSession>& session) {
    std::atomic<int> started{0};
    std::atomic<bool> connected{false};
    session->startWithCompletion([&](bool ok) {
        connected = ok;
        ++started;
    });
    if (!base::RunLoop::main().runUntil([&] { return started == 1; }, 30) || !connected) {
        state.SkipWithError("the push did not start");
        return false;
    }
    return true;
}

void publish(benchmark::State& state, const std::shared_ptr<live::PushSession>& session) {
    auto& loop = base::RunLoop::main();
    if (!startPush(state, session)) return;
    for (auto _ : state) {
        loop.advance(1.0);
        loop.runUntil([&] { return session->isIdle(); }, 30);
    }
    session->destroy();
    state.counters["frames_per_iteration"] = session->videoConfiguration().framesPerSecond;
}

void BM_PublishToInProcessIngest(benchmark::State& state) {
    base::RunLoop::main().useManualClock(0);
    auto ingest = std::make_shared<live::MemoryIngest>();
    auto session = live::PushSession::create({}, live::AudioConfig::defaults(), description("127.0.0.1"));
    session->setIngest(ingest);
    publish(state, session);
    base::RunLoop::main().reset();
}
BENCHMARK(BM_PublishToInProcessIngest)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_PublishAndWatchInProcess(benchmark::State& state) {
    auto& loop = base::RunLoop::main();
    loop.useManualClock(0);
    auto ingest = std::make_shared<live::MemoryIngest>();
    auto session = live::PushSession::create({}, live::AudioConfig::defaults(), description("127.0.0.1"));
    session->setIngest(ingest);
    if (!startPush(state, session)) return;
    auto player = live::Player::create(ingest->playURL("bench"));
    auto view = player->playerView();
    player->play();
    // Streams until the viewer shows pictures, outside the measured seconds.
    for (int second = 0; second < 10 && player->status() != live::PlayerStatus::Playing; ++second) {
        loop.advance(1.0);
        loop.runUntil([&] { return session->isIdle(); }, 30);
        loop.runUntil([&] { return player->status() == live::PlayerStatus::Playing; }, 2);
    }
    if (player->status() != live::PlayerStatus::Playing) {
        state.SkipWithError("the viewer never played");
        return;
    }
    int changed = 0;
    for (auto _ : state) {
        auto before = player->currentFrame();
        loop.advance(1.0);
        loop.runUntil([&] { return session->isIdle(); }, 30);
        // The second's last pictures reach the view before the next begins.
        loop.runUntil([] { return false; }, 0.05);
        changed += player->currentFrame() != before && view->image() == player->currentFrame();
    }
    // A viewer that stopped showing pictures measured nothing of what it claims.
    if (changed < state.iterations() * 9 / 10) state.SkipWithError("the viewer did not show the stream's pictures");
    player->stop();
    session->destroy();
    loop.reset();
}
BENCHMARK(BM_PublishAndWatchInProcess)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_PublishOverRtmpToNginx(benchmark::State& state) {
    auto server = live::NginxRtmpServer::start();
    if (!server) {
        state.SkipWithError(server.error().message().c_str());
        return;
    }
    base::RunLoop::main().useManualClock(0);
    auto session = live::PushSession::create({}, live::AudioConfig::defaults(), description(server.value()->host()));
    publish(state, session);
    base::RunLoop::main().reset();
}
BENCHMARK(BM_PublishOverRtmpToNginx)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    // A viewer here shows pictures; its sound goes nowhere.
    setenv("KOVI_AUDIO_OUTPUT", "none", 0);
    return kovi::bench::runAsTheAppRuns(argc, argv);
}
