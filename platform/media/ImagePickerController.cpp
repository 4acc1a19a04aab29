#include "platform/media/ImagePickerController.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/MovieAsset.hpp"
#include "platform/media/detail/AssetGrid.hpp"
#include "platform/media/detail/Names.hpp"
#include "platform/media/detail/Widgets.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"

namespace media {
namespace {

std::shared_ptr<ImagePickerController> pickerOf(const std::weak_ptr<ui::ViewController>& weak) {
    auto self = weak.lock();
    return self ? std::static_pointer_cast<ImagePickerController>(self) : nullptr;
}

// The camera: the lens's picture over black, moving as the lens sees; the
// mode, "取消" and the shutter below. A picker that takes photos and movies
// offers both modes, as the platform's camera does.
class CameraScreen : public ui::ViewController {
public:
    explicit CameraScreen(std::weak_ptr<ui::ViewController> picker) : picker_(std::move(picker)) {}

    // How often the preview shows what the lens sees.
    static constexpr double kPreviewInterval = 0.1;

    void loadView() override {
        auto bounds = ui::Screen::mainScreen().bounds();
        auto root = ui::makeView<ui::View>(bounds);
        root->setBackgroundColor(gfx::Color::black());
        preview_ = ui::makeView<ui::ImageView>({0, 44, bounds.width(), bounds.height() - 44 - 100});
        preview_->setContentMode(ui::ContentMode::AspectFill);
        preview_->setClipsToBounds(true);
        root->addSubview(preview_);

        auto weak = picker_;
        auto picker = pickerOf(picker_);
        const double modeTop = bounds.height() - 100;
        if (picker && picker->wants(kMediaTypeImage) && picker->wants(kMediaTypeMovie)) {
            std::weak_ptr<ViewController> self = sharedController();
            auto modeButton = [&](const char* title, double x, ImagePickerCameraCaptureMode mode) {
                auto button = detail::textButton({x, modeTop, 60, 22}, title, gfx::Color::white(), 13);
                button->addAction([self, weak, mode](ui::Control&) {
                    auto p = pickerOf(weak);
                    auto screen = self.lock();
                    if (!p || !screen || p->isCapturingVideo()) return;
                    p->setCameraCaptureMode(mode);
                    static_cast<CameraScreen&>(*screen).showMode();
                }, ui::ControlEvents::TouchUpInside);
                root->addSubview(button);
                return button;
            };
            videoMode_ = modeButton("视频", bounds.width() / 2 - 60, ImagePickerCameraCaptureMode::Video);
            photoMode_ = modeButton("照片", bounds.width() / 2, ImagePickerCameraCaptureMode::Photo);
        } else {
            mode_ = ui::makeView<ui::Label>({0, modeTop, bounds.width(), 22});
            mode_->setTextAlignment(gfx::TextAlignment::Center);
            mode_->setTextColor(kChosen);
            mode_->setFont(gfx::Font::system(13));
            root->addSubview(mode_);
        }

        auto cancel = detail::textButton({10, bounds.height() - 66, 60, 36}, "取消", gfx::Color::white());
        cancel->addAction([weak](ui::Control&) {
            if (auto p = pickerOf(weak)) p->cancel();
        }, ui::ControlEvents::TouchUpInside);
        root->addSubview(cancel);

        // The time a movie has been recording, in the bar over the lens.
        recordingTime_ = ui::makeView<ui::Label>({0, 12, bounds.width(), 20});
        recordingTime_->setTextAlignment(gfx::TextAlignment::Center);
        recordingTime_->setTextColor(gfx::Color::white());
        recordingTime_->setFont(gfx::Font::system(17));
        recordingTime_->setHidden(true);
        root->addSubview(recordingTime_);

        shutter_ = detail::shutterButton({bounds.width() / 2, bounds.height() - 48});
        std::weak_ptr<ViewController> screen = sharedController();
        shutter_->addAction([weak, screen](ui::Control&) {
            auto p = pickerOf(weak);
            if (!p) return;
            if (p->cameraCaptureMode() == ImagePickerCameraCaptureMode::Photo) {
                p->takePicture();
                return;
            }
            if (p->isCapturingVideo()) {
                p->stopVideoCapture();
            } else {
                p->startVideoCapture();
            }
            if (auto self = screen.lock()) static_cast<CameraScreen&>(*self).showRecording();
        }, ui::ControlEvents::TouchUpInside);
        root->addSubview(shutter_);
        setView(root);
        showMode();
        refresh();
    }

    void viewDidAppear(bool animated) override {
        ViewController::viewDidAppear(animated);
        std::weak_ptr<ViewController> weak = sharedController();
        detail::askForCameraOnce([weak] {
            if (auto self = weak.lock()) static_cast<CameraScreen&>(*self).refresh();
        });
        previewTimer_ = base::Timer::scheduled(kPreviewInterval, true, [weak] {
            auto self = weak.lock();
            if (self && Camera::shared().canCapture()) static_cast<CameraScreen&>(*self).preview_->setImage(Camera::shared().look());
        });
    }

    void viewWillDisappear(bool animated) override {
        ViewController::viewWillDisappear(animated);
        previewTimer_.invalidate();
        recordingTimer_.invalidate();
    }

    // While a movie records the shutter turns to a square and the time runs
    // above the lens, as the platform's camera shows it.
    void showRecording() {
        auto picker = pickerOf(picker_);
        const bool recording = picker && picker->isCapturingVideo();
        shutter_->layer()->setCornerRadius(recording ? 12 : 33);
        recordingTime_->setHidden(!recording);
        recordingTimer_.invalidate();
        if (!recording) return;
        recordedSeconds_ = 0;
        keptSeconds_ = picker->videoMaximumDuration();
        showRecordedTime();
        std::weak_ptr<ViewController> weak = sharedController();
        recordingTimer_ = base::Timer::scheduled(1.0, true, [weak] {
            auto self = weak.lock();
            if (!self) return;
            static_cast<CameraScreen&>(*self).tick();
        });
    }

    // A second more; at the length of the clip the camera keeps, the time
    // stops there and the recording ends.
    void tick() {
        ++recordedSeconds_;
        showRecordedTime();
        if (keptSeconds_ <= 0 || recordedSeconds_ < keptSeconds_) return;
        recordingTimer_.invalidate();
        if (auto picker = pickerOf(picker_)) picker->stopVideoCapture();
        showRecording();
    }

    // The lens shows only with the camera allowed; the shutter follows it.
    void refresh() {
        bool live = Camera::shared().canCapture();
        preview_->setImage(live ? Camera::shared().scene() : nullptr);
        shutter_->setEnabled(live);
        shutter_->setAlpha(live ? 1.0 : 0.4);
    }

    // The chosen mode in yellow, and a red shutter for movies.
    void showMode() {
        auto picker = pickerOf(picker_);
        const bool video = picker && picker->cameraCaptureMode() == ImagePickerCameraCaptureMode::Video;
        if (mode_) mode_->setText(video ? "视频" : "照片");
        if (videoMode_) videoMode_->setTitleColor(video ? kChosen : gfx::Color::white(), ui::ControlState::Normal);
        if (photoMode_) photoMode_->setTitleColor(video ? gfx::Color::white() : kChosen, ui::ControlState::Normal);
        shutter_->setBackgroundColor(video ? gfx::Color::fromRGB(230, 40, 40) : gfx::Color::white());
    }

private:
    static constexpr gfx::Color kChosen = gfx::Color::fromRGB(255, 204, 0);

    std::weak_ptr<ui::ViewController> picker_;
    std::shared_ptr<ui::ImageView> preview_;
    std::shared_ptr<ui::Label> mode_;
    std::shared_ptr<ui::Button> videoMode_;
    std::shared_ptr<ui::Button> photoMode_;
    std::shared_ptr<ui::Button> shutter_;
    std::shared_ptr<ui::Label> recordingTime_;
    base::Timer previewTimer_;
    base::Timer recordingTimer_;
    int recordedSeconds_ = 0;
    int keptSeconds_ = 0;

    void showRecordedTime() {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", recordedSeconds_ / 3600, recordedSeconds_ / 60 % 60,
                      recordedSeconds_ % 60);
        recordingTime_->setText(text);
    }
};

// The album, one tap picks.
class LibraryScreen : public detail::AlbumScreen {
public:
    explicit LibraryScreen(std::weak_ptr<ui::ViewController> picker) : picker_(std::move(picker)) {}

    void loadView() override {
        auto bounds = ui::Screen::mainScreen().bounds();
        grid_ = ui::makeView<detail::AssetGrid>(bounds);
        grid_->setBackgroundColor(gfx::Color::white());
        grid_->setEmptyText("没有照片或视频");
        auto weak = picker_;
        std::weak_ptr<ui::View> weakGrid = grid_;
        grid_->setOnTap([weak, weakGrid](std::size_t index) {
            auto p = pickerOf(weak);
            auto grid = std::static_pointer_cast<detail::AssetGrid>(weakGrid.lock());
            if (p && grid && index < grid->assets().size()) p->pickAsset(grid->assets()[index]);
        });
        setView(grid_);
        setTitle("相机胶卷");
        auto cancel = std::make_shared<ui::BarButtonItem>();
        cancel->initWithTitle("取消", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto p = pickerOf(weak)) p->cancel();
        });
        navigationItem()->setRightBarButtonItem(cancel);
    }

    void reload() override {
        auto p = pickerOf(picker_);
        if (!p) return;
        grid_->setEmptyText(emptyText("没有照片或视频"));
        AssetsFilter filter = p->wants(kMediaTypeMovie)
                                  ? (p->wants(kMediaTypeImage) ? AssetsFilter::AllAssets : AssetsFilter::AllVideos)
                                  : AssetsFilter::AllPhotos;
        grid_->setAssets(PhotoLibrary::shared().assets(filter));
    }

private:
    std::weak_ptr<ui::ViewController> picker_;
    std::shared_ptr<detail::AssetGrid> grid_;
};

}  // namespace

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    return type != ImagePickerSourceType::Camera || Camera::shared().isAvailable();
}

std::vector<std::string> ImagePickerController::availableMediaTypesForSourceType(ImagePickerSourceType type) {
    if (!isSourceTypeAvailable(type)) return {};
    return {kMediaTypeImage, kMediaTypeMovie};
}

ImagePickerController::ImagePickerController() = default;
ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::wants(const std::string& type) const {
    return std::find(mediaTypes_.begin(), mediaTypes_.end(), type) != mediaTypes_.end();
}

void ImagePickerController::loadView() {
    std::weak_ptr<ViewController> weak = sharedController();
    if (sourceType_ == ImagePickerSourceType::Camera) {
        if (!wants(kMediaTypeImage) && wants(kMediaTypeMovie)) captureMode_ = ImagePickerCameraCaptureMode::Video;
        setViewControllers({std::make_shared<CameraScreen>(weak)});
        NavigationController::loadView();
        setNavigationBarHidden(true);
    } else {
        setViewControllers({std::make_shared<LibraryScreen>(weak)});
        NavigationController::loadView();
    }
}

PickedMediaInfo ImagePickerController::pictureInfo(std::shared_ptr<gfx::Image> image) const {
    PickedMediaInfo info;
    info.mediaType = kMediaTypeImage;
    if (allowsEditing_ && image) info.editedImage = detail::centredSquare(*image);
    info.originalImage = std::move(image);
    return info;
}

void ImagePickerController::takePicture() {
    if (Camera::shared().canCapture()) finish(pictureInfo(Camera::shared().scene()));
}

bool ImagePickerController::startVideoCapture() {
    if (capturing_ || !wants(kMediaTypeMovie) || !Camera::shared().canCapture()) return false;
    capturing_ = true;
    return true;
}

int ImagePickerController::videoMaximumDuration() const {
    const auto& clip = Camera::shared().movie();
    if (!clip) return 0;
    auto info = loadMovie(clip->string(), 0);
    if (!info || info.value().duration <= 0) return 0;
    return std::max(1, static_cast<int>(std::lround(info.value().duration)));
}

void ImagePickerController::stopVideoCapture() {
    if (!capturing_) return;
    capturing_ = false;
    const auto& clip = Camera::shared().movie();
    if (!clip) {
        base::logWarning("ImagePickerController: the camera has no clip to give");
        return;
    }
    finishWithMovie(*clip, "capture", {});
}

void ImagePickerController::finishWithMovie(const std::filesystem::path& movie, std::string_view prefix,
                                            std::string referenceURL) {
    auto copy = detail::copyToFreshName(movie, base::Files::tmp(), prefix);
    if (copy.empty()) {
        base::logWarning("ImagePickerController: the movie could not be stored under tmp/");
        return;
    }
    PickedMediaInfo info;
    info.mediaType = kMediaTypeMovie;
    info.mediaURL = copy;
    info.referenceURL = std::move(referenceURL);
    finish(info);
}

void ImagePickerController::pickAsset(const Asset& asset) {
    if (asset.type == AssetType::Video) {
        if (wants(kMediaTypeMovie)) finishWithMovie(asset.path, "picked", asset.url());
        return;
    }
    if (!wants(kMediaTypeImage)) return;
    auto info = pictureInfo(asset.fullResolutionImage());
    info.referenceURL = asset.url();
    finish(info);
}

void ImagePickerController::cancel() {
    capturing_ = false;
    if (auto d = delegate()) {
        d->imagePickerControllerDidCancel(*this);
    } else {
        dismissViewControllerAnimated(true);
    }
}

void ImagePickerController::finish(const PickedMediaInfo& info) {
    if (auto d = delegate()) {
        d->imagePickerController_didFinishPickingMediaWithInfo(*this, info);
    } else {
        dismissViewControllerAnimated(true);
    }
}

}  // namespace media
