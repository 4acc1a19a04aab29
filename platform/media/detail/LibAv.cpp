#include "platform/media/detail/LibAv.hpp"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/Log.hpp"
#include "platform/gfx/ImagePixels.hpp"

namespace media::detail {
namespace {

void logLine(void* object, int level, const char* format, va_list args) {
    if (level > AV_LOG_WARNING) return;
    static thread_local int prefix = 1;
    char line[512];
    av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    std::string_view text(line);
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty()) base::logDebug(std::string("libav: ") + std::string(text));
}

}  // namespace

void initLibAv() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(logLine); });
}

void OutputCloser::operator()(AVFormatContext* context) const {
    if (context->pb && !(context->oformat->flags & AVFMT_NOFILE)) avio_closep(&context->pb);
    avformat_free_context(context);
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

Input openInput(const std::string& fileOrUrl, std::string& error, double timeoutSeconds) {
    initLibAv();
    AVDictionary* options = nullptr;
    if (fileOrUrl.find("://") != std::string::npos) {
        av_dict_set_int(&options, "rw_timeout", std::int64_t(timeoutSeconds * 1e6), 0);
    }
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, fileOrUrl.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = errorText(rc);
        return nullptr;
    }
    Input input(raw);
    if ((rc = avformat_find_stream_info(raw, nullptr)) < 0) {
        error = errorText(rc);
        return nullptr;
    }
    return input;
}

std::shared_ptr<gfx::Image> imageFromRGBA(const std::uint8_t* pixels, int width, int height, int stride) {
    return gfx::imageFromRGBA(pixels, width, height, stride);
}

std::shared_ptr<gfx::Image> imageFromFrame(const AVFrame& frame, Scaler& kept) {
    if (frame.width <= 0 || frame.height <= 0) return nullptr;
    const auto* format = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    if (!format) return nullptr;
    // An opaque picture (every video frame) converts straight into the
    // image's own pixels: Cairo's ARGB32 is BGRA bytes on a little-endian
    // machine, ARGB on a big-endian one, and opaque colours need no
    // premultiplying. One with alpha goes through straight RGBA.
    const bool opaque = !(format->flags & AV_PIX_FMT_FLAG_ALPHA);
    const AVPixelFormat to = !opaque                                     ? AV_PIX_FMT_RGBA
                             : std::endian::native == std::endian::little ? AV_PIX_FMT_BGRA
                                                                          : AV_PIX_FMT_ARGB;
    kept.reset(sws_getCachedContext(kept.release(), frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                    frame.height, to, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!kept) return nullptr;
    auto convert = [&](std::uint8_t* data, int stride) {
        std::uint8_t* planes[4] = {data, nullptr, nullptr, nullptr};
        int strides[4] = {stride, 0, 0, 0};
        return sws_scale(kept.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) == frame.height;
    };
    if (opaque) return gfx::imageFromPixels(frame.width, frame.height, convert);
    const int stride = frame.width * 4;
    std::vector<std::uint8_t> rgba(std::size_t(stride) * std::size_t(frame.height));
    if (!convert(rgba.data(), stride)) return nullptr;
    return imageFromRGBA(rgba.data(), frame.width, frame.height, stride);
}

std::shared_ptr<gfx::Image> imageFromFrame(const AVFrame& frame) {
    Scaler scaler;
    return imageFromFrame(frame, scaler);
}

Codec openDecoder(const AVStream& stream) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    Codec decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return decoder;
}

namespace {

// 16-bit sound passes through as it is; wider and floating samples are
// scaled to full scale and clipped.
template <typename T>
std::int16_t toInt16(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<std::int16_t>(std::lround(std::clamp(double(value), -1.0, 1.0) * 32767));
    } else if constexpr (sizeof(T) == 2) {
        return value;
    } else {
        return static_cast<std::int16_t>(value >> 16);
    }
}

template <typename T>
std::vector<std::int16_t> interleaved(const AVFrame& frame, int channels) {
    const int sourceChannels = frame.ch_layout.nb_channels;
    const int count = frame.nb_samples;
    const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame.format)) != 0;
    std::vector<std::int16_t> out(static_cast<std::size_t>(count) * static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c) {
        const int source = std::min(c, sourceChannels - 1);
        const T* data = reinterpret_cast<const T*>(frame.extended_data[planar ? source : 0]);
        for (int i = 0; i < count; ++i) {
            out[static_cast<std::size_t>(i * channels + c)] = toInt16(data[planar ? i : i * sourceChannels + source]);
        }
    }
    return out;
}

}  // namespace

std::vector<std::int16_t> interleavedSamples(const AVFrame& frame, int channels) {
    if (frame.ch_layout.nb_channels < 1 || frame.nb_samples <= 0 || channels < 1) return {};
    switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame.format))) {
        case AV_SAMPLE_FMT_FLT: return interleaved<float>(frame, channels);
        case AV_SAMPLE_FMT_DBL: return interleaved<double>(frame, channels);
        case AV_SAMPLE_FMT_S16: return interleaved<std::int16_t>(frame, channels);
        case AV_SAMPLE_FMT_S32: return interleaved<std::int32_t>(frame, channels);
        default: return {};
    }
}

}  // namespace media::detail
