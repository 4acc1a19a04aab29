#include "services/live/Player.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>
#include <cstdio>

#include "platform/base/Log.hpp"
#include "platform/media/AudioOutput.hpp"
#include "platform/media/detail/LateLibAv.hpp"
#include "platform/media/detail/LibAv.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Screen.hpp"
#include "services/live/Ingest.hpp"
#include "services/live/MemoryIngest.hpp"

namespace live {

namespace av = media::detail;

// What the main thread and the reader thread share.
struct Player::Reading {
    std::string url;
    double timeout = 10;
    double startAt = 0;
    std::uint64_t run = 0;
    std::weak_ptr<Player> player;
    std::shared_ptr<std::atomic<std::uint64_t>> audioFrames;

    std::atomic<bool> stopped{false};
    std::atomic<bool> packetPending{false};
    std::atomic<bool> framePending{false};
    std::mutex mutex;
    std::condition_variable wake;
    MemoryIngest::Reader* memory = nullptr;  // guarded by `mutex`, for abort

    void stop() {
        stopped = true;
        std::lock_guard lock(mutex);
        if (memory) memory->abort();
        wake.notify_all();
    }

    // Real time between attempts on the reader's own thread; false once stopped.
    bool pause(double seconds) {
        std::unique_lock lock(mutex);
        return !wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopped.load(); });
    }

    // What the reader tells main.
    void librariesOpen() { toMain([](Player& p, std::uint64_t run) { p.readerReady(run); }); }
    void opened() { toMain([](Player& p, std::uint64_t run) { p.readerOpened(run); }); }
    void gotPacket() {
        if (!packetPending.exchange(true)) toMain([](Player& p, std::uint64_t run) { p.readerGotPacket(run); });
    }
    void gotFrame(std::shared_ptr<gfx::Image> image) {
        toMain([image = std::move(image)](Player& p, std::uint64_t run) { p.readerGotFrame(run, image); });
    }
    void ended(bool finished) {
        toMain([finished](Player& p, std::uint64_t run) { p.readerEnded(run, finished); });
    }
    void failed(base::Error error) {
        toMain([error = std::move(error)](Player& p, std::uint64_t run) { p.readerFailed(run, error); });
    }

    template <typename F>
    void toMain(F f) {
        base::RunLoop::main().post(
            [weak = player, run = run, f = std::move(f)] {
                if (auto self = weak.lock()) f(*self, run);
            },
            player);
    }
};

namespace {

constexpr double kRetrySeconds = 0.5;

enum class SourceKind { File, Rtmp, Http, Memory, Unsupported };

SourceKind kindOf(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return url.empty() ? SourceKind::Unsupported : SourceKind::File;
    std::string name = url.substr(0, scheme);
    if (name == "file") return SourceKind::File;
    if (name == "rtmp" || name == "rtmps") return SourceKind::Rtmp;
    if (name == "http" || name == "https") return SourceKind::Http;
    if (name == "memory") return SourceKind::Memory;
    return SourceKind::Unsupported;
}

// Only the protocols an address of its kind needs: a network stream never
// reaches local files, whatever a playlist inside it names.
const char* protocolsFor(SourceKind kind) {
    switch (kind) {
        case SourceKind::File: return "file";
        case SourceKind::Rtmp: return "rtmp,rtmps,tcp,tls";
        case SourceKind::Http: return "http,https,tcp,tls,crypto";
        case SourceKind::Memory:
        case SourceKind::Unsupported: break;
    }
    return "";
}

struct IoCloser {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

// An opened stream. The demuxer closes first, then its custom I/O, then the
// memory reader it reads from.
struct Source {
    std::unique_ptr<MemoryIngest::Reader> memory;
    std::unique_ptr<AVIOContext, IoCloser> io;
    av::Input input;
};

int interrupted(void* reading) { return static_cast<Player::Reading*>(reading)->stopped ? 1 : 0; }

int readMemory(void* reader, std::uint8_t* buffer, int size) {
    auto n = static_cast<MemoryIngest::Reader*>(reader)->read({buffer, std::size_t(size)});
    if (!n) return AVERROR_EXIT;
    return *n == 0 ? AVERROR_EOF : int(*n);
}

// Null on failure with the reason in `error`; `permanent` when trying again
// cannot help.
std::unique_ptr<Source> openSource(Player::Reading& r, std::string& error, bool& permanent) {
    av::initLibAv();
    SourceKind kind = kindOf(r.url);
    auto source = std::make_unique<Source>();
    AVFormatContext* context = avformat_alloc_context();
    if (!context) return nullptr;
    context->interrupt_callback = {&interrupted, &r};
    // Live streams announce their codecs up front; do not wait for more.
    context->max_analyze_duration = 1'000'000;
    AVDictionary* options = nullptr;
    const AVInputFormat* format = nullptr;
    std::string url = r.url;
    if (kind == SourceKind::Memory) {
        source->memory = MemoryIngest::openReader(r.url);
        if (!source->memory) {
            avformat_free_context(context);
            error = "no such in-process ingest";
            permanent = true;
            return nullptr;
        }
        {
            std::lock_guard lock(r.mutex);
            r.memory = source->memory.get();
        }
        if (r.stopped) source->memory->abort();
        constexpr int kBufferSize = 32 * 1024;
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
        AVIOContext* io =
            buffer ? avio_alloc_context(buffer, kBufferSize, 0, source->memory.get(), &readMemory, nullptr, nullptr)
                   : nullptr;
        if (!io) {
            av_free(buffer);
            avformat_free_context(context);
            return nullptr;
        }
        source->io.reset(io);
        context->pb = io;
        format = av_find_input_format("flv");
        url.clear();
    } else if (kind == SourceKind::Unsupported) {
        avformat_free_context(context);
        error = "unsupported address";
        permanent = true;
        return nullptr;
    } else {
        av_dict_set(&options, "protocol_whitelist", protocolsFor(kind), 0);
        if (kind != SourceKind::File) {
            av_dict_set_int(&options, "rw_timeout", std::int64_t(r.timeout * 1e6), 0);
        }
        if (kind == SourceKind::Rtmp) av_dict_set(&options, "rtmp_live", "live", 0);
    }
    int rc = avformat_open_input(&context, url.empty() ? nullptr : url.c_str(), format, &options);
    av_dict_free(&options);
    if (rc < 0) {  // the context is freed
        error = av::errorText(rc);
        permanent = kind == SourceKind::File;
        return nullptr;
    }
    source->input.reset(context);
    if ((rc = avformat_find_stream_info(context, nullptr)) < 0) {
        error = av::errorText(rc);
        permanent = kind == SourceKind::File;
        return nullptr;
    }
    return source;
}

void forgetMemory(Player::Reading& r) {
    std::lock_guard lock(r.mutex);
    r.memory = nullptr;
}

// Where a recording's packet is due: its time stamp after the first one's,
// on the main run loop's clock from the moment the first one came.
class Pacer {
public:
    // Played from `seconds` in: packets before it are due at once.
    void startFrom(double seconds) { origin_ = seconds; }

    // False when the player stopped while waiting.
    bool waitFor(Player::Reading& r, const AVPacket& packet, const AVStream& stream) {
        const std::int64_t stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (stamp == AV_NOPTS_VALUE) return true;
        const double at = static_cast<double>(stamp) * av_q2d(stream.time_base);
        auto& clock = base::RunLoop::main();
        if (!start_) {
            start_ = clock.now();
            first_ = origin_.value_or(at);
        }
        const double due = *start_ + (at - first_);
        for (double now = clock.now(); now < due && !r.stopped; now = clock.now()) {
            // Short looks, so a clock moved by hand is followed at once.
            if (!r.pause(std::min(0.01, due - now))) return false;
        }
        return !r.stopped;
    }

private:
    std::optional<double> origin_;
    std::optional<double> start_;
    double first_ = 0;
};

// Reads and decodes until the stream ends, fails or the player stops.
void playSource(Player::Reading& r, Source& source, bool paced) {
    AVFormatContext& input = *source.input;
    // A live FLV stream may announce its pictures only after its sound, so the
    // picture and the sound streams are taken when their first packets come.
    int video = -1;
    int audio = -1;
    av::Codec decoder;
    av::Codec audioDecoder;
    std::unique_ptr<media::AudioStream> speaker;
    Pacer pacer;
    av::Packet packet(av_packet_alloc());
    av::Frame frame(av_frame_alloc());
    av::Scaler scaler;  // one for the stream's pictures, not one each
    if (!packet || !frame) return;
    if (paced && r.startAt > 0) {
        const auto target = static_cast<std::int64_t>(r.startAt * AV_TIME_BASE);
        if (avformat_seek_file(&input, -1, INT64_MIN, target, target, 0) >= 0) pacer.startFrom(r.startAt);
    }
    // Pictures before the first key frame cannot be decoded whole.
    bool keyframeSeen = false;
    while (!r.stopped && av_read_frame(&input, packet.get()) >= 0) {
        const AVStream& stream = *input.streams[packet->stream_index];
        if (paced && !pacer.waitFor(r, *packet, stream)) break;
        r.gotPacket();
        if (video < 0 && stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            video = packet->stream_index;
            decoder = av::openDecoder(stream);
        }
        if (audio < 0 && stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            audio = packet->stream_index;
            audioDecoder = av::openDecoder(stream);
        }
        bool isVideo = decoder && packet->stream_index == video;
        if (isVideo && (keyframeSeen || (packet->flags & AV_PKT_FLAG_KEY))) {
            keyframeSeen = true;
            if (avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
                while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
                    // One picture at a time to main: a busy main thread sees fewer.
                    if (r.framePending.exchange(true)) continue;
                    auto image = av::imageFromFrame(*frame, scaler);
                    if (!image) {
                        r.framePending = false;
                        continue;
                    }
                    r.gotFrame(std::move(image));
                }
            }
        }
        // Sound from before where playing starts is not heard all at once.
        const bool beforeStart = paced && r.startAt > 0 && packet->pts != AV_NOPTS_VALUE &&
                                 static_cast<double>(packet->pts) * av_q2d(stream.time_base) < r.startAt;
        if (audioDecoder && packet->stream_index == audio && !beforeStart &&
            avcodec_send_packet(audioDecoder.get(), packet.get()) >= 0) {
            while (avcodec_receive_frame(audioDecoder.get(), frame.get()) == 0) {
                const int channels = std::min(frame->ch_layout.nb_channels, 2);
                if (!speaker || speaker->channels() != channels || speaker->sampleRate() != frame->sample_rate) {
                    speaker = media::AudioStream::open(frame->sample_rate, channels);
                }
                auto samples = av::interleavedSamples(*frame, channels);
                if (samples.empty()) continue;
                speaker->write(samples);
                *r.audioFrames += samples.size() / static_cast<std::size_t>(channels);
            }
        }
        av_packet_unref(packet.get());
    }
}

void readLoop(const std::shared_ptr<Player::Reading>& r) {
    const bool finite = kindOf(r->url) == SourceKind::File;
    // The first play of the process opens FFmpeg's libraries, which is no
    // wait for the stream's data: the wait for it starts once they are open.
    av::openLibAv();
    r->librariesOpen();
    while (!r->stopped) {
        std::string error;
        bool permanent = false;
        auto source = openSource(*r, error, permanent);
        if (!source) {
            forgetMemory(*r);
            if (r->stopped) return;
            if (permanent) {
                r->failed(base::Error{"The address cannot be played: " + error, kLiveErrorCannotPlay});
                return;
            }
            base::logDebug("live: the player could not open the stream yet: " + error);
            if (!r->pause(kRetrySeconds)) return;
            continue;
        }
        r->opened();
        playSource(*r, *source, finite);
        forgetMemory(*r);
        source.reset();
        if (r->stopped) return;
        r->ended(finite);
        // A live stream that ended may come back (the host reconnects).
        if (finite || !r->pause(kRetrySeconds)) return;
    }
}

}  // namespace

std::shared_ptr<Player> Player::create(std::string url, PlayerOptions options) {
    return std::make_shared<Player>(Passkey{}, std::move(url), options);
}

Player::Player(Passkey, std::string url, PlayerOptions options) : url_(std::move(url)), options_(options) {}

Player::~Player() {
    stopReading();
    if (timeout_) base::RunLoop::main().cancel(timeout_);
}

std::shared_ptr<ui::ImageView> Player::playerView() {
    if (!view_) {
        view_ = ui::makeView<ui::ImageView>(ui::Screen::mainScreen().bounds());
        view_->setBackgroundColor(gfx::Color::black());
        view_->setContentMode(ui::ContentMode::AspectFit);
        view_->setClipsToBounds(true);
        view_->setImage(frame_);
    }
    return view_;
}

void Player::play() {
    if (reader_.joinable()) return;  // already playing or waiting for the stream
    reading_ = std::make_shared<Reading>();
    reading_->url = url_;
    reading_->timeout = options_.packetTimeout;
    reading_->startAt = options_.startAt;
    reading_->run = ++run_;
    reading_->player = weak_from_this();
    reading_->audioFrames = audioFrames_;
    setStatus(PlayerStatus::Preparing);
    armTimeout();
    reader_ = std::thread([r = reading_] { readLoop(r); });
}

void Player::stop() {
    if (!reader_.joinable()) return;
    stopReading();
    setStatus(PlayerStatus::Stopped);
}

void Player::stopReading() {
    if (timeout_) base::RunLoop::main().cancel(std::exchange(timeout_, 0));
    if (!reading_) return;
    reading_->stop();
    if (reader_.joinable()) reader_.join();
    reading_.reset();
}

void Player::armTimeout() {
    auto& loop = base::RunLoop::main();
    if (timeout_) loop.cancel(timeout_);
    timeout_ = loop.postAfter(
        options_.packetTimeout,
        [this] {
            timeout_ = 0;
            char text[96];
            std::snprintf(text, sizeof text, "No media data arrived within %.0f seconds", options_.packetTimeout);
            fail(base::Error{text, kLiveErrorTimedOut});
        },
        weak_from_this());
}

void Player::setStatus(PlayerStatus status) {
    if (status_ == status) return;
    status_ = status;
    if (auto delegate = delegate_.lock()) delegate->playerStatusDidChange(*this, status);
}

void Player::fail(const base::Error& error) {
    base::logInfo("live: the player stopped: " + error.message());
    stopReading();
    setStatus(PlayerStatus::Error);
    if (auto delegate = delegate_.lock()) delegate->playerStoppedWithError(*this, error);
}

void Player::readerReady(std::uint64_t run) {
    if (run != run_ || !reading_) return;
    if (status_ == PlayerStatus::Preparing) armTimeout();
}

void Player::readerOpened(std::uint64_t run) {
    if (run != run_ || !reading_) return;
    if (status_ == PlayerStatus::Preparing) setStatus(PlayerStatus::Caching);
}

void Player::readerGotPacket(std::uint64_t run) {
    if (run != run_ || !reading_) return;
    reading_->packetPending = false;
    armTimeout();
}

void Player::readerGotFrame(std::uint64_t run, std::shared_ptr<gfx::Image> image) {
    if (run != run_ || !reading_) return;
    reading_->framePending = false;
    frame_ = std::move(image);
    if (view_) view_->setImage(frame_);
    setStatus(PlayerStatus::Playing);
}

void Player::readerEnded(std::uint64_t run, bool finished) {
    if (run != run_ || !reading_) return;
    if (finished) {
        stopReading();
        setStatus(PlayerStatus::Completed);
        return;
    }
    // Waiting for the stream to come back; the time-out keeps running.
    setStatus(PlayerStatus::Caching);
}

void Player::readerFailed(std::uint64_t run, base::Error error) {
    if (run != run_ || !reading_) return;
    fail(error);
}

}  // namespace live
