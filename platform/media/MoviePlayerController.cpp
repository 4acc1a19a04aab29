#include "platform/media/MoviePlayerController.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/media/AudioOutput.hpp"
#include "platform/media/detail/Widgets.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Screen.hpp"

namespace media {
namespace {

// How far the sound goes ahead of the clock: enough that the card never runs
// dry between two looks at the clock, little enough to keep with the pictures.
constexpr double kSoundLead = 0.2;

// The movie's clock as its sound's thread sees it; set on main.
class SoundClock {
public:
    void set(double position, double at, double limit) {
        std::lock_guard lock(mutex_);
        position_ = position;
        at_ = at;
        limit_ = limit;
    }
    // The clock ends no more: what is left of the sound plays at once.
    void release() { set(std::numeric_limits<double>::infinity(), 0, std::numeric_limits<double>::infinity()); }
    // The movie's time at run-loop time `now`.
    double reach(double now) const {
        std::lock_guard lock(mutex_);
        return std::min(position_ + std::max(0.0, now - at_), limit_);
    }

private:
    mutable std::mutex mutex_;
    double position_ = 0;
    double at_ = 0;
    double limit_ = 0;
};

// Plays the movie's sound from `from` as the clock reaches it, until its end
// or a stop. Sound that cannot be read goes quiet; the pictures go on.
void playSound(const std::string& url, double from, const SoundClock& clock, const std::stop_token& stop) {
    auto reader = MovieSoundReader::open(url, from);
    if (!reader) return;
    auto& loop = base::RunLoop::main();
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_ptr<AudioStream> stream;
    for (;;) {
        auto piece = reader.value()->next();
        if (!piece || !piece.value()) break;
        const MovieSoundPiece& p = *piece.value();
        {
            // Short looks, so a clock moved by hand (a test's) is followed at once.
            std::unique_lock lock(mutex);
            while (p.time > clock.reach(loop.now()) + kSoundLead) {
                (void)stopped.wait_for(lock, stop, std::chrono::milliseconds(10), [] { return false; });
                if (stop.stop_requested()) return;
            }
        }
        if (!stream || stream->sampleRate() != p.sampleRate || stream->channels() != p.channels) {
            stream = AudioStream::open(p.sampleRate, p.channels);
        }
        if (!AudioOutput::writeInPieces(*stream, p.samples, stop)) return;
    }
    if (stream && !stop.stop_requested()) stream->drain();
}

}  // namespace

struct MoviePlayerController::Sound {
    std::shared_ptr<SoundClock> clock = std::make_shared<SoundClock>();
    std::unique_ptr<AudioOutput> output;
};

// What one reading of the movie holds; used on its queue only.
struct MoviePlayerController::Decoding {
    std::string url;
    std::shared_ptr<base::WorkQueue> queue;
    std::unique_ptr<MovieReader> reader;

    // Up to `most` pictures or about `bytes` of them; `ended` after the last.
    std::optional<base::Error> read(std::size_t most, std::size_t bytes, std::vector<MovieFrame>& frames,
                                    bool& ended) {
        if (!reader) {
            MovieInfo ignored;
            auto opened = MovieReader::open(url, ignored);
            if (!opened) return opened.error();
            reader = std::move(opened).value();
        }
        std::size_t used = 0;
        while (frames.size() < most && used < bytes) {
            auto next = reader->next();
            if (!next) return next.error();
            if (!next.value()) {
                ended = true;
                break;
            }
            const auto& image = next.value()->image;
            used += image ? std::size_t(image->pixelWidth()) * std::size_t(image->pixelHeight()) * 4 : 0;
            frames.push_back(std::move(*next.value()));
        }
        return std::nullopt;
    }
};

MoviePlayerController::MoviePlayerController() = default;

MoviePlayerController::~MoviePlayerController() {
    base::RunLoop::main().cancelAll(this);
    endSound(false);
}

void MoviePlayerController::initWithContentURL(std::string url) {
    constexpr std::string_view kFileScheme = "file://";
    if (url.starts_with(kFileScheme)) url.erase(0, kFileScheme.size());
    url_ = std::move(url);
}

void MoviePlayerController::setContentURL(std::string url) {
    wantsPlay_ = false;
    base::RunLoop::main().cancelAll(this);
    endSound(false);
    state_ = MoviePlaybackState::Stopped;
    position_ = 0;
    initWithContentURL(std::move(url));
    ++contentGeneration_;
    loading_ = false;
    info_.reset();
    error_.reset();
    forgetMovie();
    shown_.reset();
    if (view_) view_->setImage(nullptr);
}

void MoviePlayerController::forgetMovie() {
    decoding_.reset();
    ahead_.clear();
    decodedUntil_ = 0;
    decodingMore_ = false;
    ended_ = false;
}

void MoviePlayerController::prepareToPlay() {
    if (loading_ || info_) return;
    loading_ = true;
    auto decoding = std::make_shared<Decoding>();
    decoding->url = url_;
    decoding->queue = base::WorkQueue::makeSerial("kovi.media.movie");
    decoding->queue->async([weak = weak_from_this(), generation = contentGeneration_, decoding] {
        MovieInfo info;
        auto opened = MovieReader::open(decoding->url, info);
        std::optional<base::Error> error;
        std::vector<MovieFrame> frames;
        bool ended = false;
        if (!opened) {
            error = opened.error();
        } else {
            decoding->reader = std::move(opened).value();
            error = decoding->read(kFramesAhead, kBytesAhead, frames, ended);
            if (!error && info.hasVideo && frames.empty()) {
                error = base::Error{"无法解码视频", kMovieErrorCannotDecode};
            }
        }
        auto result = error ? base::Result<MovieInfo>(*error) : base::Result<MovieInfo>(std::move(info));
        base::WorkQueue::main().async([weak, generation, decoding, result = std::move(result),
                                       frames = std::move(frames), ended]() mutable {
            auto self = weak.lock();
            if (self && self->contentGeneration_ == generation) {
                self->didLoad(std::move(result), decoding, std::move(frames), ended);
            }
        });
    });
}

void MoviePlayerController::didLoad(base::Result<MovieInfo> result, std::shared_ptr<Decoding> decoding,
                                    std::vector<MovieFrame> frames, bool ended) {
    loading_ = false;
    if (!result) {
        error_ = result.error();
        finish(MovieFinishReason::PlaybackError);
        return;
    }
    info_ = std::move(result).value();
    decoding_ = std::move(decoding);
    ahead_ = std::move(frames);
    decodedUntil_ = ahead_.empty() ? 0 : ahead_.back().time;
    ended_ = ended;
    tick();
    if (autoplay_ || wantsPlay_) play();
}

void MoviePlayerController::decodeAhead() {
    if (!info_ || !decoding_ || decodingMore_ || ended_ || ahead_.size() >= kFramesAhead / 2) return;
    decodingMore_ = true;
    const std::size_t most = kFramesAhead - ahead_.size();
    auto decoding = decoding_;
    decoding->queue->async([weak = weak_from_this(), decoding, most] {
        std::vector<MovieFrame> frames;
        bool ended = false;
        auto error = decoding->read(most, kBytesAhead, frames, ended);
        base::WorkQueue::main().async([weak, decoding, frames = std::move(frames), ended, error]() mutable {
            auto self = weak.lock();
            if (self && self->decoding_ == decoding) self->didDecode(std::move(frames), ended, error);
        });
    });
}

void MoviePlayerController::didDecode(std::vector<MovieFrame> frames, bool ended,
                                      std::optional<base::Error> error) {
    decodingMore_ = false;
    if (error) {
        error_ = std::move(error);
        finish(MovieFinishReason::PlaybackError);
        return;
    }
    for (auto& frame : frames) {
        decodedUntil_ = std::max(decodedUntil_, frame.time);
        ahead_.push_back(std::move(frame));
    }
    ended_ = ended_ || ended;
    tick();
}

double MoviePlayerController::reachable() const {
    return ended_ ? std::max(duration(), decodedUntil_) : decodedUntil_;
}

void MoviePlayerController::tick() {
    moveClock();
    followSound();
}

void MoviePlayerController::followSound() {
    if (!clockRuns() || !info_ || !info_->hasAudio) {
        endSound(false);
        return;
    }
    if (!sound_) {
        if (!AudioOutput::isHeard()) return;
        sound_ = std::make_unique<Sound>();
        sound_->clock->set(position_, lastTick_, reachable());
        sound_->output = AudioOutput::run([url = url_, from = position_, clock = sound_->clock](std::stop_token stop) {
            playSound(url, from, *clock, stop);
        });
        return;
    }
    sound_->clock->set(position_, lastTick_, reachable());
}

void MoviePlayerController::endSound(bool letFinish) {
    if (!sound_) return;
    if (letFinish) {
        sound_->clock->release();
    } else {
        sound_->output->stop();
    }
    // Never waited for here: its thread may be in the middle of a read.
    AudioOutput::letFinish(std::move(sound_->output));
    sound_.reset();
}

void MoviePlayerController::moveClock() {
    auto& loop = base::RunLoop::main();
    loop.cancelAll(this);
    if (!info_) return;
    const double now = loop.now();
    if (clockRuns()) position_ = std::max(position_, std::min(position_ + (now - lastTick_), reachable()));
    lastTick_ = now;
    std::size_t due = 0;
    while (due < ahead_.size() && ahead_[due].time <= position_ + 1e-9) ++due;
    if (due > 0) {
        show(ahead_[due - 1]);
        ahead_.erase(ahead_.begin(), ahead_.begin() + std::ptrdiff_t(due));
    }
    decodeAhead();
    if (!clockRuns()) return;
    const double length = duration();
    if (ended_ && ahead_.empty() && length > 0 && position_ >= length - 1e-9) {
        finish(MovieFinishReason::PlaybackEnded);
        return;
    }
    // The next picture's time, or the end; a picture not decoded yet ticks
    // when it comes. A movie that does not tell its length (a live address)
    // plays until stopped.
    double next = 0;
    if (!ahead_.empty()) {
        next = ahead_.front().time;
    } else if (ended_ && length > 0) {
        next = length;
    } else {
        return;
    }
    loop.postAfter(std::max(0.0, next - position_),
                   [weak = weak_from_this()] {
                       if (auto self = weak.lock()) self->tick();
                   },
                   this);
}

void MoviePlayerController::show(const MovieFrame& frame) {
    shown_ = frame.image;
    if (view_) view_->setImage(shown_);
}

void MoviePlayerController::play() {
    if (state_ == MoviePlaybackState::Playing) return;
    if (!info_) {
        wantsPlay_ = true;
        prepareToPlay();
        return;
    }
    state_ = MoviePlaybackState::Playing;
    lastTick_ = base::RunLoop::main().now();
    tick();
}

void MoviePlayerController::screenShown() {
    if (!waitsForScreen_) return;
    waitsForScreen_ = false;
    lastTick_ = base::RunLoop::main().now();
    tick();
}

void MoviePlayerController::pause() {
    if (state_ != MoviePlaybackState::Playing) return;
    tick();
    state_ = MoviePlaybackState::Paused;
    base::RunLoop::main().cancelAll(this);
    endSound(false);
}

void MoviePlayerController::stop() {
    wantsPlay_ = false;
    base::RunLoop::main().cancelAll(this);
    endSound(false);
    state_ = MoviePlaybackState::Stopped;
    position_ = 0;
    restartDecoding();
}

void MoviePlayerController::restartDecoding() {
    if (!info_ || !info_->hasVideo || !decoding_) return;
    auto again = std::make_shared<Decoding>();
    again->url = decoding_->url;
    again->queue = decoding_->queue;
    forgetMovie();
    decoding_ = std::move(again);
    decodeAhead();
}

double MoviePlayerController::currentPlaybackTime() const {
    double at = position_;
    if (clockRuns()) {
        const double passed = base::RunLoop::main().now() - lastTick_;
        at = std::max(position_, std::min(position_ + passed, reachable()));
    }
    return duration() > 0 ? std::min(at, duration()) : at;
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
    const double target = std::clamp(seconds, 0.0, std::max(0.0, duration()));
    // Pictures already passed are gone: going back reads the movie again.
    const bool back = target < currentPlaybackTime();
    position_ = target;
    lastTick_ = base::RunLoop::main().now();
    if (back) restartDecoding();
    // The sound starts again from there.
    endSound(false);
    tick();
}

gfx::Size MoviePlayerController::naturalSize() const {
    return info_ ? gfx::Size{double(info_->width), double(info_->height)} : gfx::Size{};
}

std::shared_ptr<ui::View> MoviePlayerController::view() {
    if (!view_) {
        view_ = ui::makeView<ui::ImageView>(ui::Screen::mainScreen().bounds());
        view_->setBackgroundColor(gfx::Color::black());
        view_->setContentMode(ui::ContentMode::AspectFit);
        view_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
        if (shown_) view_->setImage(shown_);
    }
    return view_;
}

void MoviePlayerController::finishByUser() { finish(MovieFinishReason::UserExited); }

void MoviePlayerController::finish(MovieFinishReason reason) {
    const double at = reason == MovieFinishReason::PlaybackEnded ? duration() : currentPlaybackTime();
    base::RunLoop::main().cancelAll(this);
    // At the end the sound plays what it has left; the member leaving cuts it off.
    endSound(reason == MovieFinishReason::PlaybackEnded);
    wantsPlay_ = false;
    state_ = MoviePlaybackState::Stopped;
    position_ = at;
    base::Value info = {{kMoviePlayerPlaybackDidFinishReasonUserInfoKey, static_cast<int>(reason)}};
    if (reason == MovieFinishReason::PlaybackError && error_) info[kMoviePlayerPlaybackErrorUserInfoKey] = error_->message();
    base::NotificationCenter::defaultCenter().post(kMoviePlayerPlaybackDidFinishNotification, shared_from_this(),
                                                   std::move(info));
}

void MoviePlayerViewController::initWithContentURL(std::string url) {
    player_ = std::make_shared<MoviePlayerController>();
    player_->initWithContentURL(std::move(url));
    player_->waitsForScreen_ = true;
    setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    // Goes away by itself at the end, after any observer of the presenter had
    // its turn (one that dismisses it first leaves nothing to do here).
    std::weak_ptr<ViewController> weak = sharedController();
    base::NotificationCenter::defaultCenter().addObserver(
        sharedController(), kMoviePlayerPlaybackDidFinishNotification,
        [weak](const base::Notification&) {
            base::RunLoop::main().post([weak] {
                auto self = weak.lock();
                if (self && self->presentingViewController()) self->dismissViewControllerAnimated(true);
            });
        },
        player_.get());
}

void MoviePlayerViewController::loadView() {
    auto bounds = ui::Screen::mainScreen().bounds();
    auto root = ui::makeView<ui::View>(bounds);
    root->setBackgroundColor(gfx::Color::black());
    if (player_) {
        auto picture = player_->view();
        picture->setFrame(bounds);
        root->addSubview(picture);
        auto done = detail::textButton({bounds.width() - 70, 24, 60, 36}, "完成", gfx::Color::white());
        std::weak_ptr<MoviePlayerController> weak = player_;
        done->addAction(
            [weak](ui::Control&) {
                if (auto player = weak.lock()) player->finishByUser();
            },
            ui::ControlEvents::TouchUpInside);
        root->addSubview(done);
    }
    setView(root);
}

void MoviePlayerViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!player_) return;
    player_->screenShown();
    if (player_->shouldAutoplay()) player_->play();
}

void presentMoviePlayerViewControllerAnimated(ui::ViewController& presenter,
                                              const std::shared_ptr<MoviePlayerViewController>& controller) {
    if (!controller) return;
    controller->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    controller->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    presenter.presentViewController(controller, true);
}

void dismissMoviePlayerViewControllerAnimated(ui::ViewController& presenter) {
    presenter.dismissViewControllerAnimated(true);
}

}  // namespace media
