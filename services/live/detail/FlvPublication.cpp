/*
 * Turns raw pictures and sound into H.264 and AAC packets and writes them as FLV to an ingest
 * connection. Encoders::open comes first, because FlvMuxer::open copies the codecs' parameters and
 * time bases into the header. From then on encodeVideo and encodeAudio append finished packets to
 * the caller's list, and FlvMuxer::write takes them one at a time. The muxer's output reaches the
 * connection through the writeBytes callback, which keeps the first connection error in
 * lastWrite_. The muxer holds a plain pointer to the connection, which must outlive its writing.
 */
#include "services/live/detail/FlvPublication.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>

namespace live::detail {
namespace {

namespace av = media::detail;

base::Error encoderError(const std::string& what, int rc) {
    return base::Error{"The " + what + " encoder failed: " + av::errorText(rc), kLiveErrorEncoder};
}

// The encoder takes the profile and the level as separate settings, so both Main cases share a
// name here and differ only in profileLevel().
const char* profileName(H264Profile profile) {
    switch (profile) {
        case H264Profile::Baseline31: return "baseline";
        case H264Profile::Main31:
        case H264Profile::Main41: return "main";
        case H264Profile::High40: return "high";
    }
    return "baseline";
}

// libavcodec writes an H.264 level as ten times its number, so 31 is level 3.1.
int profileLevel(H264Profile profile) {
    switch (profile) {
        case H264Profile::Baseline31:
        case H264Profile::Main31: return 31;
        case H264Profile::Main41: return 41;
        case H264Profile::High40: return 40;
    }
    return 31;
}

const AVCodec* h264Encoder() {
    // libx264 is preferred because the preset and tune set in open() are its options; any other
    // H.264 encoder is the fallback.
    if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264")) return x264;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

}  // namespace

base::Result<std::unique_ptr<Encoders>> Encoders::open(const VideoConfig& video, const AudioConfig& audio) {
    av::initLibAv();
    auto encoders = std::make_unique<Encoders>();
    const AVCodec* h264 = h264Encoder();
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!h264 || !aac) return base::Error{"No H.264 or AAC encoder is installed", kLiveErrorEncoder};

    encoders->video_.reset(avcodec_alloc_context3(h264));
    auto& v = *encoders->video_;
    v.width = video.width;
    v.height = video.height;
    v.pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so encodeVideo can use the frame index as its time stamp: at 30
    // frames a second, index 45 is 1.5 seconds.
    v.time_base = {1, video.framesPerSecond};
    v.framerate = {video.framesPerSecond, 1};
    v.gop_size = video.maxKeyframeInterval;
    // Without B-frames, packets come out in the order the pictures went in, with no wait for a
    // later picture.
    v.max_b_frames = 0;
    v.bit_rate = video.bitrate;
    v.rc_max_rate = video.bitrate;
    // The buffer is counted in bits, so the bitrate's own value makes it one second of stream;
    // with the equal maximum rate this limits bursts after a keyframe.
    v.rc_buffer_size = video.bitrate;
    v.level = profileLevel(video.profile);
    // Zero lets the codec choose the number of threads; negative settings are treated the same.
    v.thread_count = std::max(0, video.encoderThreads);
    // FLV carries the parameter sets once, in the stream's sequence header.
    v.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(v.priv_data, "profile", profileName(video.profile), 0);
    // A live camera: no look-ahead, every picture leaves at once.
    av_opt_set(v.priv_data, "preset", "veryfast", 0);
    // The results of these option calls are not checked: an encoder that lacks one of them still
    // opens, without that setting.
    av_opt_set(v.priv_data, "tune", "zerolatency", 0);
    if (int rc = avcodec_open2(&v, h264, nullptr); rc < 0) return encoderError("video", rc);

    encoders->audio_.reset(avcodec_alloc_context3(aac));
    auto& a = *encoders->audio_;
    a.sample_rate = audio.sampleRate;
    // Planar float: each channel has a plane of its own, which is how encodeAudio fills the frame.
    a.sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&a.ch_layout, audio.channels);
    a.bit_rate = audio.bitrate;
    a.time_base = {1, audio.sampleRate};
    a.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int rc = avcodec_open2(&a, aac, nullptr); rc < 0) return encoderError("audio", rc);

    encoders->videoFrame_.reset(av_frame_alloc());
    encoders->audioFrame_.reset(av_frame_alloc());
    if (!encoders->videoFrame_ || !encoders->audioFrame_) return base::Error{"Out of memory", kLiveErrorEncoder};
    return encoders;
}

int Encoders::audioFrameSize() const { return audio_->frame_size > 0 ? audio_->frame_size : 1024; }

base::Status Encoders::encodeVideo(const media::I420Frame& picture, std::int64_t frameIndex,
                                   std::vector<EncodedPacket>& out) {
    // The planes are handed over with the picture's own size, so a mismatch with the opened
    // encoder is refused before it gets there.
    if (picture.width != video_->width || picture.height != video_->height) {
        return base::Error{"The picture does not have the stream's size", kLiveErrorEncoder};
    }
    AVFrame& f = *videoFrame_;
    f.width = picture.width;
    f.height = picture.height;
    f.format = AV_PIX_FMT_YUV420P;
    f.pts = frameIndex;
    // The encoder only reads the planes.
    f.data[0] = const_cast<std::uint8_t*>(picture.y());
    f.data[1] = const_cast<std::uint8_t*>(picture.u());
    f.data[2] = const_cast<std::uint8_t*>(picture.v());
    // Rows must be packed without padding, as the strides are just the widths.
    f.linesize[0] = picture.width;
    f.linesize[1] = f.linesize[2] = picture.chromaWidth();
    // The first picture is forced to be a keyframe, so a viewer can decode from the start; after
    // that the encoder chooses.
    f.pict_type = keyframeSent_ ? AV_PICTURE_TYPE_NONE : AV_PICTURE_TYPE_I;
    keyframeSent_ = true;
    if (int rc = avcodec_send_frame(video_.get(), &f); rc < 0) return encoderError("video", rc);
    return drain(*video_, true, out);
}

// Takes one channel of samples in blocks of any length, while the encoder wants frames of a fixed
// size, so the rest waits in pending_ for the next call. With frames of 1024, 2500 waiting samples
// make two frames and leave 452.
base::Status Encoders::encodeAudio(const std::vector<std::int16_t>& samples, std::vector<EncodedPacket>& out) {
    for (auto s : samples) pending_.push_back(float(s) / 32768.0f);
    const int frameSize = audioFrameSize();
    const int channels = audio_->ch_layout.nb_channels;
    std::size_t used = 0;
    while (pending_.size() - used >= std::size_t(frameSize)) {
        AVFrame& f = *audioFrame_;
        // Lets go of the previous buffers and takes new ones for each frame, as the encoder may
        // still hold a reference to the old ones.
        av_frame_unref(&f);
        f.nb_samples = frameSize;
        f.format = audio_->sample_fmt;
        f.sample_rate = audio_->sample_rate;
        if (av_channel_layout_copy(&f.ch_layout, &audio_->ch_layout) < 0 || av_frame_get_buffer(&f, 0) < 0) {
            return base::Error{"Out of memory", kLiveErrorEncoder};
        }
        for (int c = 0; c < channels; ++c) {
            // Every channel gets the same samples, so a stereo stream carries the sound equally on
            // both sides.
            std::copy_n(pending_.begin() + std::ptrdiff_t(used), frameSize, reinterpret_cast<float*>(f.data[c]));
        }
        // Time stamps count samples per channel, matching the time base of one over the sample
        // rate; they depend on the samples encoded, not on a clock.
        f.pts = audioPts_;
        audioPts_ += frameSize;
        used += std::size_t(frameSize);
        if (int rc = avcodec_send_frame(audio_.get(), &f); rc < 0) return encoderError("audio", rc);
        KOVI_TRY(drain(*audio_, false, out));
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(used));
    return {};
}

// One frame may yield no packet or several, so this reads until the codec asks for more input.
// Packets are added behind those already in the list.
base::Status Encoders::drain(AVCodecContext& codec, bool isVideo, std::vector<EncodedPacket>& out) {
    for (;;) {
        av::Packet packet(av_packet_alloc());
        if (!packet) return base::Error{"Out of memory", kLiveErrorEncoder};
        int rc = avcodec_receive_packet(&codec, packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
        if (rc < 0) return encoderError(isVideo ? "video" : "audio", rc);
        bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        if (!isVideo) {
            // AAC's priming samples come out before zero; FLV times start at zero.
            packet->pts += codec.initial_padding;
            packet->dts += codec.initial_padding;
        }
        // The key flag was read above because the packet is moved away here. Audio packets can
        // carry the flag too, but only video ones are reported as keyframes.
        out.push_back(EncodedPacket{std::move(packet), isVideo, isVideo && key});
    }
}

base::Result<std::unique_ptr<FlvMuxer>> FlvMuxer::open(const Encoders& encoders, IngestConnection& connection) {
    auto muxer = std::unique_ptr<FlvMuxer>(new FlvMuxer());
    muxer->connection_ = &connection;
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "flv", nullptr) < 0) {
        return base::Error{"The FLV muxer is missing", kLiveErrorEncoder};
    }
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    muxer->output_.reset(raw);
    constexpr int kBufferSize = 32 * 1024;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
    if (!buffer) return base::Error{"Out of memory", kLiveErrorEncoder};
    muxer->io_ = avio_alloc_context(buffer, kBufferSize, 1, muxer.get(), nullptr, &FlvMuxer::writeBytes, nullptr);
    if (!muxer->io_) {
        // Until the I/O context exists nothing else owns the buffer; afterwards the destructor
        // frees it through io_.
        av_free(buffer);
        return base::Error{"Out of memory", kLiveErrorEncoder};
    }
    raw->pb = muxer->io_;
    // Video becomes stream 0 and audio stream 1; write() relies on this order.
    for (const AVCodecContext* codec : {&encoders.video(), &encoders.audio()}) {
        AVStream* stream = avformat_new_stream(raw, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
            return base::Error{"The FLV muxer refused a codec", kLiveErrorEncoder};
        }
        // Only a wish: writing the header may replace it with the format's own time base, which is
        // why write() converts every packet.
        stream->time_base = codec->time_base;
    }
    AVDictionary* options = nullptr;
    // A live stream: nothing to seek back to, no index to write at the end.
    av_dict_set(&options, "flvflags", "no_duration_filesize", 0);
    int rc = avformat_write_header(raw, &options);
    av_dict_free(&options);
    if (rc < 0) {
        if (!muxer->lastWrite_) return muxer->lastWrite_.error();
        return base::Error{"The FLV header could not be written: " + av::errorText(rc), kLiveErrorEncoder};
    }
    muxer->videoTimeBase_ = encoders.video().time_base;
    muxer->audioTimeBase_ = encoders.audio().time_base;
    // Sends the header now instead of leaving it in the buffer. The flush returns nothing, so a
    // failure shows only in lastWrite_.
    avio_flush(raw->pb);
    if (!muxer->lastWrite_) return muxer->lastWrite_.error();
    return muxer;
}

FlvMuxer::~FlvMuxer() {
    // The I/O is ours (it writes to the ingest connection): the output's
    // closer must not close it as a file.
    if (output_) output_->pb = nullptr;
    if (io_) {
        // Freed through the context, since libavformat may have replaced the buffer allocated in
        // open(). Both pointers are checked because open() can fail halfway and still end here.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

int FlvMuxer::writeBytes(void* self, std::uint8_t* bytes, int size) {
    auto& muxer = *static_cast<FlvMuxer*>(self);
    // After one failure nothing more is sent, so the connection gets no bytes after a gap and
    // lastWrite_ keeps the original error.
    if (!muxer.lastWrite_) return AVERROR(EPIPE);
    muxer.lastWrite_ = muxer.connection_->write({bytes, std::size_t(size)});
    if (!muxer.lastWrite_) return AVERROR(EPIPE);
    muxer.bytes_ += std::uint64_t(size);
    return size;
}

base::Status FlvMuxer::write(EncodedPacket& item) {
    AVFormatContext& output = *output_;
    AVPacket& packet = *item.packet;
    int index = item.video ? 0 : 1;
    // Converts in place, so an item can be written only once. From 1/30 to FLV's milliseconds, a
    // video time of 45 becomes 1500.
    av_packet_rescale_ts(&packet, item.video ? videoTimeBase_ : audioTimeBase_, output.streams[index]->time_base);
    packet.stream_index = index;
    // Writes the packet straight away without sorting; the caller must pass audio and video in the
    // order of their times.
    int rc = av_write_frame(&output, &packet);
    if (rc >= 0) avio_flush(output.pb);
    // Checked before rc: the flush can fail after a successful write, and the connection's own
    // error says more than the muxer's code.
    if (!lastWrite_) return lastWrite_.error();
    if (rc < 0) return base::Error{"The stream could not be written: " + av::errorText(rc), kLiveErrorDisconnected};
    return {};
}

}  // namespace live::detail
