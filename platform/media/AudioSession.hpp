#pragma once
// The app's audio session: the category that says what the app does with
// sound, activation (telling other apps when it lets go), the speaker
// override and the record permission. Main thread only.
//
// Scripted for tests and the desktop build: what the microphone hears, what
// the member answers when asked for the microphone, and whether activation
// fails (another app holding the audio hardware).

#include <memory>
#include <string_view>

#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"
#include "platform/media/AudioSource.hpp"

namespace media {

enum class AudioSessionCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
// The platform's name ("AVAudioSessionCategoryPlayback"), for logs and comparisons.
std::string_view categoryName(AudioSessionCategory category);

namespace AudioSessionSetActiveOptions {
inline constexpr unsigned NotifyOthersOnDeactivation = 1u << 0;
}

enum class AudioSessionPortOverride { None, Speaker };
// Where sound comes out: the earpiece at the ear, else the loudspeaker.
enum class AudioOutputRoute { Speaker, Receiver };
enum class RecordPermission { Undetermined, Denied, Granted };

// Codes of the session's errors.
inline constexpr long kAudioSessionErrorCannotActivate = 560030580;  // '!act'

class AudioSession {
public:
    // Posted when another user of the sound (a phone call, an alarm) takes it
    // from the app, which deactivates the session, and when it gives it back.
    // User info: kInterruptionTypeKey, 1 when it began, 0 when it ended.
    static constexpr const char* kInterruptionNotification = "AVAudioSessionInterruptionNotification";
    static constexpr const char* kInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";

    static AudioSession& sharedInstance();

    base::Status setCategory(AudioSessionCategory category);
    AudioSessionCategory category() const { return category_; }
    // Fails (and keeps the old state) while activation is scripted to fail.
    base::Status setActive(bool active, unsigned options = 0);
    bool isActive() const { return active_; }
    base::Status overrideOutputAudioPort(AudioSessionPortOverride port);
    AudioSessionPortOverride outputOverride() const { return override_; }
    // Play-and-record sends sound to the earpiece unless the speaker override is on.
    AudioOutputRoute currentRoute() const;
    // Whether the category lets a recorder hear the microphone.
    bool allowsInput() const;

    RecordPermission recordPermission() const { return permission_; }
    // Asks the member the first time; the answer comes on the main loop, after
    // this returns, as the platform's prompt does.
    void requestRecordPermission(base::Callback<void(bool granted)> response);

    // --- Scripting ---
    void setInputSource(std::shared_ptr<AudioSource> source);
    const std::shared_ptr<AudioSource>& inputSource() const { return input_; }
    // What the member will answer when asked for the microphone.
    void setRecordPermissionAnswer(bool granted) { answer_ = granted; }
    // As if the member had answered before.
    void setRecordPermission(RecordPermission permission) { permission_ = permission; }
    void setActivationFails(bool fails) { activationFails_ = fails; }
    // As if another user of the sound took it (began) or gave it back.
    void reportInterruption(bool began);
    // Deactivations that told other apps they may go on.
    int othersNotifiedCount() const { return othersNotified_; }

    // Back to the first state.
    void reset();

private:
    AudioSession();

    AudioSessionCategory category_ = AudioSessionCategory::SoloAmbient;
    bool active_ = false;
    AudioSessionPortOverride override_ = AudioSessionPortOverride::None;
    RecordPermission permission_ = RecordPermission::Undetermined;
    bool answer_ = true;
    bool activationFails_ = false;
    int othersNotified_ = 0;
    std::shared_ptr<AudioSource> input_;
};

}  // namespace media
