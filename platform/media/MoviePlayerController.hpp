#pragma once
// The full-screen movie player: plays a file or an address on the main run
// loop's clock, shows the movie's pictures (decoded for real) and posts
// the playback-did-finish notification with its reason when the movie ends,
// fails or the member taps "完成".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Error.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/media/MovieAsset.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class ImageView;
}

namespace media {

inline constexpr const char* kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
// User info of the notification: the reason (a number), and on failure the error's text.
inline constexpr const char* kMoviePlayerPlaybackDidFinishReasonUserInfoKey =
    "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";
inline constexpr const char* kMoviePlayerPlaybackErrorUserInfoKey = "error";

enum class MovieSourceType { Unknown, File, Streaming };
enum class MoviePlaybackState { Stopped, Playing, Paused, Interrupted };
enum class MovieFinishReason { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

// The movie's pictures are decoded a little ahead on a queue of the player's
// own and shown at their times. The playback clock moves only while the next
// picture is at hand: a machine too busy to decode in time sees the movie
// wait, never skip to its end. A full-screen player's clock starts once its
// screen is up, so a slow presentation costs nothing of the movie. The sound
// is decoded on a thread of its own and goes to the audio output as the
// clock reaches it, so it stops, waits and moves with the pictures; without
// anything to hear it (KOVI_AUDIO_OUTPUT=none) it is not decoded at all.
class MoviePlayerController : public std::enable_shared_from_this<MoviePlayerController> {
public:
    MoviePlayerController();
    ~MoviePlayerController();

    // A file path, a file:// address or an http(s) address.
    void initWithContentURL(std::string url);
    const std::string& contentURL() const { return url_; }
    // Another movie in the same player: the current one stops (without a
    // notification) and what was read of it is forgotten.
    void setContentURL(std::string url);

    MovieSourceType movieSourceType() const { return sourceType_; }
    void setMovieSourceType(MovieSourceType type) { sourceType_ = type; }
    bool shouldAutoplay() const { return autoplay_; }
    void setShouldAutoplay(bool autoplay) { autoplay_ = autoplay; }

    // Reads the movie off the main thread; with autoplay on it then plays.
    void prepareToPlay();
    bool isPreparedToPlay() const { return info_.has_value(); }
    // Prepares first when needed.
    void play();
    void pause();
    // Back to the start, without a notification.
    void stop();
    MoviePlaybackState playbackState() const { return state_; }

    double duration() const { return info_ ? info_->duration : 0; }
    double currentPlaybackTime() const;
    // Moves to `seconds` (kept within the movie); playing goes on from there.
    void setCurrentPlaybackTime(double seconds);
    gfx::Size naturalSize() const;
    const std::optional<base::Error>& error() const { return error_; }

    // The picture, black until the first one is decoded.
    std::shared_ptr<ui::View> view();

    // What the "完成" button does: ends playback as the member's choice.
    void finishByUser();

private:
    friend class MoviePlayerViewController;
    struct Decoding;
    struct Sound;
    // Pictures decoded ahead at most, and their bytes at most.
    static constexpr std::size_t kFramesAhead = 32;
    static constexpr std::size_t kBytesAhead = 64u << 20;

    void didLoad(base::Result<MovieInfo> result, std::shared_ptr<Decoding> decoding,
                 std::vector<MovieFrame> frames, bool ended);
    void didDecode(std::vector<MovieFrame> frames, bool ended, std::optional<base::Error> error);
    // Decodes the next pictures when few are left.
    void decodeAhead();
    // Moves the clock and has the sound follow it.
    void tick();
    // Moves the clock by the time passed, as far as the pictures at hand go,
    // shows the picture due, and ends the movie or waits for the next one.
    void moveClock();
    // Starts the sound when the clock runs and tells it where the clock is;
    // ends it when the clock stops.
    void followSound();
    // A sound cut short stops at once; one let finish plays what is left.
    void endSound(bool letFinish);
    void show(const MovieFrame& frame);
    // How far the clock may run with the pictures at hand.
    double reachable() const;
    bool clockRuns() const { return state_ == MoviePlaybackState::Playing && !waitsForScreen_; }
    // Called by the full-screen controller once its screen is up.
    void screenShown();
    void finish(MovieFinishReason reason);
    void forgetMovie();
    // From the first picture again, as after a move back in time.
    void restartDecoding();

    std::string url_;
    MovieSourceType sourceType_ = MovieSourceType::Unknown;
    bool autoplay_ = true;
    bool loading_ = false;
    // Counts the movies this player was given, so a read of an earlier one
    // that ends late is dropped.
    unsigned contentGeneration_ = 0;
    bool wantsPlay_ = false;
    std::optional<MovieInfo> info_;
    std::optional<base::Error> error_;
    MoviePlaybackState state_ = MoviePlaybackState::Stopped;
    double position_ = 0;
    // The run loop's time the clock last moved (or was held) at.
    double lastTick_ = 0;
    bool waitsForScreen_ = false;
    std::shared_ptr<Decoding> decoding_;
    // Pictures decoded and not yet shown, in order, and the time of the last one read.
    std::vector<MovieFrame> ahead_;
    double decodedUntil_ = 0;
    bool decodingMore_ = false;
    bool ended_ = false;
    std::shared_ptr<gfx::Image> shown_;
    std::shared_ptr<ui::ImageView> view_;
    std::unique_ptr<Sound> sound_;
};

// The screen that shows a movie player full screen, with a "完成" button.
// When its movie finishes it goes away by itself, unless its presenter has
// already dismissed it.
class MoviePlayerViewController : public ui::ViewController {
public:
    void initWithContentURL(std::string url);
    const std::shared_ptr<MoviePlayerController>& moviePlayer() const { return player_; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    std::shared_ptr<MoviePlayerController> player_;
};

// Presents it full screen (the platform's category on view controllers).
void presentMoviePlayerViewControllerAnimated(ui::ViewController& presenter,
                                              const std::shared_ptr<MoviePlayerViewController>& controller);
void dismissMoviePlayerViewControllerAnimated(ui::ViewController& presenter);

}  // namespace media
