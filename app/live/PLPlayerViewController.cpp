/*
 * Plays a live stream in a view and turns the player's reports into what the viewer sees.
 * initWithURL must come before the view loads, because viewDidLoad creates the player from the
 * stored address, then lays out its view and starts it. Status changes drive the spinner; a stop
 * with an error raises an alert whose button leads to giveUp, which asks the owner to leave.
 * tryReconnect counts its attempts and ends in the same giveUp.
 */
#include "app/live/PLPlayerViewController.hpp"

#include <cmath>
#include <cstdio>

#include "app/foundation/HUDHelper.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/Window.hpp"

PLPlayerViewController::~PLPlayerViewController() {
    // Nothing keeps the screen lit once the show is no longer played.
    ui::Application::sharedApplication().setIdleTimerDisabled(false);
    // There is no player if the view was never loaded.
    if (player) player->stop();
}

void PLPlayerViewController::initWithURL(const std::string& url) {
    ui::ViewController::init();
    URL = url;
    // tryReconnect only raises this count, so attempts add up over the whole time an address is
    // played.
    reconnectCount = 0;
}

void PLPlayerViewController::viewDidLoad() {
    (void)media::AudioSession::sharedInstance().setCategory(media::AudioSessionCategory::Playback);
    auto options = live::PlayerOptions::defaultOptions();
    options.packetTimeout = kPacketTimeout;
    player = live::Player::create(URL, options);
    // Set before play, so that the first status reports already find their receiver.
    player->setDelegate(weakSelf<live::PlayerDelegate>());
    player->setBackgroundPlaybackEnabled(true);
    // The player's view goes in before startPlayer adds the spinner, which therefore lies on top
    // of the picture.
    setupUI();
    startPlayer();
}

void PLPlayerViewController::setupUI() {
    if (player->status() == live::PlayerStatus::Error) return;
    auto playerView = player->playerView();
    // A view that already has a parent is left alone, so a repeated call adds nothing.
    if (playerView->superview()) return;
    playerView->setContentMode(ui::ContentMode::AspectFill);
    playerView->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin |
                                    ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleBottomMargin |
                                    ui::Autoresizing::FlexibleWidth);
    view()->addSubview(playerView);
}

void PLPlayerViewController::startPlayer() {
    addActivityIndicatorView();
    ui::Application::sharedApplication().setIdleTimerDisabled(true);
    player->play();
}

void PLPlayerViewController::addActivityIndicatorView() {
    // The view owns the spinner and the weak member just finds it again, so a second start reuses
    // the one that is there.
    if (activityIndicatorView.lock()) return;
    auto spinner = ui::makeView<ui::ActivityIndicator>();
    spinner->initWithActivityIndicatorStyle(ui::ActivityIndicatorStyle::WhiteLarge);
    spinner->setCenter(view()->bounds().center());
    view()->addSubview(spinner);
    activityIndicatorView = spinner;
}

void PLPlayerViewController::playerStatusDidChange(live::Player&, live::PlayerStatus status) {
    // Any change of status outdates the reconnect messages, so they go even when there is no
    // spinner to update.
    HUDHelper::hideAllHUDsForView(view(), false);
    auto spinner = activityIndicatorView.lock();
    if (!spinner) return;
    if (status == live::PlayerStatus::Caching) {
        spinner->startAnimating();
    } else {
        spinner->stopAnimating();
    }
}

void PLPlayerViewController::playerStoppedWithError(live::Player&, const base::Error&) {
    if (auto spinner = activityIndicatorView.lock()) spinner->stopAnimating();
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", "当前网络较差，请更换网络后再次尝试", weakSelf<ui::AlertViewDelegate>(),
                         std::string("好的"));
    alert->setTag(kErrorAlertTag);
    alert->show();
}

void PLPlayerViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int) {
    // The tag picks out the error alert; the button index is not needed, as that alert is given a
    // single button.
    if (alert.tag() != kErrorAlertTag) return;
    giveUp();
}

void PLPlayerViewController::giveUp() {
    auto owner = delelgate.lock();
    // With no owner left to close the screen, the messages stay up as well.
    if (!owner) return;
    HUDHelper::hideAllHUDsForView(view(), false);
    owner->errorWithNetWorkTimeOutExitPlayer();
}

void PLPlayerViewController::tryReconnect(const base::Error& error) {
    if (reconnectCount > kMostReconnects) {
        ui::Application::sharedApplication().setIdleTimerDisabled(false);
        HUDHelper::addHUDInView(view(), "链接超时，即将退出！", kTimedOutSeconds);
        giveUp();
        return;
    }
    ++reconnectCount;
    const double delay = 0.5 * std::pow(2.0, reconnectCount - 1);
    char text[512];
    // The size limit cuts a long error message to fit the buffer, with its closing null, instead
    // of writing past the end.
    std::snprintf(text, sizeof text, "错误 %s，播放器将在%.1f秒后进行第 %d 次重连", error.message().c_str(), delay,
                  reconnectCount);
    // Both spinners stay: the attempt's number above, the network's state on top.
    for (const char* line : {static_cast<const char*>(text), "当前网络较差，正在连接..."}) {
        auto hud = ui::ProgressHUD::showHUDAddedTo(view(), true);
        hud->setMode(ui::ProgressHUDMode::Indeterminate);
        hud->setLabelText(line);
        // Takes each message out of the view once it is hidden, so they do not pile up over
        // several attempts.
        hud->setRemoveFromSuperViewOnHide(true);
    }
    player->play();
}
