#include "platform/media/testing/TestMovie.hpp"

#include "platform/media/VideoCapture.hpp"
#include "platform/media/detail/LibAv.hpp"

namespace media::testing {

bool writeTestMovie(const std::filesystem::path& path, int frames, int framesPerSecond, int width, int height) {
    detail::initLibAv();
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, nullptr, path.c_str()) < 0) return false;
    detail::Output output(raw);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    detail::Codec encoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!encoder) return false;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = {1, framesPerSecond};
    encoder->framerate = {framesPerSecond, 1};
    encoder->gop_size = framesPerSecond;
    encoder->bit_rate = 800000;
    if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0) return false;
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0) return false;
    stream->time_base = encoder->time_base;
    if (avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(output.get(), nullptr) < 0) return false;

    detail::Packet packet(av_packet_alloc());
    auto drain = [&]() -> bool {
        int rc;
        while ((rc = avcodec_receive_packet(encoder.get(), packet.get())) == 0) {
            packet->duration = 1;  // one frame, so the movie lasts frames / rate
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(output.get(), packet.get()) < 0) return false;
        }
        return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
    };
    TestPatternSource source(width, height);
    detail::Frame frame(av_frame_alloc());
    for (int i = 0; i < frames; ++i) {
        auto i420 = source.nextFrame(double(i) / framesPerSecond);
        frame->width = width;
        frame->height = height;
        frame->format = AV_PIX_FMT_YUV420P;
        frame->pts = i;
        frame->data[0] = i420.data.data();
        frame->data[1] = const_cast<std::uint8_t*>(i420.u());
        frame->data[2] = const_cast<std::uint8_t*>(i420.v());
        frame->linesize[0] = width;
        frame->linesize[1] = frame->linesize[2] = i420.chromaWidth();
        if (avcodec_send_frame(encoder.get(), frame.get()) < 0 || !drain()) return false;
    }
    if (avcodec_send_frame(encoder.get(), nullptr) < 0 || !drain()) return false;
    return av_write_trailer(output.get()) == 0;
}

}  // namespace media::testing
