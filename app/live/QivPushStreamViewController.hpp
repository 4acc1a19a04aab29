#pragma once
// The host's push: the camera and microphone go out as the stream the
// marketplace allotted to the show, from a session that lives on a serial
// queue of its own. The show is confirmed to the server 10 s after its first
// good start; a dropped connection is started again at once; a start that
// fails or a network that goes away ends the show through the failure block.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/model/LiveShowModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/Value.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/net/ReachabilityMonitor.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/live/Ingest.hpp"
#include "services/live/PushSession.hpp"

class QivPushStreamViewController : public ui::ViewController,
                                    public live::PushSessionDelegate,
                                    public live::SendingBufferDelegate,
                                    public ui::AlertViewDelegate {
public:
    // What the failure block is told.
    static constexpr int kNetworkLost = 2;
    static constexpr int kStartFailed = 3;
    static constexpr int kStartFailedAlertTag = 1234;
    static constexpr int kConfirmed = 5;
    static constexpr double kConfirmSeconds = 10.0;
    static constexpr double kNetworkLostSeconds = 1.0;

    ~QivPushStreamViewController() override;
    void viewDidLoad() override;

    void setLiveShowM(const LiveShowModelPtr& show) { liveShowM = show; }
    void bindPushStreamFailedWithBlock(base::Callback<void(int state)> failed) { block = std::move(failed); }

    // Starts unless the stream is connected; stops only while it is.
    void startPushStream();
    void stopPushStream();
    void toggleCameraButtonPressed();
    void torchButtonPressed();
    void cancelButtonPressed();
    void higherQuality();
    void lowerQuality();
    void startSession();
    void stopSession();
    void tenSecendConfirm();
    void reachabilityChanged(const base::Notification& notification);

    // Stream states and network statuses change nothing but the log, which
    // names them as the controller does ("Connected", "Reachable via WiFi").
    void streamStateDidChange(live::PushSession&, live::StreamState state) override;
    static const char* reachabilityStatusName(net::NetworkStatus status);
    void didDisconnectWithError(live::PushSession&, const base::Error& error) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The session, once the camera may be used; null before.
    std::shared_ptr<live::PushSession> session() const { return session_.load(); }

    std::weak_ptr<LiveShowModel> liveShowM;
    base::Value streamJSON = base::Value::object();
    base::Value stream_id;
    std::vector<live::VideoConfig> videoConfigurations;
    std::shared_ptr<base::WorkQueue> sessionQueue;
    std::shared_ptr<net::ReachabilityMonitor> internetReachability;
    int isContentTag = 0;
    base::Callback<void(int state)> block;

    // Where sessions publish; the RTMP address of their stream when unset.
    // Tests hand an in-process ingest here.
    static void setIngestForSessions(std::shared_ptr<live::Ingest> ingest);

private:
    void setUpSession();
    void showNoAccessAlert();
    void startFinished(bool success);
    void reloadWith(int index);

    std::atomic<std::shared_ptr<live::PushSession>> session_;
    // Which of videoConfigurations the session uses.
    std::size_t configuration_ = 0;
};
