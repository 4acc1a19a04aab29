/*
 * Lays goods tiles into two column views and sizes the scroll content to the taller one.
 * refreshView starts the columns and running heights afresh, loadNextPage adds to them, and both
 * leave the placing to placeTiles.
 */
#include "app/widgets/ImageWaterView.hpp"

#include <algorithm>

#include "platform/ui/Screen.hpp"

void ImageWaterView::initWithDataArray(const std::vector<std::shared_ptr<ImageInfo>>& images, const gfx::Rect& frame,
                                       const std::vector<GoodsModelPtr>& goodsModelArr, int kind) {
    // The goods and the kind are set before refreshView because placeTiles reads both.
    initWithFrame(frame);
    goodsArr = goodsModelArr;
    type = kind;
    refreshView(images);
}

void ImageWaterView::refreshView(const std::vector<std::shared_ptr<ImageInfo>>& images) {
    if (firstColumn_) firstColumn_->removeFromSuperview();
    if (secondColumn_) secondColumn_->removeFromSuperview();
    const double half = ui::Screen::mainScreen().applicationFrame().size.width / 2;
    firstColumn_ = ui::makeView<ui::View>({0, 0, half, 0});
    secondColumn_ = ui::makeView<ui::View>({half, 0, half, 0});
    addSubview(firstColumn_);
    addSubview(secondColumn_);
    firstHeight_ = secondHeight_ = 0;
    tileCount_ = 0;
    arrayImage = images;
    placeTiles(0);
}

void ImageWaterView::loadNextPage(const std::vector<std::shared_ptr<ImageInfo>>& images) {
    if (!firstColumn_) {
        refreshView(images);
        return;
    }
    // The old count is the index of the first new picture. Its goods must be in goodsArr by now,
    // since placeTiles stops at the shorter list.
    const std::size_t from = arrayImage.size();
    arrayImage.insert(arrayImage.end(), images.begin(), images.end());
    placeTiles(from);
}

void ImageWaterView::placeTiles(std::size_t from) {
    // A picture without its goods has nothing to show under it.
    const std::size_t count = std::min(arrayImage.size(), goodsArr.size());
    for (std::size_t i = from; i < count; ++i) {
        auto tile = std::make_shared<SelfImageVIew>();
        // The first tile goes left; after that the left column takes a tile only while strictly
        // shorter, so a tie goes right. Tiles 100, 80 and 50 high go left, right, right, leaving
        // 100 and 130, and the next goes left.
        const bool first = tileCount_ == 0 || firstHeight_ < secondHeight_;
        // A reference, so adding the tile's height below updates the chosen column's own total.
        double& height = first ? firstHeight_ : secondHeight_;
        tile->initWithImageInfo(arrayImage[i], height, tileCount_, goodsArr[i], type);
        tile->delegate = weakSelf<SelfImageVIewDelegate>();
        (first ? firstColumn_ : secondColumn_)->addSubview(tile);
        height += tile->frame().size.height;
        ++tileCount_;
    }
    auto grow = [](ui::View& column, double height) {
        auto frame = column.frame();
        frame.size.height = height;
        column.setFrame(frame);
    };
    grow(*firstColumn_, firstHeight_);
    grow(*secondColumn_, secondHeight_);
    setContentSize({bounds().size.width, std::max(firstHeight_, secondHeight_)});
}

void ImageWaterView::clickImage(SelfImageVIew& tile) {
    // The delegate is held weakly; once it is gone, taps are dropped.
    if (auto receiver = waterDelegate.lock()) receiver->onClickImage(tile);
}
