#pragma once
// Voice and video calls: signalling through the service, a display surface
// for the peer's picture, and statistics from the frames actually delivered.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "services/im/ImListeners.hpp"
#include "services/im/ImTypes.hpp"

namespace im {

struct ClientCore;

// Where the peer's picture lands: the latest I420 frame, for the app to draw.
class CallDisplayView {
public:
    CallDisplayView(double x, double y, double width, double height) : frame_{x, y, width, height} {}
    struct Frame {
        std::string i420;
        int width = 0;
        int height = 0;
    };
    Frame latestFrame() const;
    int framesShown() const;
    // Any thread: the frame arrives with the peer's pictures.
    void show(Frame frame);
    std::array<double, 4> frame() const { return frame_; }

    // Told after each frame shown, on the thread that shows it; the app hops
    // to its main queue before it draws.
    void setFrameObserver(std::function<void()> observer);

    // The camera preset the peer's pictures are sized for, and the pixel
    // format this view expects of the captured frames.
    std::string sessionPreset() const;
    void setSessionPreset(std::string preset);
    base::Value outputSettings() const { return base::Value{{"pixelFormat", "420YpCbCr8BiPlanarVideoRange"}}; }

private:
    std::array<double, 4> frame_;
    mutable std::mutex mutex_;
    Frame latest_;
    int shown_ = 0;
    std::function<void()> observer_;
    std::string preset_ = "AVCaptureSessionPreset640x480";
};

class ImCallSession {
public:
    std::string sessionId;
    std::string sessionChatter;
    ImCallType type = ImCallType::Voice;
    ImCallStatus status = ImCallStatus::Disconnected;
    ImCallConnectType connectType = ImCallConnectType::None;
    std::shared_ptr<CallDisplayView> displayView;
    bool muted = false;
};
using ImCallSessionPtr = std::shared_ptr<ImCallSession>;

struct ImCallResult {
    ImCallSessionPtr session;
    ImErrorOpt error;
};

class CallManager {
public:
    explicit CallManager(std::shared_ptr<ClientCore> core) : core_(std::move(core)) {}
    CallManager(const CallManager&) = delete;
    CallManager& operator=(const CallManager&) = delete;

    void addListener(std::weak_ptr<CallListener> listener, base::RunLoop* queue = nullptr);
    void removeListener(const CallListener* listener);

    // The call ends by itself with no answer after `timeoutSeconds`.
    ImCallResult makeVoiceCall(const std::string& chatter, double timeoutSeconds);
    ImCallResult makeVideoCall(const std::string& chatter, double timeoutSeconds);
    void answerCall(const std::string& sessionId);
    // None when the request was made; the end itself arrives as an event.
    ImErrorOpt endCall(const std::string& sessionId, ImCallEndReason reason);
    void markCallSession(const std::string& sessionId, bool muted);
    ImCallSessionPtr session(const std::string& sessionId) const;

    // Video.
    std::shared_ptr<CallDisplayView> createDisplayView(double x, double y, double width, double height);
    // Where the peer's pictures of the session are drawn from now on.
    void attachDisplayView(const ImCallSessionPtr& session, std::shared_ptr<CallDisplayView> view);
    std::string captureSessionPreset() const { return "640x480"; }
    base::Value captureOutputSettings() const { return base::Value{{"pixelFormat", "I420"}}; }
    // Synchronous, from the capture queue: sends one local frame to the peer.
    ImErrorOpt processPreviewData(const std::string& sessionId, const std::string& i420, int width, int height);
    ImVideoStats videoStats(const std::string& sessionId) const;

    // Sound: mono 16-bit samples at kCallAudioSampleRate.
    // Synchronous, from the capture side: sends one chunk of the microphone's
    // samples to the peer once the call is connected. While the call is muted
    // nothing is sent (and nothing is wrong).
    ImErrorOpt processAudioData(const std::string& sessionId, std::span<const std::int16_t> samples);
    // Told each chunk of the peer's sound for the session, on the client's
    // thread, until the call ends or another receiver (or none) is set. It
    // must hand the samples on and return: it is told under a lock that
    // setting the receiver waits for, and must not call this manager.
    using AudioReceiver = std::function<void(std::vector<std::int16_t> samples)>;
    void setAudioReceiver(const std::string& sessionId, AudioReceiver receiver);

    void onEvent(const std::string& name, const base::Value& event);

private:
    ImCallResult makeCall(const std::string& chatter, ImCallType type, double timeoutSeconds);

    struct Received {
        double at;
        std::size_t bytes;
    };
    std::shared_ptr<ClientCore> core_;
    mutable std::mutex mutex_;
    std::map<std::string, ImCallSessionPtr> sessions_;
    std::map<std::string, std::vector<Received>> received_;
    std::map<std::string, std::vector<Received>> sent_;
    // Taken after mutex_ when both are held.
    std::mutex audioMutex_;
    std::map<std::string, AudioReceiver> audioReceivers_;
};

}  // namespace im
