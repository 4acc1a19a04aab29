/*
 * Plays a web view's video inside a view of its own. The maker installed at the bottom hands over
 * the bytes; start() writes them to a temporary file, builds the poster and the controls, loads
 * the length in the background and begins playing. A pause, a seek or a new play drops the current
 * player, and playing on makes another that starts at position_. The time shown is worked out from
 * position_, startedAt_ and the main loop's clock, not asked of the player, so these three change
 * together with playing_. A ticker redraws the controls while the video plays.
 */
#include "services/live/WebVideo.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/base/Log.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/media/MovieAsset.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Touch.hpp"
#include "platform/ui/WebView.hpp"

namespace live {

namespace {

constexpr double kBarHeight = 44;
constexpr double kTickSeconds = 0.25;
constexpr gfx::Color kBarFill = gfx::Color::fromWhite(0, 0.55);
constexpr gfx::Color kTrack = gfx::Color::fromWhite(1, 0.35);

// "m:ss", as a browser's player writes it.
std::string clockText(double seconds) {
    // Rounds down and treats a negative time as zero: 75.9 becomes 75 whole seconds and reads
    // "1:15".
    auto whole = static_cast<long>(std::floor(std::max(0.0, seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// Play (a triangle) while paused, pause (two bars) while playing.
class PlayButton final : public ui::Control {
public:
    bool playing = false;

    void drawRect(gfx::Canvas& canvas, const gfx::Rect&) const override {
        const gfx::Rect b = bounds();
        const double side = std::min(b.width(), b.height()) * 0.4;
        const double left = b.midX() - side / 2, top = b.midY() - side / 2;
        if (playing) {
            // Each bar takes 0.35 of the side, which leaves a gap of 0.3 between them.
            canvas.fillRect({left, top, side * 0.35, side}, gfx::Color::white());
            canvas.fillRect({left + side * 0.65, top, side * 0.35, side}, gfx::Color::white());
            return;
        }
        // Upright lines, shorter towards the tip.
        for (double x = 0; x <= side; x += 0.5) {
            // Half the line's height falls evenly from side / 2 at the left edge to zero at the
            // tip. In a 44 by 44 button the side is 17.6, so it runs from 8.8 down to 0.
            double half = side / 2 * (1 - x / side);
            canvas.strokeLine({left + x, b.midY() - half}, {left + x, b.midY() + half}, gfx::Color::white(), 0.6);
        }
    }
};

// How far the video has played; a touch on it or dragged along it picks a
// place, sent as value-changed.
class PositionBar final : public ui::Control {
public:
    double fraction = 0;

    void drawRect(gfx::Canvas& canvas, const gfx::Rect&) const override {
        const gfx::Rect b = bounds();
        const double y = b.midY(), knob = 12;
        // The track is inset by half a knob at both ends, so the knob stays within the bounds at
        // fractions 0 and 1. follow() uses the same knob size; change both together or the knob no
        // longer sits under the finger.
        const double left = b.minX() + knob / 2, width = std::max(0.0, b.width() - knob);
        canvas.fillRoundedRect({left, y - 1.5, width, 3}, 1.5, kTrack);
        canvas.fillRoundedRect({left, y - 1.5, width * fraction, 3}, 1.5, gfx::Color::white());
        canvas.fillEllipse({left + width * fraction - knob / 2, y - knob / 2, knob, knob}, gfx::Color::white());
    }

    void touchesBegan(const ui::Touch& touch) override {
        Control::touchesBegan(touch);
        follow(touch);
    }
    void touchesMoved(const ui::Touch& touch) override {
        Control::touchesMoved(touch);
        follow(touch);
    }

private:
    void follow(const ui::Touch& touch) {
        const double knob = 12, width = bounds().width() - knob;
        // Too narrow for a track, the bar ignores the touch; this also keeps the division below
        // from dividing by zero.
        if (width <= 0) return;
        // The inverse of the drawing: in a bar 212 wide the track is 200, and a touch at x 106
        // gives (106 - 6) / 200 = 0.5. Touches beyond the ends count as 0 or 1.
        fraction = std::clamp((touch.locationInView(this).x - knob / 2) / width, 0.0, 1.0);
        setNeedsDisplay();
        sendActions(ui::ControlEvents::ValueChanged);
    }
};

}  // namespace

WebVideoView::~WebVideoView() {
    ticker_.invalidate();
    // The player goes before the file it was given is removed. The error code overload keeps a
    // failed removal from throwing out of the destructor.
    stopPlayer();
    std::error_code ignored;
    if (!file_.empty()) std::filesystem::remove(file_, ignored);
}

bool WebVideoView::start(const std::string& bytes) {
    std::random_device random;
    std::error_code error;
    auto folder = std::filesystem::temp_directory_path(error);
    if (error) return false;
    // Set before anything is written, so the destructor also removes a file that was only partly
    // written.
    file_ = folder / ("kovi-video-" + std::to_string(random()) + "-" + std::to_string(random()));
    {
        // The inner block closes the stream, which writes out what it still buffers, before the
        // loader and the player are given the path.
        std::ofstream out(file_, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    }
    setBackgroundColor(gfx::Color::black());
    poster_ = ui::makeView<ui::ImageView>(bounds());
    poster_->setContentMode(ui::ContentMode::AspectFit);
    addSubview(poster_);
    // Needed before play(), which inserts the player's picture below controls_.
    buildControls();
    // The length for the bar and the first picture to show before playing does.
    std::weak_ptr<View> weak = sharedView();
    media::loadMovieAsync(file_.string(), 1, [this, weak](base::Result<media::MovieInfo> info) {
        // The load can end after the view is gone; the weak pointer is checked before any member
        // is touched. A failed load leaves the duration at 0 and the poster empty.
        if (!weak.lock() || !info) return;
        duration_ = info.value().duration;
        if (!info.value().frames.empty()) poster_->setImage(info.value().frames.front().image);
        refreshControls();
    });
    play();
    return true;
}

void WebVideoView::buildControls() {
    controls_ = ui::makeView<ui::View>();
    controls_->setBackgroundColor(kBarFill);
    auto button = ui::makeView<PlayButton>();
    std::weak_ptr<View> weak = sharedView();
    // The button belongs to this view, so its action holds the view weakly; a shared pointer here
    // would be a cycle that keeps both alive.
    button->addAction(
        [this, weak](ui::Control&) {
            if (!weak.lock()) return;
            if (playing_) {
                pause();
            } else {
                play();
            }
        },
        ui::ControlEvents::TouchUpInside);
    playButton_ = button;
    auto bar = ui::makeView<PositionBar>();
    bar->addAction(
        [this, weak](ui::Control& control) {
            // While the length is still unknown duration_ is 0, so any place picked on the bar
            // means the start.
            if (weak.lock()) seekTo(static_cast<PositionBar&>(control).fraction * duration_);
        },
        ui::ControlEvents::ValueChanged);
    positionBar_ = bar;
    timeLabel_ = ui::makeView<ui::Label>();
    timeLabel_->setTextColor(gfx::Color::white());
    timeLabel_->setFont(gfx::Font::system(12));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    controls_->addSubview(playButton_);
    controls_->addSubview(positionBar_);
    controls_->addSubview(timeLabel_);
    addSubview(controls_);
    setNeedsLayout();
    refreshControls();
}

void WebVideoView::layoutSubviews() {
    if (!controls_) return;  // nothing kept to play
    const gfx::Rect b = bounds();
    poster_->setFrame(b);
    for (const auto& picture : pictures_) picture->setFrame(b);
    controls_->setFrame({0, b.height() - kBarHeight, b.width(), kBarHeight});
    playButton_->setFrame({0, 0, kBarHeight, kBarHeight});
    const double labelWidth = 84;
    timeLabel_->setFrame({b.width() - labelWidth - 10, 0, labelWidth, kBarHeight});
    // The bar fills what the button and the label leave, with 10 points on either side of the
    // label. At a width of 320 it is 172 wide and ends at 216, and the label starts at 226.
    positionBar_->setFrame({kBarHeight, 0, std::max(0.0, b.width() - kBarHeight - labelWidth - 20), kBarHeight});
}

void WebVideoView::play() {
    if (playing_ || file_.empty()) return;
    // Played to its end, it plays again from the start.
    if (duration_ > 0 && position_ >= duration_) position_ = 0;
    stopPlayer();
    PlayerOptions options = PlayerOptions::defaultOptions();
    // A player is made for one stretch of playing and told where to begin; resuming and seeking
    // both rely on this.
    options.startAt = position_;
    player_ = Player::create(file_.string(), options);
    player_->setDelegate(std::static_pointer_cast<WebVideoView>(sharedView()));
    // Clear until its first picture: the last one shown stays in sight.
    auto picture = player_->playerView();
    picture->setBackgroundColor(std::nullopt);
    picture->setFrame(bounds());
    insertSubviewBelow(picture, controls_);
    pictures_.push_back(picture);
    playing_ = true;
    // Pairs with position_: currentTime() adds the time since this moment to it, so position_ must
    // stay as it is while playing.
    startedAt_ = base::RunLoop::main().now();
    player_->play();
    std::weak_ptr<View> weak = sharedView();
    ticker_.invalidate();
    ticker_ = base::Timer::scheduled(kTickSeconds, true, [this, weak] {
        if (weak.lock()) refreshControls();
    });
    refreshControls();
}

void WebVideoView::pause() {
    if (!playing_) return;
    // Read while playing_ is still true; once it is false, currentTime() returns the old position_
    // and the time played since would be lost.
    position_ = currentTime();
    playing_ = false;
    ticker_.invalidate();
    stopPlayer();
    refreshControls();
}

void WebVideoView::seekTo(double seconds) {
    bool wasPlaying = playing_;
    // Does nothing when already paused, so a seek then only moves position_ and no player is made
    // until the next play().
    pause();
    position_ = std::clamp(seconds, 0.0, std::max(0.0, duration_));
    if (wasPlaying) play();
    refreshControls();
}

double WebVideoView::currentTime() const {
    if (!playing_) return position_;
    // Started from 12 at clock time 100, it gives 15.5 at 103.5. A known duration caps it, as the
    // clock runs on regardless of the video's end.
    double at = position_ + base::RunLoop::main().now() - startedAt_;
    return duration_ > 0 ? std::min(at, duration_) : at;
}

std::shared_ptr<gfx::Image> WebVideoView::currentFrame() const {
    if (player_ && player_->currentFrame()) return player_->currentFrame();
    // Newest first: a new player may have no picture yet, while the one before it still shows its
    // last. The poster is the last resort.
    for (auto it = pictures_.rbegin(); it != pictures_.rend(); ++it) {
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(*it); image && image->image()) return image->image();
    }
    return poster_ ? poster_->image() : nullptr;
}

void WebVideoView::stopPlayer() {
    if (!player_) return;
    // Detached first, so that stopping on purpose is not taken for the video's end or a failure.
    player_->setDelegate({});
    player_->stop();
    player_.reset();
}

void WebVideoView::playerStatusDidChange(Player& player, PlayerStatus status) {
    // Reports count only from the current player, not from one that was already replaced.
    if (&player != player_.get()) return;
    if (status == PlayerStatus::Playing && pictures_.size() > 1) {
        // Its first picture came: the earlier ones go.
        for (std::size_t i = 0; i + 1 < pictures_.size(); ++i) pictures_[i]->removeFromSuperview();
        // play() appends the current player's picture, so the last entry is the one to keep: of
        // three, the first two go.
        pictures_.erase(pictures_.begin(), pictures_.end() - 1);
    }
    if (status == PlayerStatus::Completed) {
        playing_ = false;
        ticker_.invalidate();
        position_ = duration_;
        refreshControls();
    }
}

void WebVideoView::playerStoppedWithError(Player& player, const base::Error& error) {
    if (&player != player_.get()) return;
    base::logWarning("web view: a video stopped: " + error.message());
    // As in pause(), the time is taken before playing_ is cleared, so a later play() goes on from
    // where the video broke off.
    position_ = currentTime();
    playing_ = false;
    ticker_.invalidate();
    refreshControls();
}

void WebVideoView::refreshControls() {
    if (!controls_) return;
    const double now = currentTime();
    static_cast<PlayButton&>(*playButton_).playing = playing_;
    playButton_->setNeedsDisplay();
    static_cast<PositionBar&>(*positionBar_).fraction = duration_ > 0 ? std::clamp(now / duration_, 0.0, 1.0) : 0;
    positionBar_->setNeedsDisplay();
    // The length to the nearest second, and at the end the time says the same.
    const double length = std::round(duration_);
    // With a length of 9.6 the label ends at "0:10 / 0:10"; rounding the time down as during
    // playing would leave it at "0:09 / 0:10".
    const bool atEnd = !playing_ && duration_ > 0 && position_ >= duration_;
    timeLabel_->setText(clockText(atEnd ? length : now) + " / " + clockText(length));
}

void playVideosInWebViews() {
    ui::WebView::setMovieViewMaker([](const std::string&, std::string bytes) -> std::shared_ptr<ui::View> {
        auto video = ui::makeView<WebVideoView>();
        // A null view tells the caller there is none to show; the view made here goes away with
        // what it wrote.
        if (!video->start(bytes)) {
            base::logWarning("web view: a video could not be kept for playing");
            return nullptr;
        }
        return video;
    });
}

}  // namespace live
