#include "app/contacts/CallAudio.hpp"

#include <algorithm>

#include "platform/media/AudioSession.hpp"
#include "services/im/CallManager.hpp"

CallAudio::CallAudio(im::CallManager& calls, std::string sessionId, OpenOutput openOutput, ReadInput readInput)
    : calls_(calls),
      sessionId_(std::move(sessionId)),
      openOutput_(std::move(openOutput)),
      readInput_(std::move(readInput)) {}

void CallAudio::readMicrophone(std::span<std::int16_t> out) {
    auto& audio = media::AudioSession::sharedInstance();
    const auto& source = audio.inputSource();
    // Without the member's leave the microphone gives silence, as the platform's does.
    if (source && audio.recordPermission() == media::RecordPermission::Granted) {
        source->read(out, im::kCallAudioSampleRate);
    } else {
        std::fill(out.begin(), out.end(), std::int16_t{0});
    }
}

CallAudio::~CallAudio() { stop(); }

void CallAudio::start() {
    if (running_) return;
    running_ = true;
    output_ = openOutput_ ? openOutput_(im::kCallAudioSampleRate, 1) : nullptr;
    playbackQueue_ = base::WorkQueue::makeSerial("cn.call.playback");
    std::weak_ptr<CallAudio> weak = weak_from_this();
    std::weak_ptr<base::WorkQueue> queue = playbackQueue_;
    calls_.setAudioReceiver(sessionId_, [weak, queue](std::vector<std::int16_t> samples) {
        if (auto q = queue.lock()) {
            q->async([weak, samples = std::move(samples)] {
                if (auto self = weak.lock()) self->play(samples);
            });
        }
    });
    captureBuffer_.assign(static_cast<std::size_t>(im::kCallAudioSampleRate * kChunkSeconds), 0);
    captureTimer_ = base::Timer::scheduled(kChunkSeconds, true, base::bind(weak, &CallAudio::captureChunk));
}

void CallAudio::stop() {
    captureTimer_.invalidate();
    if (!running_) return;
    running_ = false;
    // No chunk is handed to the queue after this; those already on it finish before the output goes.
    calls_.setAudioReceiver(sessionId_, nullptr);
    if (playbackQueue_) playbackQueue_->sync([] {});
    playbackQueue_.reset();
    output_.reset();
}

void CallAudio::captureChunk() {
    if (!running_) return;
    if (readInput_) {
        readInput_(captureBuffer_);
    } else {
        std::fill(captureBuffer_.begin(), captureBuffer_.end(), std::int16_t{0});
    }
    // A chunk the service cannot take is lost, as a dropped packet would be: the call goes on.
    (void)calls_.processAudioData(sessionId_, captureBuffer_);
}

void CallAudio::play(const std::vector<std::int16_t>& samples) {
    if (!output_) return;
    output_->write(samples);
    played_ += samples.size();
}
