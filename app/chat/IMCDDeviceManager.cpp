/*
 * Drives voice recording and playback through the two audio utilities and switches the audio
 * session along with them. A recording passes through a start, a stop that waits for the wave, a
 * conversion on a work queue and a last step on the main loop. A cancel can come between these
 * steps, so the later ones compare the recording_ value they captured with the current one, and
 * check alive_ before they touch the manager. The sensor, microphone and sound methods stand apart
 * from that chain.
 */
#include "app/chat/IMCDDeviceManager.hpp"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/chat/IMAudioPlayerUtil.hpp"
#include "app/chat/IMAudioRecorderUtil.hpp"
#include "app/chat/IMVoiceConverter.hpp"
#include "platform/base/Bundle.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/ui/Device.hpp"

namespace {

base::Error deviceError(const char* key, long code) { return {base::localizedOr(key, ""), code}; }

double loopTime() { return base::RunLoop::main().now(); }

bool voiceFileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string pathWithExtension(const std::string& path, const char* extension) {
    return std::filesystem::path(path).replace_extension(extension).string();
}

// A name the chat gave the recording, never a way out of its folder.
bool isPlainFileName(const std::string& name) {
    // Appending an absolute name to a path would replace the folder, and a NUL would end the name
    // early in a C file call; both are refused here along with the two dot names.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A zero result is not enough: the target must also be there as a regular file. With no source the
// converter is not called.
bool convertedBetween(const std::string& from, const std::string& to, int (*convert)(const std::string&, const std::string&)) {
    return voiceFileExists(from) && convert(from, to) == 0 && voiceFileExists(to);
}

}  // namespace

IMCDDeviceManager& IMCDDeviceManager::sharedInstance() {
    static IMCDDeviceManager manager;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("IMCDDeviceManager", [] { manager.reset(); }), true);
    return manager;
}

IMCDDeviceManager::IMCDDeviceManager() {
    setupProximitySensor();
    registerNotifications();
}

IMCDDeviceManager::~IMCDDeviceManager() { base::NotificationCenter::defaultCenter().removeObserver(this); }

// Advancing recording_ makes steps still queued for an earlier recording give up. An empty
// currCategory_ differs from every category, so the next setup sends one to the session.
void IMCDDeviceManager::reset() {
    delegate_.reset();
    isCloseToUser_ = false;
    disablingSensor_ = false;
    stopPending_ = false;
    ++recording_;
    currCategory_.reset();
    currActive_ = false;
    setupProximitySensor();
    registerNotifications();
}

// ---- audio session ----

std::optional<base::Error> IMCDDeviceManager::setupAudioSessionCategory(int use, bool isActive) {
    bool changeActive = false;
    if (isActive != currActive_) {
        currActive_ = isActive;
        changeActive = true;
    }
    auto category = use == Playing     ? media::AudioSessionCategory::Playback
                    : use == Recording ? media::AudioSessionCategory::Record
                                       : media::AudioSessionCategory::Ambient;
    auto& session = media::AudioSession::sharedInstance();
    if (category != currCategory_) session.setCategory(category).ignore();
    if (changeActive) {
        // Only a deactivation carries the option that lets other audio apps know they may resume.
        auto status = session.setActive(isActive, isActive ? 0 : media::AudioSessionSetActiveOptions::NotifyOthersOnDeactivation);
        if (!status) return deviceError("error.initPlayerFail", kIMErrorInitRecorderFail);
    }
    currCategory_ = category;
    return std::nullopt;
}

// ---- recording ----

bool IMCDDeviceManager::isRecording() const { return IMAudioRecorderUtil::isRecording(); }

void IMCDDeviceManager::asyncStartRecordingWithFileName(const std::string& fileName, ErrorCompletion completion) {
    if (IMAudioRecorderUtil::isRecording()) {
        completion(deviceError("error.recordStoping", kIMErrorRecordStoping));
        return;
    }
    if (!isPlainFileName(fileName)) {
        completion(deviceError("error.notFound", kIMErrorFileNotFound));
        return;
    }
    (void)setupAudioSessionCategory(Recording, true);
    // Set before the recorder is asked, because the completion runs inside that call and may
    // itself stop the recording, which reads the date, stopPending_ and recording_.
    recorderStartDate_ = loopTime();
    stopPending_ = false;
    ++recording_;
    auto folder = base::Files::library() / "appdata" / "chatbuffer";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    IMAudioRecorderUtil::asyncStartRecordingWithPreparePath((folder / fileName).string(), std::move(completion));
}

void IMCDDeviceManager::asyncStopRecordingWithCompletion(StopCompletion completion) {
    if (!IMAudioRecorderUtil::isRecording() || stopPending_) {
        completion(std::nullopt, 0, deviceError("error.recordNotBegin", kIMErrorRecordNotBegin));
        return;
    }
    stopPending_ = true;
    recorderEndDate_ = loopTime();
    const double duration = recorderEndDate_ - recorderStartDate_;
    const auto recording = recording_;
    std::weak_ptr<int> alive = alive_;
    // Closes this recording and tells whether it was still the current one. alive is tested first,
    // as recording_ must not be read through a dead manager. Example: recording 4 is cancelled
    // during its conversion, recording_ becomes 5, and the late step returns false.
    auto ended = [this, alive, recording] {
        if (alive.expired() || recording != recording_) return false;
        stopPending_ = false;
        (void)setupAudioSessionCategory(Ambient, false);
        return true;
    };

    // At 0.6 s the caller hears -100 at once, while the recorder is stopped about 1.6 s after its
    // start. Until then it counts as open, so a new start gets -102. Exactly 1.0 s is long enough.
    if (duration < recordMinDuration()) {
        completion(std::nullopt, 0, deviceError("error.recordTooShort", kIMErrorRecordTooShort));
        // The recorder keeps going for a second, then ends; its wave stays.
        base::RunLoop::main().postAfter(recordMinDuration(), [alive, this, recording, ended] {
            // Without this check the timer could stop a newer recording begun after a cancel.
            if (alive.expired() || recording != recording_) return;
            IMAudioRecorderUtil::asyncStopRecordingWithCompletion([ended](std::optional<std::string>) { ended(); });
        });
        return;
    }

    IMAudioRecorderUtil::asyncStopRecordingWithCompletion(
        [this, alive, recording, ended, duration, completion](std::optional<std::string> wavPath) {
            if (alive.expired() || recording != recording_) return;
            if (!wavPath) {
                ended();
                return;
            }
            // Converted off the main thread; the outcome comes back to it.
            base::WorkQueue::global().async([ended, duration, completion, wav = *wavPath] {
                const auto amr = pathWithExtension(wav, "amr");
                const bool ok = convertedBetween(wav, amr, &IMVoiceConverter::wavToAmr);
                if (ok) {
                    std::error_code ec;
                    std::filesystem::remove(wav, ec);
                }
                base::RunLoop::main().post([ended, duration, completion, ok, amr] {
                    // Asked again because a cancel may have come during the conversion; the
                    // completion then stays uncalled. Otherwise the session is set to Ambient
                    // before the completion runs.
                    if (!ended()) return;
                    if (ok) {
                        // The cast cuts the fraction: 3.9 s is reported as 3. Shorter takes were
                        // turned away above, so the least is 1.
                        completion(amr, int(duration), std::nullopt);
                    } else {
                        completion(std::nullopt, 0, deviceError("error.convertFail", kIMErrorWavToAmrFailed));
                    }
                });
            });
        });
}

void IMCDDeviceManager::cancelCurrentRecording() {
    IMAudioRecorderUtil::cancelCurrentRecording();
    stopPending_ = false;
    ++recording_;
}

// ---- playback ----

void IMCDDeviceManager::asyncPlayingWithPath(const std::string& amrPath, ErrorCompletion completion) {
    // A stopped play never reports, so its callback does not put the session back to Ambient, and
    // the Playing setup still holds.
    if (IMAudioPlayerUtil::isPlaying()) {
        IMAudioPlayerUtil::stopCurrentPlaying();
    } else {
        (void)setupAudioSessionCategory(Playing, true);
    }
    const auto wav = pathWithExtension(amrPath, "wav");
    // For voice/a.amr the twin is voice/a.wav. If it exists the AMR file is not even looked at;
    // otherwise the conversion runs inside this call.
    if (!voiceFileExists(wav) && !convertAMR(amrPath, wav)) {
        completion(deviceError("error.initRecorderFail", kIMErrorAmrToWavFailed));
        return;
    }
    std::weak_ptr<int> alive = alive_;
    IMAudioPlayerUtil::asyncPlayingWithPath(wav, [this, alive, completion](std::optional<base::Error> failure) {
        // The session goes back to Ambient before the caller hears, since a completion that starts
        // the next voice would otherwise have its Playing setup undone. The caller is told even if
        // the manager is gone.
        if (!alive.expired()) (void)setupAudioSessionCategory(Ambient, false);
        completion(std::move(failure));
    });
}

void IMCDDeviceManager::stopPlaying() { stopPlayingWithChangeCategory(true); }

// The stop is silent, so the return to Ambient has to happen here. With false the session stays as
// it is.
void IMCDDeviceManager::stopPlayingWithChangeCategory(bool change) {
    IMAudioPlayerUtil::stopCurrentPlaying();
    if (change) (void)setupAudioSessionCategory(Ambient, false);
}

bool IMCDDeviceManager::isPlaying() const { return IMAudioPlayerUtil::isPlaying(); }

bool IMCDDeviceManager::convertAMR(const std::string& amrPath, const std::string& wavPath) {
    return convertedBetween(amrPath, wavPath, &IMVoiceConverter::amrToWav);
}

bool IMCDDeviceManager::convertWAV(const std::string& wavPath, const std::string& amrPath) {
    return convertedBetween(wavPath, amrPath, &IMVoiceConverter::wavToAmr);
}

// ---- proximity sensor ----

void IMCDDeviceManager::setupProximitySensor() {
    // Support is found by trial: monitoring is switched on and read back, as a device without the
    // sensor leaves it off. It is then switched off again.
    auto& device = ui::Device::currentDevice();
    device.setProximityMonitoringEnabled(true);
    isSupportProximitySensor_ = device.isProximityMonitoringEnabled();
    if (isSupportProximitySensor_) device.setProximityMonitoringEnabled(false);
}

void IMCDDeviceManager::registerNotifications() {
    // Removed first so that a second call, as from reset(), does not leave two observers. The
    // callback holds a bare this, which is why the destructor removes it.
    unregisterNotifications();
    if (!isSupportProximitySensor_) return;
    base::NotificationCenter::defaultCenter().addObserver(
        this, ui::Device::kProximityStateDidChangeNotification,
        [this](const base::Notification& notification) { sensorStateChanged(notification); });
}

void IMCDDeviceManager::unregisterNotifications() {
    base::NotificationCenter::defaultCenter().removeObserver(this, ui::Device::kProximityStateDidChangeNotification);
}

bool IMCDDeviceManager::isProximitySensorEnabled() const {
    return isSupportProximitySensor_ && ui::Device::currentDevice().isProximityMonitoringEnabled();
}

bool IMCDDeviceManager::enableProximitySensor() {
    if (!isSupportProximitySensor_) return false;
    ui::Device::currentDevice().setProximityMonitoringEnabled(true);
    return true;
}

bool IMCDDeviceManager::disableProximitySensor() {
    if (!isSupportProximitySensor_) return false;
    // Switching monitoring off may itself raise a state change; the flag makes
    // sensorStateChanged() ignore one that arrives within the call.
    disablingSensor_ = true;
    ui::Device::currentDevice().setProximityMonitoringEnabled(false);
    disablingSensor_ = false;
    isCloseToUser_ = false;
    return true;
}

void IMCDDeviceManager::sensorStateChanged(const base::Notification&) {
    if (disablingSensor_) return;
    isCloseToUser_ = ui::Device::currentDevice().proximityState();
    if (auto d = delegate()) d->proximitySensorChanged(isCloseToUser_);
}

// ---- microphone ----

bool IMCDDeviceManager::emCheckMicrophoneAvailability() {
    auto& session = media::AudioSession::sharedInstance();
    if (session.recordPermission() != media::RecordPermission::Undetermined) {
        return session.recordPermission() == media::RecordPermission::Granted;
    }
    // The member is asked now; the answer arrives after this returns.
    auto granted = std::make_shared<bool>(false);
    session.requestRecordPermission([granted](bool answer) { *granted = answer; });
    return *granted;
}

double IMCDDeviceManager::emPeekRecorderVoiceMeter() {
    auto recorder = IMAudioRecorderUtil::recorder();
    if (!recorder || !recorder->isRecording()) return 0;
    recorder->updateMeters();
    // Decibels to amplitude, 10^(dB/20): 0 dB gives 1, -20 dB gives 0.1, -40 dB gives 0.01. The
    // meters are updated first so that the peak is a current one.
    return std::pow(10.0, 0.05 * recorder->peakPowerForChannel(0));
}

// ---- reminders ----

media::SystemSoundID IMCDDeviceManager::playNewMessageSound() {
    auto file = base::Bundle::main().pathForResource("in.caf");
    auto id = file ? media::createSystemSoundID(*file) : std::nullopt;
    if (!id) {
        // The app ships the sound: only a damaged installation lacks it.
        base::logWarning("chat: the new-message sound in.caf is missing or unreadable");
        return 0;
    }
    // Disposed of once it has played.
    media::addSystemSoundCompletion(*id, [](media::SystemSoundID played) {
        media::removeSystemSoundCompletion(played);
        media::disposeSystemSoundID(played);
    });
    media::playSystemSound(*id);
    return *id;
}

void IMCDDeviceManager::playVibration() {
    // The vibration id is the system's own, so the callback only unregisters itself and disposes
    // of nothing.
    media::addSystemSoundCompletion(media::kSystemSoundID_Vibrate,
                                    [](media::SystemSoundID played) { media::removeSystemSoundCompletion(played); });
    media::playSystemSound(media::kSystemSoundID_Vibrate);
}
