#pragma once
// The album's assets as a grid of thumbnails, four to a row: the library
// pickers' one screen. Each cell is a button tagged kAssetCellTagBase + index.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

namespace media::detail {

inline constexpr int kAssetCellTagBase = 1000;

class AssetGrid : public ui::ScrollView {
public:
    using Selectable = std::function<bool(const Asset&)>;

    // Cells the rule refuses are dimmed and take no taps.
    void setAssets(std::vector<Asset> assets, Selectable selectable = {});
    const std::vector<Asset>& assets() const { return assets_; }
    void setOnTap(std::function<void(std::size_t index)> onTap) { onTap_ = std::move(onTap); }
    void setChecked(std::size_t index, bool checked);
    // Shown instead of the grid when there is nothing to show.
    void setEmptyText(const std::string& text);

private:
    std::vector<Asset> assets_;
    std::vector<std::shared_ptr<ui::View>> checks_;
    std::function<void(std::size_t)> onTap_;
    std::string emptyText_;
};

// A screen of the album: it fills itself when it appears and, the first
// time, asks the member for the album and fills itself again on the answer.
class AlbumScreen : public ui::ViewController {
public:
    void viewWillAppear(bool animated) override;
    virtual void reload() = 0;

protected:
    // `normal` while the album may be read, else why it shows nothing.
    static std::string emptyText(const std::string& normal);
};

// "0:07" for a video's length.
std::string durationText(double seconds);

}  // namespace media::detail
