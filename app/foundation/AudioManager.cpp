#include "app/foundation/AudioManager.hpp"

#include "app/foundation/SharedInstance.hpp"
#include "platform/base/Log.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/NowPlayingInfoCenter.hpp"

namespace {

// Playback goes on without the session (another app may hold the sound):
// the entry still plays, only perhaps silently, so a refusal is only logged.
void activatePlaybackSession() {
    auto& session = media::AudioSession::sharedInstance();
    session.setCategory(media::AudioSessionCategory::Playback).ignore();
    if (auto status = session.setActive(true); !status) {
        base::logWarning("audio: the playback session did not start: " + status.error().message());
    }
}

}  // namespace

std::shared_ptr<AudioManager> AudioManager::defaultManager() { return sharedInstanceOf<AudioManager>("AudioManager"); }

AudioManager::~AudioManager() {
    if (ticker_) ticker_->invalidate();
    if (player_) player_->stop();
}

void AudioManager::init() {
    currentIndex_ = -1;
    activatePlaybackSession();
    player_ = std::make_shared<media::MoviePlayerController>();
    player_->setMovieSourceType(media::MovieSourceType::Streaming);
    player_->setShouldAutoplay(false);
    base::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), media::kMoviePlayerPlaybackDidFinishNotification,
        base::bind(shared_from_this(),
                   [](AudioManager& self, const base::Notification& note) { self.audiofinished(&note); }),
        player_.get());
}

void AudioManager::postProgress(double value) {
    base::NotificationCenter::defaultCenter().post(
        base::Notification::withValue(kAudioProgressNotification, static_cast<float>(value)));
}

void AudioManager::playWithURL(const std::string& url) {
    postProgress(0);
    activatePlaybackSession();
    player_->setContentURL(url);
    player_->play();
    startTick();
    tempURL_ = url;
}

void AudioManager::startTick() {
    if (ticker_) ticker_->invalidate();
    ticker_ = base::Timer::scheduled(0.5, true, base::bind(shared_from_this(), &AudioManager::tick));
    base::NotificationCenter::defaultCenter().post(kAudioPlayNotification);
}

void AudioManager::stopTick() {
    if (!ticker_) return;
    ticker_->invalidate();
    ticker_.reset();
    base::NotificationCenter::defaultCenter().post(kAudioPauseNotification);
}

void AudioManager::tick() { postProgress(progress()); }

float AudioManager::progress() const {
    float length = duration();
    return length > 0 ? currentPlaybackTime() / length : 0.0f;
}

float AudioManager::duration() const { return static_cast<float>(player_->duration()); }

float AudioManager::currentPlaybackTime() const { return static_cast<float>(player_->currentPlaybackTime()); }

media::MoviePlaybackState AudioManager::stat() const { return player_->playbackState(); }

bool AudioManager::changeStat() {
    if (playing()) {
        player_->pause();
        stopTick();
        return false;
    }
    player_->play();
    startTick();
    return true;
}

void AudioManager::pause() {
    if (!playing()) return;
    player_->pause();
    stopTick();
}

void AudioManager::resume() {
    if (ticker_) return;
    player_->play();
    startTick();
}

void AudioManager::next() {
    if (playList_.empty()) return;
    int index = currentIndex_ + 1;
    playEntry(index >= int(playList_.size()) ? 0 : index);
    base::NotificationCenter::defaultCenter().post(kAudioNextNotification);
}

void AudioManager::pre() {
    if (playList_.empty()) return;
    playEntry(currentIndex_ <= 0 ? int(playList_.size()) - 1 : currentIndex_ - 1);
    base::NotificationCenter::defaultCenter().post(kAudioPreNotification);
}

void AudioManager::playListAtFirst() {
    currentIndex_ = 0;
    if (!playList_.empty()) playEntry(0);
}

void AudioManager::playIndex(int index) {
    if (index < 0 || index >= int(playList_.size())) return;
    playEntry(index);
}

void AudioManager::playEntry(int index) {
    currentIndex_ = index;
    playWithURL(playList_[std::size_t(index)]);
}

bool AudioManager::hasNext() const { return currentIndex_ >= 0 && currentIndex_ < int(playList_.size()); }

void AudioManager::addAudioToList(std::string url) { playList_.push_back(std::move(url)); }

void AudioManager::addAudioListToList(const std::vector<std::string>& urls) {
    playList_.insert(playList_.end(), urls.begin(), urls.end());
}

void AudioManager::insertAudioToList(std::string url) { playList_.insert(playList_.begin(), std::move(url)); }

void AudioManager::insertAudioListToList(const std::vector<std::string>& urls) {
    playList_.insert(playList_.begin(), urls.begin(), urls.end());
}

void AudioManager::clearAudioList() {
    player_->stop();
    currentIndex_ = -1;
    tempURL_.reset();
    stopTick();
    playList_.clear();
}

void AudioManager::skipTo(float fraction) {
    if (fraction >= 1) {
        audiofinished(nullptr);
        return;
    }
    float target = duration() * fraction;
    postProgress(target);
    player_->setCurrentPlaybackTime(target);
}

void AudioManager::audiofinished(const base::Notification* notification) {
    if (notification &&
        notification->userInfoNumber(media::kMoviePlayerPlaybackDidFinishReasonUserInfoKey) !=
            static_cast<int>(media::MovieFinishReason::PlaybackEnded)) {
        return;
    }
    postProgress(1);
    tempURL_.reset();
    stopTick();
    next();
}

void AudioManager::setMediaInfo(std::shared_ptr<gfx::Image> image, std::string title, std::string artist) {
    media::NowPlayingInfo info;
    info.albumTitle = std::move(title);
    info.artist = std::move(artist);
    // The entry's length, which is what the lock screen's bar measures against.
    info.playbackDuration = duration();
    info.artwork = std::move(image);
    auto& center = media::NowPlayingInfoCenter::defaultCenter();
    center.setNowPlayingInfo(std::nullopt);
    center.setNowPlayingInfo(std::move(info));
}
