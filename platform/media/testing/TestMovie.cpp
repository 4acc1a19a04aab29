#include "platform/media/testing/TestMovie.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/media/AudioSource.hpp"
#include "platform/media/VideoCapture.hpp"
#include "platform/media/detail/LibAv.hpp"

namespace media::testing {
namespace {

// One encoder feeding one stream of the file.
struct Track {
    detail::Codec encoder;
    AVStream* stream = nullptr;
};

bool openTrack(AVFormatContext& output, Track& track, const AVCodec* codec) {
    if (output.oformat->flags & AVFMT_GLOBALHEADER) track.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(track.encoder.get(), codec, nullptr) < 0) return false;
    track.stream = avformat_new_stream(&output, nullptr);
    if (!track.stream || avcodec_parameters_from_context(track.stream->codecpar, track.encoder.get()) < 0) return false;
    track.stream->time_base = track.encoder->time_base;
    return true;
}

// Writes what the track's encoder has ready; `frameDuration` in its time base.
bool drain(AVFormatContext& output, Track& track, AVPacket& packet, std::int64_t frameDuration) {
    int rc;
    while ((rc = avcodec_receive_packet(track.encoder.get(), &packet)) == 0) {
        if (frameDuration > 0) packet.duration = frameDuration;
        av_packet_rescale_ts(&packet, track.encoder->time_base, track.stream->time_base);
        packet.stream_index = track.stream->index;
        if (av_interleaved_write_frame(&output, &packet) < 0) return false;
    }
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
}

bool writeMovie(const std::filesystem::path& path, int frames, int framesPerSecond, int width, int height,
                std::optional<int> sampleRate) {
    detail::initLibAv();
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, nullptr, path.c_str()) < 0) return false;
    detail::Output output(raw);

    Track video;
    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    video.encoder.reset(videoCodec ? avcodec_alloc_context3(videoCodec) : nullptr);
    if (!video.encoder) return false;
    video.encoder->width = width;
    video.encoder->height = height;
    video.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    video.encoder->time_base = {1, framesPerSecond};
    video.encoder->framerate = {framesPerSecond, 1};
    video.encoder->gop_size = framesPerSecond;
    video.encoder->bit_rate = 800000;
    if (!openTrack(*output, video, videoCodec)) return false;

    // A .mov keeps the samples as they are; other containers get AAC.
    std::optional<Track> sound;
    if (sampleRate) {
        const bool pcm = path.extension() == ".mov" || path.extension() == ".MOV";
        const AVCodec* codec = avcodec_find_encoder(pcm ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC);
        sound.emplace();
        sound->encoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
        if (!sound->encoder) return false;
        sound->encoder->sample_fmt = pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
        sound->encoder->sample_rate = *sampleRate;
        av_channel_layout_default(&sound->encoder->ch_layout, 1);
        sound->encoder->time_base = {1, *sampleRate};
        sound->encoder->bit_rate = pcm ? 0 : 96000;
        if (!openTrack(*output, *sound, codec)) return false;
    }

    if (avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(output.get(), nullptr) < 0) return false;

    detail::Packet packet(av_packet_alloc());
    detail::Frame frame(av_frame_alloc());
    detail::Frame soundFrame(av_frame_alloc());
    if (!packet || !frame || !soundFrame) return false;
    TestPatternSource source(width, height);
    auto tone = AudioSource::tone(kTestMovieToneHz, kTestMovieToneLevel);
    std::int64_t soundWritten = 0;
    // The sound up to `until` samples, a frame of the encoder's size at a
    // time: a codec that takes frames of one size only (AAC) would pad a
    // shorter one, so that comes last.
    auto writeSound = [&](std::int64_t until, bool last) -> bool {
        if (!sound) return true;
        AVCodecContext& encoder = *sound->encoder;
        const bool fixed = encoder.frame_size > 0;
        const int frameSize = fixed ? encoder.frame_size : 1024;
        while (soundWritten < until && (last || !fixed || until - soundWritten >= frameSize)) {
            const int count = int(std::min<std::int64_t>(frameSize, until - soundWritten));
            std::vector<std::int16_t> samples(std::size_t(count), 0);
            tone->read(samples, encoder.sample_rate);
            av_frame_unref(soundFrame.get());
            soundFrame->nb_samples = count;
            soundFrame->format = encoder.sample_fmt;
            soundFrame->sample_rate = encoder.sample_rate;
            if (av_channel_layout_copy(&soundFrame->ch_layout, &encoder.ch_layout) < 0 ||
                av_frame_get_buffer(soundFrame.get(), 0) < 0) {
                return false;
            }
            for (int i = 0; i < count; ++i) {
                if (encoder.sample_fmt == AV_SAMPLE_FMT_S16) {
                    reinterpret_cast<std::int16_t*>(soundFrame->data[0])[i] = samples[std::size_t(i)];
                } else {
                    reinterpret_cast<float*>(soundFrame->data[0])[i] = float(samples[std::size_t(i)]) / 32768.0f;
                }
            }
            soundFrame->pts = soundWritten;
            soundWritten += count;
            if (avcodec_send_frame(&encoder, soundFrame.get()) < 0 || !drain(*output, *sound, *packet, 0)) return false;
        }
        return true;
    };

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
        // One picture lasts one frame, so the movie lasts frames / rate.
        if (avcodec_send_frame(video.encoder.get(), frame.get()) < 0 || !drain(*output, video, *packet, 1)) {
            return false;
        }
        if (sampleRate && !writeSound(std::int64_t(i + 1) * *sampleRate / framesPerSecond, i + 1 == frames)) {
            return false;
        }
    }
    if (avcodec_send_frame(video.encoder.get(), nullptr) < 0 || !drain(*output, video, *packet, 1)) return false;
    if (sound && (avcodec_send_frame(sound->encoder.get(), nullptr) < 0 || !drain(*output, *sound, *packet, 0))) {
        return false;
    }
    return av_write_trailer(output.get()) == 0;
}

}  // namespace

bool writeTestMovie(const std::filesystem::path& path, int frames, int framesPerSecond, int width, int height) {
    return writeMovie(path, frames, framesPerSecond, width, height, std::nullopt);
}

bool writeTestMovieWithTone(const std::filesystem::path& path, int frames, int framesPerSecond, int sampleRate) {
    return writeMovie(path, frames, framesPerSecond, 352, 288, sampleRate);
}

}  // namespace media::testing
