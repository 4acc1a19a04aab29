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

// Where a movie's clock starts in its streams: at its first picture, or its
// first sound when it has no pictures.
double clockOrigin(const AVFormatContext& input) {
    int stream = av_find_best_stream(const_cast<AVFormatContext*>(&input), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) stream = av_find_best_stream(const_cast<AVFormatContext*>(&input), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) return 0;
    const AVStream* s = input.streams[stream];
    return seconds(s->start_time, s->time_base);
}

// Reads the next packet and hands it to the decoder when it is of `stream`;
// after the last one, asks the decoder for what it still holds and sets
// `flushed`. False when the decoder refuses the packet.
bool feedDecoder(AVFormatContext& input, AVCodecContext& decoder, AVPacket& packet, int stream, bool& flushed) {
    if (av_read_frame(&input, &packet) < 0) {
        avcodec_send_packet(&decoder, nullptr);
        flushed = true;
        return true;
    }
    bool taken = true;
    if (packet.stream_index == stream) {
        const int rc = avcodec_send_packet(&decoder, &packet);
        taken = rc >= 0 || rc == AVERROR(EAGAIN);
    }
    av_packet_unref(&packet);
    return taken;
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
        // A movie whose pictures cannot be decoded still tells its length;
        // asking for a picture fails.
        state->decoder = detail::openDecoder(*stream);
        state->undecodable = !state->decoder;
        state->stream = video;
        state->start = clockOrigin(input);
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
        if (!feedDecoder(*s.input, *s.decoder, *s.packet, s.stream, s.flushed)) {
            return base::Error{"无法解码视频", kMovieErrorCannotDecode};
        }
    }
}

struct MovieSoundReader::State {
    detail::Input input;
    detail::Codec decoder;
    detail::Packet packet{av_packet_alloc()};
    detail::Frame frame{av_frame_alloc()};
    int stream = -1;
    double origin = 0;
    double from = 0;
    bool flushed = false;
};

MovieSoundReader::MovieSoundReader(std::unique_ptr<State> state) : state_(std::move(state)) {}

MovieSoundReader::~MovieSoundReader() = default;

base::Result<std::unique_ptr<MovieSoundReader>> MovieSoundReader::open(const std::string& fileOrUrl, double from) {
    std::string reason;
    auto state = std::make_unique<State>();
    state->input = detail::openInput(fileOrUrl, reason);
    if (!state->input || !state->packet || !state->frame) return base::Error{"无法打开视频", kMovieErrorCannotOpen};
    AVFormatContext& input = *state->input;
    state->stream = av_find_best_stream(&input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (state->stream < 0) return base::Error{"视频中没有声音", kMovieErrorNoMedia};
    state->decoder = detail::openDecoder(*input.streams[state->stream]);
    if (!state->decoder) return base::Error{"无法解码声音", kMovieErrorCannotDecode};
    state->origin = clockOrigin(input);
    state->from = std::max(0.0, from);
    if (state->from > 0) {
        // To the last point at or before `from`; what comes before it is cut off as it is read.
        const auto target = static_cast<std::int64_t>((state->origin + state->from) * AV_TIME_BASE);
        avformat_seek_file(&input, -1, INT64_MIN, target, target, 0);
    }
    return std::unique_ptr<MovieSoundReader>(new MovieSoundReader(std::move(state)));
}

base::Result<std::optional<MovieSoundPiece>> MovieSoundReader::next() {
    State& s = *state_;
    const AVRational timeBase = s.input->streams[s.stream]->time_base;
    for (;;) {
        if (avcodec_receive_frame(s.decoder.get(), s.frame.get()) == 0) {
            const AVFrame& frame = *s.frame;
            MovieSoundPiece piece;
            piece.sampleRate = frame.sample_rate;
            piece.channels = std::min(frame.ch_layout.nb_channels, 2);
            piece.time = seconds(frame.best_effort_timestamp, timeBase) - s.origin;
            piece.samples = detail::interleavedSamples(frame, piece.channels);
            av_frame_unref(s.frame.get());
            if (piece.samples.empty() || piece.sampleRate <= 0) {
                return base::Error{"无法解码声音", kMovieErrorCannotDecode};
            }
            // Sound before where playing starts is not heard.
            if (piece.time < s.from) {
                const auto early = std::size_t(std::llround((s.from - piece.time) * piece.sampleRate)) *
                                   std::size_t(piece.channels);
                if (early >= piece.samples.size()) continue;
                piece.samples.erase(piece.samples.begin(), piece.samples.begin() + std::ptrdiff_t(early));
                piece.time = s.from;
            }
            return std::optional<MovieSoundPiece>(std::move(piece));
        }
        if (s.flushed) return std::optional<MovieSoundPiece>();
        if (!feedDecoder(*s.input, *s.decoder, *s.packet, s.stream, s.flushed)) {
            return base::Error{"无法解码声音", kMovieErrorCannotDecode};
        }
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
