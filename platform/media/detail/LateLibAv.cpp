// FFmpeg's functions Kovi calls, each opening its library the first time
// (see platform/base/LazyLibrary.hpp). The libraries are opened by the major
// versions of the headers compiled against.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/base/LazyLibrary.hpp"
#include "platform/media/detail/LateLibAv.hpp"

namespace {

// AV_STRINGIFY expands the version macro before quoting it, and the two neighbouring literals join
// at compile time into one file name ending in the number. The number matters because FFmpeg may
// change the layout of public structs such as AVFrame and AVCodecContext between major versions.
// Code compiled against one layout would read and write the wrong fields with a library of
// another. Building against newer headers moves the name along by itself.
base::LazyLibrary avutil("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR));
// Each FFmpeg library counts its major versions on its own, so each name takes the macro of its
// own library; avutil's number would not do here.
base::LazyLibrary avcodec("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR));
// libavformat itself depends on libavcodec and libavutil, so the versions of the three have to
// come from one FFmpeg build for the structs they exchange to agree.
base::LazyLibrary avformat("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR));
// Scaling and pixel format conversion live in a library of their own, used by just the four sws_
// entries at the end of the list.
base::LazyLibrary swscale("libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR));

}  // namespace

// Opens all four libraries at once instead of each at the first call into it, so a caller can
// choose when the cost of loading is paid. No result is returned, so a caller learns nothing from
// here about whether the libraries were found. The qualified name makes the compiler check this
// definition against a declaration already made in media::detail; a changed signature fails to
// compile instead of adding a second function.
void media::detail::openLibAv() {
    // The list holds addresses, so the loop opens the very objects that the entries below use and
    // not copies of them. avutil stands first because the other three depend on it. A fifth
    // library would have to be added here as well as above.
    for (auto* library : {&avutil, &avcodec, &avformat, &swscale}) library->open();
}

// The entries are grouped by the library that provides the function, which the prefix alone does
// not tell: av_frame_alloc belongs to avutil, av_packet_alloc to avcodec and av_read_frame to
// avformat. A newly used FFmpeg function needs its own entry, with parameters as in the header and
// then their names in the same order. Function pointer parameters, as in avio_alloc_context, are
// written out in full in the first list and by name in the second. A function with a variable
// argument list does not fit this form, as it has no fixed names to pass on; av_log_format_line2
// takes a va_list instead.
KOVI_CALL_LATE(avutil, av_channel_layout_copy, (AVChannelLayout* dst, const AVChannelLayout* src), (dst, src))
KOVI_CALL_LATE(avutil, av_channel_layout_default, (AVChannelLayout* ch_layout, int nb_channels), (ch_layout, nb_channels))
KOVI_CALL_LATE(avutil, av_dict_free, (AVDictionary** m), (m))
KOVI_CALL_LATE(avutil, av_dict_set, (AVDictionary** pm, const char* key, const char* value, int flags), (pm, key, value, flags))
KOVI_CALL_LATE(avutil, av_dict_set_int, (AVDictionary** pm, const char* key, int64_t value, int flags), (pm, key, value, flags))
KOVI_CALL_LATE(avutil, av_frame_alloc, (), ())
KOVI_CALL_LATE(avutil, av_frame_free, (AVFrame** frame), (frame))
KOVI_CALL_LATE(avutil, av_frame_get_buffer, (AVFrame* frame, int align), (frame, align))
KOVI_CALL_LATE(avutil, av_frame_unref, (AVFrame* frame), (frame))
KOVI_CALL_LATE(avutil, av_free, (void* ptr), (ptr))
KOVI_CALL_LATE(avutil, av_freep, (void* ptr), (ptr))
KOVI_CALL_LATE(avutil, av_get_packed_sample_fmt, (AVSampleFormat sample_fmt), (sample_fmt))
KOVI_CALL_LATE(avutil, av_log_format_line2, (void* ptr, int level, const char* fmt, va_list vl, char* line, int line_size, int* print_prefix), (ptr, level, fmt, vl, line, line_size, print_prefix))
KOVI_CALL_LATE(avutil, av_log_set_callback, (void (*callback)(void*, int, const char*, va_list)), (callback))
KOVI_CALL_LATE(avutil, av_malloc, (size_t size), (size))
KOVI_CALL_LATE(avutil, av_opt_set, (void* obj, const char* name, const char* val, int search_flags), (obj, name, val, search_flags))
KOVI_CALL_LATE(avutil, av_pix_fmt_desc_get, (AVPixelFormat pix_fmt), (pix_fmt))
KOVI_CALL_LATE(avutil, av_sample_fmt_is_planar, (AVSampleFormat sample_fmt), (sample_fmt))
KOVI_CALL_LATE(avutil, av_strerror, (int errnum, char* errbuf, size_t errbuf_size), (errnum, errbuf, errbuf_size))
KOVI_CALL_LATE(avcodec, av_packet_alloc, (), ())
KOVI_CALL_LATE(avcodec, av_packet_free, (AVPacket** pkt), (pkt))
KOVI_CALL_LATE(avcodec, av_packet_rescale_ts, (AVPacket* pkt, AVRational tb_src, AVRational tb_dst), (pkt, tb_src, tb_dst))
KOVI_CALL_LATE(avcodec, av_packet_unref, (AVPacket* pkt), (pkt))
KOVI_CALL_LATE(avcodec, avcodec_alloc_context3, (const AVCodec* codec), (codec))
KOVI_CALL_LATE(avcodec, avcodec_find_decoder, (AVCodecID id), (id))
KOVI_CALL_LATE(avcodec, avcodec_find_encoder, (AVCodecID id), (id))
KOVI_CALL_LATE(avcodec, avcodec_find_encoder_by_name, (const char* name), (name))
KOVI_CALL_LATE(avcodec, avcodec_free_context, (AVCodecContext** avctx), (avctx))
KOVI_CALL_LATE(avcodec, avcodec_open2, (AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options), (avctx, codec, options))
KOVI_CALL_LATE(avcodec, avcodec_parameters_copy, (AVCodecParameters* dst, const AVCodecParameters* src), (dst, src))
KOVI_CALL_LATE(avcodec, avcodec_parameters_from_context, (AVCodecParameters* par, const AVCodecContext* codec), (par, codec))
KOVI_CALL_LATE(avcodec, avcodec_parameters_to_context, (AVCodecContext* codec, const AVCodecParameters* par), (codec, par))
KOVI_CALL_LATE(avcodec, avcodec_receive_frame, (AVCodecContext* avctx, AVFrame* frame), (avctx, frame))
KOVI_CALL_LATE(avcodec, avcodec_receive_packet, (AVCodecContext* avctx, AVPacket* avpkt), (avctx, avpkt))
KOVI_CALL_LATE(avcodec, avcodec_send_frame, (AVCodecContext* avctx, const AVFrame* frame), (avctx, frame))
KOVI_CALL_LATE(avcodec, avcodec_send_packet, (AVCodecContext* avctx, const AVPacket* avpkt), (avctx, avpkt))
KOVI_CALL_LATE(avformat, av_find_best_stream, (AVFormatContext* ic, AVMediaType type, int wanted_stream_nb, int related_stream, const AVCodec** decoder_ret, int flags), (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags))
KOVI_CALL_LATE(avformat, av_find_input_format, (const char* short_name), (short_name))
KOVI_CALL_LATE(avformat, av_interleaved_write_frame, (AVFormatContext* s, AVPacket* pkt), (s, pkt))
KOVI_CALL_LATE(avformat, av_read_frame, (AVFormatContext* s, AVPacket* pkt), (s, pkt))
KOVI_CALL_LATE(avformat, av_write_frame, (AVFormatContext* s, AVPacket* pkt), (s, pkt))
KOVI_CALL_LATE(avformat, av_write_trailer, (AVFormatContext* s), (s))
KOVI_CALL_LATE(avformat, avformat_alloc_context, (), ())
KOVI_CALL_LATE(avformat, avformat_alloc_output_context2, (AVFormatContext** ctx, const AVOutputFormat* oformat, const char* format_name, const char* filename), (ctx, oformat, format_name, filename))
KOVI_CALL_LATE(avformat, avformat_close_input, (AVFormatContext** s), (s))
KOVI_CALL_LATE(avformat, avformat_find_stream_info, (AVFormatContext* ic, AVDictionary** options), (ic, options))
KOVI_CALL_LATE(avformat, avformat_free_context, (AVFormatContext* s), (s))
KOVI_CALL_LATE(avformat, avformat_new_stream, (AVFormatContext* s, const AVCodec* c), (s, c))
KOVI_CALL_LATE(avformat, avformat_open_input, (AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options), (ps, url, fmt, options))
KOVI_CALL_LATE(avformat, avformat_query_codec, (const AVOutputFormat* ofmt, AVCodecID codec_id, int std_compliance), (ofmt, codec_id, std_compliance))
KOVI_CALL_LATE(avformat, avformat_seek_file, (AVFormatContext* s, int stream_index, int64_t min_ts, int64_t ts, int64_t max_ts, int flags), (s, stream_index, min_ts, ts, max_ts, flags))
KOVI_CALL_LATE(avformat, avformat_write_header, (AVFormatContext* s, AVDictionary** options), (s, options))
KOVI_CALL_LATE(avformat, avio_alloc_context, (unsigned char* buffer, int buffer_size, int write_flag, void* opaque, int (*read_packet)(void* opaque, uint8_t* buf, int buf_size), int (*write_packet)(void* opaque, uint8_t* buf, int buf_size), int64_t (*seek)(void* opaque, int64_t offset, int whence)), (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek))
KOVI_CALL_LATE(avformat, avio_closep, (AVIOContext** s), (s))
KOVI_CALL_LATE(avformat, avio_context_free, (AVIOContext** s), (s))
KOVI_CALL_LATE(avformat, avio_flush, (AVIOContext* s), (s))
KOVI_CALL_LATE(avformat, avio_open, (AVIOContext** s, const char* url, int flags), (s, url, flags))
KOVI_CALL_LATE(avformat, avio_open2, (AVIOContext** s, const char* url, int flags, const AVIOInterruptCB* int_cb, AVDictionary** options), (s, url, flags, int_cb, options))
KOVI_CALL_LATE(avformat, avio_write, (AVIOContext* s, const unsigned char* buf, int size), (s, buf, size))
KOVI_CALL_LATE(swscale, sws_freeContext, (SwsContext* swsContext), (swsContext))
KOVI_CALL_LATE(swscale, sws_getCachedContext, (SwsContext* context, int srcW, int srcH, AVPixelFormat srcFormat, int dstW, int dstH, AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param), (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
KOVI_CALL_LATE(swscale, sws_getContext, (int srcW, int srcH, AVPixelFormat srcFormat, int dstW, int dstH, AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param), (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
KOVI_CALL_LATE(swscale, sws_scale, (SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY, int srcSliceH, uint8_t* const dst[], const int dstStride[]), (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))

