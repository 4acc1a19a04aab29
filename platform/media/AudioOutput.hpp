#pragma once
// Where played sound goes: the machine's sound card through ALSA when one
// opens, otherwise a silent sink. Timing never depends on it: players end on
// the main run loop's clock, so a machine without sound (and every test)
// behaves the same as one with it. Every sound of the process (voices,
// system sounds, movies, live shows, calls) reaches the card through
// AudioStream::open, the one door a test listens at (testing::AudioOutputTap).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

namespace media {

class AudioStream;

// A whole sound held in memory: 16-bit interleaved frames.
struct PcmSound {
    int sampleRate = 0;
    int channels = 1;
    std::vector<std::int16_t> samples;

    std::uint64_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    double duration() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0; }
};

// A sound playing on a thread of its own, writing into an AudioStream until
// it has nothing more to play or until this is destroyed, whichever comes
// first.
class AudioOutput {
public:
    enum class Mode {
        Automatic,  // the sound card when one opens, else silence
        Silent,     // never touches a sound card (KOVI_AUDIO_OUTPUT=none at start)
    };
    static Mode mode();
    static void setMode(Mode mode);
    // Whether sound played now reaches anything: a card may open, or a test
    // listens. Without, players keep time and leave the sound undecoded.
    static bool isHeard();

    // Plays the wave file from `startFrame`.
    static std::unique_ptr<AudioOutput> play(const std::filesystem::path& wavPath, std::uint64_t startFrame);
    // Plays the sound from `startFrame`.
    static std::unique_ptr<AudioOutput> play(std::shared_ptr<const PcmSound> sound, std::uint64_t startFrame = 0);
    // Runs `produce` on the output's thread: it opens the streams it writes
    // to and returns at its end, or soon after `stop` is requested.
    static std::unique_ptr<AudioOutput> run(std::function<void(std::stop_token stop)> produce);

    // Lets go of `output` without waiting for its thread: it plays on to its
    // end (or, asked to stop, ends soon) and is kept until then, so a sound
    // nobody waits for (a system sound, the last of a movie) is heard whole.
    // Dropped at the end of the process and by a test reset.
    static void letFinish(std::unique_ptr<AudioOutput> output);

    // Writes `sound` from `startFrame` into a stream opened for it and
    // drains the card at the end, unless stopped first.
    static void writeSound(const PcmSound& sound, std::uint64_t startFrame, const std::stop_token& stop);
    // Writes `samples` a twentieth of a second at a time, so a stop waits for
    // no more than that; false when stopped before the end.
    static bool writeInPieces(AudioStream& stream, std::span<const std::int16_t> samples, const std::stop_token& stop);

    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool isFinished() const { return finished_->load(); }
    // Asks the thread to end soon; returns at once.
    void stop() { thread_.request_stop(); }

private:
    AudioOutput() = default;
    // An output with no sound to play, finished from the start.
    static std::unique_ptr<AudioOutput> nothing();

    std::shared_ptr<std::atomic<bool>> finished_ = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread_;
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
    // Waits until what was written has been heard; closing without it drops
    // what the card still holds.
    virtual void drain() {}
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

namespace testing {

// What the sound output is given while this lives (one at a time): each
// stream opened, in order, with its format and every sample written to it.
// The card or the silent sink behind still gets the same. Any thread.
class AudioOutputTap {
public:
    struct Stream {
        int sampleRate = 0;
        int channels = 0;
        std::vector<std::int16_t> samples;
    };

    AudioOutputTap();
    ~AudioOutputTap();
    AudioOutputTap(const AudioOutputTap&) = delete;
    AudioOutputTap& operator=(const AudioOutputTap&) = delete;

    std::vector<Stream> streams() const;
    // Samples written to all streams so far.
    std::size_t sampleCount() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace testing

}  // namespace media
