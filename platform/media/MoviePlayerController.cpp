#include "platform/media/MoviePlayerController.hpp"

#include <algorithm>

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/media/detail/Widgets.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Screen.hpp"

namespace media {

MoviePlayerController::MoviePlayerController() = default;

MoviePlayerController::~MoviePlayerController() { base::RunLoop::main().cancelAll(this); }

void MoviePlayerController::initWithContentURL(std::string url) {
    constexpr std::string_view kFileScheme = "file://";
    if (url.starts_with(kFileScheme)) url.erase(0, kFileScheme.size());
    url_ = std::move(url);
}

void MoviePlayerController::setContentURL(std::string url) {
    stop();
    initWithContentURL(std::move(url));
    ++contentGeneration_;
    loading_ = false;
    info_.reset();
    error_.reset();
    if (view_) view_->setImage(nullptr);
}

void MoviePlayerController::prepareToPlay() {
    if (loading_ || info_) return;
    loading_ = true;
    loadMovieAsync(url_, 1,
                   [weak = weak_from_this(), generation = contentGeneration_](base::Result<MovieInfo> result) {
                       auto self = weak.lock();
                       if (self && self->contentGeneration_ == generation) self->didLoad(std::move(result));
                   });
}

void MoviePlayerController::didLoad(base::Result<MovieInfo> result) {
    loading_ = false;
    if (!result) {
        error_ = result.error();
        finish(MovieFinishReason::PlaybackError);
        return;
    }
    info_ = std::move(result).value();
    if (view_ && !info_->frames.empty()) view_->setImage(info_->frames.front().image);
    if (autoplay_ || wantsPlay_) play();
}

void MoviePlayerController::play() {
    if (state_ == MoviePlaybackState::Playing) return;
    if (!info_) {
        wantsPlay_ = true;
        prepareToPlay();
        return;
    }
    state_ = MoviePlaybackState::Playing;
    startClock();
}

void MoviePlayerController::startClock() {
    auto& loop = base::RunLoop::main();
    startedAt_ = loop.now() - position_;
    // A movie that does not tell its length (a live address) plays until stopped.
    if (info_->duration <= 0) return;
    loop.postAfter(std::max(0.0, info_->duration - position_),
                   [weak = weak_from_this()] {
                       if (auto self = weak.lock()) self->finish(MovieFinishReason::PlaybackEnded);
                   },
                   this);
}

void MoviePlayerController::pause() {
    if (state_ != MoviePlaybackState::Playing) return;
    position_ = currentPlaybackTime();
    state_ = MoviePlaybackState::Paused;
    base::RunLoop::main().cancelAll(this);
}

void MoviePlayerController::stop() {
    wantsPlay_ = false;
    base::RunLoop::main().cancelAll(this);
    state_ = MoviePlaybackState::Stopped;
    position_ = 0;
}

double MoviePlayerController::currentPlaybackTime() const {
    if (state_ != MoviePlaybackState::Playing) return position_;
    return std::min(base::RunLoop::main().now() - startedAt_, duration());
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
    position_ = std::clamp(seconds, 0.0, std::max(0.0, duration()));
    if (state_ != MoviePlaybackState::Playing) return;
    base::RunLoop::main().cancelAll(this);
    startClock();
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
        if (info_ && !info_->frames.empty()) view_->setImage(info_->frames.front().image);
    }
    return view_;
}

void MoviePlayerController::finishByUser() { finish(MovieFinishReason::UserExited); }

void MoviePlayerController::finish(MovieFinishReason reason) {
    base::RunLoop::main().cancelAll(this);
    wantsPlay_ = false;
    state_ = MoviePlaybackState::Stopped;
    position_ = reason == MovieFinishReason::PlaybackEnded ? duration() : currentPlaybackTime();
    base::Value info = {{kMoviePlayerPlaybackDidFinishReasonUserInfoKey, static_cast<int>(reason)}};
    if (reason == MovieFinishReason::PlaybackError && error_) info[kMoviePlayerPlaybackErrorUserInfoKey] = error_->message();
    base::NotificationCenter::defaultCenter().post(kMoviePlayerPlaybackDidFinishNotification, shared_from_this(),
                                                   std::move(info));
}

void MoviePlayerViewController::initWithContentURL(std::string url) {
    player_ = std::make_shared<MoviePlayerController>();
    player_->initWithContentURL(std::move(url));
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
    if (player_ && player_->shouldAutoplay()) player_->play();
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
