#include "platform/media/detail/LibAv.hpp"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <cstdarg>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/base/Log.hpp"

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
    // PNG is the one lossless road into gfx::Image that the image layer offers.
    initLibAv();
    const AVCodec* png = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!png || width <= 0 || height <= 0) return nullptr;
    Codec encoder(avcodec_alloc_context3(png));
    if (!encoder) return nullptr;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_RGBA;
    encoder->time_base = {1, 1};
    encoder->compression_level = 0;  // speed over size: the bytes live a moment
    if (avcodec_open2(encoder.get(), png, nullptr) < 0) return nullptr;
    Frame frame(av_frame_alloc());
    Packet packet(av_packet_alloc());
    if (!frame || !packet) return nullptr;
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_RGBA;
    frame->data[0] = const_cast<std::uint8_t*>(pixels);  // read only by the encoder
    frame->linesize[0] = stride;
    if (avcodec_send_frame(encoder.get(), frame.get()) < 0 || avcodec_send_frame(encoder.get(), nullptr) < 0 ||
        avcodec_receive_packet(encoder.get(), packet.get()) < 0) {
        return nullptr;
    }
    return gfx::Image::fromData(
        std::string_view(reinterpret_cast<const char*>(packet->data), std::size_t(packet->size)));
}

std::shared_ptr<gfx::Image> imageFromFrame(const AVFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0) return nullptr;
    Scaler scaler(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width, frame.height,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) return nullptr;
    int stride = frame.width * 4;
    std::vector<std::uint8_t> rgba(std::size_t(stride) * std::size_t(frame.height));
    std::uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) != frame.height) {
        return nullptr;
    }
    return imageFromRGBA(rgba.data(), frame.width, frame.height, stride);
}

}  // namespace media::detail
