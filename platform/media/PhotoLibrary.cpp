/*
 * Keeps an album as numbered files in one folder, with no index beside them: each listing reads
 * the directory and opens every photo or movie in it to learn its size. Writers first take the
 * numbering lock, then make the folder, pick the next number and write, all before letting go.
 * Saving on the app's behalf goes through the permission status and encodes on a worker queue,
 * while the add methods work at once on the caller's thread and skip that status. Pictures of an
 * asset are decoded from its file at each call and not cached.
 */
#include "platform/media/PhotoLibrary.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/media/detail/Shared.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/media/MovieAsset.hpp"

namespace media {
namespace {

namespace fs = std::filesystem;

// The path's extension, dot included, with each character put through `convert`: lower case to
// compare, upper case to name album files. The lambda takes unsigned char because the cctype
// functions are undefined for negative values.
std::string extension(const fs::path& path, int (*convert)(int)) {
    auto ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [convert](unsigned char c) { return char(convert(c)); });
    return ext;
}
bool isPhotoFile(const fs::path& path) {
    auto ext = extension(path, std::tolower);
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}
bool isMovieFile(const fs::path& path) {
    auto ext = extension(path, std::tolower);
    return ext == ".mov" || ext == ".mp4" || ext == ".m4v";
}

// Album files are numbered like the camera numbers them: IMG_0001.JPG ...
// One lock keeps two saves from taking the same number.
std::mutex numbering;

fs::path nextFile(const fs::path& folder, const std::string& extension) {
    int highest = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        auto stem = entry.path().stem().string();
        if (stem.starts_with("IMG_")) highest = std::max(highest, std::atoi(stem.c_str() + 4));
    }
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d", highest + 1);
    return folder / (name + extension);
}

// The file copied into the album under the next number, as it is.
bool copyIn(const fs::path& folder, const fs::path& file) {
    std::lock_guard lock(numbering);
    if (!base::Files::makeDirectories(folder)) return false;
    std::error_code ec;
    // Without an overwrite option copy_file refuses an existing target, and with `ec` a failure to
    // copy comes back as false instead of an exception.
    return fs::copy_file(file, nextFile(folder, extension(file, std::toupper)), ec);
}

// Reads a file's size, and a movie's duration, by opening it, so an asset exists only for a file
// that loads. Other extensions and broken files give nullopt, which assets() skips and addMovie()
// takes as a reason to undo its copy.
std::optional<Asset> describe(const fs::path& path) {
    Asset asset;
    asset.identifier = path.filename().string();
    asset.path = path;
    if (isPhotoFile(path)) {
        auto image = gfx::Image::fromFile(path);
        if (!image) return std::nullopt;
        asset.pixelWidth = image->pixelWidth();
        asset.pixelHeight = image->pixelHeight();
        return asset;
    }
    if (!isMovieFile(path)) return std::nullopt;
    auto movie = loadMovie(path.string(), 0);
    if (!movie) return std::nullopt;
    asset.type = AssetType::Video;
    asset.duration = movie.value().duration;
    asset.pixelWidth = movie.value().width;
    asset.pixelHeight = movie.value().height;
    return asset;
}

// Two ways to meet a box, both at scale 2. Filling gives exactly the box and crops what hangs
// over: 75 x 75 points make 150 x 150 pixels. Fitting keeps the whole picture and its proportions,
// so one side may come out shorter than the box.
std::shared_ptr<gfx::Image> fitted(const std::shared_ptr<gfx::Image>& image, gfx::Size box, bool fill) {
    if (!image) return nullptr;
    if (fill) {
        gfx::Canvas canvas(box, 2.0);
        canvas.drawImage(*image, {{0, 0}, box}, gfx::ContentMode::AspectFill);
        return canvas.image();
    }
    gfx::Size size = image->size();
    // The cap of 1 keeps small pictures from being enlarged. For 1000 x 800 in a 320 x 568 box the
    // ratios are 0.32 and 0.71, so the result is 320 x 256 points.
    double scale = std::min(1.0, std::min(box.width / size.width, box.height / size.height));
    return image->scaledTo({size.width * scale, size.height * scale}, 2.0);
}

}  // namespace

std::string Asset::url() const { return "assets-library://asset/" + identifier; }

// Null when the file no longer loads or a movie yields no frame; fitted() passes that null on to
// the screen and thumbnail versions.
std::shared_ptr<gfx::Image> Asset::fullResolutionImage() const {
    if (type == AssetType::Photo) return gfx::Image::fromFile(path);
    auto movie = loadMovie(path.string(), 1);
    if (!movie || movie.value().frames.empty()) return nullptr;
    return movie.value().frames.front().image;
}

std::shared_ptr<gfx::Image> Asset::fullScreenImage() const {
    return fitted(fullResolutionImage(), {320, 568}, false);
}

std::shared_ptr<gfx::Image> Asset::thumbnail(double points) const {
    return fitted(fullResolutionImage(), {points, points}, true);
}

PhotoLibrary& PhotoLibrary::shared() {
    static PhotoLibrary library;
    return detail::withTestReset(library, "media::PhotoLibrary");
}

fs::path PhotoLibrary::folder() const { return base::Files::home() / "Media" / "DCIM" / "100APPLE"; }

// The handler runs from a later turn of the main loop, even when the status is already known. The
// status is looked at there, not at the call, so of several queued requests the first settles it
// and the rest report the same result.
void PhotoLibrary::requestAuthorization(base::Callback<void(AuthorizationStatus)> handler) {
    base::RunLoop::main().post([this, handler = std::move(handler)] {
        if (status_ == AuthorizationStatus::NotDetermined) {
            status_ = answer_ ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        }
        handler(status_);
    });
}

std::vector<Asset> PhotoLibrary::assets(AssetsFilter filter) const {
    if (status_ != AuthorizationStatus::Authorized) return {};
    std::vector<fs::path> files;
    std::error_code ec;
    // With `ec` a missing folder gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder(), ec)) {
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    // Directory order is unspecified. Zero-padded numbers make name order the order of saving:
    // IMG_0002 comes before IMG_0010.
    std::sort(files.begin(), files.end());
    std::vector<Asset> out;
    for (const auto& file : files) {
        auto asset = describe(file);
        if (!asset) continue;
        // The comparison of two booleans covers both remaining filters: AllPhotos with a photo is
        // true == true, AllVideos with a video is false == false, and a mismatch is false.
        bool wanted = filter == AssetsFilter::AllAssets ||
                      (filter == AssetsFilter::AllPhotos) == (asset->type == AssetType::Photo);
        if (wanted) out.push_back(std::move(*asset));
    }
    return out;
}

void PhotoLibrary::writeImageToSavedPhotosAlbum(std::shared_ptr<gfx::Image> image,
                                                base::Callback<void(std::optional<base::Error>)> completion) {
    if (status_ == AuthorizationStatus::NotDetermined) {
        // The answer itself is ignored here because save() checks the status again and reports a
        // refusal. The lambda is mutable so that the completion can be moved out of it.
        requestAuthorization([this, image, completion = std::move(completion)](AuthorizationStatus) mutable {
            save(image, std::move(completion));
        });
        return;
    }
    save(image, std::move(completion));
}

void PhotoLibrary::save(const std::shared_ptr<gfx::Image>& image,
                        base::Callback<void(std::optional<base::Error>)> completion) {
    // Every outcome goes through here, so the completion runs from the main queue and not inside
    // the caller's own call, even for errors known at once.
    auto reply = [completion](std::optional<base::Error> error) {
        base::WorkQueue::main().async([completion, error] { completion(error); });
    };
    if (status_ != AuthorizationStatus::Authorized) {
        reply(base::Error{"无法访问相册", kPhotoLibraryErrorAccessDenied});
        return;
    }
    if (!image) {
        reply(base::Error{"无法保存图片", kPhotoLibraryErrorWriteFailed});
        return;
    }
    // The folder is worked out before the hop, so the worker touches no member of the library.
    base::WorkQueue::global().async([image, folder = folder(), reply] {
        auto jpeg = image->jpegData(0.9);
        // Taken after the encoding, so a slow picture does not hold up other saves; choosing the
        // name and writing the file must share the lock.
        std::lock_guard lock(numbering);
        bool ok = jpeg && base::Files::makeDirectories(folder) &&
                  base::Files::writeAtomic(nextFile(folder, ".JPG"), *jpeg);
        reply(ok ? std::nullopt : std::optional(base::Error{"无法保存图片", kPhotoLibraryErrorWriteFailed}));
    });
}

std::optional<Asset> PhotoLibrary::addPhoto(const gfx::Image& image) {
    auto jpeg = image.jpegData(0.9);
    std::lock_guard lock(numbering);
    if (!jpeg || !base::Files::makeDirectories(folder())) return std::nullopt;
    auto path = nextFile(folder(), ".JPG");
    if (!base::Files::writeAtomic(path, *jpeg)) return std::nullopt;
    // Described from the written file, so the asset carries what a later listing will find.
    return describe(path);
}

bool PhotoLibrary::addPhotoFile(const fs::path& picture) { return isPhotoFile(picture) && copyIn(folder(), picture); }

bool PhotoLibrary::addMovieFile(const fs::path& movie) { return isMovieFile(movie) && copyIn(folder(), movie); }

// Does the work of copyIn() itself because it needs the chosen path afterwards. The file is judged
// only once copied, and a copy that describe() rejects is removed again, which frees its number.
std::optional<Asset> PhotoLibrary::addMovie(const fs::path& movie) {
    std::lock_guard lock(numbering);
    if (!base::Files::makeDirectories(folder())) return std::nullopt;
    auto path = nextFile(folder(), extension(movie, std::toupper));
    std::error_code ec;
    if (!fs::copy_file(movie, path, ec)) return std::nullopt;
    auto asset = describe(path);
    if (!asset) fs::remove(path, ec);
    return asset;
}

// Puts back the permission and its scripted answer only; files already in the album stay.
void PhotoLibrary::reset() {
    status_ = AuthorizationStatus::NotDetermined;
    answer_ = true;
}

}  // namespace media
