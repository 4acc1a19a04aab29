#include "platform/media/MovieAsset.hpp"

#include "platform/base/WorkQueue.hpp"
#include "platform/media/detail/LibAv.hpp"

namespace media {
namespace {

double seconds(std::int64_t value, AVRational base) {
    return value == AV_NOPTS_VALUE ? 0.0 : double(value) * av_q2d(base);
}

double durationOf(const AVFormatContext& input) {
    if (input.duration != AV_NOPTS_VALUE && input.duration > 0) return double(input.duration) / AV_TIME_BASE;
    double longest = 0;
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        const AVStream* s = input.streams[i];
        if (s->duration != AV_NOPTS_VALUE) longest = std::max(longest, seconds(s->duration, s->time_base));
    }
    return longest;
}

base::Status decodeFirstFrames(AVFormatContext& input, int streamIndex, int count, MovieInfo& info) {
    const AVStream* stream = input.streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    detail::Codec decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return base::Error{"无法解码视频", kMovieErrorCannotDecode};
    }
    detail::Packet packet(av_packet_alloc());
    detail::Frame frame(av_frame_alloc());
    const double start = seconds(stream->start_time, stream->time_base);
    auto drain = [&]() -> bool {  // true once enough pictures are in
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            auto image = detail::imageFromFrame(*frame);
            if (!image) return false;
            double t = seconds(frame->best_effort_timestamp, stream->time_base) - start;
            info.frames.push_back({std::max(0.0, t), std::move(image)});
            av_frame_unref(frame.get());
            if (int(info.frames.size()) >= count) return true;
        }
        return false;
    };
    bool done = false;
    while (!done && av_read_frame(&input, packet.get()) >= 0) {
        if (packet->stream_index == streamIndex) {
            int rc = avcodec_send_packet(decoder.get(), packet.get());
            if (rc < 0 && rc != AVERROR(EAGAIN)) {
                av_packet_unref(packet.get());
                return base::Error{"无法解码视频", kMovieErrorCannotDecode};
            }
            done = drain();
        }
        av_packet_unref(packet.get());
    }
    if (!done) {
        avcodec_send_packet(decoder.get(), nullptr);  // the pictures the decoder still holds
        drain();
    }
    if (info.frames.empty()) return base::Error{"无法解码视频", kMovieErrorCannotDecode};
    return {};
}

}  // namespace

base::Result<MovieInfo> loadMovie(const std::string& fileOrUrl, int frameCount) {
    std::string reason;
    auto input = detail::openInput(fileOrUrl, reason);
    if (!input) return base::Error{"无法打开视频", kMovieErrorCannotOpen};

    MovieInfo info;
    info.duration = durationOf(*input);
    int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int audio = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    info.hasVideo = video >= 0;
    info.hasAudio = audio >= 0;
    if (!info.hasVideo && !info.hasAudio) return base::Error{"视频中没有画面和声音", kMovieErrorNoMedia};
    if (info.hasVideo) {
        info.width = input->streams[video]->codecpar->width;
        info.height = input->streams[video]->codecpar->height;
        if (frameCount > 0) KOVI_TRY(decodeFirstFrames(*input, video, frameCount, info));
    }
    return info;
}

void loadMovieAsync(std::string fileOrUrl, int frameCount, base::Callback<void(base::Result<MovieInfo>)> completion) {
    base::WorkQueue::global().async([fileOrUrl = std::move(fileOrUrl), frameCount, completion = std::move(completion)] {
        auto result = std::make_shared<base::Result<MovieInfo>>(loadMovie(fileOrUrl, frameCount));
        base::WorkQueue::main().async([completion, result] { completion(std::move(*result)); });
    });
}

}  // namespace media
