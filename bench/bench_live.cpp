// The host's stream: the 320x480 test pattern at 30 frames a second with its
// tone, encoded as H.264 and AAC and published as FLV, to the in-process
// ingest and over RTMP to nginx on loopback. Each iteration is one second of
// video; with process CPU time measured, the CPU column is the CPU time one
// second of video costs every thread of the session (it must stay well below
// one second, one core). BM_PublishAndWatchInProcess adds a viewer's player
// on the ingest, decoding every picture and showing it in its view: its CPU
// column less the publishing one's is what a viewer costs a second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/BenchMain.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/ImageView.hpp"
#include "services/live/MemoryIngest.hpp"
#include "services/live/NginxRtmpServer.hpp"
#include "services/live/Player.hpp"
#include "services/live/PushSession.hpp"
#include "services/live/detail/FlvPublication.hpp"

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

// The host's picture encoder alone with Arg threads (0: the encoder's own
// choice, one per core): each iteration encodes one second of the 320x480
// test pattern. CPU is what the second costs every thread; slowest_picture_ms
// must stay under the 33 ms a picture lasts to keep the pace, and
// pictures_held counts the pictures the encoder keeps back before their
// packets come out (each one 33 ms more delay for the viewer).
void BM_EncodeOneSecond(benchmark::State& state) {
    live::VideoConfig video;
    video.encoderThreads = static_cast<int>(state.range(0));
    auto encoders = live::detail::Encoders::open(video, live::AudioConfig::defaults());
    if (!encoders) {
        state.SkipWithError(encoders.error().message().c_str());
        return;
    }
    media::TestPatternSource camera(video.width, video.height);
    std::vector<media::I420Frame> pictures;
    for (int i = 0; i < video.framesPerSecond; ++i) pictures.push_back(camera.nextFrame(i / 30.0));
    std::int64_t index = 0;
    std::int64_t packets = 0;
    std::int64_t held = 0;
    double slowest = 0;
    std::vector<live::detail::EncodedPacket> out;
    for (auto _ : state) {
        for (const auto& picture : pictures) {
            out.clear();
            const auto began = std::chrono::steady_clock::now();
            if (!encoders.value()->encodeVideo(picture, index++, out)) {
                state.SkipWithError("the encoder failed");
                return;
            }
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - began;
            slowest = std::max(slowest, took.count());
            packets += static_cast<std::int64_t>(out.size());
            held = std::max(held, index - packets);
        }
    }
    state.counters["slowest_picture_ms"] = slowest;
    state.counters["pictures_held"] = static_cast<double>(held);
}
BENCHMARK(BM_EncodeOneSecond)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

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
