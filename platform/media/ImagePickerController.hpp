#pragma once
// The system image picker: the camera (a photo, or a movie when movies are
// among its media types) or the album (one asset). The camera's picture and
// clip and the album's files are scripted (Camera, PhotoLibrary); the screens
// are real and draw to PNG. A picked movie is handed over as a copy under the
// app's tmp/ with a generated name, which the receiver may delete.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Image.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/NavigationController.hpp"

namespace media {

class ImagePickerController;

inline constexpr const char* kMediaTypeImage = "public.image";
inline constexpr const char* kMediaTypeMovie = "public.movie";

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
enum class ImagePickerCameraCaptureMode { Photo, Video };

struct PickedMediaInfo {
    std::string mediaType;                       // kMediaTypeImage or kMediaTypeMovie
    std::shared_ptr<gfx::Image> originalImage;   // pictures
    std::shared_ptr<gfx::Image> editedImage;     // pictures, when editing is allowed: the centred square
    std::filesystem::path mediaURL;              // movies
    std::string referenceURL;                    // album picks: the asset's address
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerController_didFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                     const PickedMediaInfo& info) {
        (void)picker, (void)info;
    }
    // By default the picker goes away.
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

class ImagePickerController : public ui::NavigationController {
public:
    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static std::vector<std::string> availableMediaTypesForSourceType(ImagePickerSourceType type);

    ImagePickerController();
    ~ImagePickerController() override;

    // Set before the picker is shown.
    ImagePickerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    ImagePickerCameraCaptureMode cameraCaptureMode() const { return captureMode_; }
    void setCameraCaptureMode(ImagePickerCameraCaptureMode mode) { captureMode_ = mode; }

    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The camera's buttons. Nothing happens without the camera or its permission.
    void takePicture();
    bool startVideoCapture();
    void stopVideoCapture();
    bool isCapturingVideo() const { return capturing_; }
    // How many whole seconds a movie capture runs at most: the camera keeps
    // one clip, so a capture ends at its length, as the platform's camera
    // ends at its maximum duration. 0 when there is no clip to measure.
    int videoMaximumDuration() const;

    // What a tap on an album cell does.
    void pickAsset(const Asset& asset);
    void cancel();

    void loadView() override;

    // Whether a media type is among mediaTypes.
    bool wants(const std::string& type) const;

private:
    void finish(const PickedMediaInfo& info);
    // Hands over a copy of the movie under tmp/.
    void finishWithMovie(const std::filesystem::path& movie, std::string_view prefix, std::string referenceURL);
    PickedMediaInfo pictureInfo(std::shared_ptr<gfx::Image> image) const;

    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes_{kMediaTypeImage};
    bool allowsEditing_ = false;
    ImagePickerCameraCaptureMode captureMode_ = ImagePickerCameraCaptureMode::Photo;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    bool capturing_ = false;
};

}  // namespace media
