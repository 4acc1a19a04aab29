#pragma once
// Where played sound goes: the machine's sound card through ALSA when one
// opens, otherwise a silent sink. Timing never depends on it: players end on
// the main run loop's clock, so a machine without sound (and every test)
// behaves the same as one with it.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace media {

class AudioOutput {
public:
    enum class Mode {
        Automatic,  // the sound card when one opens, else silence
        Silent,     // never touches a sound card (KOVI_AUDIO_OUTPUT=none at start)
    };
    static Mode mode();
    static void setMode(Mode mode);

    // Plays the wave file from `startFrame` on a thread of its own until the
    // end or until the output is destroyed, whichever comes first.
    static std::unique_ptr<AudioOutput> play(const std::filesystem::path& wavPath, std::uint64_t startFrame);

    virtual ~AudioOutput() = default;
};

// Sound made while it plays (a live show's): 16-bit interleaved frames
// written in order from one thread. On the sound card a write waits while the
// card is full, as a live player's would; the silent sink takes everything at
// once. Either way it counts what it was given.
class AudioStream {
public:
    // A card opened for `sampleRate` and `channels` (1 or 2) when the mode
    // allows one and it opens, else the silent sink.
    static std::unique_ptr<AudioStream> open(int sampleRate, int channels);

    virtual ~AudioStream() = default;
    virtual void write(std::span<const std::int16_t> interleaved) = 0;
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::uint64_t framesWritten() const { return frames_; }

protected:
    AudioStream(int sampleRate, int channels) : sampleRate_(sampleRate), channels_(channels) {}
    void count(std::size_t samples) { frames_ += samples / static_cast<std::size_t>(channels_); }

private:
    int sampleRate_;
    int channels_;
    std::atomic<std::uint64_t> frames_{0};
};

}  // namespace media
