#pragma once
// The photo album: a folder under the app's home (Media/DCIM/100APPLE) whose
// pictures and movies are the album's assets, oldest first, and into which
// "save to album" writes. Tests fill it with real files; access needs the
// member's permission, scripted like the camera's. Main thread.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/Camera.hpp"

namespace media {

enum class AssetType { Photo, Video };
enum class AssetsFilter { AllPhotos, AllVideos, AllAssets };

// Codes of album errors.
inline constexpr long kPhotoLibraryErrorAccessDenied = -3311;
inline constexpr long kPhotoLibraryErrorWriteFailed = -3301;

struct Asset {
    std::string identifier;  // the file's name in the album
    AssetType type = AssetType::Photo;
    std::filesystem::path path;
    double duration = 0;  // seconds, for videos
    int pixelWidth = 0;
    int pixelHeight = 0;

    // "assets-library://asset/<identifier>"
    std::string url() const;
    // Decoded on demand: the whole picture (a video's first), one fitted to
    // the screen (320 x 568 points at scale 2), and a square thumbnail of
    // `points` at scale 2.
    std::shared_ptr<gfx::Image> fullResolutionImage() const;
    std::shared_ptr<gfx::Image> fullScreenImage() const;
    std::shared_ptr<gfx::Image> thumbnail(double points = 75) const;

    bool operator==(const Asset& other) const { return identifier == other.identifier; }
};

class PhotoLibrary {
public:
    static PhotoLibrary& shared();

    std::filesystem::path folder() const;

    AuthorizationStatus authorizationStatus() const { return status_; }
    void setAuthorizationStatus(AuthorizationStatus status) { status_ = status; }
    void setAccessAnswer(bool granted) { answer_ = granted; }
    // Asks the member when not yet determined; the answer comes on the main loop.
    void requestAuthorization(base::Callback<void(AuthorizationStatus)> handler);

    // The album's assets, oldest first; none without access.
    std::vector<Asset> assets(AssetsFilter filter = AssetsFilter::AllAssets) const;

    // Encodes the picture as JPEG off the main thread and adds it to the
    // album; the completion gets no error, or why it failed, on the main loop.
    void writeImageToSavedPhotosAlbum(std::shared_ptr<gfx::Image> image,
                                      base::Callback<void(std::optional<base::Error>)> completion);

    // --- Scripting: fill the album directly, whatever the permission ---
    std::optional<Asset> addPhoto(const gfx::Image& image);
    // Copies a JPEG or PNG file in as it is, neither decoded nor re-encoded:
    // cheap enough for start-up. A file that does not decode is left out when
    // the album is read, as any other would be.
    bool addPhotoFile(const std::filesystem::path& picture);
    // Copies the movie in; absent when it is not a readable movie.
    std::optional<Asset> addMovie(const std::filesystem::path& movie);
    // Copies a movie file (.mov, .mp4, .m4v) in as it is, unread, as
    // addPhotoFile does a picture.
    bool addMovieFile(const std::filesystem::path& movie);

    void reset();

private:
    PhotoLibrary() = default;
    void save(const std::shared_ptr<gfx::Image>& image, base::Callback<void(std::optional<base::Error>)> completion);

    AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
    bool answer_ = true;
};

}  // namespace media
