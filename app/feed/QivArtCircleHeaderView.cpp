/*
 * Shows a list of items as a grid of tiles, four to a row, and reports the title of the one
 * tapped. The grid and its layout are built in initWithFrame, then configured in
 * willMoveToSuperview, which also makes this view the grid's data source and delegate. From then
 * on the grid pulls counts and tiles from the stored items through the callbacks. bindDataWithArr
 * stores items without reloading, so bind before the grid first loads or reload it afterwards.
 */
#include "app/feed/QivArtCircleHeaderView.hpp"

#include "app/feed/QivArtCircleHeaderCollectionViewCell.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"

void QivArtCircleHeaderView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    collectViewFV_ = std::make_shared<ui::CollectionViewFlowLayout>();
    headerCollectView_ = ui::makeView<ui::CollectionView>({0, 0, frame.width(), frame.height()});
    headerCollectView_->setCollectionViewLayout(collectViewFV_);
    headerCollectView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    addSubview(headerCollectView_);
}

void QivArtCircleHeaderView::bindDataWithArr(std::vector<base::Value> items, TitleBlock titleBlock) {
    dataArr = std::move(items);
    block = std::move(titleBlock);
}

void QivArtCircleHeaderView::willMoveToSuperview(const std::shared_ptr<ui::View>& superview) {
    ui::View::willMoveToSuperview(superview);
    // A quarter of the screen, not of this view: a 400-point screen gives tiles 100 wide and 110
    // high. With both spacings at zero, four fill a row exactly, provided the view is as wide as
    // the screen.
    collectViewFV_->setItemSize({ui::Screen::mainScreen().bounds().width() / 4, kTileHeight});
    collectViewFV_->setMinimumLineSpacing(0);
    collectViewFV_->setMinimumInteritemSpacing(0);
    collectViewFV_->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    headerCollectView_->setDataSource(std::dynamic_pointer_cast<ui::CollectionViewDataSource>(shared_from_this()));
    headerCollectView_->setDelegate(std::dynamic_pointer_cast<ui::CollectionViewDelegate>(shared_from_this()));
    headerCollectView_->setShowsVerticalScrollIndicator(false);
    headerCollectView_->setBounces(false);
    headerCollectView_->setBackgroundColor(gfx::Color::fromRGB(241, 241, 241));
    headerCollectView_->registerClass<QivArtCircleHeaderCollectionViewCell>(kCellId);
}

int QivArtCircleHeaderView::collectionView_numberOfItemsInSection(ui::CollectionView&, int) {
    return static_cast<int>(dataArr.size());
}

std::shared_ptr<ui::CollectionViewCell> QivArtCircleHeaderView::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& path) {
    auto cell = collectionView.dequeueReusableCell<QivArtCircleHeaderCollectionViewCell>(kCellId, path);
    // The row indexes the items unchecked, which holds while the count reported to the grid is
    // this vector's size.
    const auto& item = dataArr[static_cast<std::size_t>(path.row)];
    cell->imageView()->setImage(gfx::Image::named(item.value("img", std::string())));
    cell->label()->setText(item.value("title", std::string()));
    cell->setBackgroundColor(gfx::Color::clear());
    return cell;
}

void QivArtCircleHeaderView::collectionView_didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& path) {
    // The title doubles as the tile's identifier, so the receiver must compare against the bound
    // text.
    block(dataArr[static_cast<std::size_t>(path.row)].value("title", std::string()));
}
