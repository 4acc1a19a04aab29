#pragma once
// The voice recorder: 8 kHz, 16-bit, mono linear PCM into a wave file, with
// level metering. A recording is open from a successful start until the
// recorder reports the end of a stop, or until a cancel. Main thread; the
// recorder is asked to stop from a background queue and reports on main.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"
#include "platform/media/AudioRecorder.hpp"

class IMAudioRecorderUtil : public media::AudioRecorderDelegate,
                            public std::enable_shared_from_this<IMAudioRecorderUtil> {
public:
    using StartCompletion = base::Callback<void(std::optional<base::Error> error)>;
    // The wave file's path, or nothing when the recording did not end well.
    using StopCompletion = base::Callback<void(std::optional<std::string> recordingPath)>;

    static bool isRecording();
    // Records into `path` with its extension replaced by "wav"; the
    // completion hears before this returns: nothing, or 1035 when the
    // recorder cannot be made or started.
    static void asyncStartRecordingWithPreparePath(const std::string& path, StartCompletion completion);
    static void asyncStopRecordingWithCompletion(StopCompletion completion);
    // Drops the open recording without a report; the file stays.
    static void cancelCurrentRecording();
    // The open recorder, for its level meter.
    static std::shared_ptr<media::AudioRecorder> recorder();
    // What every recording is: 8000 Hz, linear PCM, 16-bit, mono.
    const media::AudioRecorderSettings& recordSetting();

    static std::shared_ptr<IMAudioRecorderUtil> sharedInstance();

    void audioRecorderDidFinishRecording(media::AudioRecorder& recorder, bool successfully) override;

private:
    void start(const std::string& path, StartCompletion completion);
    void stop(StopCompletion completion);
    void cancel();

    std::shared_ptr<media::AudioRecorder> recorder_;
    std::optional<media::AudioRecorderSettings> recordSetting_;
    StopCompletion recordFinish_;
};
