#pragma once
// libavformat, libavcodec and libswscale objects owned by RAII, and the one
// way decoded pictures become gfx::Images.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Image.hpp"

namespace media::detail {

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputCloser {
    void operator()(AVFormatContext* context) const;  // closes its file, then frees it
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleCloser {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Frame = std::unique_ptr<AVFrame, FrameCloser>;
using Packet = std::unique_ptr<AVPacket, PacketCloser>;
using Scaler = std::unique_ptr<SwsContext, ScaleCloser>;

std::string errorText(int code);

// Routes the libraries' own messages to the debug log; safe to call often.
void initLibAv();

// Opens a file or a network address (http: gives up after `timeoutSeconds`
// without data) and reads its stream information; null on failure, with the
// reason in `error`.
Input openInput(const std::string& fileOrUrl, std::string& error, double timeoutSeconds = 10);

// Straight RGBA (not premultiplied) pixels to an image of scale 1, copied as
// pixels; null for a size no image may have.
std::shared_ptr<gfx::Image> imageFromRGBA(const std::uint8_t* pixels, int width, int height, int stride);

// Any decoded picture to an image, converted by swscale straight into the
// image's pixels. A stream's pictures keep their converter in `kept` from one
// to the next (made again when their size or format changes).
std::shared_ptr<gfx::Image> imageFromFrame(const AVFrame& frame, Scaler& kept);
std::shared_ptr<gfx::Image> imageFromFrame(const AVFrame& frame);

// A decoder opened for the stream; null when it has none or it cannot be opened.
Codec openDecoder(const AVStream& stream);

// One decoded frame of sound as 16-bit interleaved samples of its first
// `channels` channels; empty for a sample format it does not know.
std::vector<std::int16_t> interleavedSamples(const AVFrame& frame, int channels);

}  // namespace media::detail
