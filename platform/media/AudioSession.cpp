#include "platform/media/AudioSession.hpp"

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/media/detail/Shared.hpp"

namespace media {

std::string_view categoryName(AudioSessionCategory category) {
    switch (category) {
        case AudioSessionCategory::Ambient: return "AVAudioSessionCategoryAmbient";
        case AudioSessionCategory::SoloAmbient: return "AVAudioSessionCategorySoloAmbient";
        case AudioSessionCategory::Playback: return "AVAudioSessionCategoryPlayback";
        case AudioSessionCategory::Record: return "AVAudioSessionCategoryRecord";
        case AudioSessionCategory::PlayAndRecord: return "AVAudioSessionCategoryPlayAndRecord";
    }
    return "";
}

AudioSession& AudioSession::sharedInstance() {
    static AudioSession session;
    return detail::withTestReset(session, "media::AudioSession");
}

AudioSession::AudioSession() : input_(AudioSource::silence()) {}

base::Status AudioSession::setCategory(AudioSessionCategory category) {
    category_ = category;
    return {};
}

base::Status AudioSession::setActive(bool active, unsigned options) {
    if (activationFails_) {
        return base::Error{active ? "无法启用音频" : "无法停用音频", kAudioSessionErrorCannotActivate};
    }
    if (active_ && !active && (options & AudioSessionSetActiveOptions::NotifyOthersOnDeactivation)) {
        ++othersNotified_;
    }
    active_ = active;
    return {};
}

base::Status AudioSession::overrideOutputAudioPort(AudioSessionPortOverride port) {
    override_ = port;
    return {};
}

AudioOutputRoute AudioSession::currentRoute() const {
    if (category_ == AudioSessionCategory::PlayAndRecord && override_ == AudioSessionPortOverride::None) {
        return AudioOutputRoute::Receiver;
    }
    return AudioOutputRoute::Speaker;
}

bool AudioSession::allowsInput() const {
    return category_ == AudioSessionCategory::Record || category_ == AudioSessionCategory::PlayAndRecord;
}

void AudioSession::requestRecordPermission(base::Callback<void(bool)> response) {
    base::RunLoop::main().post([this, response = std::move(response)] {
        if (permission_ == RecordPermission::Undetermined) {
            permission_ = answer_ ? RecordPermission::Granted : RecordPermission::Denied;
        }
        response(permission_ == RecordPermission::Granted);
    });
}

void AudioSession::setInputSource(std::shared_ptr<AudioSource> source) {
    input_ = source ? std::move(source) : AudioSource::silence();
}

void AudioSession::reportInterruption(bool began) {
    if (began) active_ = false;
    base::NotificationCenter::defaultCenter().post(kInterruptionNotification,
                                                   base::Value{{kInterruptionTypeKey, began ? 1 : 0}});
}

void AudioSession::reset() {
    category_ = AudioSessionCategory::SoloAmbient;
    active_ = false;
    override_ = AudioSessionPortOverride::None;
    permission_ = RecordPermission::Undetermined;
    answer_ = true;
    activationFails_ = false;
    othersNotified_ = 0;
    input_ = AudioSource::silence();
}

}  // namespace media
