#pragma once
// A connected call's sound: every 20 ms on the main run loop the microphone's
// samples (the audio session's input source) go to the partner through the
// call manager, and the partner's samples are written to an output stream on
// a playback queue of their own, so a full sound card never holds up the
// client. stop() ends both and waits for the playback queue to drain before
// the stream goes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/media/AudioOutput.hpp"

namespace im {
class CallManager;
}

class CallAudio : public std::enable_shared_from_this<CallAudio> {
public:
    static constexpr double kChunkSeconds = 0.02;
    using OpenOutput = std::function<std::unique_ptr<media::AudioStream>(int sampleRate, int channels)>;
    // Fills the span with the next samples at kCallAudioSampleRate; main thread.
    using ReadInput = std::function<void(std::span<std::int16_t> out)>;
    // The microphone as the audio session hears it: silence without the member's leave.
    static void readMicrophone(std::span<std::int16_t> out);

    // The manager is taken on the main thread, as the camera frames' sender takes it.
    CallAudio(im::CallManager& calls, std::string sessionId, OpenOutput openOutput = &media::AudioStream::open,
              ReadInput readInput = &CallAudio::readMicrophone);
    ~CallAudio();
    CallAudio(const CallAudio&) = delete;
    CallAudio& operator=(const CallAudio&) = delete;

    // Main thread, once the call is connected; again does nothing.
    void start();
    // Main thread; safe to call more than once and before start().
    void stop();

    bool isRunning() const { return running_; }
    // Samples of the partner written to the output so far.
    std::uint64_t samplesPlayed() const { return played_.load(); }

private:
    void captureChunk();
    void play(const std::vector<std::int16_t>& samples);

    im::CallManager& calls_;
    std::string sessionId_;
    OpenOutput openOutput_;
    ReadInput readInput_;
    bool running_ = false;
    base::Timer captureTimer_;
    std::vector<std::int16_t> captureBuffer_;
    std::shared_ptr<base::WorkQueue> playbackQueue_;
    // Touched on the playback queue only, and by stop() once the queue is drained.
    std::unique_ptr<media::AudioStream> output_;
    std::atomic<std::uint64_t> played_{0};
};
