#pragma once
// The full-screen movie player: plays a file or an address on the main run
// loop's clock, shows the movie's first picture (decoded for real) and posts
// the playback-did-finish notification with its reason when the movie ends,
// fails or the member taps "完成".

#include <memory>
#include <optional>
#include <string>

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
    void didLoad(base::Result<MovieInfo> result);
    void startClock();
    void finish(MovieFinishReason reason);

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
    double startedAt_ = 0;
    std::shared_ptr<ui::ImageView> view_;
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
