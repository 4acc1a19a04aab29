/*
 * Keeps the tiles of the picture grid in a shared list and lays them out on a paged scroll view.
 * New pictures go from assetsArray through AddSelectPhoneroSnap to loadimageToScrollView, which
 * takes the add tile off, appends the pictures and puts a new add tile at the end. Tiles report
 * their touches back here, and a drag or a deletion changes list and frames together. The handlers
 * rely on a tile's index being its place in the list, so whatever reorders the list has to
 * renumber the tiles.
 */
#include "app/feed/PulishImageScview.hpp"

#include <algorithm>
#include <string>

#include "app/QivCore/QivFunction.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/ImageView.hpp"

namespace {

constexpr double kGridShuffleSeconds = 0.6;
constexpr double kGridSettleSeconds = 0.2;

}  // namespace

void PulishImageScview::initWithFrame(const gfx::Rect& frame) {
    SZAddImage::initWithFrame(frame);
    imageScroll = ui::makeView<ui::ScrollView>({0, 0, frame.width(), frame.height()});
    imageScroll->setBackgroundColor(gfx::Color::white());
    imageScroll->setShowsHorizontalScrollIndicator(false);
    imageScroll->setShowsVerticalScrollIndicator(false);
    imageScroll->setPagingEnabled(true);
    imageScroll->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    addSubview(imageScroll);
    maxPage = 0;
}

// Tiles run along a row, then down, then on to the next page to the right. With four columns,
// index 409 gives page 409 / 400 = 1, row 102 % 100 = 2 and column 1.
gfx::Rect PulishImageScview::frameOfIndex(long index) const {
    const auto size = tileSize();
    const long page = index / kTilesPerPage;
    const long row = (index / kColumns) % kRowsPerPage;
    const long column = index % kColumns;
    return {kGap + column * (size.width + kGap) + page * imageScroll->frame().width(),
            kTopInset + row * (size.height + kGap), size.width, size.height};
}

void PulishImageScview::createAddItem() {
    auto add = ui::makeView<PublishImagegridItem>({{0, 0}, tileSize()});
    add->isAddBtn = true;
    addPulishItem(static_cast<long>(images()->size()), add, gfx::Image::named("addgoods.png"));
}

// The index serves as both slot and list position; the calls here pass the tile count and so
// append. An insert further forward would leave the tiles behind it with their old indices.
void PulishImageScview::addPulishItem(long index, const PublishImagegridItemPtr& griditem,
                                      const std::shared_ptr<gfx::Image>& image) {
    mGridWidth = static_cast<unsigned>(griditem->frame().width());
    mGridHeight = static_cast<unsigned>(griditem->frame().height());
    auto& tiles = *images();
    griditem->setDelegate(weakSelf<GirdItemDelegate>());
    griditem->CreateImageItem(image, index);
    maxPage = std::max(maxPage, index / kTilesPerPage);
    griditem->setFrame(frameOfIndex(index));
    imageScroll->addSubview(griditem);
    tiles.insert(tiles.begin() + std::clamp<long>(index, 0, static_cast<long>(tiles.size())), griditem);
    const auto scroll = imageScroll->frame();
    imageScroll->setContentSize({scroll.width() * static_cast<double>(maxPage + 1), scroll.height()});
    imageScroll->setContentOffset({0, 0});
}

void PulishImageScview::AddSelectPhoneroSnap() {
    if (assetsArray.empty()) return;
    std::vector<std::shared_ptr<ui::ImageView>> views;
    int unreadable = 0;
    for (const auto& item : assetsArray) {
        // Album pictures come fitted to the screen, as they are sent.
        auto image = item.image   ? item.image
                     : item.asset ? normalizedImageWithImg(item.asset->fullScreenImage())
                                  : nullptr;
        if (!image) {
            ++unreadable;
            continue;
        }
        auto view = ui::makeView<ui::ImageView>();
        view->setImage(image);
        views.push_back(view);
    }
    // The pending items are now held as views; clearing them keeps the next call from adding them
    // twice.
    assetsArray.clear();
    LoadImageArray(views);
    if (unreadable > 0) QivFunction::showMessage("有" + std::to_string(unreadable) + "张图片无法读取，已跳过");
}

void PulishImageScview::LoadImageArray(const std::vector<std::shared_ptr<ui::ImageView>>& views) {
    loadimageToScrollView(views);
}

// An empty list returns before the add tile is touched, so that tile stays where it is.
void PulishImageScview::loadimageToScrollView(const std::vector<std::shared_ptr<ui::ImageView>>& views) {
    if (views.empty()) return;
    auto& tiles = *images();
    auto add = std::find_if(tiles.begin(), tiles.end(), [](const auto& t) { return t->isAddBtn; });
    if (add != tiles.end()) {
        (*add)->removeFromSuperview();
        tiles.erase(add);
    }
    for (const auto& view : views) {
        auto tile = ui::makeView<PublishImagegridItem>({{0, 0}, tileSize()});
        addPulishItem(static_cast<long>(tiles.size()), tile, view->image());
    }
    createAddItem();
    relayout();
}

void PulishImageScview::relayout() {
    setNeedsLayout();
    layoutIfNeeded();
}

void PulishImageScview::setScrollViewSize() {
    if (!imageScroll) return;
    auto scroll = imageScroll->frame();
    scroll.size = frame().size;
    imageScroll->setFrame(scroll);
    imageScroll->setContentSize({scroll.width() * static_cast<double>(maxPage + 1), scroll.height()});
    imageScroll->setContentOffset({0, 0});
}

// Works back from a point to a slot: the distance past the inset is divided by tile plus gap, so
// the gap after a tile counts as that tile. Column 1, row 2 on page 1 gives 1 + 400 + 2 * 4 = 409.
long PulishImageScview::indexOfLocation(gfx::Point location) const {
    const long row = static_cast<long>((location.y - kTopInset) / (mGridHeight + kGap));
    if (row >= kRowsPerPage) return -1;
    const long width = static_cast<long>(frame().width());
    if (width <= 0) return -1;
    const long page = static_cast<long>(location.x / static_cast<double>(width));
    const long column = static_cast<long>((location.x - static_cast<double>(page * width) - kGap) / (mGridWidth + kGap));
    if (column > kColumns - 1) return -1;
    const long index = column + page * kTilesPerPage + row * kColumns;
    // Compared unsigned, so a point left of or above the grid finds nothing.
    return static_cast<unsigned long>(index) < tileCount() ? index : -1;
}

// The top left corner of a slot, for moving tiles during a drag. An index equal to the tile count
// is allowed and gives the free slot after the last tile; one beyond that gives the origin.
gfx::Point PulishImageScview::orginPointOfIndex(long index) const {
    if (index < 0 || index > static_cast<long>(tileCount())) return {0, 0};
    const long e = index % kTilesPerPage;
    const double width = static_cast<double>(static_cast<long>(frame().width()));
    return {static_cast<double>(e % kColumns) * (mGridWidth + kGap) + static_cast<double>(index / kTilesPerPage) * width + kGap,
            static_cast<double>(e / kColumns) * (mGridHeight + kGap) + kTopInset};
}

// Swaps places and indices together, so the two stay in step; the caller must pass positions
// within the list.
void PulishImageScview::exchangeItem(long a, long withposition) {
    auto& tiles = *images_;
    tiles[a]->setIndex(withposition);
    tiles[withposition]->setIndex(a);
    std::swap(tiles[a], tiles[withposition]);
}

void PulishImageScview::gridItemClick(PublishImagegridItem& item, long index) {
    if (item.isAddBtn) {
        callImagePicker();
        return;
    }
    if (!browserObj) return;
    auto& tiles = *images();
    // The add tile stays away while the browser shows the pictures.
    auto add = std::find_if(tiles.begin(), tiles.end(), [](const auto& t) { return t->isAddBtn; });
    if (add != tiles.end()) {
        const long from = add - tiles.begin();
        (*add)->removeFromSuperview();
        tiles.erase(add);
        // Taking out an earlier tile moves the tapped one down by one, and the browser needs its
        // new position.
        if (from < index) --index;
        for (long i = from; i < static_cast<long>(tiles.size()); ++i) tiles[i]->setIndex(i);
    }
    browserObj(images_, index);
}

void PulishImageScview::gridItemDidDeleted(PublishImagegridItem& item, long index) {
    auto& tiles = *images_;
    // A tile that is not at the stated index is refused, so a stale report cannot remove another
    // picture.
    if (index < 0 || index >= static_cast<long>(tiles.size()) || tiles[index].get() != &item) return;
    auto removed = tiles[index];
    tiles.erase(tiles.begin() + index);
    for (long i = index; i < static_cast<long>(tiles.size()); ++i) {
        auto tile = tiles[i];
        const auto target = frameOfIndex(i);
        ui::View::animate(kGridSettleSeconds, [tile, target] { tile->setFrame(target); });
        tile->setIndex(i);
    }
    removed->removeFromSuperview();
    relayout();
}

void PulishImageScview::gridItemDidMoved(PublishImagegridItem& item, gfx::Point location,
                                         ui::GestureRecognizer& moveGestureRecognizer) {
    const auto finger = moveGestureRecognizer.locationInView(imageScroll.get());
    auto own = item.frame();
    // Subtracting the grabbed spot keeps it under the finger: finger (100, 80) with spot (10, 20)
    // puts the tile at (90, 60).
    own.origin = {finger.x - location.x, finger.y - location.y};
    item.setFrame(own);
    const long target = indexOfLocation(finger);
    auto& tiles = *images_;
    // The -1 test has to come first, because target is used as a list position after it. The add
    // tile follows the finger but swaps with nothing, so its place in the list stays.
    if (target == -1 || target == item.index || tiles[target]->isAddBtn || item.isAddBtn) return;
    const long step = target < item.index ? -1 : 1;
    // Walks the tile one slot at a time, so the tiles between move by one and keep their order.
    // From 1 to 3, tile 2 slides to slot 1, then tile 3 to slot 2; exchangeItem advances
    // item.index after each step.
    for (long i = item.index + step; step < 0 ? i >= target : i <= target; i += step) {
        auto moving = tiles[i];
        const auto origin = orginPointOfIndex(item.index);
        ui::View::animate(kGridShuffleSeconds, [moving, origin] {
            auto f = moving->frame();
            f.origin = origin;
            moving->setFrame(f);
        });
        exchangeItem(i, item.index);
    }
}

void PulishImageScview::gridItemDidEndMoved(PublishImagegridItem& item, gfx::Point,
                                            ui::GestureRecognizer& moveGestureRecognizer) {
    long slot = indexOfLocation(moveGestureRecognizer.locationInView(imageScroll.get()));
    // A release off the tiles or on the add tile sends the dragged tile back to the slot it holds
    // in the list.
    if (item.isAddBtn || slot == -1 || (*images_)[slot]->isAddBtn) slot = item.index;
    const auto origin = orginPointOfIndex(slot);
    auto tile = item.weakSelf<PublishImagegridItem>().lock();
    ui::View::animate(kGridSettleSeconds, [tile, origin] {
        auto f = tile->frame();
        f.origin = origin;
        tile->setFrame(f);
    });
}

void PulishImageScview::updateCurrentPic(const GridTilesPtr& tiles) {
    // The image views are collected first, as `tiles` may be the grid's own list, which is cleared
    // below.
    std::vector<std::shared_ptr<ui::ImageView>> kept;
    for (const auto& tile : *tiles) {
        if (!tile->isAddBtn && tile->imageView) kept.push_back(tile->imageView);
    }
    for (const auto& tile : *images()) tile->removeFromSuperview();
    // The browser may have been handed a list of its own.
    for (const auto& tile : *tiles) tile->removeFromSuperview();
    images_->clear();
    // Needed when no pictures are left: loadimageToScrollView then returns at once, and the add
    // tile must be there already.
    createAddItem();
    loadimageToScrollView(kept);
    relayout();
}

// Tiles without a picture are skipped, so a position in the result need not match a tile's index.
std::vector<std::shared_ptr<gfx::Image>> PulishImageScview::pickedImages() {
    std::vector<std::shared_ptr<gfx::Image>> pictures;
    for (const auto& tile : *images()) {
        if (!tile->isAddBtn && tile->imageView && tile->imageView->image()) pictures.push_back(tile->imageView->image());
    }
    return pictures;
}
