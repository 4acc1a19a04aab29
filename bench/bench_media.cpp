// Converting a voice message: a recorded minute of 8 kHz speech-like sound
// from its wave file to AMR-NB, against opencore-amr encoding the same
// samples from memory, and the AMR file back to a wave for playing. The
// "x realtime" counter is seconds of sound converted per second of work.

#include <benchmark/benchmark.h>

#include <opencore-amrnb/interf_enc.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/BenchMain.hpp"
#include "platform/media/VoiceCodec.hpp"
#include "platform/media/Wav.hpp"

namespace {

constexpr int kSeconds = 60;
constexpr int kRate = 8000;

// A voice-like signal: a gliding pitch with harmonics under a syllable envelope.
std::vector<std::int16_t> speechLike() {
    std::vector<std::int16_t> samples(kSeconds * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double t = double(i) / kRate;
        double pitch = 140 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
        phase += 2 * std::numbers::pi * pitch / kRate;
        double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3.0 * t);
        double v = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
        samples[i] = std::int16_t(9000 * envelope * v);
    }
    return samples;
}

struct Files {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "kovi-bench-media";
    std::filesystem::path wav = folder / "voice.wav";
    std::filesystem::path amr = folder / "voice.amr";
    std::filesystem::path back = folder / "back.wav";
    std::vector<std::int16_t> samples = speechLike();

    Files() {
        std::filesystem::create_directories(folder);
        auto writer = media::WavWriter::create(wav, {kRate, 1, 16});
        writer->append(samples);
        writer->finish();
        media::wavFileToAmr(wav, amr);
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Files& files() {
    static Files f;
    return f;
}

void realtime(benchmark::State& state) {
    state.counters["x realtime"] =
        benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void WavToAmr(benchmark::State& state) {
    auto& f = files();
    for (auto _ : state) benchmark::DoNotOptimize(media::wavFileToAmr(f.wav, f.amr));
    realtime(state);
}
BENCHMARK(WavToAmr)->Unit(benchmark::kMillisecond);

struct EncoderDeleter {
    void operator()(void* state) const { Encoder_Interface_exit(state); }
};

// The codec's own cost: the same frames, from memory to memory.
void OpencoreEncodeAlone(benchmark::State& state) {
    auto& f = files();
    unsigned char out[64];
    for (auto _ : state) {
        std::unique_ptr<void, EncoderDeleter> encoder(Encoder_Interface_init(0));
        int bytes = 0;
        for (std::size_t at = 0; at + media::kAmrFrameSamples <= f.samples.size(); at += media::kAmrFrameSamples) {
            bytes += Encoder_Interface_Encode(encoder.get(), MR122, f.samples.data() + at, out, 0);
        }
        benchmark::DoNotOptimize(bytes);
    }
    realtime(state);
}
BENCHMARK(OpencoreEncodeAlone)->Unit(benchmark::kMillisecond);

void AmrToWav(benchmark::State& state) {
    auto& f = files();
    for (auto _ : state) benchmark::DoNotOptimize(media::amrFileToWav(f.amr, f.back));
    realtime(state);
}
BENCHMARK(AmrToWav)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
