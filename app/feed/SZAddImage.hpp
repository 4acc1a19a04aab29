#pragma once
// The base of the image grid of a new post: the tiles in display order, the
// picked items waiting to become tiles, the hooks to the screen that owns it,
// and the grid's own height (four tiles a row).

#include <memory>
#include <vector>

#include "app/feed/PublishImagegridItem.hpp"
#include "platform/base/Callback.hpp"
#include "platform/media/CameraController.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class ImageView;
}

// The tiles of a grid; the picked-image browser works on the grid's own list.
using GridTiles = std::vector<PublishImagegridItemPtr>;
using GridTilesPtr = std::shared_ptr<GridTiles>;

class SZAddImagedelegate {
public:
    virtual ~SZAddImagedelegate() = default;
    // The add tile was tapped: the owner picks pictures into assetsArray and
    // calls AddSelectPhoneroSnap.
    virtual void isAddImageFunc() = 0;
};

class PicBrowserViewControllerdelegate {
public:
    virtual ~PicBrowserViewControllerdelegate() = default;
    // The browser closed; `tiles` are those left, in their order.
    virtual void updateCurrentPic(const GridTilesPtr& tiles) = 0;
};

class SZAddImage : public ui::View, public PicBrowserViewControllerdelegate {
public:
    // Tiles sit this far from the top and the left, this far apart, four a row.
    static constexpr double kTopInset = 10;
    static constexpr double kGap = 8;
    static constexpr long kColumns = 4;

    using BrowserBlock = base::Callback<void(const GridTilesPtr& tiles, long index)>;

    void initWithFrame(const gfx::Rect& frame) override;
    void layoutSubviews() override;

    // Created empty on first read.
    const GridTilesPtr& images();
    // Shots or album assets waiting to become tiles.
    std::vector<media::PickedPhoto> assetsArray;

    void setDelegate(std::weak_ptr<SZAddImagedelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<SZAddImagedelegate> delegate() const { return delegate_.lock(); }

    void callImagePicker();
    void startCreatePicBrowser(BrowserBlock block) { browserObj = std::move(block); }
    BrowserBlock browserObj;

    virtual void setScrollViewSize() {}
    virtual void LoadImageArray(const std::vector<std::shared_ptr<ui::ImageView>>&) {}
    void updateCurrentPic(const GridTilesPtr&) override {}

    // Tile size and whole height for a grid as wide as the screen.
    static gfx::Size tileSize();
    static double heightForTiles(std::size_t tiles);

protected:
    std::size_t tileCount() const { return images_ ? images_->size() : 0; }
    GridTilesPtr images_;

private:
    std::weak_ptr<SZAddImagedelegate> delegate_;
};
