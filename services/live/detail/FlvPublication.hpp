#pragma once
// One publication of the push session: H.264 and AAC encoders (libavcodec)
// and an FLV muxer (libavformat) whose bytes go to an ingest connection.
// Encoding runs on the session's thread; writing runs on the sender thread,
// fed through the sending buffer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Error.hpp"
#include "platform/media/VideoCapture.hpp"
#include "platform/media/detail/LibAv.hpp"
#include "services/live/Ingest.hpp"
#include "services/live/LiveTypes.hpp"

namespace live::detail {

struct EncodedPacket {
    media::detail::Packet packet;
    bool video = false;
    bool keyframe = false;
};

class Encoders {
public:
    static base::Result<std::unique_ptr<Encoders>> open(const VideoConfig& video, const AudioConfig& audio);

    // The picture at `frameIndex` (counted from the publication's start); the
    // first one is forced to be a key frame.
    base::Status encodeVideo(const media::I420Frame& frame, std::int64_t frameIndex,
                             std::vector<EncodedPacket>& out);
    // Mono samples appended in order; full codec frames are encoded.
    base::Status encodeAudio(const std::vector<std::int16_t>& samples, std::vector<EncodedPacket>& out);
    // Samples the audio encoder takes per frame.
    int audioFrameSize() const;
    std::int64_t audioSamplesQueued() const { return audioPts_ + std::int64_t(pending_.size()); }

    const AVCodecContext& video() const { return *video_; }
    const AVCodecContext& audio() const { return *audio_; }

private:
    base::Status drain(AVCodecContext& codec, bool isVideo, std::vector<EncodedPacket>& out);

    media::detail::Codec video_;
    media::detail::Codec audio_;
    media::detail::Frame videoFrame_;
    media::detail::Frame audioFrame_;
    std::vector<float> pending_;
    std::int64_t audioPts_ = 0;
    bool keyframeSent_ = false;
};

class FlvMuxer {
public:
    // Writes the FLV header and the codecs' sequence headers to `connection`.
    static base::Result<std::unique_ptr<FlvMuxer>> open(const Encoders& encoders, IngestConnection& connection);
    ~FlvMuxer();

    base::Status write(EncodedPacket& packet);
    // Bytes the ingest took so far; read from any thread.
    std::uint64_t bytesWritten() const { return bytes_; }

private:
    FlvMuxer() = default;
    static int writeBytes(void* self, std::uint8_t* bytes, int size);

    IngestConnection* connection_ = nullptr;
    base::Status lastWrite_;
    std::atomic<std::uint64_t> bytes_{0};
    media::detail::Output output_;
    AVIOContext* io_ = nullptr;
    AVRational videoTimeBase_{};
    AVRational audioTimeBase_{};
};

}  // namespace live::detail
