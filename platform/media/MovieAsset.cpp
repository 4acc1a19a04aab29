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

}  // namespace

struct MovieReader::State {
    detail::Input input;
    detail::Codec decoder;
    detail::Packet packet{av_packet_alloc()};
    detail::Frame frame{av_frame_alloc()};
    detail::Scaler scaler;
    int stream = -1;
    double start = 0;
    bool flushed = false;
    bool undecodable = false;
};

MovieReader::MovieReader(std::unique_ptr<State> state) : state_(std::move(state)) {}

MovieReader::~MovieReader() = default;

base::Result<std::unique_ptr<MovieReader>> MovieReader::open(const std::string& fileOrUrl, MovieInfo& info) {
    std::string reason;
    auto state = std::make_unique<State>();
    state->input = detail::openInput(fileOrUrl, reason);
    if (!state->input) return base::Error{"无法打开视频", kMovieErrorCannotOpen};
    AVFormatContext& input = *state->input;

    info = MovieInfo{};
    info.duration = durationOf(input);
    const int video = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(&input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    info.hasVideo = video >= 0;
    info.hasAudio = audio >= 0;
    if (!info.hasVideo && !info.hasAudio) return base::Error{"视频中没有画面和声音", kMovieErrorNoMedia};
    if (info.hasVideo) {
        const AVStream* stream = input.streams[video];
        info.width = stream->codecpar->width;
        info.height = stream->codecpar->height;
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        state->decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
        // A movie whose pictures cannot be decoded still tells its length;
        // asking for a picture fails.
        state->undecodable = !state->decoder ||
                             avcodec_parameters_to_context(state->decoder.get(), stream->codecpar) < 0 ||
                             avcodec_open2(state->decoder.get(), codec, nullptr) < 0;
        state->stream = video;
        state->start = seconds(stream->start_time, stream->time_base);
    }
    return std::unique_ptr<MovieReader>(new MovieReader(std::move(state)));
}

base::Result<std::optional<MovieFrame>> MovieReader::next() {
    State& s = *state_;
    if (s.stream < 0) return std::optional<MovieFrame>();
    if (s.undecodable) return base::Error{"无法解码视频", kMovieErrorCannotDecode};
    const AVRational timeBase = s.input->streams[s.stream]->time_base;
    for (;;) {
        if (avcodec_receive_frame(s.decoder.get(), s.frame.get()) == 0) {
            auto image = detail::imageFromFrame(*s.frame, s.scaler);
            const double t = seconds(s.frame->best_effort_timestamp, timeBase) - s.start;
            av_frame_unref(s.frame.get());
            if (!image) return base::Error{"无法解码视频", kMovieErrorCannotDecode};
            return std::optional<MovieFrame>(MovieFrame{std::max(0.0, t), std::move(image)});
        }
        if (s.flushed) return std::optional<MovieFrame>();
        if (av_read_frame(s.input.get(), s.packet.get()) < 0) {
            // The pictures the decoder still holds come after the last packet.
            avcodec_send_packet(s.decoder.get(), nullptr);
            s.flushed = true;
            continue;
        }
        if (s.packet->stream_index == s.stream) {
            const int rc = avcodec_send_packet(s.decoder.get(), s.packet.get());
            if (rc < 0 && rc != AVERROR(EAGAIN)) {
                av_packet_unref(s.packet.get());
                return base::Error{"无法解码视频", kMovieErrorCannotDecode};
            }
        }
        av_packet_unref(s.packet.get());
    }
}

base::Result<MovieInfo> loadMovie(const std::string& fileOrUrl, int frameCount) {
    MovieInfo info;
    auto reader = MovieReader::open(fileOrUrl, info);
    if (!reader) return reader.error();
    if (!info.hasVideo) return info;
    while (static_cast<int>(info.frames.size()) < frameCount) {
        auto frame = reader.value()->next();
        if (!frame) return frame.error();
        if (!frame.value()) break;
        info.frames.push_back(std::move(*frame.value()));
    }
    if (frameCount > 0 && info.frames.empty()) return base::Error{"无法解码视频", kMovieErrorCannotDecode};
    return info;
}

void loadMovieAsync(std::string fileOrUrl, int frameCount, base::Callback<void(base::Result<MovieInfo>)> completion) {
    base::WorkQueue::global().async([fileOrUrl = std::move(fileOrUrl), frameCount, completion = std::move(completion)] {
        auto result = std::make_shared<base::Result<MovieInfo>>(loadMovie(fileOrUrl, frameCount));
        base::WorkQueue::main().async([completion, result] { completion(std::move(*result)); });
    });
}

}  // namespace media
