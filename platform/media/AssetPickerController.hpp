#pragma once
// The album picker that takes several assets at once: cells toggle, at most
// `maximumNumberOfSelection` of them (one more is refused with the alert
// "最多只能选择%zd张图片"), cells the selection rule refuses are dimmed.
// "完成" closes it and hands over the assets in the order they were chosen;
// "取消" closes it with nothing.

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/NavigationController.hpp"

namespace media {

class AssetPickerController;

class AssetPickerControllerDelegate {
public:
    virtual ~AssetPickerControllerDelegate() = default;
    virtual void assetPickerController_didFinishPickingAssets(AssetPickerController& picker,
                                                              const std::vector<Asset>& assets) {
        (void)picker, (void)assets;
    }
    virtual void assetPickerControllerDidCancel(AssetPickerController& picker) { (void)picker; }
};

class AssetPickerController : public ui::NavigationController {
public:
    using SelectionFilter = std::function<bool(const Asset&)>;

    AssetPickerController();
    ~AssetPickerController() override;

    std::size_t maximumNumberOfSelection() const { return maximum_; }
    void setMaximumNumberOfSelection(std::size_t maximum) { maximum_ = maximum; }
    AssetsFilter assetsFilter() const { return filter_; }
    void setAssetsFilter(AssetsFilter filter) { filter_ = filter; }
    // The platform package hides empty albums on request; there is one album here.
    bool showEmptyGroups() const { return showEmptyGroups_; }
    void setShowEmptyGroups(bool show) { showEmptyGroups_ = show; }
    const SelectionFilter& selectionFilter() const { return selectionFilter_; }
    void setSelectionFilter(SelectionFilter filter) { selectionFilter_ = std::move(filter); }

    std::shared_ptr<AssetPickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AssetPickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // What taps do: toggles the asset (an alert when the maximum is reached).
    void toggleAsset(const Asset& asset);
    const std::vector<Asset>& selectedAssets() const { return selected_; }
    void finishPicking();
    void cancel();

    void loadView() override;

private:
    std::size_t maximum_ = std::numeric_limits<std::size_t>::max();
    AssetsFilter filter_ = AssetsFilter::AllPhotos;
    bool showEmptyGroups_ = true;
    SelectionFilter selectionFilter_;
    std::weak_ptr<AssetPickerControllerDelegate> delegate_;
    std::vector<Asset> selected_;
    std::function<void()> selectionChanged_;
};

}  // namespace media
