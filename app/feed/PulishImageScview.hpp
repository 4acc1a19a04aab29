#pragma once
// The image grid of a new post: the picked pictures as tiles, four to a row,
// then the add tile. A tap on a picture opens the picked-image browser, a long
// press lifts a tile to drag it to another slot; the add tile stays last.

#include <memory>
#include <vector>

#include "app/feed/SZAddImage.hpp"
#include "platform/ui/ScrollView.hpp"

class PulishImageScview : public SZAddImage, public ui::ScrollViewDelegate, public GirdItemDelegate {
public:
    static constexpr long kTilesPerPage = 400;
    static constexpr long kRowsPerPage = 100;

    void initWithFrame(const gfx::Rect& frame) override;

    void createAddItem();
    // Turns the pending picked items into tiles before the add tile; an item
    // that gives no picture is left out, with a message.
    void AddSelectPhoneroSnap();
    // An album picture standing upright. Decoding already turns a picture by
    // its orientation, so every picture comes back as it is.
    static std::shared_ptr<gfx::Image> normalizedImageWithImg(const std::shared_ptr<gfx::Image>& image) {
        return image;
    }
    void LoadImageArray(const std::vector<std::shared_ptr<ui::ImageView>>& views) override;
    void loadimageToScrollView(const std::vector<std::shared_ptr<ui::ImageView>>& views);
    void addPulishItem(long index, const PublishImagegridItemPtr& griditem, const std::shared_ptr<gfx::Image>& image);
    void setScrollViewSize() override;
    // The tile under a point of the scroll view, or -1.
    long indexOfLocation(gfx::Point location) const;
    gfx::Point orginPointOfIndex(long index) const;
    void exchangeItem(long a, long withposition);
    void updateCurrentPic(const GridTilesPtr& tiles) override;

    void gridItemClick(PublishImagegridItem& item, long index) override;
    void gridItemDidDeleted(PublishImagegridItem& item, long index) override;
    void gridItemDidEnterEditingMode(PublishImagegridItem&) override {}
    void gridItemDidMoved(PublishImagegridItem& item, gfx::Point location,
                          ui::GestureRecognizer& moveGestureRecognizer) override;
    void gridItemDidEndMoved(PublishImagegridItem& item, gfx::Point location,
                             ui::GestureRecognizer& moveGestureRecognizer) override;
    void disabledEditChanged(PublishImagegridItem&) override {}

    // The pictures of the tiles, the add tile left out, in display order.
    std::vector<std::shared_ptr<gfx::Image>> pickedImages();

    std::shared_ptr<ui::ScrollView> imageScroll;
    long maxPage = 0;
    unsigned mGridWidth = 0;
    unsigned mGridHeight = 0;

private:
    gfx::Rect frameOfIndex(long index) const;
    void relayout();
};
