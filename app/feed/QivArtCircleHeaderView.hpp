/*
 * Declares a view that owns a collection view and serves as its data source and delegate. The
 * owner creates it with a frame and passes items and a callback to bindDataWithArr; the grid then
 * asks back for counts and tiles, and a tap runs the callback.
 */
#pragma once
// The row of actions above the art-circle feed: equal tiles, each an icon
// above a title; a tap reports the tile's title.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class CollectionViewFlowLayout;
}

class QivArtCircleHeaderView : public ui::View,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate {
public:
    using TitleBlock = base::Callback<void(const std::string& title)>;
    static constexpr const char* kCellId = "kCellId";
    // Matches the height of 110 that the feed's controller gives this view, so one row fills it.
    // Change both together, or the row is cut off or leaves a gap.
    static constexpr double kTileHeight = 110;

    void initWithFrame(const gfx::Rect& frame) override;
    // Items are objects with "img" (a picture's name) and "title".
    void bindDataWithArr(std::vector<base::Value> items, TitleBlock titleBlock);

    int collectionView_numberOfItemsInSection(ui::CollectionView&, int) override;
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                 const ui::IndexPath& path) override;
    void collectionView_didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& path) override;

    const std::shared_ptr<ui::CollectionView>& headerCollectView() const { return headerCollectView_; }
    const std::shared_ptr<ui::CollectionViewFlowLayout>& collectViewFV() const { return collectViewFV_; }

protected:
    void willMoveToSuperview(const std::shared_ptr<ui::View>& superview) override;

private:
    std::shared_ptr<ui::CollectionView> headerCollectView_;
    std::shared_ptr<ui::CollectionViewFlowLayout> collectViewFV_;
    // Row n of the grid is element n here, for drawing and for taps alike.
    std::vector<base::Value> dataArr;
    TitleBlock block;
};
