/*
 * Runs the screen of one voice or video call, from ringing or dialling to its end. Button actions
 * only ask the call manager for something; its status events, heard on the main queue, then start
 * the clock, the sound and the frame sending, or record the end and close the screen. The camera
 * parts exist only for video calls, so their pointers are tested before use. Every way out meets
 * in close(), which runs once, stops timers, capture and sound, and posts the dismissal.
 */
#include "app/contacts/CallViewController.hpp"

#include <cstdio>

#include "app/foundation/UIViewController+HUD.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/Device.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr double kTopHeight = 150;
constexpr double kActionHeight = 180;
constexpr double kPropertyHeight = 90;
constexpr double kPreviewWidth = 80;
constexpr int kCallFramesPerSecond = 15;
// Larger pictures than a camera gives are not drawn: they can only come from a broken peer.
constexpr int kLargestRemoteSide = 4096;

std::string callText(std::string_view key) { return base::localizedOr(key, ""); }

im::CallManager& calls() { return im::ImClient::shared().callManager(); }

std::shared_ptr<ui::Label> callLabel(const gfx::Rect& frame, double fontSize, const std::string& text = {}) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::white());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::system(fontSize));
    label->setText(text);
    return label;
}

// The selected image shows that the option is on; silenceAction and speakerOutAction switch
// between the two by flipping the button's selected state.
std::shared_ptr<ui::Button> imageButton(const gfx::Rect& frame, const char* normal, const char* selected) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setImage(gfx::Image::named(normal), ui::ControlState::Normal);
    button->setImage(gfx::Image::named(selected), ui::ControlState::Selected);
    return button;
}

std::shared_ptr<ui::Button> titleButton(const gfx::Rect& frame, std::string_view key) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(callText(key), ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button->setBackgroundColor(gfx::Color::fromRGB(191, 48, 49));
    return button;
}

std::shared_ptr<ui::Label> statisticsLabel(const gfx::Rect& frame) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::red());
    return label;
}

// The record left in the chat when a call ends before its first second.
std::string_view unconnectedRecordKey(im::ImCallEndReason reason) {
    // Picks the wording by reason while the clock stands at 0. A refused call gives
    // "call.rejected"; once a second has been counted, the caller uses "call.over" whatever the
    // reason.
    switch (reason) {
        case im::ImCallEndReason::Busy: return "call.in";
        case im::ImCallEndReason::Reject: return "call.rejected";
        case im::ImCallEndReason::Hangup: return "call.cancel";
        default: return "call.over";
    }
}

}  // namespace

// Tells whether the camera may be used, and explains a refusal in an alert of its own, so a caller
// has only to stop on false. Systems before 7.0 are not asked for a status and count as allowed;
// from 7.0 on, any status but Authorized gives false.
bool CallViewController::canVideo() {
    if (ui::Device::currentDevice().systemVersionNumber() < 7.0) return true;
    auto status = media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video);
    if (status == media::AuthorizationStatus::Authorized) return true;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(callText("setting.cameraNoAuthority"), callText("setting.cameraAuthority"), {},
                         callText("ok"));
    alert->show();
    return false;
}

bool CallViewController::isShowCallInfo() { return base::UserDefaults::standard().boolForKey("showCallInfo"); }

// Numbers are not padded: 5 seconds give "00:5", 65 give "1:5" and 3661 give "1:1:1". The 48 bytes
// hold three ints of any 32-bit value with their colons.
std::string CallViewController::durationText(int seconds) {
    char text[48];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%d:%d:%d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    } else if (seconds < 60) {
        std::snprintf(text, sizeof text, "00:%d", seconds);
    } else {
        std::snprintf(text, sizeof text, "%d:%d", seconds / 60, seconds % 60);
    }
    return text;
}

// Covers a screen that goes without close(), which cannot be used here because it takes a shared
// pointer to the screen. After close() the same steps find little left to do, as the stop methods
// may be called repeatedly.
CallViewController::~CallViewController() {
    timeTimer_.invalidate();
    propertyTimer_.invalidate();
    stopCapture();
    stopAudio();
    if (openGLView_) openGLView_->setFrameObserver({});
}

void CallViewController::initWithSession(std::shared_ptr<im::ImCallSession> session, bool isIncoming) {
    init();
    callSession_ = std::move(session);
    isIncoming_ = isIncoming;
    // Copied out of the session because the name label and the chat record need it, while
    // callSession_ is set to null when the screen closes.
    chatter_ = callSession_ ? callSession_->sessionChatter : std::string();
    timeLength_ = 0;
    // Removing first keeps the screen from being registered twice if it is set up again.
    calls().removeListener(this);
    // Events may be told on the client's own thread; the screen hears them on the main queue.
    calls().addListener(weakSelf<im::CallListener>(), &base::RunLoop::main());
    // The telephony framework tells of cellular calls on its own thread; the
    // screen acts on the main queue, and not at all once it has gone.
    callCenter_ = std::make_unique<media::CallCenter>();
    callCenter_->setCallEventHandler([weak = weakSelf<CallViewController>()](media::CellularCallState state) {
        if (state != media::CellularCallState::Incoming) return;
        base::RunLoop::main().post([weak] {
            if (auto screen = weak.lock()) screen->cellularCallArrived();
        });
    });
}

void CallViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Has to come before initializeCamera(), which places the small picture below statusLabel and
    // the statistics above actionView.
    setupSubviews();
    nameLabel->setText(chatter_);
    if (callSession_ && callSession_->type == im::ImCallType::Video) {
        initializeCamera();
        // Without a camera the session stays stopped, but the rest of the video setup still runs,
        // so the partner's picture can be shown.
        if (captureSession->hasInput()) captureSession->startRunning();
        view()->addGestureRecognizer(tapRecognizer());
        // The state, the name, the white buttons and their words read over
        // whatever the partner's picture shows.
        for (const auto& bar : {topView, actionView}) {
            bar->setBackgroundColor(gfx::Color::black().withAlpha(0.35));
        }
        // initializeCamera() adds the full-size partner picture after the bars, so it would cover
        // them if they were not raised again.
        view()->bringSubviewToFront(topView);
        view()->bringSubviewToFront(actionView);
        // The own picture stays clear of the backing.
        if (smallView) view()->bringSubviewToFront(smallView);
        // Waits until here because initializeCamera() creates the display view that is attached to
        // the session.
        calls().attachDisplayView(callSession_, openGLView_);
    }
    // setupSubviews() makes all the buttons but adds none. An incoming call starts with answer and
    // reject, an outgoing one with hang up alone; the sound controls wait for the Accepted event.
    if (isIncoming_) {
        statusLabel->setText(callText("call.waiting"));
        actionView->addSubview(answerButton);
        actionView->addSubview(rejectButton);
    } else {
        statusLabel->setText(callText("call.connecting"));
        actionView->addSubview(hangupButton);
    }
}

void CallViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto& app = ui::Application::sharedApplication();
    // Only the first style found is kept. A second appearance with no disappearance in between
    // would otherwise store the light style set below as the one to restore.
    if (!statusBarStyleFound_) statusBarStyleFound_ = app.statusBarStyle();
    app.setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

void CallViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (!statusBarStyleFound_) return;
    ui::Application::sharedApplication().setStatusBarStyle(*statusBarStyleFound_);
    // Emptied so that the next appearance reads the style afresh.
    statusBarStyleFound_.reset();
}

// Lays out the parts that voice and video calls share. The buttons and sound labels are held by
// members only, and later code adds them to actionView as the call's state asks for them.
void CallViewController::setupSubviews() {
    auto root = view();
    const double w = root->bounds().size.width, h = root->bounds().size.height;
    root->setBackgroundColor(gfx::Color::white());
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    setEdgesForExtendedLayout(ui::RectEdges::None);

    auto background = ui::makeView<ui::ImageView>({0, 0, w, h});
    background->setContentMode(ui::ContentMode::ScaleToFill);
    background->setImage(gfx::Image::named("callBg.png"));
    root->addSubview(background);

    topView = ui::makeView<ui::View>({0, 0, w, kTopHeight});
    topView->setBackgroundColor(gfx::Color::clear());
    root->addSubview(topView);
    statusLabel = callLabel({10, 20, w - 20, 20}, 15);
    topView->addSubview(statusLabel);
    timeLabel = callLabel({0, 40, w, 15}, 12);
    topView->addSubview(timeLabel);
    headerImageView = ui::makeView<ui::ImageView>({(w - 50) / 2, 60, 50, 50});
    headerImageView->setImage(gfx::Image::named("chatListCellHead"));
    topView->addSubview(headerImageView);
    nameLabel = callLabel({0, 115, w, 20}, 14, chatter_);
    topView->addSubview(nameLabel);

    actionView = ui::makeView<ui::View>({0, h - kActionHeight, w, kActionHeight});
    actionView->setBackgroundColor(gfx::Color::clear());
    root->addSubview(actionView);

    // The button actions hold the screen weakly, so the buttons it owns do not keep it alive.
    auto self = weakSelf<CallViewController>();
    // The controls are centred in each half of the width. At 320 wide, half is 160: the silence
    // button starts at x = 60 and the speaker at 220, reject at 30 and answer at 190.
    const double half = w / 2;
    silenceButton = imageButton({(half - 40) / 2, 20, 40, 40}, "call_silence", "call_silence_h");
    silenceButton->addAction(base::bind(self, &CallViewController::silenceAction), ui::ControlEvents::TouchUpInside);
    silenceLabel = callLabel({30, 65, half - 60, 20}, 13, callText("call.silence"));
    speakerOutButton = imageButton({half + (half - 40) / 2, 20, 40, 40}, "call_out", "call_out_h");
    speakerOutButton->addAction(base::bind(self, &CallViewController::speakerOutAction),
                                ui::ControlEvents::TouchUpInside);
    speakerOutLabel = callLabel({half + 30, 65, half - 60, 20}, 13, callText("call.speaker"));
    rejectButton = titleButton({(half - 100) / 2, 115, 100, 40}, "call.reject");
    rejectButton->addAction(base::bind(self, &CallViewController::rejectAction), ui::ControlEvents::TouchUpInside);
    answerButton = titleButton({half + (half - 100) / 2, 115, 100, 40}, "call.answer");
    answerButton->addAction(base::bind(self, &CallViewController::answerAction), ui::ControlEvents::TouchUpInside);
    hangupButton = titleButton({(w - 200) / 2, 115, 200, 40}, "call.hangup");
    hangupButton->addAction(base::bind(self, &CallViewController::hangupAction), ui::ControlEvents::TouchUpInside);
}

// Builds the video side in two directions. The partner's frames come through the display view to
// remoteVideoView; the own camera feeds both the small preview and the frame sender. Needs
// callSession_ and the subviews of setupSubviews().
void CallViewController::initializeCamera() {
    auto root = view();
    const double w = root->bounds().size.width, h = root->bounds().size.height;
    openGLView_ = calls().createDisplayView(0, 0, w, h);
    openGLView_->setSessionPreset(media::CaptureSession::kPreset352x288);
    remoteVideoView = ui::makeView<ui::ImageView>({0, 0, w, h});
    remoteVideoView->setBackgroundColor(gfx::Color::clear());
    remoteVideoView->setContentMode(ui::ContentMode::AspectFill);
    remoteVideoView->setClipsToBounds(true);
    root->addSubview(remoteVideoView);
    std::weak_ptr<CallViewController> weak = weakSelf<CallViewController>();
    // The observer does no drawing itself but passes the work to the main queue, where views may
    // be changed. A step that runs after the screen has gone finds the weak pointer empty and does
    // nothing.
    openGLView_->setFrameObserver([weak] {
        base::WorkQueue::main().async([weak] {
            if (auto self = weak.lock()) self->showRemoteFrame();
        });
    });

    // The preview keeps the proportions of the screen. On 320 x 480 the ratio is 1.5, giving a
    // picture of 80 x 120 at x = 230, with 10 points left on the right.
    const double ratio = h / w;
    smallView = ui::makeView<ui::View>({w - 90, statusLabel->frame().maxY(), kPreviewWidth, kPreviewWidth * ratio});
    smallView->setBackgroundColor(gfx::Color::clear());
    root->addSubview(smallView);

    captureSession = std::make_shared<media::CaptureSession>();
    captureSession->setSessionPreset(openGLView_->sessionPreset());
    // A returned text is the reason the camera could not be added. It is shown and the setup goes
    // on; viewDidLoad() checks hasInput() before starting the session.
    if (auto reason = captureSession->addCameraInput()) {
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle(callText("error"), *reason, {}, callText("ok"));
        alert->show();
    }
    captureSession->setFrameRate(kCallFramesPerSecond);
    frameSender = std::make_shared<CallFrameSender>(calls(), callSession_->sessionId);
    // The queue is serial, so two frames are never converted at once and the sender's single
    // buffer needs no lock. It also gives stopCapture() one place to wait for the last frame.
    captureQueue_ = base::WorkQueue::makeSerial("cn.call.capture");
    captureSession->setSampleBufferHandler(base::bind(frameSender, &CallFrameSender::captureOutput), captureQueue_);
    auto preview = captureSession->previewView();
    preview->setFrame({0, 0, kPreviewWidth, kPreviewWidth * ratio});
    smallView->addSubview(preview);

    setupPropertyView();
}

void CallViewController::setupPropertyView() {
    const double w = view()->bounds().size.width;
    // Rests directly on top of actionView. At a width of 320 it is 300 wide, which makes two
    // columns of 140 and three rows of 30.
    propertyView = ui::makeView<ui::View>({10, actionView->frame().minY() - kPropertyHeight, w - 20, kPropertyHeight});
    propertyView->setBackgroundColor(gfx::Color::clear());
    propertyView->setHidden(!isShowCallInfo());
    view()->addSubview(propertyView);
    const double column = (propertyView->frame().size.width - 20) / 2;
    const double row = kPropertyHeight / 3;
    sizeLabel = statisticsLabel({0, 0, column, row});
    timedelayLabel = statisticsLabel({column, 0, column, row});
    framerateLabel = statisticsLabel({0, row, column, row});
    lostcntLabel = statisticsLabel({column, row, column, row});
    localBitrateLabel = statisticsLabel({0, 2 * row, column, row});
    remoteBitrateLabel = statisticsLabel({column, 2 * row, column, row});
    for (const auto& label : {sizeLabel, timedelayLabel, framerateLabel, lostcntLabel, localBitrateLabel,
                              remoteBitrateLabel}) {
        propertyView->addSubview(label);
    }
}

void CallViewController::reloadPropertyData() {
    // The session is null once the screen has closed, and the labels exist only for a video call.
    if (!callSession_ || !sizeLabel) return;
    const auto stats = calls().videoStats(callSession_->sessionId);
    const auto line = [](std::string_view key, int value) { return callText(key) + std::to_string(value); };
    sizeLabel->setText(callText("call.videoSize") + std::to_string(stats.width) + "/" + std::to_string(stats.height));
    timedelayLabel->setText(line("call.videoTimedelay", stats.timedelay));
    framerateLabel->setText(line("call.videoFramerate", stats.framerate));
    lostcntLabel->setText(line("call.videoLostcnt", stats.lostcnt));
    localBitrateLabel->setText(line("call.videoLocalBitrate", stats.localBitrate));
    remoteBitrateLabel->setText(line("call.videoRemoteBitrate", stats.remoteBitrate));
}

void CallViewController::showRemoteFrame() {
    // hangupAction() and close() hide the picture view, so a frame still waiting on the main queue
    // is not drawn after the call was ended.
    if (!openGLView_ || !remoteVideoView || remoteVideoView->isHidden()) return;
    // Takes the newest frame at the time of drawing, not the one that caused the notice, so when
    // notices pile up the older pictures are skipped.
    auto latest = openGLView_->latestFrame();
    const int w = latest.width, h = latest.height;
    if (w <= 0 || h <= 0 || w > kLargestRemoteSide || h > kLargestRemoteSide || w % 2 != 0 || h % 2 != 0) return;
    // The turn below works out its reads from width and height alone, so a shorter buffer would be
    // read past its end.
    if (latest.i420.size() != std::size_t(w) * std::size_t(h) * 3 / 2) return;
    // The partner's phone turned the frame a quarter clockwise and told the
    // size it captured: it is turned back to that size before it is drawn.
    media::I420Frame frame;
    frame.width = w;
    frame.height = h;
    frame.data.resize(latest.i420.size());
    rotateI420CounterClockwise(reinterpret_cast<const std::uint8_t*>(latest.i420.data()), frame.data.data(), w, h);
    // If no image can be made, the previous picture stays on screen.
    if (auto image = frame.toImage()) remoteVideoView->setImage(image);
}

std::shared_ptr<ui::TapGestureRecognizer> CallViewController::tapRecognizer() {
    if (!tapRecognizer_) {
        tapRecognizer_ = std::make_shared<ui::TapGestureRecognizer>();
        tapRecognizer_->addTarget(sharedSelf<CallViewController>(), &CallViewController::viewTapAction);
    }
    return tapRecognizer_;
}

// A tap hides or shows both bars, and the statistics follow to the free edge.
void CallViewController::viewTapAction() {
    topView->setHidden(!topView->isHidden());
    actionView->setHidden(!actionView->isHidden());
    if (!propertyView) return;
    auto frame = propertyView->frame();
    // In a view 480 high, actionView starts at 300, so the panel sits at y = 210 while the bar
    // shows and at 390 while it is hidden.
    frame.origin.y = (actionView->isHidden() ? view()->bounds().size.height : actionView->frame().minY()) - kPropertyHeight;
    propertyView->setFrame(frame);
}

void CallViewController::timeTimerAction() {
    // The first tick comes a full second after the call is accepted. Until then the count is 0,
    // which the end of the call takes to mean that it never got going.
    ++timeLength_;
    timeLabel->setText(durationText(timeLength_));
}

void CallViewController::silenceAction() {
    silenceButton->setSelected(!silenceButton->isSelected());
    // Sends the state after the flip: the button was switched on the line above, so a selected
    // button means silence is wanted.
    if (callSession_) calls().markCallSession(callSession_->sessionId, silenceButton->isSelected());
}

// The audio session's answers are not checked: a route that cannot change
// leaves the call going on as it was.
void CallViewController::speakerOutAction() {
    // The button still shows the old state while the port is chosen: selected means the speaker is
    // on, so the override is taken away. That is why the flip comes last.
    auto& audio = media::AudioSession::sharedInstance();
    (void)audio.overrideOutputAudioPort(speakerOutButton->isSelected() ? media::AudioSessionPortOverride::None
                                                                 : media::AudioSessionPortOverride::Speaker);
    (void)audio.setActive(true);
    speakerOutButton->setSelected(!speakerOutButton->isSelected());
}

void CallViewController::answerAction() {
    showHint(*this, callText("call.init"));
    auto& audio = media::AudioSession::sharedInstance();
    // Remembered so that hangupAction() can put it back. If the call was never answered here it
    // stays empty, and hanging up then leaves the category alone.
    audioCategory_ = audio.category();
    if (*audioCategory_ != media::AudioSessionCategory::PlayAndRecord) {
        (void)audio.setCategory(media::AudioSessionCategory::PlayAndRecord);
        (void)audio.setActive(true);
    }
    // Only asks for the connection. The clock, the sound and the change of buttons wait for the
    // Accepted status in onCallSessionStatusChanged().
    if (callSession_) calls().answerCall(callSession_->sessionId);
}

void CallViewController::rejectAction() {
    timeTimer_.invalidate();
    showHint(*this, callText("call.rejected"));
    // Without an error the end comes back as an event, which closes the screen.
    if (!callSession_ || calls().endCall(callSession_->sessionId, im::ImCallEndReason::Reject)) close();
}

void CallViewController::hangupAction() {
    // Hidden at once, since showRemoteFrame() skips a hidden view; the picture ends with the tap
    // and not only when the end event arrives.
    if (remoteVideoView) remoteVideoView->setHidden(true);
    timeTimer_.invalidate();
    propertyTimer_.invalidate();
    // The sound stops before the audio category is changed below, so the output stream is gone by
    // the time its session is set up differently.
    stopAudio();
    showHint(*this, callText("call.dealloc"));
    auto& audio = media::AudioSession::sharedInstance();
    if (audioCategory_) (void)audio.setCategory(*audioCategory_);
    (void)audio.setActive(true);
    if (!callSession_ || calls().endCall(callSession_->sessionId, im::ImCallEndReason::Hangup)) close();
}

void CallViewController::cellularCallArrived() {
    // This runs as a posted step, so the screen may have closed since the cellular call was
    // reported.
    if (closed_) return;
    timeTimer_.invalidate();
    // Has to come before close(), which drops the session and with it the id needed here. The
    // screen closes whatever the answer is, and an end event arriving later is ignored because
    // callSession_ is null.
    if (callSession_) (void)calls().endCall(callSession_->sessionId, im::ImCallEndReason::Hangup);
    close();
}

void CallViewController::onCallSessionStatusChanged(const std::shared_ptr<im::ImCallSession>& session,
                                                    im::ImCallEndReason reason, const im::ImErrorOpt& error) {
    // The listener may hear of other calls too, so only events with this screen's session id
    // count. After close() there is no session, and late events stop here.
    if (!callSession_ || !session || session->sessionId != callSession_->sessionId) return;
    hideHud(*this);
    if (error) {
        statusLabel->setText(callText("call.connectFailed"));
        insertMessageWithStr(callText("call.failed"));
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle(callText("error"), error->description, weakSelf<ui::AlertViewDelegate>(), callText("ok"));
        // The screen stays open behind the alert. The tag lets alertView_clickedButtonAtIndex()
        // recognise this alert, and its button then ends the call and closes the screen.
        alert->setTag(kFailureAlertTag);
        alert->show();
        return;
    }
    if (session->status == im::ImCallStatus::Disconnected) {
        statusLabel->setText(callText("call.suspended"));
        // A call that never reached its first second says why it ended.
        insertMessageWithStr(callText(timeLength_ == 0 ? unconnectedRecordKey(reason) : "call.over"));
        // Comes after the record is written, because the wording depends on timeLength_ and on the
        // reason given with this event.
        close();
        return;
    }
    if (session->status != im::ImCallStatus::Accepted) return;
    switch (session->connectType) {
        case im::ImCallConnectType::Relay: statusLabel->setText(callText("call.speak.relay")); break;
        case im::ImCallConnectType::Direct: statusLabel->setText(callText("call.speak.direct")); break;
        default: statusLabel->setText(callText("call.speak")); break;
    }
    timeLength_ = 0;
    // A repeated Accepted event would otherwise leave two timers running and count two seconds for
    // each one that passes.
    timeTimer_.invalidate();
    timeTimer_ = base::Timer::scheduled(1.0, true, base::bind(weakSelf<CallViewController>(), &CallViewController::timeTimerAction));
    if (isIncoming_) {
        answerButton->removeFromSuperview();
        rejectButton->removeFromSuperview();
        actionView->addSubview(hangupButton);
    }
    for (const auto& control : std::initializer_list<std::shared_ptr<ui::View>>{silenceButton, silenceLabel,
                                                                                speakerOutButton, speakerOutLabel}) {
        actionView->addSubview(control);
    }
    // From here on the capture queue lets frames through to the partner. A voice call has no
    // sender.
    if (frameSender) frameSender->connected = true;
    // Created once per screen. stopAudio() keeps the object, so a later Accepted event does not
    // start sound that was already stopped.
    if (!callAudio) {
        callAudio = std::make_shared<CallAudio>(calls(), callSession_->sessionId);
        callAudio->start();
    }
    if (propertyView && isShowCallInfo()) {
        propertyView->setHidden(false);
        // Fills the labels at once, as the timer's first reading comes only after two seconds.
        reloadPropertyData();
        propertyTimer_.invalidate();
        propertyTimer_ = base::Timer::scheduled(
            2.0, true, base::bind(weakSelf<CallViewController>(), &CallViewController::reloadPropertyData));
    }
}

void CallViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int) {
    if (alert.tag() != kFailureAlertTag) return;
    if (callSession_) calls().endCall(callSession_->sessionId, im::ImCallEndReason::None);
    // Dropped straight after the request to end, so the event that may answer it is not handled as
    // a second ending.
    callSession_ = nullptr;
    close();
}

// Leaves a line about the call in the chat. The message is built here and handed to whoever
// listens for the notification; this method does not send it to the partner.
void CallViewController::insertMessageWithStr(const std::string& text) {
    auto& chat = im::ImClient::shared().chatManager();
    auto message = chat.buildMessage(chatter_, {im::ImMessageBody::makeText(text)}, im::ImMessageType::Chat, false,
                                     base::Value());
    if (!message) return;
    // Marked as read and delivered before it is posted, so that listeners receive it as a finished
    // message and not as one that is new or still on its way.
    message->isRead = true;
    message->deliveryState = im::ImDeliveryState::Delivered;
    base::NotificationCenter::defaultCenter().post("insertCallMessage", message);
}

// The order matters: frames are refused first, then the camera stops, then the queue is drained,
// and only then does the sender go. Must not be called from the capture queue, because the empty
// sync waits for that same queue. A second call finds the pointers null and does nothing.
void CallViewController::stopCapture() {
    if (frameSender) frameSender->connected = false;
    if (captureSession) {
        captureSession->stopRunning();
        captureSession->removeInput();
        captureSession.reset();
    }
    // Frames already queued finish before the sender and its buffers go.
    if (captureQueue_) captureQueue_->sync([] {});
    captureQueue_.reset();
    frameSender.reset();
}

void CallViewController::stopAudio() {
    if (callAudio) callAudio->stop();
}

void CallViewController::close() {
    // Several paths can lead here for one call, such as a failed hang up followed by a cellular
    // call; only the first does the work, so the closing notice is posted once.
    if (closed_) return;
    closed_ = true;
    callSession_ = nullptr;
    if (remoteVideoView) remoteVideoView->setHidden(true);
    if (propertyView) propertyView->removeFromSuperview();
    // viewTapAction() and the Accepted branch test this pointer, so setting it to null keeps them
    // from working on the removed panel.
    propertyView = nullptr;
    hideHud(*this);
    timeTimer_.invalidate();
    propertyTimer_.invalidate();
    stopCapture();
    stopAudio();
    if (smallView) smallView->removeFromSuperview();
    smallView = nullptr;
    if (openGLView_) openGLView_->setFrameObserver({});
    if (remoteVideoView) remoteVideoView->removeFromSuperview();
    // A strong pointer, so the screen lives until the posted step has removed the listener and
    // dismissed it.
    auto self = sharedSelf<CallViewController>();
    // close() is often reached from inside a status event, an alert or a button action. Posting
    // the rest lets that call return before the listener is removed and the screen goes away.
    base::RunLoop::main().post([self] {
        (void)media::AudioSession::sharedInstance().setActive(false);
        calls().removeListener(self.get());
        base::NotificationCenter::defaultCenter().post("callControllerClose");
        self->dismissViewControllerAnimated(true);
    });
}
