#pragma once
// Plays one linear PCM wave file, on the main run loop's clock: the end (or a
// decode error where the file's data runs out early) is reported when the
// clock reaches it, while the sound itself goes to AudioOutput. Main thread.

#include <filesystem>
#include <memory>

#include "platform/base/Error.hpp"
#include "platform/media/AudioOutput.hpp"
#include "platform/media/Wav.hpp"

namespace media {

class AudioPlayer;

// Codes of the player's errors.
inline constexpr long kAudioPlayerErrorFileNotFound = -43;              // fnfErr
inline constexpr long kAudioPlayerErrorUnsupportedFile = 1954115647;    // 'typ?'
inline constexpr long kAudioPlayerErrorDataMissing = 1869627199;        // 'pty?'

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) {
        (void)player, (void)successfully;
    }
    virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer& player, const base::Error& error) {
        (void)player, (void)error;
    }
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
    struct Key {};

public:
    // Fails for a missing file and for one that is not a linear PCM wave file.
    static base::Result<std::shared_ptr<AudioPlayer>> create(const std::filesystem::path& url);
    AudioPlayer(Key, std::filesystem::path url, WavInfo info);
    ~AudioPlayer();

    const std::filesystem::path& url() const { return url_; }
    std::shared_ptr<AudioPlayerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }

    bool prepareToPlay() { return true; }
    // Plays from the current time; the delegate hears of the end once.
    bool play();
    // Keeps the position; play() goes on from it.
    void pause();
    // Stops without telling the delegate and goes back to the start.
    void stop();
    bool isPlaying() const { return playing_; }

    // Seconds the file declares, and the position within them.
    double duration() const;
    double currentTime() const;
    int numberOfChannels() const { return info_.format.channels; }

private:
    void reachEnd();

    std::filesystem::path url_;
    WavInfo info_;
    std::weak_ptr<AudioPlayerDelegate> delegate_;
    std::unique_ptr<AudioOutput> output_;
    bool playing_ = false;
    double position_ = 0;    // while paused or stopped
    double startedAt_ = 0;   // loop time at position 0 while playing
};

}  // namespace media
