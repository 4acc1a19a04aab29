#pragma once
// The one object through which chat reaches the phone's hardware: voice
// recording and playback (wave files converted to and from AMR), the audio
// session, the proximity sensor while a voice message plays, the microphone's
// permission and level, and the new-message sound and vibration.
//
// Main thread. Completions are delivered on the main queue; conversions run
// on a work queue in between.

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/SystemSound.hpp"

// Codes of the recorder's errors (texts from the strings table).
inline constexpr long kIMErrorRecordTooShort = -100;      // "error.recordTooShort"
inline constexpr long kIMErrorAmrToWavFailed = -101;      // "error.initRecorderFail"
inline constexpr long kIMErrorRecordStoping = -102;       // "error.recordStoping"
inline constexpr long kIMErrorRecordNotBegin = -103;      // "error.recordNotBegin"
inline constexpr long kIMErrorWavToAmrFailed = -104;      // "error.convertFail"
inline constexpr long kIMErrorInitRecorderFail = 1035;    // "error.initRecorderFail", also "error.initPlayerFail"

class IMCDDeviceManagerProximitySensorDelegate {
public:
    virtual ~IMCDDeviceManagerProximitySensorDelegate() = default;
    // The phone came close to the member's face (true) or moved away.
    virtual void proximitySensorChanged(bool isCloseToUser) = 0;
};
using IMCDDeviceManagerDelegate = IMCDDeviceManagerProximitySensorDelegate;

class IMCDDeviceManager {
public:
    // What the audio session is set up for.
    enum AudioUse { Ambient = 0, Playing = 1, Recording = 2 };

    using ErrorCompletion = base::Callback<void(std::optional<base::Error> error)>;
    // The AMR file and its whole seconds, or an error.
    using StopCompletion =
        base::Callback<void(std::optional<std::string> amrPath, int duration, std::optional<base::Error> error)>;

    static IMCDDeviceManager& sharedInstance();
    // A manager of its own; the app uses the shared one.
    IMCDDeviceManager();
    ~IMCDDeviceManager();
    IMCDDeviceManager(const IMCDDeviceManager&) = delete;
    IMCDDeviceManager& operator=(const IMCDDeviceManager&) = delete;

    std::shared_ptr<IMCDDeviceManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<IMCDDeviceManagerDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- Recording and playback ---
    static double recordMinDuration() { return 1.0; }
    // Records <home>/Library/appdata/chatbuffer/<name>.wav. Errors: -102 while
    // a recording is open (or a stopped one is finishing), 1010 for an empty
    // name or one that is not a plain file name, 1035 when recording cannot start.
    void asyncStartRecordingWithFileName(const std::string& fileName, ErrorCompletion completion);
    // Ends the recording and converts it to AMR beside the wave, which is
    // deleted once converted. Errors: -103 with no recording open or a stop
    // already under way; -100 under a second (the recording then ends a
    // second later and its wave stays); -104 when the conversion failed (the
    // wave stays, nothing is to be sent).
    void asyncStopRecordingWithCompletion(StopCompletion completion);
    void cancelCurrentRecording();
    bool isRecording() const;

    // Plays an AMR voice file through its wave twin, made beside it the first
    // time. Another play still going is stopped without its report. -101 when
    // the file cannot be turned into a wave.
    void asyncPlayingWithPath(const std::string& amrPath, ErrorCompletion completion);
    void stopPlaying();
    void stopPlayingWithChangeCategory(bool change);
    bool isPlaying() const;

    std::optional<base::Error> setupAudioSessionCategory(int use, bool isActive);
    std::optional<media::AudioSessionCategory> currentCategory() const { return currCategory_; }

    // Succeed only when the converter wrote at least one frame.
    bool convertAMR(const std::string& amrPath, const std::string& wavPath);
    bool convertWAV(const std::string& wavPath, const std::string& amrPath);

    // --- Proximity sensor ---
    bool isSupportProximitySensor() const { return isSupportProximitySensor_; }
    bool isCloseToUser() const { return isCloseToUser_; }
    bool isProximitySensorEnabled() const;
    // False, changing nothing, on a device without the sensor.
    bool enableProximitySensor();
    // Also forgets that the phone was close; the delegate is not told.
    bool disableProximitySensor();
    void sensorStateChanged(const base::Notification& notification);

    // --- Microphone ---
    // Whether the member lets the app record; asked the first time, when the
    // answer comes later and this answers false.
    bool emCheckMicrophoneAvailability();
    // The recorder's peak as a linear level, 0 to 1; 0 while not recording.
    double emPeekRecorderVoiceMeter();

    // --- New-message reminders ---
    // The sound id made for this play of "in.caf" of the resources; 0 when
    // the file is missing or unreadable, and nothing plays.
    media::SystemSoundID playNewMessageSound();
    void playVibration();

private:
    void setupProximitySensor();
    void registerNotifications();
    void unregisterNotifications();
    void reset();

    std::weak_ptr<IMCDDeviceManagerDelegate> delegate_;
    bool isSupportProximitySensor_ = false;
    bool isCloseToUser_ = false;
    bool disablingSensor_ = false;
    double recorderStartDate_ = 0;  // on the main loop's clock
    double recorderEndDate_ = 0;
    bool stopPending_ = false;
    unsigned long recording_ = 0;  // counts recordings, so a late step of an old one is known
    std::optional<media::AudioSessionCategory> currCategory_;
    bool currActive_ = false;
    // Work posted back to main holds this weakly: a manager may go first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
