#include "platform/media/AssetExportSession.hpp"

#include <system_error>

#include "platform/base/WorkQueue.hpp"
#include "platform/media/detail/LibAv.hpp"

namespace media {
namespace {

const char* containerFor(const std::string& fileType) {
    if (fileType == kFileTypeMPEG4) return "mp4";
    if (fileType == kFileTypeQuickTimeMovie) return "mov";
    return nullptr;
}

bool hasMedia(const AVFormatContext& input) {
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        auto type = input.streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> AssetExportSession::exportPresetsCompatibleWithAsset(const std::filesystem::path& movie) {
    std::string reason;
    auto input = detail::openInput(movie.string(), reason);
    if (!input || !hasMedia(*input)) return {};
    return {kAssetExportPresetHighestQuality, kAssetExportPresetPassthrough};
}

std::shared_ptr<AssetExportSession> AssetExportSession::create(const std::filesystem::path& movie,
                                                               const std::string& preset) {
    auto presets = exportPresetsCompatibleWithAsset(movie);
    if (std::find(presets.begin(), presets.end(), preset) == presets.end()) return nullptr;
    return std::make_shared<AssetExportSession>(Key{}, movie, preset);
}

AssetExportSession::AssetExportSession(Key, std::filesystem::path movie, std::string preset)
    : movie_(std::move(movie)), preset_(std::move(preset)) {}

AssetExportStatus AssetExportSession::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::optional<base::Error> AssetExportSession::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void AssetExportSession::exportAsynchronously(base::Callback<void()> completion) {
    {
        std::lock_guard lock(mutex_);
        if (status_ != AssetExportStatus::Unknown) return;  // one export a session
        status_ = AssetExportStatus::Waiting;
    }
    base::WorkQueue::global().async([self = shared_from_this(), completion = std::move(completion)] {
        {
            std::lock_guard lock(self->mutex_);
            self->status_ = AssetExportStatus::Exporting;
        }
        auto result = self->run();
        if (result.ok()) {
            self->finish(AssetExportStatus::Completed, std::nullopt);
        } else {
            std::error_code ec;
            if (result.error().code != kExportErrorFileExists) std::filesystem::remove(self->output_, ec);
            self->finish(result.error().code == kExportErrorCancelled ? AssetExportStatus::Cancelled
                                                                       : AssetExportStatus::Failed,
                         result.error());
        }
        completion();
    });
}

void AssetExportSession::finish(AssetExportStatus status, std::optional<base::Error> error) {
    std::lock_guard lock(mutex_);
    status_ = status;
    error_ = std::move(error);
}

base::Status AssetExportSession::run() {
    const char* container = containerFor(fileType_);
    if (!container || output_.empty()) return base::Error{"无法导出视频", kExportErrorIncompatible};
    std::error_code ec;
    if (std::filesystem::exists(output_, ec)) return base::Error{"文件已存在", kExportErrorFileExists};

    std::string reason;
    auto input = detail::openInput(movie_.string(), reason);
    if (!input) return base::Error{"无法打开视频", kExportErrorCannotOpen};
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, container, output_.c_str()) < 0) {
        return base::Error{"无法导出视频", kExportErrorCannotWrite};
    }
    detail::Output output(raw);

    // Pictures and sound go over untouched; timecode and other data tracks stay behind.
    std::vector<int> mapping(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* in = input->streams[i];
        auto type = in->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
        if (avformat_query_codec(output->oformat, in->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1) {
            return base::Error{"视频格式无法导出", kExportErrorIncompatible};
        }
        AVStream* out = avformat_new_stream(output.get(), nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) {
            return base::Error{"无法导出视频", kExportErrorCannotWrite};
        }
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        mapping[i] = out->index;
    }
    if (output->nb_streams == 0) return base::Error{"视频中没有画面和声音", kExportErrorIncompatible};
    if (avio_open(&output->pb, output_.c_str(), AVIO_FLAG_WRITE) < 0) {
        return base::Error{"无法写入视频", kExportErrorCannotWrite};
    }
    AVDictionary* options = nullptr;
    if (optimize_) av_dict_set(&options, "movflags", "faststart", 0);
    int rc = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    if (rc < 0) return base::Error{"无法写入视频", kExportErrorCannotWrite};

    detail::Packet packet(av_packet_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (cancelled_) return base::Error{"已取消", kExportErrorCancelled};
        int index = mapping[std::size_t(packet->stream_index)];
        if (index >= 0) {
            av_packet_rescale_ts(packet.get(), input->streams[packet->stream_index]->time_base,
                                 output->streams[index]->time_base);
            packet->stream_index = index;
            packet->pos = -1;
            if (av_interleaved_write_frame(output.get(), packet.get()) < 0) {
                return base::Error{"无法写入视频", kExportErrorCannotWrite};
            }
        }
        av_packet_unref(packet.get());
    }
    if (av_write_trailer(output.get()) < 0) return base::Error{"无法写入视频", kExportErrorCannotWrite};
    return {};
}

}  // namespace media
