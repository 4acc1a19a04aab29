// FFmpeg's libraries, opened the first time one of their functions is called.
//
// Linked as usual, libavformat, libavcodec, libswscale and libavutil bring
// about eighty more libraries with them (codecs, hardware back ends, network
// and font libraries), and the dynamic loader maps and relocates all of them
// before main: a quarter of a second of every start, for movies and live
// streams a member may never open. Each function Kovi calls is defined here
// instead and hands the call to the library's own, looked up once. The
// libraries are opened by the major version of the headers compiled against,
// as the linker would have recorded it.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/base/Log.hpp"

namespace media::detail {
namespace {

enum class LibAv { avutil, avcodec, avformat, swscale, count };

const char* sonameOf(LibAv library) {
    switch (library) {
    case LibAv::avutil: return "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
    case LibAv::avcodec: return "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
    case LibAv::avformat: return "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
    case LibAv::swscale: return "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);
    case LibAv::count: break;
    }
    return "";
}

// Without its libraries Kovi could not have started before they were opened
// late either; it stops the same way, saying which.
[[noreturn]] void cannotLoad(const std::string& what) {
    base::logError("cannot load FFmpeg: " + what);
    std::abort();
}

void* libraryHandle(LibAv library) {
    static std::once_flag opened[static_cast<int>(LibAv::count)];
    static void* handles[static_cast<int>(LibAv::count)] = {};
    const auto index = static_cast<int>(library);
    std::call_once(opened[index], [&] {
        handles[index] = dlopen(sonameOf(library), RTLD_NOW | RTLD_LOCAL);
        if (!handles[index]) cannotLoad(dlerror());
    });
    return handles[index];
}

void* symbol(LibAv library, const char* name) {
    void* found = dlsym(libraryHandle(library), name);
    if (!found) cannotLoad(std::string(name) + " is missing from " + sonameOf(library));
    return found;
}

}  // namespace
}  // namespace media::detail

// Each defines the function the headers declare (the compiler holds the two
// to one signature) and calls the library's own.
#define KOVI_LIBAV(library, name, parameters, arguments)                                                      \
    extern "C" auto name parameters -> decltype(name arguments) {                                            \
        static const auto real =                                                                            \
            reinterpret_cast<decltype(&name)>(media::detail::symbol(media::detail::LibAv::library, #name)); \
        return real arguments;                                                                              \
    }

KOVI_LIBAV(avutil, av_channel_layout_copy, (AVChannelLayout* dst, const AVChannelLayout* src), (dst, src))
KOVI_LIBAV(avutil, av_channel_layout_default, (AVChannelLayout* ch_layout, int nb_channels), (ch_layout, nb_channels))
KOVI_LIBAV(avutil, av_dict_free, (AVDictionary** m), (m))
KOVI_LIBAV(avutil, av_dict_set, (AVDictionary** pm, const char* key, const char* value, int flags), (pm, key, value, flags))
KOVI_LIBAV(avutil, av_dict_set_int, (AVDictionary** pm, const char* key, int64_t value, int flags), (pm, key, value, flags))
KOVI_LIBAV(avutil, av_frame_alloc, (), ())
KOVI_LIBAV(avutil, av_frame_free, (AVFrame** frame), (frame))
KOVI_LIBAV(avutil, av_frame_get_buffer, (AVFrame* frame, int align), (frame, align))
KOVI_LIBAV(avutil, av_frame_unref, (AVFrame* frame), (frame))
KOVI_LIBAV(avutil, av_free, (void* ptr), (ptr))
KOVI_LIBAV(avutil, av_freep, (void* ptr), (ptr))
KOVI_LIBAV(avutil, av_get_packed_sample_fmt, (AVSampleFormat sample_fmt), (sample_fmt))
KOVI_LIBAV(avutil, av_log_format_line2, (void* ptr, int level, const char* fmt, va_list vl, char* line, int line_size, int* print_prefix), (ptr, level, fmt, vl, line, line_size, print_prefix))
KOVI_LIBAV(avutil, av_log_set_callback, (void (*callback)(void*, int, const char*, va_list)), (callback))
KOVI_LIBAV(avutil, av_malloc, (size_t size), (size))
KOVI_LIBAV(avutil, av_opt_set, (void* obj, const char* name, const char* val, int search_flags), (obj, name, val, search_flags))
KOVI_LIBAV(avutil, av_pix_fmt_desc_get, (AVPixelFormat pix_fmt), (pix_fmt))
KOVI_LIBAV(avutil, av_sample_fmt_is_planar, (AVSampleFormat sample_fmt), (sample_fmt))
KOVI_LIBAV(avutil, av_strerror, (int errnum, char* errbuf, size_t errbuf_size), (errnum, errbuf, errbuf_size))
KOVI_LIBAV(avcodec, av_packet_alloc, (), ())
KOVI_LIBAV(avcodec, av_packet_free, (AVPacket** pkt), (pkt))
KOVI_LIBAV(avcodec, av_packet_rescale_ts, (AVPacket* pkt, AVRational tb_src, AVRational tb_dst), (pkt, tb_src, tb_dst))
KOVI_LIBAV(avcodec, av_packet_unref, (AVPacket* pkt), (pkt))
KOVI_LIBAV(avcodec, avcodec_alloc_context3, (const AVCodec* codec), (codec))
KOVI_LIBAV(avcodec, avcodec_find_decoder, (AVCodecID id), (id))
KOVI_LIBAV(avcodec, avcodec_find_encoder, (AVCodecID id), (id))
KOVI_LIBAV(avcodec, avcodec_find_encoder_by_name, (const char* name), (name))
KOVI_LIBAV(avcodec, avcodec_free_context, (AVCodecContext** avctx), (avctx))
KOVI_LIBAV(avcodec, avcodec_open2, (AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options), (avctx, codec, options))
KOVI_LIBAV(avcodec, avcodec_parameters_copy, (AVCodecParameters* dst, const AVCodecParameters* src), (dst, src))
KOVI_LIBAV(avcodec, avcodec_parameters_from_context, (AVCodecParameters* par, const AVCodecContext* codec), (par, codec))
KOVI_LIBAV(avcodec, avcodec_parameters_to_context, (AVCodecContext* codec, const AVCodecParameters* par), (codec, par))
KOVI_LIBAV(avcodec, avcodec_receive_frame, (AVCodecContext* avctx, AVFrame* frame), (avctx, frame))
KOVI_LIBAV(avcodec, avcodec_receive_packet, (AVCodecContext* avctx, AVPacket* avpkt), (avctx, avpkt))
KOVI_LIBAV(avcodec, avcodec_send_frame, (AVCodecContext* avctx, const AVFrame* frame), (avctx, frame))
KOVI_LIBAV(avcodec, avcodec_send_packet, (AVCodecContext* avctx, const AVPacket* avpkt), (avctx, avpkt))
KOVI_LIBAV(avformat, av_find_best_stream, (AVFormatContext* ic, AVMediaType type, int wanted_stream_nb, int related_stream, const AVCodec** decoder_ret, int flags), (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags))
KOVI_LIBAV(avformat, av_find_input_format, (const char* short_name), (short_name))
KOVI_LIBAV(avformat, av_interleaved_write_frame, (AVFormatContext* s, AVPacket* pkt), (s, pkt))
KOVI_LIBAV(avformat, av_read_frame, (AVFormatContext* s, AVPacket* pkt), (s, pkt))
KOVI_LIBAV(avformat, av_write_frame, (AVFormatContext* s, AVPacket* pkt), (s, pkt))
KOVI_LIBAV(avformat, av_write_trailer, (AVFormatContext* s), (s))
KOVI_LIBAV(avformat, avformat_alloc_context, (), ())
KOVI_LIBAV(avformat, avformat_alloc_output_context2, (AVFormatContext** ctx, const AVOutputFormat* oformat, const char* format_name, const char* filename), (ctx, oformat, format_name, filename))
KOVI_LIBAV(avformat, avformat_close_input, (AVFormatContext** s), (s))
KOVI_LIBAV(avformat, avformat_find_stream_info, (AVFormatContext* ic, AVDictionary** options), (ic, options))
KOVI_LIBAV(avformat, avformat_free_context, (AVFormatContext* s), (s))
KOVI_LIBAV(avformat, avformat_new_stream, (AVFormatContext* s, const AVCodec* c), (s, c))
KOVI_LIBAV(avformat, avformat_open_input, (AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options), (ps, url, fmt, options))
KOVI_LIBAV(avformat, avformat_query_codec, (const AVOutputFormat* ofmt, AVCodecID codec_id, int std_compliance), (ofmt, codec_id, std_compliance))
KOVI_LIBAV(avformat, avformat_seek_file, (AVFormatContext* s, int stream_index, int64_t min_ts, int64_t ts, int64_t max_ts, int flags), (s, stream_index, min_ts, ts, max_ts, flags))
KOVI_LIBAV(avformat, avformat_write_header, (AVFormatContext* s, AVDictionary** options), (s, options))
KOVI_LIBAV(avformat, avio_alloc_context, (unsigned char* buffer, int buffer_size, int write_flag, void* opaque, int (*read_packet)(void* opaque, uint8_t* buf, int buf_size), int (*write_packet)(void* opaque, uint8_t* buf, int buf_size), int64_t (*seek)(void* opaque, int64_t offset, int whence)), (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek))
KOVI_LIBAV(avformat, avio_closep, (AVIOContext** s), (s))
KOVI_LIBAV(avformat, avio_context_free, (AVIOContext** s), (s))
KOVI_LIBAV(avformat, avio_flush, (AVIOContext* s), (s))
KOVI_LIBAV(avformat, avio_open, (AVIOContext** s, const char* url, int flags), (s, url, flags))
KOVI_LIBAV(avformat, avio_open2, (AVIOContext** s, const char* url, int flags, const AVIOInterruptCB* int_cb, AVDictionary** options), (s, url, flags, int_cb, options))
KOVI_LIBAV(avformat, avio_write, (AVIOContext* s, const unsigned char* buf, int size), (s, buf, size))
KOVI_LIBAV(swscale, sws_freeContext, (SwsContext* swsContext), (swsContext))
KOVI_LIBAV(swscale, sws_getCachedContext, (SwsContext* context, int srcW, int srcH, AVPixelFormat srcFormat, int dstW, int dstH, AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param), (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
KOVI_LIBAV(swscale, sws_getContext, (int srcW, int srcH, AVPixelFormat srcFormat, int dstW, int dstH, AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param), (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
KOVI_LIBAV(swscale, sws_scale, (SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY, int srcSliceH, uint8_t* const dst[], const int dstStride[]), (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))

#undef KOVI_LIBAV
