#include "platform/media/AudioPlayer.hpp"

#include <cmath>
#include <system_error>

#include "platform/base/RunLoop.hpp"

namespace media {

base::Result<std::shared_ptr<AudioPlayer>> AudioPlayer::create(const std::filesystem::path& url) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(url, ec)) return base::Error{"文件不存在", kAudioPlayerErrorFileNotFound};
    auto info = readWavInfo(url);
    if (!info) return base::Error{"不支持的音频文件", kAudioPlayerErrorUnsupportedFile};
    return std::make_shared<AudioPlayer>(Key{}, url, *info);
}

AudioPlayer::AudioPlayer(Key, std::filesystem::path url, WavInfo info) : url_(std::move(url)), info_(info) {}

AudioPlayer::~AudioPlayer() { base::RunLoop::main().cancelAll(this); }

double AudioPlayer::duration() const {
    return double(info_.declaredBytes / info_.format.bytesPerFrame()) / info_.format.sampleRate;
}

double AudioPlayer::currentTime() const {
    if (!playing_) return position_;
    return std::min(base::RunLoop::main().now() - startedAt_, duration());
}

bool AudioPlayer::play() {
    if (playing_) return true;
    // The data the file really holds ends the sound; a shortfall against what
    // it declares is a decode error at that point.
    double end = info_.duration();
    if (position_ >= end && !info_.isTruncated()) position_ = 0;
    auto& loop = base::RunLoop::main();
    startedAt_ = loop.now() - position_;
    playing_ = true;
    output_ = AudioOutput::play(url_, std::uint64_t(std::llround(position_ * info_.format.sampleRate)));
    loop.postAfter(std::max(0.0, end - position_),
                   [weak = weak_from_this()] {
                       if (auto self = weak.lock()) self->reachEnd();
                   },
                   this);
    return true;
}

void AudioPlayer::pause() {
    if (!playing_) return;
    position_ = currentTime();
    playing_ = false;
    output_.reset();
    base::RunLoop::main().cancelAll(this);
}

void AudioPlayer::stop() {
    pause();
    position_ = 0;
}

void AudioPlayer::reachEnd() {
    playing_ = false;
    output_.reset();
    position_ = info_.isTruncated() ? info_.duration() : 0;
    auto d = delegate();
    if (!d) return;
    if (info_.isTruncated()) {
        d->audioPlayerDecodeErrorDidOccur(*this, base::Error{"音频数据不完整", kAudioPlayerErrorDataMissing});
    } else {
        d->audioPlayerDidFinishPlaying(*this, true);
    }
}

}  // namespace media
