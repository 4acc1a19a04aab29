#include "platform/media/AssetPickerController.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/media/detail/AssetGrid.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"

namespace media {

// The one album's grid with "取消" and "完成".
class AssetGridScreen : public detail::AlbumScreen {
public:
    explicit AssetGridScreen(std::weak_ptr<ui::ViewController> picker) : picker_(std::move(picker)) {}

    std::shared_ptr<AssetPickerController> picker() const {
        auto p = picker_.lock();
        return p ? std::static_pointer_cast<AssetPickerController>(p) : nullptr;
    }

    void loadView() override {
        grid_ = ui::makeView<detail::AssetGrid>(ui::Screen::mainScreen().bounds());
        grid_->setBackgroundColor(gfx::Color::white());
        grid_->setEmptyText("没有照片");
        std::weak_ptr<ViewController> weak = sharedController();
        grid_->setOnTap([weak](std::size_t index) {
            auto self = weak.lock();
            if (!self) return;
            auto& screen = static_cast<AssetGridScreen&>(*self);
            auto p = screen.picker();
            if (p && index < screen.grid_->assets().size()) p->toggleAsset(screen.grid_->assets()[index]);
        });
        setView(grid_);
        setTitle("相机胶卷");

        auto picker = picker_;
        auto cancel = std::make_shared<ui::BarButtonItem>();
        cancel->initWithTitle("取消", ui::BarButtonItemStyle::Plain, [picker](ui::BarButtonItem&) {
            if (auto p = picker.lock()) std::static_pointer_cast<AssetPickerController>(p)->cancel();
        });
        done_ = std::make_shared<ui::BarButtonItem>();
        done_->initWithTitle("完成", ui::BarButtonItemStyle::Done, [picker](ui::BarButtonItem&) {
            if (auto p = picker.lock()) std::static_pointer_cast<AssetPickerController>(p)->finishPicking();
        });
        navigationItem()->setLeftBarButtonItem(cancel);
        navigationItem()->setRightBarButtonItem(done_);
    }

    void reload() override {
        auto p = picker();
        if (!p) return;
        grid_->setEmptyText(emptyText("没有照片"));
        grid_->setAssets(PhotoLibrary::shared().assets(p->assetsFilter()), p->selectionFilter());
        showSelection();
    }

    void showSelection() {
        auto p = picker();
        if (!p) return;
        const auto& assets = grid_->assets();
        for (std::size_t i = 0; i < assets.size(); ++i) {
            const auto& chosen = p->selectedAssets();
            grid_->setChecked(i, std::find(chosen.begin(), chosen.end(), assets[i]) != chosen.end());
        }
        auto count = p->selectedAssets().size();
        done_->setEnabled(count > 0);
        done_->setTitle(count > 0 ? "完成(" + std::to_string(count) + ")" : "完成");
    }

private:
    std::weak_ptr<ui::ViewController> picker_;
    std::shared_ptr<detail::AssetGrid> grid_;
    std::shared_ptr<ui::BarButtonItem> done_;
};

AssetPickerController::AssetPickerController() = default;
AssetPickerController::~AssetPickerController() = default;

void AssetPickerController::loadView() {
    auto screen = std::make_shared<AssetGridScreen>(sharedController());
    std::weak_ptr<ViewController> weakScreen = screen;
    selectionChanged_ = [weakScreen] {
        if (auto s = weakScreen.lock()) static_cast<AssetGridScreen&>(*s).showSelection();
    };
    setViewControllers({screen});
    NavigationController::loadView();
}

void AssetPickerController::toggleAsset(const Asset& asset) {
    auto it = std::find(selected_.begin(), selected_.end(), asset);
    if (it != selected_.end()) {
        selected_.erase(it);
    } else if (selectionFilter_ && !selectionFilter_(asset)) {
        return;
    } else if (selected_.size() >= maximum_) {
        char message[64];
        std::snprintf(message, sizeof message, "最多只能选择%zu张图片", maximum_);
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle("提示", message, {}, std::string("确定"));
        alert->show();
        return;
    } else {
        selected_.push_back(asset);
    }
    if (selectionChanged_) selectionChanged_();
}

void AssetPickerController::finishPicking() {
    if (selected_.empty()) return;
    auto chosen = selected_;
    auto d = delegate();
    dismissViewControllerAnimated(true);
    if (d) d->assetPickerController_didFinishPickingAssets(*this, chosen);
}

void AssetPickerController::cancel() {
    auto d = delegate();
    dismissViewControllerAnimated(true);
    if (d) d->assetPickerControllerDidCancel(*this);
}

}  // namespace media
