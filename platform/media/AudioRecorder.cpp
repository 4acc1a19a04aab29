#include "platform/media/AudioRecorder.hpp"

#include <cmath>
#include <system_error>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/media/AudioSession.hpp"

namespace media {
namespace {

float decibels(double amplitude) {
    if (amplitude <= 0) return -160.0f;
    return std::max(-160.0f, static_cast<float>(20.0 * std::log10(amplitude)));
}

}  // namespace

base::Result<std::shared_ptr<AudioRecorder>> AudioRecorder::create(const std::filesystem::path& url,
                                                                   const AudioRecorderSettings& settings) {
    PcmFormat format{static_cast<int>(std::lround(settings.sampleRate)), settings.numberOfChannels,
                     settings.linearPCMBitDepth};
    if (settings.formatID != AudioFormatID::LinearPCM || !format.isSupported()) {
        return base::Error{"不支持的录音格式", kAudioRecorderErrorUnsupportedFormat};
    }
    auto recorder = std::make_shared<AudioRecorder>(Key{}, url, format);
    if (!recorder->prepareToRecord()) return base::Error{"无法创建录音文件", kAudioRecorderErrorCannotCreateFile};
    return recorder;
}

AudioRecorder::AudioRecorder(Key, std::filesystem::path url, PcmFormat format)
    : url_(std::move(url)), format_(format) {}

AudioRecorder::~AudioRecorder() {
    if (writer_) (void)writer_->finish();
}

bool AudioRecorder::prepareToRecord() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Idle) return state_ == State::Recording;
    }
    writer_ = WavWriter::create(url_, format_);
    return writer_ != nullptr;
}

bool AudioRecorder::record() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Idle) return state_ == State::Recording;
    }
    if (!AudioSession::sharedInstance().allowsInput()) return false;
    if (!writer_ && !prepareToRecord()) return false;
    startTime_ = base::RunLoop::main().now();
    framesTaken_ = 0;
    peakDb_ = averageDb_ = -160;
    std::lock_guard lock(mutex_);
    state_ = State::Recording;
    return true;
}

void AudioRecorder::stop() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Recording) return;
        state_ = State::Finishing;
    }
    double stopTime = base::RunLoop::main().now();
    base::RunLoop::main().post([self = shared_from_this(), stopTime] { self->finish(stopTime); });
}

bool AudioRecorder::isRecording() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Recording;
}

double AudioRecorder::currentTime() const {
    if (!isRecording()) return 0;
    return base::RunLoop::main().now() - startTime_;
}

void AudioRecorder::takeSamples(double untilTime) {
    if (!writer_) return;
    auto due = static_cast<std::uint64_t>(std::max(0.0, std::floor((untilTime - startTime_) * format_.sampleRate + 1e-6)));
    if (due <= framesTaken_) return;
    std::vector<std::int16_t> samples(due - framesTaken_);
    auto& session = AudioSession::sharedInstance();
    if (session.recordPermission() == RecordPermission::Denied) {
        std::fill(samples.begin(), samples.end(), 0);
    } else {
        session.inputSource()->read(samples, format_.sampleRate);
    }
    framesTaken_ = due;
    if (metering_) {
        double peak = 0, sumSquares = 0;
        for (auto s : samples) {
            double v = std::abs(double(s)) / 32767.0;
            peak = std::max(peak, v);
            sumSquares += v * v;
        }
        peakDb_ = decibels(std::min(peak, 1.0));
        averageDb_ = decibels(std::sqrt(sumSquares / double(samples.size())));
    }
    if (!writer_->append(samples)) fail({"录音文件写入失败", kAudioRecorderErrorWriteFailed});
}

void AudioRecorder::updateMeters() {
    if (metering_ && isRecording()) takeSamples(base::RunLoop::main().now());
}

float AudioRecorder::peakPowerForChannel(int channel) const {
    return channel >= 0 && channel < format_.channels ? peakDb_ : -160.0f;
}

float AudioRecorder::averagePowerForChannel(int channel) const {
    return channel >= 0 && channel < format_.channels ? averageDb_ : -160.0f;
}

void AudioRecorder::finish(double stopTime) {
    takeSamples(stopTime);
    if (!writer_) return;  // a write failure ended it and told the delegate
    bool ok = writer_->finish();
    writer_.reset();
    {
        std::lock_guard lock(mutex_);
        state_ = State::Idle;
    }
    if (auto d = delegate()) d->audioRecorderDidFinishRecording(*this, ok);
}

void AudioRecorder::fail(const base::Error& error) {
    {
        std::lock_guard lock(mutex_);
        state_ = State::Idle;
    }
    writer_.reset();
    if (auto d = delegate()) {
        d->audioRecorderEncodeErrorDidOccur(*this, error);
        d->audioRecorderDidFinishRecording(*this, false);
    }
}

bool AudioRecorder::deleteRecording() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Idle) return false;
    }
    writer_.reset();
    std::error_code ec;
    return std::filesystem::remove(url_, ec);
}

}  // namespace media
