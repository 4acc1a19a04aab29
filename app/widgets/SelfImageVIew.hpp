#pragma once
// One tile of the image waterfall: the picture at the column's width less
// its insets, and under it four lines about the goods, which depend on the
// kind of goods (1 paintings, 2 videos, 3 originals). A touch on the tile
// tells its delegate.

#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "app/widgets/ImageInfo.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SelfImageVIew;

class SelfImageVIewDelegate {
public:
    virtual ~SelfImageVIewDelegate() = default;
    virtual void clickImage(SelfImageVIew& tile) = 0;
};

class SelfImageVIew : public ui::View {
public:
    // The lowest part of a tile, where the four lines go.
    static constexpr double kTextHeight = 90;
    // The picture's box when the image has no size.
    static constexpr double kNoSizeImageHeight = 100;

    // The tile's height for a picture of that size, half the screen wide.
    static double heightFor(const ImageInfo& info);

    // A tile at `y` of its column; `withA` is its number in the waterfall.
    void initWithImageInfo(const std::shared_ptr<ImageInfo>& info, double y, int withA, const GoodsModelPtr& goods,
                           int type);
    void touchesBegan(const ui::Touch& touch) override;

    std::shared_ptr<ImageInfo> data;
    GoodsModelPtr goodsModel;
    std::weak_ptr<SelfImageVIewDelegate> delegate;

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    // The four lines, top to bottom.
    const std::vector<std::shared_ptr<ui::Label>>& lines() const { return lines_; }

private:
    std::shared_ptr<ui::ImageView> imageView_;
    std::vector<std::shared_ptr<ui::Label>> lines_;
};
