#pragma once
// The image waterfall: goods tiles in two columns, each new tile under the
// shorter column (the first one when both are as tall), the content as tall
// as the taller column. A tapped tile goes to the delegate. An older grid
// than the collection-view waterfall the goods lists use; nothing shows it yet.

#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "app/widgets/ImageInfo.hpp"
#include "app/widgets/SelfImageVIew.hpp"
#include "platform/ui/ScrollView.hpp"

class ImageWaterViewDelegate {
public:
    virtual ~ImageWaterViewDelegate() = default;
    virtual void onClickImage(SelfImageVIew& tile) = 0;
};

class ImageWaterView : public ui::ScrollView, public SelfImageVIewDelegate {
public:
    // Tiles for `images`, each with the goods at its index; `type` is the kind
    // of goods (1 paintings, 2 videos, 3 originals).
    void initWithDataArray(const std::vector<std::shared_ptr<ImageInfo>>& images, const gfx::Rect& frame,
                           const std::vector<GoodsModelPtr>& goodsModelArr, int type);
    // Starts over with new pictures (the goods list stays).
    void refreshView(const std::vector<std::shared_ptr<ImageInfo>>& images);
    // Appends tiles for more pictures, under those shown.
    void loadNextPage(const std::vector<std::shared_ptr<ImageInfo>>& images);
    // SelfImageVIewDelegate: passed on as onClickImage.
    void clickImage(SelfImageVIew& tile) override;

    std::vector<std::shared_ptr<ImageInfo>> arrayImage;
    std::vector<GoodsModelPtr> goodsArr;
    int type = 0;
    std::weak_ptr<ImageWaterViewDelegate> waterDelegate;

    // The two columns, left and right.
    const std::shared_ptr<ui::View>& column(int index) const { return index == 0 ? firstColumn_ : secondColumn_; }

private:
    void placeTiles(std::size_t from);

    std::shared_ptr<ui::View> firstColumn_;
    std::shared_ptr<ui::View> secondColumn_;
    double firstHeight_ = 0;
    double secondHeight_ = 0;
    int tileCount_ = 0;
};
