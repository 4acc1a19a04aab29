#pragma once
// The viewer's player: plays an rtmp:// address (or a recording, or the
// in-process ingest's memory:// address) through libavformat and libavcodec
// on a thread of its own, shows the pictures in its view, plays the sound
// through the media layer's audio stream (silent with KOVI_AUDIO_OUTPUT=none)
// and reports its status on main. A recording is played at the pace of its
// time stamps on the main run loop's clock; a live stream as it comes. Live
// streams that end or stall are waited for; when no media packet arrives
// within the packet time-out (on the main run loop's clock) it stops with an
// error. Main thread.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/Error.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Image.hpp"
#include "services/live/LiveTypes.hpp"

namespace ui {
class ImageView;
}

namespace live {

class Player;

struct PlayerOptions {
    // Seconds without a media packet before playback stops with an error.
    double packetTimeout = 10;
    // Where a recording starts playing, in seconds from its start (from the
    // key picture at or before it); live streams play as they come.
    double startAt = 0;

    static PlayerOptions defaultOptions() { return {}; }
};

class PlayerDelegate {
public:
    virtual ~PlayerDelegate() = default;
    virtual void playerStatusDidChange(Player&, PlayerStatus) {}
    // Once, when playback stops with an error; the status is then Error.
    virtual void playerStoppedWithError(Player&, const base::Error&) {}
};

class Player : public std::enable_shared_from_this<Player> {
public:
    static std::shared_ptr<Player> create(std::string url, PlayerOptions options = PlayerOptions::defaultOptions());
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Told on main, the only delegate queue there is.
    void setDelegate(std::weak_ptr<PlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isBackgroundPlaybackEnabled() const { return backgroundPlayback_; }
    void setBackgroundPlaybackEnabled(bool enabled) { backgroundPlayback_ = enabled; }

    const std::string& url() const { return url_; }
    const PlayerOptions& options() const { return options_; }
    PlayerStatus status() const { return status_; }

    // Black until the first picture; made on first use.
    std::shared_ptr<ui::ImageView> playerView();
    // The picture shown now; null before the first.
    const std::shared_ptr<gfx::Image>& currentFrame() const { return frame_; }
    // Frames of sound handed to the audio output so far, over every play.
    std::uint64_t audioFramesPlayed() const { return audioFrames_->load(); }

    void play();
    void stop();

    struct Passkey {
    private:
        Passkey() = default;
        friend class Player;
    };
    Player(Passkey, std::string url, PlayerOptions options);

    struct Reading;

private:
    void setStatus(PlayerStatus status);
    void armTimeout();
    void stopReading();
    void fail(const base::Error& error);
    // From the reader, on main; stale ones (of an earlier play) are ignored.
    void readerReady(std::uint64_t run);
    void readerOpened(std::uint64_t run);
    void readerGotPacket(std::uint64_t run);
    void readerGotFrame(std::uint64_t run, std::shared_ptr<gfx::Image> image);
    void readerEnded(std::uint64_t run, bool finished);
    void readerFailed(std::uint64_t run, base::Error error);

    const std::string url_;
    const PlayerOptions options_;
    std::weak_ptr<PlayerDelegate> delegate_;
    bool backgroundPlayback_ = false;
    PlayerStatus status_ = PlayerStatus::Unknown;
    std::shared_ptr<ui::ImageView> view_;
    std::shared_ptr<gfx::Image> frame_;
    base::TaskId timeout_ = 0;
    std::uint64_t run_ = 0;
    std::shared_ptr<Reading> reading_;
    std::thread reader_;
    std::shared_ptr<std::atomic<std::uint64_t>> audioFrames_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace live
