#include "services/live/PushSession.hpp"

#include <cmath>
#include <thread>
#include <vector>

#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/media/VideoCapture.hpp"
#include "platform/ui/ImageView.hpp"
#include "services/live/detail/FlvPublication.hpp"
#include "services/live/detail/SendingBuffer.hpp"
#include "services/live/detail/SerialThread.hpp"

namespace live {
namespace detail {

// One connected stream: its connection, codecs, muxer, buffer and sender.
struct Publication {
    std::uint64_t number = 0;
    std::unique_ptr<IngestConnection> connection;
    std::unique_ptr<Encoders> encoders;
    std::unique_ptr<FlvMuxer> muxer;
    std::unique_ptr<SendingBuffer> buffer;
    std::thread sender;
    std::int64_t frames = 0;
    // For the status report: where the last second began.
    std::uint64_t bytesAtSecond = 0;
    int audioPacketsInSecond = 0;
};

// The session's working parts. Everything not atomic or under `mutex` is
// touched only on `thread`.
struct PushEngine {
    PushSession& session;
    std::weak_ptr<PushSession> weakSession;

    std::mutex mutex;  // the delegates, the ingest, the sources, the preview
    std::weak_ptr<PushSessionDelegate> delegate;
    std::weak_ptr<SendingBufferDelegate> bufferDelegate;
    std::shared_ptr<Ingest> ingest = std::make_shared<RtmpIngest>();
    std::shared_ptr<media::AudioSource> microphone = media::AudioSource::tone(440, 0.3);
    std::size_t bufferCapacity = 0;  // 0: two seconds of the stream
    std::weak_ptr<ui::ImageView> preview;

    std::atomic<bool> previewWanted{false};
    std::atomic<bool> previewPending{false};
    std::atomic<int> droppedUnreported{0};
    // Frame ticks of an older generation are stale; stopping bumps it.
    std::atomic<std::uint64_t> generation{0};
    bool destroyed = false;
    std::uint64_t publications = 0;

    std::unique_ptr<media::TestPatternSource> camera;
    std::unique_ptr<Publication> publication;
    std::vector<std::int16_t> samples;
    std::vector<EncodedPacket> packets;

    // Last: its thread is joined before anything it uses goes.
    SerialThread thread;

    PushEngine(PushSession& owner) : session(owner) {}

    // --- delivering to main

    // Runs `f` on main with the delegate `which` names, if it is still there.
    template <typename Delegate, typename F>
    void tell(std::weak_ptr<Delegate> PushEngine::*which, F f) {
        base::RunLoop::main().post(
            [weak = weakSession, which, f = std::move(f)] {
                auto self = weak.lock();
                if (!self) return;
                std::shared_ptr<Delegate> d;
                {
                    std::lock_guard lock(self->engine_->mutex);
                    d = ((*self->engine_).*which).lock();
                }
                if (d) f(*d, *self);
            },
            weakSession);
    }
    template <typename F>
    void toDelegate(F f) {
        tell(&PushEngine::delegate, std::move(f));
    }
    template <typename F>
    void toBufferDelegate(F f) {
        tell(&PushEngine::bufferDelegate, std::move(f));
    }

    void setState(StreamState state) {
        if (session.state_.exchange(state) == state) return;
        toDelegate([state](PushSessionDelegate& d, PushSession& s) { d.streamStateDidChange(s, state); });
    }

    // --- on the session's thread

    bool connect() {
        if (destroyed) return false;
        if (publication) return true;
        setState(StreamState::Connecting);
        VideoConfig video = session.videoConfiguration();
        std::shared_ptr<Ingest> target;
        std::size_t capacity;
        {
            std::lock_guard lock(mutex);
            target = ingest;
            capacity = bufferCapacity;
        }
        auto fail = [this](const base::Error& error) {
            base::logError("live: the push did not start: " + error.message());
            setState(StreamState::Error);
            return false;
        };
        auto p = std::make_unique<Publication>();
        p->number = ++publications;
        auto connection = target->connect(session.stream());
        if (!connection) return fail(connection.error());
        p->connection = std::move(connection).value();
        auto encoders = Encoders::open(video, session.audioConfiguration());
        if (!encoders) return fail(encoders.error());
        p->encoders = std::move(encoders).value();
        auto muxer = FlvMuxer::open(*p->encoders, *p->connection);
        if (!muxer) return fail(muxer.error());
        p->muxer = std::move(muxer).value();
        if (capacity == 0) {
            double perSecond = video.framesPerSecond +
                               double(session.audioConfiguration().sampleRate) / p->encoders->audioFrameSize();
            capacity = std::size_t(std::ceil(2 * perSecond));
        }
        p->buffer = std::make_unique<SendingBuffer>(capacity);
        if (!camera || camera->width() != video.width || camera->height() != video.height) {
            camera = std::make_unique<media::TestPatternSource>(video.width, video.height);
        }
        Publication* raw = p.get();
        p->sender = std::thread([this, raw] { send(*raw); });
        publication = std::move(p);
        setState(StreamState::Connected);
        startTicks(video.framesPerSecond);
        return true;
    }

    void send(Publication& p) {
        while (auto packet = p.buffer->pop()) {
            if (auto written = p.muxer->write(*packet); !written) {
                thread.post([this, number = p.number, error = written.error()] { lost(number, error); });
                return;
            }
        }
    }

    void lost(std::uint64_t number, const base::Error& error) {
        if (!publication || publication->number != number) return;  // already stopped
        base::logInfo("live: the push was disconnected: " + error.message());
        teardown();
        setState(StreamState::Disconnected);
        toDelegate([error](PushSessionDelegate& d, PushSession& s) { d.didDisconnectWithError(s, error); });
    }

    void teardown() {
        ++generation;
        if (!publication) return;
        publication->buffer->close();
        publication->connection->abort();
        if (publication->sender.joinable()) publication->sender.join();
        publication.reset();
    }

    void disconnect() {
        if (!publication) return;
        setState(StreamState::Disconnecting);
        teardown();
        setState(StreamState::Disconnected);
    }

    void encodeFrame(std::uint64_t ticket, int framesPerSecond) {
        if (ticket != generation || !publication) return;
        Publication& p = *publication;
        const std::int64_t index = p.frames++;
        media::I420Frame picture = camera->nextFrame(double(index) / framesPerSecond);
        packets.clear();
        base::Status encoded = p.encoders->encodeVideo(picture, index, packets);
        // Sound up to the end of this picture's time.
        const int rate = session.audioConfiguration().sampleRate;
        std::int64_t wanted = (index + 1) * rate / framesPerSecond - p.encoders->audioSamplesQueued();
        if (encoded && wanted > 0) {
            samples.resize(std::size_t(wanted));
            {
                std::lock_guard lock(mutex);
                microphone->read(samples, rate);
            }
            encoded = p.encoders->encodeAudio(samples, packets);
        }
        if (!encoded) {
            lost(p.number, encoded.error());
            return;
        }
        for (auto& packet : packets) {
            if (!packet.video) ++p.audioPacketsInSecond;
            auto outcome = p.buffer->push(std::move(packet));
            if (outcome.becameFull) toBufferDelegate([](SendingBufferDelegate& d, PushSession& s) { d.sendingBufferDidFull(s); });
            if (outcome.dropped && droppedUnreported++ == 0) {
                toBufferDelegate([](SendingBufferDelegate& d, PushSession& s) {
                    int count = s.engine_->droppedUnreported.exchange(0);
                    if (count > 0) d.sendingBufferDidDropItems(s, count);
                });
            }
        }
        if (p.frames % framesPerSecond == 0) reportStatus(p, framesPerSecond);
        showPreview(picture);
    }

    void reportStatus(Publication& p, int framesPerSecond) {
        std::uint64_t bytes = p.muxer->bytesWritten();
        StreamStatus status{framesPerSecond, p.audioPacketsInSecond, double(bytes - p.bytesAtSecond) * 8};
        p.bytesAtSecond = bytes;
        p.audioPacketsInSecond = 0;
        toDelegate([status](PushSessionDelegate& d, PushSession& s) { d.streamStatusDidUpdate(s, status); });
    }

    void showPreview(const media::I420Frame& picture) {
        // One picture at a time: a busy main thread sees fewer, never a backlog.
        if (!previewWanted || previewPending.exchange(true)) return;
        base::RunLoop::main().post(
            [weak = weakSession, image = picture.toImage()] {
                auto self = weak.lock();
                if (!self) return;
                auto& engine = *self->engine_;
                engine.previewPending = false;
                std::shared_ptr<ui::ImageView> view;
                {
                    std::lock_guard lock(engine.mutex);
                    view = engine.preview.lock();
                }
                if (view) view->setImage(image);
            },
            weakSession);
    }

    // --- the frame clock, on the main run loop

    void startTicks(int framesPerSecond) {
        std::uint64_t ticket = generation;
        base::RunLoop::main().post(
            [weak = weakSession, ticket, framesPerSecond] {
                if (auto self = weak.lock()) self->engine_->tick(ticket, framesPerSecond, base::RunLoop::main().now(), 0);
            },
            weakSession);
    }

    // Frame `index` is due at `start` + index / fps; each tick schedules the
    // next from the start, so the rate does not drift.
    void tick(std::uint64_t ticket, int framesPerSecond, double start, std::int64_t index) {
        if (ticket != generation) return;
        // A camera drops frames when its consumer falls two seconds behind.
        if (thread.pending() < std::size_t(2 * framesPerSecond)) {
            thread.post([this, ticket, framesPerSecond] { encodeFrame(ticket, framesPerSecond); });
        }
        auto& loop = base::RunLoop::main();
        double due = start + double(index + 1) / framesPerSecond;
        loop.postAfter(
            std::max(0.0, due - loop.now()),
            [weak = weakSession, ticket, framesPerSecond, start, index] {
                if (auto self = weak.lock()) self->engine_->tick(ticket, framesPerSecond, start, index + 1);
            },
            weakSession);
    }
};

}  // namespace detail

std::shared_ptr<PushSession> PushSession::create(VideoConfig video, AudioConfig audio, StreamDescription stream,
                                                 VideoOrientation orientation) {
    auto session = std::make_shared<PushSession>(Passkey{}, video, audio, std::move(stream), orientation);
    session->engine_->weakSession = session;
    return session;
}

PushSession::PushSession(Passkey, VideoConfig video, AudioConfig audio, StreamDescription stream,
                         VideoOrientation orientation)
    : video_(video), audio_(audio), stream_(std::move(stream)), orientation_(orientation),
      engine_(std::make_unique<detail::PushEngine>(*this)) {}

PushSession::~PushSession() {
    engine_->thread.sync([this] {
        engine_->teardown();
        engine_->destroyed = true;
    });
    base::RunLoop::main().cancelAll(engine_->weakSession);
}

media::AuthorizationStatus PushSession::cameraAuthorizationStatus() {
    return media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video);
}

void PushSession::requestCameraAccess(base::Callback<void(bool granted)> handler) {
    media::CaptureDevice::requestAccessForMediaType(media::MediaType::Video, std::move(handler));
}

void PushSession::setDelegate(std::weak_ptr<PushSessionDelegate> delegate) {
    std::lock_guard lock(engine_->mutex);
    engine_->delegate = std::move(delegate);
}

void PushSession::setSendingBufferDelegate(std::weak_ptr<SendingBufferDelegate> delegate) {
    std::lock_guard lock(engine_->mutex);
    engine_->bufferDelegate = std::move(delegate);
}

void PushSession::setPreviewView(const std::shared_ptr<ui::View>& view) {
    std::shared_ptr<ui::ImageView> picture;
    if (view) {
        picture = ui::makeView<ui::ImageView>(view->bounds());
        picture->setContentMode(ui::ContentMode::AspectFill);
        picture->setClipsToBounds(true);
        picture->setUserInteractionEnabled(false);
        picture->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
        view->insertSubview(picture, 0);
    }
    std::lock_guard lock(engine_->mutex);
    if (auto old = engine_->preview.lock()) old->removeFromSuperview();
    engine_->preview = picture;
    engine_->previewWanted = picture != nullptr;
}

void PushSession::setIngest(std::shared_ptr<Ingest> ingest) {
    if (!ingest) return;
    std::lock_guard lock(engine_->mutex);
    engine_->ingest = std::move(ingest);
}

void PushSession::setAudioSource(std::shared_ptr<media::AudioSource> source) {
    if (!source) return;
    std::lock_guard lock(engine_->mutex);
    engine_->microphone = std::move(source);
}

void PushSession::setSendingBufferCapacity(std::size_t packets) {
    std::lock_guard lock(engine_->mutex);
    engine_->bufferCapacity = packets;
}

void PushSession::startWithCompletion(base::Callback<void(bool success)> completion) {
    engine_->thread.post([this, completion = std::move(completion)] { completion(engine_->connect()); });
}

void PushSession::stop() {
    engine_->thread.post([this] { engine_->disconnect(); });
}

void PushSession::destroy() {
    engine_->thread.sync([this] {
        engine_->disconnect();
        engine_->destroyed = true;
    });
}

void PushSession::reloadVideoConfiguration(VideoConfig video) {
    engine_->thread.post([this, video] {
        {
            std::lock_guard lock(configMutex_);
            video_ = video;
        }
        if (!engine_->publication) return;
        engine_->disconnect();
        engine_->connect();
    });
}

void PushSession::toggleCamera() {
    engine_->thread.post([this] {
        position_ = position_ == CameraPosition::Front ? CameraPosition::Back : CameraPosition::Front;
    });
}

VideoConfig PushSession::videoConfiguration() const {
    std::lock_guard lock(configMutex_);
    return video_;
}

bool PushSession::isIdle() const { return engine_->thread.isIdle(); }

}  // namespace live
