#pragma once
// The shared player of a list of audio addresses: plays one at a time through
// the movie player, moves to the next or previous entry with wrap-around (a
// list plays in a loop), and tells of its state by notification:
//
//   "audioPaly"      the progress timer starts
//   "audioPause"     the progress timer stops
//   "audioProgress"  object: a number. 0 when an address starts, the played
//                    fraction every 0.5 s, 1 when an entry ends, the target
//                    time in seconds on skipTo
//   "audioNext"      after next() started the next entry
//   "audioPre"       after pre() started the previous entry
//
// Main thread; the timer runs on the main run loop's clock.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/MoviePlayerController.hpp"

inline constexpr const char* kAudioPlayNotification = "audioPaly";
inline constexpr const char* kAudioPauseNotification = "audioPause";
inline constexpr const char* kAudioProgressNotification = "audioProgress";
inline constexpr const char* kAudioNextNotification = "audioNext";
inline constexpr const char* kAudioPreNotification = "audioPre";

class AudioManager : public std::enable_shared_from_this<AudioManager> {
public:
    static std::shared_ptr<AudioManager> defaultManager();

    AudioManager() = default;
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    void init();

    void playWithURL(const std::string& url);
    // Nothing is being played.
    bool needURL() const { return !tempURL_; }

    void startTick();
    void stopTick();
    void tick();

    // The played fraction; 0 while the length is unknown.
    float progress() const;
    float duration() const;
    float currentPlaybackTime() const;
    media::MoviePlaybackState stat() const;
    bool playing() const { return stat() == media::MoviePlaybackState::Playing; }

    // Pauses while playing (answers false), else plays (answers true).
    bool changeStat();
    void pause();
    void resume();

    void next();
    void pre();
    void playListAtFirst();
    // An index outside the list plays nothing.
    void playIndex(int index);
    bool hasNext() const;
    bool hasPre() const { return currentIndex_ > 0; }
    int currentIndex() const { return currentIndex_; }

    void addAudioToList(std::string url);
    void addAudioListToList(const std::vector<std::string>& urls);
    void insertAudioToList(std::string url);
    void insertAudioListToList(const std::vector<std::string>& urls);
    void clearAudioList();
    const std::vector<std::string>& playList() const { return playList_; }

    // 1 or more ends the entry; less moves to that fraction of the length.
    void skipTo(float fraction);
    // The end of an entry: with no notification, or one whose reason is the
    // end of playback, goes to the next entry; errors and the member leaving
    // change nothing.
    void audiofinished(const base::Notification* notification);

    // What the lock screen shows: the title, the artist, the length and the artwork.
    void setMediaInfo(std::shared_ptr<gfx::Image> image, std::string title, std::string artist);

    const std::shared_ptr<media::MoviePlayerController>& player() const { return player_; }
    const std::optional<std::string>& tempURL() const { return tempURL_; }

private:
    void playEntry(int index);
    static void postProgress(double value);

    std::shared_ptr<media::MoviePlayerController> player_;
    std::vector<std::string> playList_;
    int currentIndex_ = -1;
    std::optional<base::Timer> ticker_;
    std::optional<std::string> tempURL_;
};
