#include "platform/media/AudioOutput.hpp"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/media/Wav.hpp"
#include "platform/media/detail/Shared.hpp"

namespace media {
namespace {

std::atomic<AudioOutput::Mode>& currentMode() {
    static std::atomic<AudioOutput::Mode> mode = [] {
        const char* env = std::getenv("KOVI_AUDIO_OUTPUT");
        return env && std::string_view(env) == "none" ? AudioOutput::Mode::Silent : AudioOutput::Mode::Automatic;
    }();
    return mode;
}

// ALSA prints to standard error when no card answers; that is an expected
// outcome here, not a fault worth a line.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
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

    void drain() override {
        if (!broken_) snd_pcm_drain(pcm_.get());
    }

private:
    std::unique_ptr<snd_pcm_t, PcmCloser> pcm_;
    bool broken_ = false;
};

std::unique_ptr<AudioStream> openDevice(int sampleRate, int channels) {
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

// The tap a test listens with, if any.
struct TapSlot {
    std::mutex mutex;
    std::shared_ptr<testing::AudioOutputTap::State> state;
};

// Never destroyed: a sound's thread may still look for a tap while the
// process ends.
TapSlot& tapSlot() {
    static auto* slot = new TapSlot;
    return *slot;
}

std::shared_ptr<testing::AudioOutputTap::State> currentTap() {
    auto& slot = tapSlot();
    std::lock_guard lock(slot.mutex);
    return slot.state;
}

// Set once the list below is gone at the end of the process; a player let go
// of after that (a shared one ending with the process) stops its sound itself.
std::atomic<bool> unattendedGone{false};

// Sounds playing on after their owners let go of them.
struct Unattended {
    std::mutex mutex;
    std::vector<std::unique_ptr<AudioOutput>> outputs;

    ~Unattended() {
        reset();
        unattendedGone = true;
    }

    void reset() {
        std::vector<std::unique_ptr<AudioOutput>> gone;
        {
            std::lock_guard lock(mutex);
            gone.swap(outputs);
        }
        // Ended outside the lock: a sound may take a moment to stop.
    }
};

Unattended& unattended() {
    static Unattended list;
    return detail::withTestReset(list, "media::AudioOutput");
}

}  // namespace

namespace testing {

struct AudioOutputTap::State {
    mutable std::mutex mutex;
    std::vector<Stream> streams;
};

namespace {

// Hands every sample to the tap, then to the device behind it.
class TapStream : public AudioStream {
public:
    TapStream(std::shared_ptr<AudioOutputTap::State> tap, std::unique_ptr<AudioStream> device)
        : AudioStream(device->sampleRate(), device->channels()), tap_(std::move(tap)), device_(std::move(device)) {
        std::lock_guard lock(tap_->mutex);
        index_ = tap_->streams.size();
        tap_->streams.push_back({sampleRate(), channels(), {}});
    }

    void write(std::span<const std::int16_t> interleaved) override {
        count(interleaved.size());
        {
            std::lock_guard lock(tap_->mutex);
            auto& heard = tap_->streams[index_].samples;
            heard.insert(heard.end(), interleaved.begin(), interleaved.end());
        }
        device_->write(interleaved);
    }
    void drain() override { device_->drain(); }

private:
    std::shared_ptr<AudioOutputTap::State> tap_;
    std::unique_ptr<AudioStream> device_;
    std::size_t index_ = 0;
};

}  // namespace

AudioOutputTap::AudioOutputTap() : state_(std::make_shared<State>()) {
    auto& slot = tapSlot();
    std::lock_guard lock(slot.mutex);
    slot.state = state_;
}

AudioOutputTap::~AudioOutputTap() {
    auto& slot = tapSlot();
    std::lock_guard lock(slot.mutex);
    if (slot.state == state_) slot.state.reset();
}

std::vector<AudioOutputTap::Stream> AudioOutputTap::streams() const {
    std::lock_guard lock(state_->mutex);
    return state_->streams;
}

std::size_t AudioOutputTap::sampleCount() const {
    std::lock_guard lock(state_->mutex);
    std::size_t total = 0;
    for (const auto& s : state_->streams) total += s.samples.size();
    return total;
}

}  // namespace testing

std::unique_ptr<AudioStream> AudioStream::open(int sampleRate, int channels) {
    auto device = openDevice(sampleRate, channels);
    if (auto tap = currentTap()) return std::make_unique<testing::TapStream>(std::move(tap), std::move(device));
    return device;
}

AudioOutput::Mode AudioOutput::mode() { return currentMode().load(); }
void AudioOutput::setMode(Mode mode) { currentMode().store(mode); }

bool AudioOutput::isHeard() { return mode() == Mode::Automatic || currentTap() != nullptr; }

AudioOutput::~AudioOutput() = default;

std::unique_ptr<AudioOutput> AudioOutput::nothing() {
    std::unique_ptr<AudioOutput> output(new AudioOutput());
    output->finished_->store(true);
    return output;
}

std::unique_ptr<AudioOutput> AudioOutput::run(std::function<void(std::stop_token stop)> produce) {
    std::unique_ptr<AudioOutput> output(new AudioOutput());
    output->thread_ = std::jthread([produce = std::move(produce), finished = output->finished_](std::stop_token stop) {
        produce(stop);
        finished->store(true);
    });
    return output;
}

bool AudioOutput::writeInPieces(AudioStream& stream, std::span<const std::int16_t> samples,
                                const std::stop_token& stop) {
    const auto perFrame = std::size_t(stream.channels());
    const std::size_t piece = std::max<std::size_t>(1, std::size_t(stream.sampleRate() / 20)) * perFrame;
    for (std::size_t at = 0; at < samples.size(); at += piece) {
        if (stop.stop_requested()) return false;
        stream.write(samples.subspan(at, std::min(piece, samples.size() - at)));
    }
    return !stop.stop_requested();
}

void AudioOutput::writeSound(const PcmSound& sound, std::uint64_t startFrame, const std::stop_token& stop) {
    if (startFrame >= sound.frames()) return;
    auto stream = AudioStream::open(sound.sampleRate, sound.channels);
    const auto from = std::size_t(startFrame) * std::size_t(sound.channels);
    if (writeInPieces(*stream, std::span(sound.samples).subspan(from), stop)) stream->drain();
}

std::unique_ptr<AudioOutput> AudioOutput::play(const std::filesystem::path& wavPath, std::uint64_t startFrame) {
    if (!isHeard()) return nothing();
    return run([wavPath, startFrame](std::stop_token stop) {
        WavInfo info;
        auto samples = readWavSamples(wavPath, &info);
        if (!samples) return;
        writeSound(PcmSound{info.format.sampleRate, 1, std::move(*samples)}, startFrame, stop);
    });
}

std::unique_ptr<AudioOutput> AudioOutput::play(std::shared_ptr<const PcmSound> sound, std::uint64_t startFrame) {
    if (!sound || !isHeard()) return nothing();
    return run([sound = std::move(sound), startFrame](std::stop_token stop) { writeSound(*sound, startFrame, stop); });
}

void AudioOutput::letFinish(std::unique_ptr<AudioOutput> output) {
    if (!output || output->isFinished() || unattendedGone) return;
    auto& list = unattended();
    std::vector<std::unique_ptr<AudioOutput>> ended;
    {
        std::lock_guard lock(list.mutex);
        for (auto& o : list.outputs) {
            if (o->isFinished()) ended.push_back(std::move(o));
        }
        std::erase(list.outputs, nullptr);
        list.outputs.push_back(std::move(output));
    }
}

}  // namespace media
