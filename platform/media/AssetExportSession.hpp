#pragma once
// Exports a movie into another container, at the highest quality: the
// pictures and sound are copied as they are (a tracks the container cannot
// hold fails the export; data tracks are left out). MP4 with "optimise for
// network use" puts the index first, so playing can start before the end
// has arrived.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"

namespace media {

inline constexpr const char* kAssetExportPresetHighestQuality = "AVAssetExportPresetHighestQuality";
inline constexpr const char* kAssetExportPresetPassthrough = "AVAssetExportPresetPassthrough";
inline constexpr const char* kFileTypeMPEG4 = "public.mpeg-4";
inline constexpr const char* kFileTypeQuickTimeMovie = "com.apple.quicktime-movie";

// Codes of export errors.
inline constexpr long kExportErrorFileExists = -11823;
inline constexpr long kExportErrorCannotOpen = -11800;
inline constexpr long kExportErrorIncompatible = -11838;
inline constexpr long kExportErrorCannotWrite = -11812;
inline constexpr long kExportErrorCancelled = -11819;

enum class AssetExportStatus { Unknown, Waiting, Exporting, Completed, Failed, Cancelled };

class AssetExportSession : public std::enable_shared_from_this<AssetExportSession> {
    struct Key {};

public:
    // The presets offered for a movie: none for a file that is not one.
    static std::vector<std::string> exportPresetsCompatibleWithAsset(const std::filesystem::path& movie);
    // Null when the preset is not offered for the movie.
    static std::shared_ptr<AssetExportSession> create(const std::filesystem::path& movie, const std::string& preset);
    AssetExportSession(Key, std::filesystem::path movie, std::string preset);

    const std::filesystem::path& outputURL() const { return output_; }
    void setOutputURL(std::filesystem::path url) { output_ = std::move(url); }
    const std::string& outputFileType() const { return fileType_; }
    void setOutputFileType(std::string type) { fileType_ = std::move(type); }
    bool shouldOptimizeForNetworkUse() const { return optimize_; }
    void setShouldOptimizeForNetworkUse(bool optimize) { optimize_ = optimize; }

    // Runs on a work queue. The completion runs there too, not on the main
    // loop, so a caller may wait for it on the main thread (as the chat
    // does) without the two waiting on each other.
    void exportAsynchronously(base::Callback<void()> completion);
    void cancelExport() { cancelled_ = true; }

    AssetExportStatus status() const;
    std::optional<base::Error> error() const;

private:
    base::Status run();
    void finish(AssetExportStatus status, std::optional<base::Error> error);

    std::filesystem::path movie_;
    std::string preset_;
    std::filesystem::path output_;
    std::string fileType_ = kFileTypeQuickTimeMovie;
    bool optimize_ = false;
    std::atomic<bool> cancelled_ = false;
    mutable std::mutex mutex_;
    AssetExportStatus status_ = AssetExportStatus::Unknown;
    std::optional<base::Error> error_;
};

}  // namespace media
