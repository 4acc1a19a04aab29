#pragma once
// The multi-shot camera of the publishing screens: each shutter press adds
// the lens's picture to a strip of shots; "完成" closes it and hands the shots
// over, "取消" closes it with nothing. It can also open the album instead
// (several photos at a time, at most `maximumCount`), handing the chosen
// assets to the same completion.

#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class ImageView;
class ScrollView;
class Button;
}  // namespace ui

namespace media {

// A shot of the camera, or an asset chosen in the album.
struct PickedPhoto {
    std::shared_ptr<gfx::Image> image;  // shots
    std::optional<Asset> asset;         // album picks
};

class CameraController : public ui::ViewController {
public:
    using Completion = base::Callback<void(const std::vector<PickedPhoto>&)>;

    CameraController();
    ~CameraController() override;

    // The screen that shows the camera or the album.
    void setSuperMainViewController(std::weak_ptr<ui::ViewController> presenter) {
        presenter_ = std::move(presenter);
    }
    // The screen that shows the camera or the album, and who hears what was picked.
    void startCameraOrPhotoFileWithViewController(std::weak_ptr<ui::ViewController> presenter,
                                                  Completion completion) {
        setSuperMainViewController(std::move(presenter));
        completion_ = std::move(completion);
    }
    std::size_t maximumCount() const { return maximumCount_; }
    void setMaximumCount(std::size_t count) { maximumCount_ = count; }

    // Presents the album picker from the presenter.
    void showPhotoLibrary();

    // The buttons: the shutter, "完成" and "取消".
    void takePicture();
    void finish();
    void cancel();
    const std::vector<std::shared_ptr<gfx::Image>>& shots() const { return shots_; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    class AlbumDelegate;
    void refresh();

    std::weak_ptr<ui::ViewController> presenter_;
    Completion completion_;
    std::size_t maximumCount_ = 9;
    std::vector<std::shared_ptr<gfx::Image>> shots_;
    std::shared_ptr<AlbumDelegate> albumDelegate_;
    std::shared_ptr<ui::ImageView> preview_;
    std::shared_ptr<ui::ScrollView> strip_;
    std::shared_ptr<ui::Button> shutter_;
    std::shared_ptr<ui::Button> done_;
};

}  // namespace media
