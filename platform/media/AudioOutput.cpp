#include "platform/media/AudioOutput.hpp"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/media/Wav.hpp"

namespace media {
namespace {

std::atomic<AudioOutput::Mode>& currentMode() {
    static std::atomic<AudioOutput::Mode> mode = [] {
        const char* env = std::getenv("KOVI_AUDIO_OUTPUT");
        return env && std::string_view(env) == "none" ? AudioOutput::Mode::Silent : AudioOutput::Mode::Automatic;
    }();
    return mode;
}

class SilentOutput : public AudioOutput {};

// ALSA prints to standard error when no card answers; that is an expected
// outcome here, not a fault worth a line.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};

class AlsaOutput : public AudioOutput {
public:
    AlsaOutput(std::filesystem::path path, std::uint64_t startFrame)
        : thread_([path = std::move(path), startFrame](std::stop_token stop) { run(stop, path, startFrame); }) {}

private:
    static void run(const std::stop_token& stop, const std::filesystem::path& path, std::uint64_t startFrame) {
        WavInfo info;
        auto samples = readWavSamples(path, &info);
        if (!samples || startFrame >= samples->size()) return;
        static const bool quiet = (snd_lib_error_set_handler(quietAlsaErrors), true);
        (void)quiet;
        snd_pcm_t* raw = nullptr;
        if (snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
        std::unique_ptr<snd_pcm_t, PcmCloser> pcm(raw);
        if (snd_pcm_set_params(raw, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               unsigned(info.format.sampleRate), 1, 200000) < 0) {
            return;
        }
        const std::size_t chunk = std::size_t(info.format.sampleRate / 20);
        std::size_t at = startFrame;
        while (at < samples->size() && !stop.stop_requested()) {
            auto n = std::min(chunk, samples->size() - at);
            auto written = snd_pcm_writei(raw, samples->data() + at, n);
            if (written < 0) {
                if (snd_pcm_recover(raw, int(written), 1) < 0) return;
                continue;
            }
            at += std::size_t(written);
        }
        if (stop.stop_requested()) {
            snd_pcm_drop(raw);
        } else {
            snd_pcm_drain(raw);
        }
    }

    std::jthread thread_;
};

class SilentStream : public AudioStream {
public:
    SilentStream(int sampleRate, int channels) : AudioStream(sampleRate, channels) {}
    void write(std::span<const std::int16_t> interleaved) override { count(interleaved.size()); }
};

class AlsaStream : public AudioStream {
public:
    AlsaStream(snd_pcm_t* pcm, int sampleRate, int channels) : AudioStream(sampleRate, channels), pcm_(pcm) {}
    ~AlsaStream() override { snd_pcm_drop(pcm_.get()); }

    void write(std::span<const std::int16_t> interleaved) override {
        count(interleaved.size());
        const auto perFrame = static_cast<std::size_t>(channels());
        std::size_t at = 0;
        while (at < interleaved.size() && !broken_) {
            auto written = snd_pcm_writei(pcm_.get(), interleaved.data() + at, (interleaved.size() - at) / perFrame);
            if (written < 0) {
                // A card that cannot recover goes quiet; the stream still counts.
                if (snd_pcm_recover(pcm_.get(), int(written), 1) < 0) broken_ = true;
                continue;
            }
            at += std::size_t(written) * perFrame;
        }
    }

private:
    std::unique_ptr<snd_pcm_t, PcmCloser> pcm_;
    bool broken_ = false;
};

}  // namespace

std::unique_ptr<AudioStream> AudioStream::open(int sampleRate, int channels) {
    if (sampleRate <= 0 || channels < 1 || channels > 2) return std::make_unique<SilentStream>(44100, 1);
    if (AudioOutput::mode() == AudioOutput::Mode::Automatic) {
        static const bool quiet = (snd_lib_error_set_handler(quietAlsaErrors), true);
        (void)quiet;
        snd_pcm_t* raw = nullptr;
        if (snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, 0) >= 0) {
            std::unique_ptr<snd_pcm_t, PcmCloser> pcm(raw);
            if (snd_pcm_set_params(raw, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(channels),
                                   unsigned(sampleRate), 1, 200000) >= 0) {
                return std::make_unique<AlsaStream>(pcm.release(), sampleRate, channels);
            }
        }
    }
    return std::make_unique<SilentStream>(sampleRate, channels);
}

AudioOutput::Mode AudioOutput::mode() { return currentMode().load(); }
void AudioOutput::setMode(Mode mode) { currentMode().store(mode); }

std::unique_ptr<AudioOutput> AudioOutput::play(const std::filesystem::path& wavPath, std::uint64_t startFrame) {
    if (mode() == Mode::Silent) return std::make_unique<SilentOutput>();
    return std::make_unique<AlsaOutput>(wavPath, startFrame);
}

}  // namespace media
