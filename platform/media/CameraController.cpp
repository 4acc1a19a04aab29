#include "platform/media/CameraController.hpp"

#include "platform/media/AssetPickerController.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/detail/Widgets.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScrollView.hpp"

namespace media {

// The album's answer goes to the camera's completion.
class CameraController::AlbumDelegate : public AssetPickerControllerDelegate {
public:
    explicit AlbumDelegate(Completion completion) : completion_(std::move(completion)) {}
    void assetPickerController_didFinishPickingAssets(AssetPickerController&,
                                                      const std::vector<Asset>& assets) override {
        std::vector<PickedPhoto> picked;
        for (const auto& asset : assets) picked.push_back({nullptr, asset});
        completion_(picked);
    }

private:
    Completion completion_;
};

namespace {

constexpr double kTopBarHeight = 44;  // black under the status bar, as the system camera
constexpr double kStripHeight = 64;
constexpr double kBarHeight = 96;

std::shared_ptr<CameraController> controllerOf(const std::weak_ptr<ui::ViewController>& weak) {
    auto c = weak.lock();
    return c ? std::static_pointer_cast<CameraController>(c) : nullptr;
}

}  // namespace

CameraController::CameraController() = default;
CameraController::~CameraController() = default;

void CameraController::showPhotoLibrary() {
    auto presenter = presenter_.lock();
    if (!presenter) return;
    auto picker = std::make_shared<AssetPickerController>();
    picker->init();
    picker->setMaximumNumberOfSelection(maximumCount_);
    picker->setAssetsFilter(AssetsFilter::AllPhotos);
    albumDelegate_ = std::make_shared<AlbumDelegate>(completion_);
    picker->setDelegate(albumDelegate_);
    presenter->presentViewController(picker, true);
}

void CameraController::loadView() {
    auto bounds = ui::Screen::mainScreen().bounds();
    auto root = ui::makeView<ui::View>(bounds);
    root->setBackgroundColor(gfx::Color::black());
    preview_ = ui::makeView<ui::ImageView>(
        {0, kTopBarHeight, bounds.width(), bounds.height() - kTopBarHeight - kBarHeight - kStripHeight});
    preview_->setContentMode(ui::ContentMode::AspectFill);
    preview_->setClipsToBounds(true);
    root->addSubview(preview_);

    strip_ = ui::makeView<ui::ScrollView>({0, bounds.height() - kBarHeight - kStripHeight, bounds.width(), kStripHeight});
    strip_->setBackgroundColor(gfx::Color::fromWhite(0.12));
    root->addSubview(strip_);

    std::weak_ptr<ViewController> weak = sharedController();
    auto on = [weak](void (CameraController::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto self = controllerOf(weak)) ((*self).*action)();
        };
    };
    double barTop = bounds.height() - kBarHeight;
    auto cancel = detail::textButton({10, barTop + 30, 60, 36}, "取消", gfx::Color::white());
    cancel->addAction(on(&CameraController::cancel), ui::ControlEvents::TouchUpInside);
    root->addSubview(cancel);
    shutter_ = detail::shutterButton({bounds.width() / 2, barTop + kBarHeight / 2});
    shutter_->addAction(on(&CameraController::takePicture), ui::ControlEvents::TouchUpInside);
    root->addSubview(shutter_);
    done_ = detail::textButton({bounds.width() - 80, barTop + 30, 70, 36}, "完成", gfx::Color::white());
    done_->addAction(on(&CameraController::finish), ui::ControlEvents::TouchUpInside);
    root->addSubview(done_);
    setView(root);
    refresh();
}

void CameraController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    std::weak_ptr<ViewController> weak = sharedController();
    detail::askForCameraOnce([weak] {
        if (auto self = controllerOf(weak)) self->refresh();
    });
}

void CameraController::refresh() {
    if (!preview_) return;
    bool live = Camera::shared().canCapture();
    preview_->setImage(live ? Camera::shared().scene() : nullptr);
    shutter_->setEnabled(live && shots_.size() < maximumCount_);
    shutter_->setAlpha(shutter_->isEnabled() ? 1.0 : 0.4);
    done_->setEnabled(!shots_.empty());
    done_->setTitle(shots_.empty() ? "完成" : "完成(" + std::to_string(shots_.size()) + ")",
                    ui::ControlState::Normal);

    for (const auto& sub : std::vector(strip_->subviews())) sub->removeFromSuperview();
    const double side = kStripHeight - 12;
    for (std::size_t i = 0; i < shots_.size(); ++i) {
        auto thumb = ui::makeView<ui::ImageView>({6 + double(i) * (side + 6), 6, side, side});
        thumb->setContentMode(ui::ContentMode::AspectFill);
        thumb->setClipsToBounds(true);
        thumb->setImage(shots_[i]);
        strip_->addSubview(thumb);
    }
    strip_->setContentSize({6 + double(shots_.size()) * (side + 6), kStripHeight});
}

void CameraController::takePicture() {
    if (!Camera::shared().canCapture() || shots_.size() >= maximumCount_) return;
    shots_.push_back(Camera::shared().scene());
    refresh();
}

void CameraController::finish() {
    if (shots_.empty()) return;
    std::vector<PickedPhoto> picked;
    for (const auto& shot : shots_) picked.push_back({shot, std::nullopt});
    auto completion = completion_;
    dismissViewControllerAnimated(true);
    completion(picked);
}

void CameraController::cancel() { dismissViewControllerAnimated(true); }

}  // namespace media
