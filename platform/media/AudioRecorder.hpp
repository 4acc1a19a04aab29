#pragma once
// Records what the microphone hears (the session's scripted input source)
// into a linear PCM wave file, on the main run loop's clock: a recording
// stopped 3.7 s after it started holds 3.7 s of samples, in the app and under
// a test's manual clock alike. Samples are taken when the meters are polled
// and when the recording stops, so a long recording costs nothing meanwhile.
//
// Everything runs on the main thread except stop(), which any thread may call;
// the file is completed and the delegate told on the main loop afterwards.

#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/base/Error.hpp"
#include "platform/media/Wav.hpp"

namespace media {

class AudioRecorder;

enum class AudioFormatID { LinearPCM, MPEG4AAC, AppleLossless };

struct AudioRecorderSettings {
    double sampleRate = 8000;
    AudioFormatID formatID = AudioFormatID::LinearPCM;
    int linearPCMBitDepth = 16;
    int numberOfChannels = 1;
};

// Codes of the recorder's errors.
inline constexpr long kAudioRecorderErrorUnsupportedFormat = 1718449215;  // 'fmt?'
inline constexpr long kAudioRecorderErrorCannotCreateFile = 1954115647;   // 'typ?'
inline constexpr long kAudioRecorderErrorWriteFailed = 2003334207;        // 'wht?'

class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    virtual void audioRecorderDidFinishRecording(AudioRecorder& recorder, bool successfully) {
        (void)recorder, (void)successfully;
    }
    virtual void audioRecorderEncodeErrorDidOccur(AudioRecorder& recorder, const base::Error& error) {
        (void)recorder, (void)error;
    }
};

class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
    struct Key {};

public:
    // Fails for a format other than linear PCM (8 or 16 bits, one or two
    // channels) and when the file cannot be created.
    static base::Result<std::shared_ptr<AudioRecorder>> create(const std::filesystem::path& url,
                                                               const AudioRecorderSettings& settings);
    AudioRecorder(Key, std::filesystem::path url, PcmFormat format);
    ~AudioRecorder();

    const std::filesystem::path& url() const { return url_; }
    const PcmFormat& format() const { return format_; }
    std::shared_ptr<AudioRecorderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate) { delegate_ = std::move(delegate); }

    // (Re)creates the file, empty; false when it cannot be written.
    bool prepareToRecord();
    // False when the session's category does not take input (ambient,
    // playback), while a stopped recording is still being completed, or when
    // the file cannot be written. Without the member's record
    // permission the recording holds silence, as on the platform.
    bool record();
    // Any thread. The samples end at the moment of the call.
    void stop();
    bool isRecording() const;
    // Seconds since record(); 0 when not recording.
    double currentTime() const;

    bool isMeteringEnabled() const { return metering_; }
    void setMeteringEnabled(bool enabled) { metering_ = enabled; }
    // Takes the samples heard since the last update and measures them.
    void updateMeters();
    // Decibels of full scale, -160 (silence) to 0, from the last update.
    float peakPowerForChannel(int channel) const;
    float averagePowerForChannel(int channel) const;

    // Removes the file; false while recording.
    bool deleteRecording();

private:
    void takeSamples(double untilTime);
    void finish(double stopTime);
    void fail(const base::Error& error);

    const std::filesystem::path url_;
    const PcmFormat format_;
    std::weak_ptr<AudioRecorderDelegate> delegate_;
    std::unique_ptr<WavWriter> writer_;
    double startTime_ = 0;
    std::uint64_t framesTaken_ = 0;
    bool metering_ = false;
    float peakDb_ = -160;
    float averageDb_ = -160;

    enum class State { Idle, Recording, Finishing };
    mutable std::mutex mutex_;  // stop() changes the state from any thread
    State state_ = State::Idle;
};

}  // namespace media
