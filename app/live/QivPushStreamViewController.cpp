/*
 * Runs a camera push session from a view controller, with the session's work queued on a serial
 * queue and the alerts, preview and failure block handled on the main one. viewDidLoad makes the
 * queue, reads the stream description and, once the camera is allowed, queues the making of the
 * session. Later calls load the session from an atomic pointer and queue their work behind that.
 * Queued blocks hold the controller weakly or hold just the session, so pending work does not keep
 * the controller alive.
 */
#include "app/live/QivPushStreamViewController.hpp"

#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Window.hpp"

namespace {

std::shared_ptr<live::Ingest>& sessionIngest() {
    static std::shared_ptr<live::Ingest> ingest;
    // The comma expression makes the registration part of a static's initialisation, so it happens
    // once, on the first call, however often the ingest is asked for.
    static const bool registered =
        (base::registerTestReset("QivPushStreamViewController ingest", [] { sessionIngest().reset(); }), true);
    (void)registered;
    return ingest;
}

// Size, bitrate and profile are the same for each quality step; the steps differ in frame rate and
// keyframe interval.
live::VideoConfig videoConfig(int framesPerSecond, int maxKeyframeInterval) {
    live::VideoConfig config;
    config.width = 320;
    config.height = 480;
    config.bitrate = 400000;
    config.framesPerSecond = framesPerSecond;
    config.maxKeyframeInterval = maxKeyframeInterval;
    config.profile = live::H264Profile::Baseline31;
    return config;
}

}  // namespace

void QivPushStreamViewController::setIngestForSessions(std::shared_ptr<live::Ingest> ingest) {
    sessionIngest() = std::move(ingest);
}

QivPushStreamViewController::~QivPushStreamViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (internetReachability) internetReachability->stopNotifier();
    // The queue is null if the view never loaded, and then there is no session either. The sync
    // call waits behind blocks already queued, so destroy comes after them.
    if (sessionQueue) {
        // The session goes on its own queue, and the room waits for it.
        auto session = session_.exchange(nullptr);
        sessionQueue->sync([session] {
            if (session) session->destroy();
        });
    }
}

void QivPushStreamViewController::viewDidLoad() {
    streamJSON = base::Value::object();
    // Ordered from lowest to highest, as higherQuality and lowerQuality step by index. Each
    // interval is three times its frame rate (45 / 15, 72 / 24, 90 / 30), so keyframes are at most
    // three seconds apart.
    videoConfigurations = {videoConfig(15, 45), videoConfig(24, 72), videoConfig(30, 90)};
    sessionQueue = base::WorkQueue::makeSerial("kovi.live.push-session");

    auto self = weakSelf<QivPushStreamViewController>();
    base::NotificationCenter::defaultCenter().addObserver(sharedSelf<QivPushStreamViewController>(),
                                                          net::kReachabilityChangedNotification,
                                                          base::bind(self, &QivPushStreamViewController::reachabilityChanged));
    internetReachability = net::ReachabilityMonitor::reachabilityForInternetConnection();
    internetReachability->startNotifier();

    if (auto show = liveShowM.lock()) {
        auto parsed = base::Value::parse(show->streamJson, nullptr, false);
        // Text that does not parse to an object is replaced by an empty one, so the lookup of "id"
        // works on an object and stream_id falls back to a default Value.
        streamJSON = parsed.is_object() ? parsed : base::Value::object();
    }
    auto id = streamJSON.find("id");
    stream_id = id != streamJSON.end() ? *id : base::Value();

    switch (live::PushSession::cameraAuthorizationStatus()) {
        case media::AuthorizationStatus::Authorized:
            setUpSession();
            break;
        case media::AuthorizationStatus::Restricted:
        case media::AuthorizationStatus::Denied:
            showNoAccessAlert();
            break;
        case media::AuthorizationStatus::NotDetermined:
            // The user may take any time to answer, so the callback is bound to a weak pointer
            // instead of keeping the controller alive.
            live::PushSession::requestCameraAccess(base::bind(self, [](QivPushStreamViewController& s, bool granted) {
                if (granted) {
                    s.setUpSession();
                } else {
                    s.showNoAccessAlert();
                }
            }));
            break;
    }
}

void QivPushStreamViewController::setUpSession() {
    // Starts at the highest step, index 2 of the three.
    configuration_ = videoConfigurations.size() - 1;
    // The configuration, stream and ingest are copied here, so the block on the session queue does
    // not read the controller's members while the main thread may change them.
    const live::VideoConfig video = videoConfigurations[configuration_];
    const live::StreamDescription stream(streamJSON);
    auto ingest = sessionIngest();
    std::weak_ptr<QivPushStreamViewController> weak = weakSelf<QivPushStreamViewController>();
    sessionQueue->async([weak, video, stream, ingest] {
        auto session = live::PushSession::create(video, live::AudioConfig::defaults(), stream,
                                                 live::VideoOrientation::Portrait);
        if (ingest) session->setIngest(ingest);
        auto self = weak.lock();
        // The controller went away while the session was being made. Nobody else has a pointer to
        // this session yet, so it has to be destroyed here.
        if (!self) {
            session->destroy();
            return;
        }
        session->setDelegate(std::weak_ptr<live::PushSessionDelegate>(self));
        session->setSendingBufferDelegate(std::weak_ptr<live::SendingBufferDelegate>(self));
        // Stored only after both delegates are set, so whoever loads the session finds it ready to
        // report back.
        self->session_.store(session);
        // Views belong to the main thread, so the preview is attached there, if the controller
        // still exists.
        base::WorkQueue::main().async([weak, session] {
            if (auto s = weak.lock()) session->setPreviewView(s->view());
        });
    });
}

void QivPushStreamViewController::showNoAccessAlert() {
    auto alert = std::make_shared<ui::AlertView>();
    // No delegate is given, so closing this alert does not reach alertView_clickedButtonAtIndex.
    // session_ stays null, and the camera, torch and quality controls return early.
    alert->initWithTitle(base::localized("No Access"), base::localized("!"), {}, base::localized("Cancel"));
    alert->show();
}

void QivPushStreamViewController::startPushStream() {
    auto session = session_.load();
    // A null session does not stop the start: setUpSession may have queued its block already, and
    // on a serial queue the start runs after it and finds the session.
    if (session && session->streamState() == live::StreamState::Connected) return;
    startSession();
}

void QivPushStreamViewController::stopPushStream() {
    auto session = session_.load();
    if (!session || session->streamState() != live::StreamState::Connected) return;
    stopSession();
}

void QivPushStreamViewController::startSession() {
    if (auto session = session_.load()) session->setTorchOn(false);
    std::weak_ptr<QivPushStreamViewController> weak = weakSelf<QivPushStreamViewController>();
    // sessionQueue is made in viewDidLoad, so the view has to be loaded before this is called. The
    // session is loaded inside the block, not before it, to pick up one still being made at the
    // time of the call.
    sessionQueue->async([weak] {
        auto self = weak.lock();
        auto session = self ? self->session_.load() : nullptr;
        if (!session) return;
        session->startWithCompletion([weak](bool success) {
            // The completion comes from the session, so the result is passed to the main queue
            // before startFinished touches alerts or isContentTag.
            base::WorkQueue::main().async([weak, success] {
                if (auto s = weak.lock()) s->startFinished(success);
            });
        });
    });
}

void QivPushStreamViewController::startFinished(bool success) {
    if (success) {
        // isContentTag is 0 until a confirmation succeeds and sets it to kConfirmed, so restarts
        // after that do not ask the server again.
        if (isContentTag == 0) {
            base::RunLoop::main().postAfter(kConfirmSeconds, [this] { tenSecendConfirm(); },
                                            weakSelf<QivPushStreamViewController>());
        }
        return;
    }
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", "由于网络原因，直播已经暂停录制，是否要关闭？", weakSelf<ui::AlertViewDelegate>(),
                         std::string("关闭"));
    // The tag is how alertView_clickedButtonAtIndex recognises this alert and reports kStartFailed
    // to the block.
    alert->setTag(kStartFailedAlertTag);
    alert->show();
}

void QivPushStreamViewController::stopSession() {
    std::weak_ptr<QivPushStreamViewController> weak = weakSelf<QivPushStreamViewController>();
    sessionQueue->async([weak] {
        auto self = weak.lock();
        if (auto session = self ? self->session_.load() : nullptr) session->stop();
    });
}

void QivPushStreamViewController::toggleCameraButtonPressed() {
    auto session = session_.load();
    if (!session) return;
    // The block holds the session itself, so the session outlives the wait in the queue even if
    // the controller does not.
    sessionQueue->async([session] { session->toggleCamera(); });
}

void QivPushStreamViewController::torchButtonPressed() {
    auto session = session_.load();
    if (!session) return;
    // The torch is read and set in one queued block, so two quick taps are applied one after the
    // other, each seeing the result of the last.
    sessionQueue->async([session] { session->setTorchOn(!session->isTorchOn()); });
}

void QivPushStreamViewController::cancelButtonPressed() {
    if (auto presenter = presentingViewController()) presenter->dismissViewControllerAnimated(true, {});
}

void QivPushStreamViewController::higherQuality() {
    // At the top step nothing happens: with three configurations and index 2, 3 < 3 is false.
    if (configuration_ + 1 < videoConfigurations.size()) reloadWith(static_cast<int>(configuration_ + 1));
}

void QivPushStreamViewController::lowerQuality() {
    // configuration_ is unsigned, so 0 has to be ruled out before the subtraction or it would wrap
    // to a huge index.
    if (configuration_ > 0) reloadWith(static_cast<int>(configuration_ - 1));
}

void QivPushStreamViewController::reloadWith(int index) {
    auto session = session_.load();
    // Returns before configuration_ changes, so the index does not move without a session to
    // follow it.
    if (!session) return;
    configuration_ = static_cast<std::size_t>(index);
    const live::VideoConfig video = videoConfigurations[configuration_];
    sessionQueue->async([session, video] { session->reloadVideoConfiguration(video); });
}

void QivPushStreamViewController::tenSecendConfirm() {
    auto show = liveShowM.lock();
    // The show is held weakly; if it has gone, the confirmation is sent with trace id 0.
    const int traceId = show ? show->trace_id : 0;
    // Key, trace id and stream id are copied into locals so the failure callback can send the
    // request again without needing the controller.
    const std::string key = DataStore::curMemberKey();
    const base::Value streamId = stream_id;
    LiveShowModel::tenSecondsConfirmWithkey(
        key, traceId, streamId, {},
        base::bind(weakSelf<QivPushStreamViewController>(),
                   [](QivPushStreamViewController& s, const std::string&) { s.isContentTag = kConfirmed; }),
        [key, traceId, streamId](const base::Error&) {
            // Once more; the next good start asks again if this fails too.
            LiveShowModel::tenSecondsConfirmWithkey(key, traceId, streamId, {}, {}, {});
        });
}

const char* QivPushStreamViewController::reachabilityStatusName(net::NetworkStatus status) {
    switch (status) {
        case net::NetworkStatus::NotReachable: return "Not Reachable";
        case net::NetworkStatus::ReachableViaWiFi: return "Reachable via WiFi";
        case net::NetworkStatus::ReachableViaWWAN: return "Reachable via CELL";
    }
    return "Not Reachable";
}

void QivPushStreamViewController::streamStateDidChange(live::PushSession&, live::StreamState state) {
    base::logDebug(std::string("live push: stream ") + live::streamStateName(state));
}

void QivPushStreamViewController::reachabilityChanged(const base::Notification& notification) {
    // Notifications from other monitors carry a different object and are ignored.
    if (notification.object() != internetReachability.get()) return;
    const net::NetworkStatus status = internetReachability->currentReachabilityStatus();
    base::logDebug(std::string("live push: network ") + reachabilityStatusName(status));
    if (status != net::NetworkStatus::NotReachable) return;
    stopSession();
    if (auto window = ui::Application::sharedApplication().keyWindow()) {
        HUDHelper::addHUDInView(window, "网络不可用，即将退出...", kNetworkLostSeconds);
    }
    // The block is told as the message's time runs out, one second later, so the user can read it
    // before the show ends. The lambda holds a bare this, which is why the weak pointer is passed
    // along with it.
    base::RunLoop::main().postAfter(kNetworkLostSeconds, [this] { block(kNetworkLost); },
                                    weakSelf<QivPushStreamViewController>());
}

// Goes straight to startSession, without the Connected check of startPushStream. If the restart
// fails, startFinished shows the alert that leads to kStartFailed, so a lost connection does not
// retry forever.
void QivPushStreamViewController::didDisconnectWithError(live::PushSession&, const base::Error&) { startSession(); }

void QivPushStreamViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int) {
    if (alert.tag() == kStartFailedAlertTag) block(kStartFailed);
}
