#pragma once
// The full-screen screen of one voice or video call, out or in. It shows the
// partner, the call's state and duration, and the buttons to answer, reject,
// hang up, mute the microphone and use the loudspeaker; a video call adds the
// partner's picture over the whole screen, the camera's preview and, when the
// chat settings ask for it, the call's statistics. While it is up it is the
// call listener; when the call ends it leaves a short record in the chat
// ("insertCallMessage") and closes ("callControllerClose").

#include <memory>
#include <optional>
#include <string>

#include "app/contacts/CallAudio.hpp"
#include "app/contacts/CallVideoFrames.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/media/VideoCapture.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/CallCenter.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/im/CallManager.hpp"
#include "services/im/ImListeners.hpp"

class CallViewController : public ui::ViewController, public im::CallListener, public ui::AlertViewDelegate {
public:
    static constexpr int kFailureAlertTag = 100;

    // Whether the camera may be used; shows the permission alert when not.
    static bool canVideo();
    // The chat settings' switch for the video statistics.
    static bool isShowCallInfo();
    // The duration as the time label shows it, numbers unpadded: "00:5",
    // "1:5", "1:0:5".
    static std::string durationText(int seconds);

    ~CallViewController() override;

    // Becomes the call listener (once, on the main queue) for the session.
    void initWithSession(std::shared_ptr<im::ImCallSession> session, bool isIncoming);
    void viewDidLoad() override;
    // The status bar reads light on the call's dark screen while it is up.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<im::ImCallSession>& session() const { return callSession_; }
    bool isIncoming() const { return isIncoming_; }
    const std::string& chatter() const { return chatter_; }
    int timeLength() const { return timeLength_; }

    // Buttons.
    void silenceAction();
    void speakerOutAction();
    void answerAction();
    void rejectAction();
    void hangupAction();
    void viewTapAction();
    void timeTimerAction();
    // A cellular call came in: the chat call gives way to it at once.
    void cellularCallArrived();

    // im::CallListener
    void onCallSessionStatusChanged(const std::shared_ptr<im::ImCallSession>& session, im::ImCallEndReason reason,
                                    const im::ImErrorOpt& error) override;
    // The failure alert's button.
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    std::shared_ptr<ui::View> topView;
    std::shared_ptr<ui::Label> statusLabel;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::ImageView> headerImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::View> actionView;
    std::shared_ptr<ui::Button> silenceButton;
    std::shared_ptr<ui::Label> silenceLabel;
    std::shared_ptr<ui::Button> speakerOutButton;
    std::shared_ptr<ui::Label> speakerOutLabel;
    std::shared_ptr<ui::Button> rejectButton;
    std::shared_ptr<ui::Button> answerButton;
    std::shared_ptr<ui::Button> hangupButton;

    // Video: the partner's picture, the camera's preview and the statistics.
    std::shared_ptr<ui::ImageView> remoteVideoView;
    std::shared_ptr<ui::View> smallView;
    std::shared_ptr<ui::View> propertyView;
    std::shared_ptr<ui::Label> sizeLabel;
    std::shared_ptr<ui::Label> timedelayLabel;
    std::shared_ptr<ui::Label> framerateLabel;
    std::shared_ptr<ui::Label> lostcntLabel;
    std::shared_ptr<ui::Label> localBitrateLabel;
    std::shared_ptr<ui::Label> remoteBitrateLabel;
    std::shared_ptr<media::CaptureSession> captureSession;
    std::shared_ptr<CallFrameSender> frameSender;
    // The call's sound, from the moment it connects until it ends.
    std::shared_ptr<CallAudio> callAudio;

private:
    void setupSubviews();
    void initializeCamera();
    void setupPropertyView();
    void reloadPropertyData();
    void showRemoteFrame();
    void insertMessageWithStr(const std::string& text);
    void stopCapture();
    void stopAudio();
    void close();
    std::shared_ptr<ui::TapGestureRecognizer> tapRecognizer();

    std::shared_ptr<im::ImCallSession> callSession_;
    bool isIncoming_ = false;
    std::string chatter_;
    int timeLength_ = 0;
    base::Timer timeTimer_;
    base::Timer propertyTimer_;
    std::optional<media::AudioSessionCategory> audioCategory_;
    // The call manager's video display: the partner's picture is drawn into it.
    std::shared_ptr<im::CallDisplayView> openGLView_;
    std::shared_ptr<base::WorkQueue> captureQueue_;
    std::shared_ptr<ui::TapGestureRecognizer> tapRecognizer_;
    std::unique_ptr<media::CallCenter> callCenter_;
    // The style the screen found, given back when it goes.
    std::optional<ui::StatusBarStyle> statusBarStyleFound_;
    bool closed_ = false;
};
