#pragma once
// The host's streaming session: it takes pictures and sound from the camera
// and microphone (here a test pattern with a frame counter and a tone),
// encodes them as H.264 and AAC and publishes them as FLV to an ingest (RTMP
// by default). Its operations may be called from any thread (the app calls
// them on a serial queue of its own); the session does its work on a thread
// of its own, completes a start there, and tells its delegates on main.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/media/Camera.hpp"
#include "services/live/Ingest.hpp"
#include "services/live/LiveTypes.hpp"

namespace ui {
class View;
class ImageView;
}

namespace live {

class PushSession;

// What the session sent in the last second of its stream.
struct StreamStatus {
    int videoFrames = 0;
    int audioFrames = 0;
    double bitrate = 0;  // bit/s, everything written to the ingest
};

class PushSessionDelegate {
public:
    virtual ~PushSessionDelegate() = default;
    virtual void streamStateDidChange(PushSession&, StreamState) {}
    // The connection broke while streaming; the stream is Disconnected.
    virtual void didDisconnectWithError(PushSession&, const base::Error&) {}
    virtual void streamStatusDidUpdate(PushSession&, const StreamStatus&) {}
};

// Reports of the queue between the encoders and the network.
class SendingBufferDelegate {
public:
    virtual ~SendingBufferDelegate() = default;
    virtual void sendingBufferDidFull(PushSession&) {}
    virtual void sendingBufferDidDropItems(PushSession&, int /*count*/) {}
};

namespace detail {
struct PushEngine;
}

class PushSession : public std::enable_shared_from_this<PushSession> {
public:
    static std::shared_ptr<PushSession> create(VideoConfig video, AudioConfig audio, StreamDescription stream,
                                               VideoOrientation orientation = VideoOrientation::Portrait);
    ~PushSession();
    PushSession(const PushSession&) = delete;
    PushSession& operator=(const PushSession&) = delete;

    // The camera permission (scripted, as everywhere on this machine).
    static media::AuthorizationStatus cameraAuthorizationStatus();
    static void requestCameraAccess(base::Callback<void(bool granted)> handler);

    void setDelegate(std::weak_ptr<PushSessionDelegate> delegate);
    void setSendingBufferDelegate(std::weak_ptr<SendingBufferDelegate> delegate);
    // Main thread: the camera's picture fills `view`, behind its subviews.
    void setPreviewView(const std::shared_ptr<ui::View>& view);

    // Where it publishes; an RtmpIngest unless set. Before starting.
    void setIngest(std::shared_ptr<Ingest> ingest);
    // What the microphone hears; a tone unless set.
    void setAudioSource(std::shared_ptr<media::AudioSource> source);
    // How many encoded packets wait for the network before the buffer is full
    // (two seconds of the stream unless set).
    void setSendingBufferCapacity(std::size_t packets);

    // Connects and publishes; `completion` runs on the session's thread with
    // whether the stream is now connected.
    void startWithCompletion(base::Callback<void(bool success)> completion);
    void stop();
    // Stops and ends the session's thread; waits for it. Nothing works after.
    void destroy();

    // Rebuilds the stream with another configuration (a live stream restarts).
    void reloadVideoConfiguration(VideoConfig video);
    void toggleCamera();
    CameraPosition cameraPosition() const { return position_; }
    void setTorchOn(bool on) { torch_ = on; }
    bool isTorchOn() const { return torch_; }

    StreamState streamState() const { return state_; }
    VideoConfig videoConfiguration() const;
    const AudioConfig& audioConfiguration() const { return audio_; }
    const StreamDescription& stream() const { return stream_; }
    VideoOrientation orientation() const { return orientation_; }

    // Whether the session's thread has nothing queued or running (tests wait
    // for it after moving the clock).
    bool isIdle() const;

    struct Passkey {
    private:
        Passkey() = default;
        friend class PushSession;
    };
    PushSession(Passkey, VideoConfig video, AudioConfig audio, StreamDescription stream, VideoOrientation orientation);

private:
    friend struct detail::PushEngine;

    mutable std::mutex configMutex_;
    VideoConfig video_;
    const AudioConfig audio_;
    const StreamDescription stream_;
    const VideoOrientation orientation_;
    std::atomic<StreamState> state_{StreamState::Unknown};
    std::atomic<CameraPosition> position_{CameraPosition::Front};
    std::atomic<bool> torch_{false};
    std::unique_ptr<detail::PushEngine> engine_;
};

}  // namespace live
