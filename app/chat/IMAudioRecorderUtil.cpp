/*
 * Keeps one recorder in recorder_ and hands its outcome to a callback. A start publishes the
 * recorder only once it runs. A stop stores the caller's completion in recordFinish_ and leaves
 * recorder_ in place until the delegate call takes both out. A cancel detaches the delegate and
 * drops both at once, so that path ends in silence.
 */
#include "app/chat/IMAudioRecorderUtil.hpp"

#include <utility>

#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/base/WorkQueue.hpp"

// The instance has to be owned by a shared_ptr, since start() hands out weak_from_this(). The
// reset hook looks it up when it runs, not while the static is still being initialised.
std::shared_ptr<IMAudioRecorderUtil> IMAudioRecorderUtil::sharedInstance() {
    static std::shared_ptr<IMAudioRecorderUtil> shared = [] {
        base::registerTestReset("IMAudioRecorderUtil", [] { sharedInstance()->cancel(); });
        return std::make_shared<IMAudioRecorderUtil>();
    }();
    return shared;
}

bool IMAudioRecorderUtil::isRecording() { return sharedInstance()->recorder_ != nullptr; }

void IMAudioRecorderUtil::asyncStartRecordingWithPreparePath(const std::string& path, StartCompletion completion) {
    sharedInstance()->start(path, std::move(completion));
}

void IMAudioRecorderUtil::asyncStopRecordingWithCompletion(StopCompletion completion) {
    sharedInstance()->stop(std::move(completion));
}

void IMAudioRecorderUtil::cancelCurrentRecording() { sharedInstance()->cancel(); }

std::shared_ptr<media::AudioRecorder> IMAudioRecorderUtil::recorder() { return sharedInstance()->recorder_; }

const media::AudioRecorderSettings& IMAudioRecorderUtil::recordSetting() {
    if (!recordSetting_) recordSetting_ = media::AudioRecorderSettings{8000, media::AudioFormatID::LinearPCM, 16, 1};
    return *recordSetting_;
}

void IMAudioRecorderUtil::start(const std::string& path, StartCompletion completion) {
    auto wavPath = std::filesystem::path(path).replace_extension("wav");
    auto created = media::AudioRecorder::create(wavPath, recordSetting());
    if (!created || !created.value()) {
        recorder_.reset();
        completion(base::Error{base::localizedOr("error.initRecorderFail", ""), 1035});
        return;
    }
    auto recorder = created.value();
    recorder->setMeteringEnabled(true);
    recorder->setDelegate(weak_from_this());
    if (!recorder->record()) {
        recorder->setDelegate({});
        recorder_.reset();
        completion(base::Error{base::localizedOr("error.initRecorderFail", ""), 1035});
        return;
    }
    recorder_ = std::move(recorder);
    completion(std::nullopt);
}

// With no recorder open the completion is dropped uncalled, so a caller checks isRecording()
// first. The queued task holds its own reference, which keeps the recorder alive if a cancel
// clears recorder_ meanwhile.
void IMAudioRecorderUtil::stop(StopCompletion completion) {
    if (!recorder_) return;
    recordFinish_ = std::move(completion);
    // The recorder's stop may wait on its file; it is asked off the main
    // thread and reports on main.
    base::WorkQueue::global().async([recorder = recorder_] { recorder->stop(); });
}

void IMAudioRecorderUtil::cancel() {
    if (recorder_) {
        // Detached before the stop, which could otherwise be reported as a finished recording.
        recorder_->setDelegate({});
        if (recorder_->isRecording()) recorder_->stop();
        recorder_.reset();
    }
    recordFinish_ = {};
}

void IMAudioRecorderUtil::audioRecorderDidFinishRecording(media::AudioRecorder& recorder, bool successfully) {
    if (&recorder != recorder_.get()) return;
    // Callback and path are taken out before recorder_ is cleared: the reset may free the object
    // behind `recorder`, and finish may start the next recording, which fills these members again.
    auto finish = std::exchange(recordFinish_, {});
    auto path = recorder.url().string();
    recorder_->setDelegate({});
    recorder_.reset();
    finish(successfully ? std::optional<std::string>(path) : std::nullopt);
}
