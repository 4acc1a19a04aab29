/*
 * Shows picked pictures as full-screen pages under a bar with a counter, and deletes straight from
 * the tile list it shares with the grid. presentFrom hands over index, tiles and delegate,
 * loadView and originLayout build the bar, and the pager is made once the view has appeared. From
 * then on currentIndexView is the shown page: scrolling and deleting update it, and reloadData
 * moves the pager to it. A subclass changes spacing, frame and closing through the virtual hooks.
 */
#include "app/feed/PicBrowserOfAddImgViewController.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/foundation/GlobaParamManager.hpp"
#include "app/foundation/QivPhotoBrowser.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/ZoomingPhotoView.hpp"

namespace {

constexpr const char* kBrowserCellIdentifier = "collectionViewCell_view";
// Marks the picture view a reused page carries.
constexpr int kBrowserPhotoTag = 4100;
constexpr double kBrowserTopHeight = 64;

}  // namespace

std::shared_ptr<PicBrowserOfAddImgViewController> PicBrowserOfAddImgViewController::presentFrom(
    ui::ViewController& owner, const GridTilesPtr& tiles, long index,
    std::weak_ptr<PicBrowserViewControllerdelegate> grid) {
    auto browser = std::dynamic_pointer_cast<PicBrowserOfAddImgViewController>(
        ui::Storyboard::named(kStoryboard).instantiate(kIdentifier));
    // Null when the storyboard yields no object of this class; nothing is presented then.
    if (!browser) return nullptr;
    // Index and tiles are set before presenting because viewDidAppear reads them to place the
    // pager and write the counter.
    browser->setCurrentIndexView(index);
    browser->setImageArray(tiles);
    browser->setDelegate(std::move(grid));
    owner.presentViewController(browser, true);
    return browser;
}

void PicBrowserOfAddImgViewController::loadView() {
    auto root = ui::makeView<ui::View>(ui::Screen::mainScreen().bounds());
    root->setBackgroundColor(gfx::Color::black());
    topView = ui::makeView<ui::View>({0, 0, root->frame().width(), kBrowserTopHeight});
    topView->setBackgroundColor(gfx::Color::fromWhite(0, 0.5));
    auto self = weakSelf<PicBrowserOfAddImgViewController>();
    exitBtn = GlobaParamManager::addUIButton(
        {5, 20, 50, 44}, QivPhotoBrowser::kBackImage, {},
        base::bind(self, [](PicBrowserOfAddImgViewController& s) { s.doExitAction(); }));
    // This button and the counter below start at x 0; originLayout moves them once the screen
    // width is applied.
    deletteBtn = GlobaParamManager::addUIButton(
        {0, 20, 50, 44}, QivPhotoBrowser::kDeleteImage, {},
        base::bind(self, [](PicBrowserOfAddImgViewController& s) { s.doDeleteAction(); }));
    lableDes = ui::makeView<ui::Label>({0, 20, 100, 44});
    lableDes->setTextAlignment(gfx::TextAlignment::Center);
    lableDes->setFont(gfx::Font::boldSystem(17));
    topView->addSubview(exitBtn);
    topView->addSubview(lableDes);
    topView->addSubview(deletteBtn);
    root->addSubview(topView);
    setView(root);
}

void PicBrowserOfAddImgViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    originLayout();
}

void PicBrowserOfAddImgViewController::originLayout() {
    const double width = std::trunc(ui::Screen::mainScreen().bounds().width());
    auto top = topView->frame();
    top.size = {width, kBrowserTopHeight};
    topView->setFrame(top);
    auto counter = lableDes->frame();
    counter.origin.x = (width - counter.width()) / 2;
    lableDes->setFrame(counter);
    auto del = deletteBtn->frame();
    del.origin.x = width - 5 - del.width();
    deletteBtn->setFrame(del);
    lableDes->setTextColor(gfx::Color::white());
}

gfx::Rect PicBrowserOfAddImgViewController::pagerFrame() const {
    const auto& root = viewIfLoaded();
    return {0, 0, root->frame().width(), root->frame().height()};
}

// Makes the pager on first use and returns the same one afterwards. It reads view() for the page
// size, so an early call would fix the size before the view has its final frame.
std::shared_ptr<ui::CollectionView> PicBrowserOfAddImgViewController::collectionView() {
    if (auto existing = collectionView_.lock()) return existing;
    flowLayout = std::make_shared<ui::CollectionViewFlowLayout>();
    flowLayout->setMinimumLineSpacing(lineSpacing());
    flowLayout->setMinimumInteritemSpacing(0);
    flowLayout->setItemSize(view()->frame().size);
    flowLayout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    auto pager = std::make_shared<ui::CollectionView>();
    pager->initWithFrame_collectionViewLayout(pagerFrame(), flowLayout);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    pager->setPagingEnabled(true);
    pager->setBackgroundColor(gfx::Color::clear());
    pager->setDelegate(weakSelf<ui::CollectionViewDelegate>());
    pager->setDataSource(weakSelf<ui::CollectionViewDataSource>());
    pager->registerClass<ui::CollectionViewCell>(kBrowserCellIdentifier);
    view()->addSubview(pager);
    // This strong reference keeps the pager alive; collectionView_ is weak and alone would not.
    ownedCollectionView_ = pager;
    collectionView_ = pager;
    return pager;
}

void PicBrowserOfAddImgViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    collectionView();
    reloadData();
    UpdateTitlleView();
    // The pager was added after the bar and covers it, so the bar is brought forward again to stay
    // visible and tappable.
    view()->bringSubviewToFront(topView);
}

void PicBrowserOfAddImgViewController::UpdateTitlleView() {
    // Pages count from 0 and the counter from 1: index 2 of 5 tiles reads "3/5".
    lableDes->setText(std::to_string(currentIndexView + 1) + "/" + std::to_string(tileCount()));
}

// Falls back to the root view's width while no pager exists, so the view must be loaded by then.
double PicBrowserOfAddImgViewController::pageWidth() const {
    auto pager = collectionView_.lock();
    return pager ? pager->frame().width() : viewIfLoaded()->frame().width();
}

void PicBrowserOfAddImgViewController::reloadData() {
    auto pager = collectionView();
    pager->setDataSource(weakSelf<ui::CollectionViewDataSource>());
    pager->reloadData();
    UpdateTitlleView();
    if (currentIndexView < 0) return;
    // Placed before the offset is worked out, since placePager may change the pager's frame.
    placePager(currentIndexView);
    auto f = pager->frame();
    if (lineSpacing() == 0) {
        f.origin.x = 0;
        pager->setFrame(f);
    }
    // Lays out the reloaded pages first, so the content is wide enough for the jump below. Page 2
    // of a 375-wide pager sits at offset 750.
    pager->layoutIfNeeded();
    pager->setContentOffset({static_cast<double>(currentIndexView) * pager->frame().width(), 0});
}

int PicBrowserOfAddImgViewController::collectionView_numberOfItemsInSection(ui::CollectionView&, int) {
    return static_cast<int>(tileCount());
}

void PicBrowserOfAddImgViewController::styleCell(ui::CollectionViewCell& cell, int) const {
    cell.setBackgroundColor(gfx::Color::black());
}

std::shared_ptr<ui::CollectionViewCell> PicBrowserOfAddImgViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<ui::CollectionViewCell>(kBrowserCellIdentifier, indexPath);
    styleCell(*cell, indexPath.row);
    // A reused cell still carries the picture of its former page; without this the pictures would
    // pile up.
    if (auto old = cell->contentView()->viewWithTag(kBrowserPhotoTag)) old->removeFromSuperview();
    // Zoomable: a pinch or a double tap looks closer at the picture.
    auto photo = ui::makeView<ui::ZoomingPhotoView>(cell->bounds());
    photo->setTag(kBrowserPhotoTag);
    photo->setBackgroundColor(gfx::Color::clear());
    // A row past the end of the list, or a tile with no image view, gives an empty page instead of
    // a bad access.
    if (indexPath.row < tileCount()) {
        const auto& tile = (*imageArray)[static_cast<std::size_t>(indexPath.row)];
        if (tile->imageView) photo->setImage(tile->imageView->image());
    }
    cell->contentView()->addSubview(photo);
    return cell;
}

std::optional<gfx::Size> PicBrowserOfAddImgViewController::collectionView_layout_sizeForItemAtIndexPath(
    ui::CollectionView&, ui::CollectionViewLayout&, const ui::IndexPath&) {
    return flowLayout ? std::optional(flowLayout->itemSize()) : std::nullopt;
}

void PicBrowserOfAddImgViewController::scrollViewDidScroll(ui::ScrollView&) {
    auto pager = collectionView_.lock();
    if (!pager) return;
    // styleCell in a subclass may hide the neighbouring pages, so they are shown as soon as the
    // pager moves.
    for (const auto& cell : pager->visibleCells()) {
        if (cell->isHidden()) cell->setHidden(false);
    }
    const double width = pageWidth();
    // Rounds to the nearest page: offset 200 at width 375 is 0.53, so page 1. currentIndexView
    // itself is not changed until the swipe has come to rest.
    placePager(width > 0 ? std::lround(pager->contentOffset().x / width) : 0);
    if (lineSpacing() == 0) {
        auto f = pager->frame();
        f.origin.x = 0;
        pager->setFrame(f);
    }
    UpdateTitlleView();
}

void PicBrowserOfAddImgViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = pageWidth();
    // Once paging has settled the offset is a multiple of the page width, so 750 at width 375
    // gives page 2. A zero width keeps the old index.
    if (width > 0) currentIndexView = static_cast<long>(scrollView.contentOffset().x / width);
    UpdateTitlleView();
}

void PicBrowserOfAddImgViewController::doDeleteAction() {
    // Nothing is deleted without a list or with an index outside it.
    if (!imageArray || currentIndexView < 0 || currentIndexView >= tileCount()) return;
    auto& tiles = *imageArray;
    // Copied out before the erase, because the tile is still needed to take it off the grid.
    auto tile = tiles[static_cast<std::size_t>(currentIndexView)];
    tiles.erase(tiles.begin() + currentIndexView);
    // Tiles behind the gap move down by one, so their stored index must follow their new position
    // in the list.
    for (long i = currentIndexView; i < static_cast<long>(tiles.size()); ++i) tiles[static_cast<std::size_t>(i)]->setIndex(i);
    tile->removeFromSuperview();
    // Steps back to the picture before the deleted one: deleting index 2 shows index 1, and
    // deleting index 0 stays at 0. The index has to be settled before reloadData, which scrolls to
    // it.
    currentIndexView = std::max(0L, currentIndexView - 1);
    reloadData();
    if (tiles.empty()) doExitAction();
}

void PicBrowserOfAddImgViewController::doExitAction() {
    // The delegate gets a list even if none was ever set, and gets it before the browser closes.
    if (auto d = delegate()) d->updateCurrentPic(imageArray ? imageArray : std::make_shared<GridTiles>());
    close();
}

void PicBrowserOfAddImgViewController::close() {
    dismissViewControllerAnimated(true);
    // Also pops when the browser sits on a navigation stack; presented without one, the dismissal
    // above is all that happens.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
