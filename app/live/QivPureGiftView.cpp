/*
 * Splits one flat gift list over several collection views laid side by side in a paging scroll
 * view. Binding makes one collection view per page and tags it with its page number; the data
 * source and tap methods turn that tag and the item back into an index of goodsClassessModels.
 * Selection lives in the gift models themselves, so a tap rewrites their marks, reloads the pages
 * and then tells the block. Frames and item sizes are set in layoutSubviews, from the screen's
 * width.
 */
#include "app/live/QivPureGiftView.hpp"

#include <algorithm>
#include <cmath>

#include "app/live/QivGiftView.hpp"
#include "app/live/QivPureGiftCollectionViewCell.hpp"
#include "app/model/GiftModel.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Screen.hpp"

namespace {

constexpr double kDotsY = 185;
constexpr double kDotsHeight = 10;
constexpr double kSpacing = 3;

}  // namespace

void QivPureGiftView::willMoveToSuperview(const std::shared_ptr<ui::View>& superview) {
    // Binding may already have built the subviews, and a null superview means removal, so neither
    // case builds again.
    if (superview && !mainScorllView) build();
}

void QivPureGiftView::build() {
    mainScorllView = ui::makeView<ui::ScrollView>(bounds());
    mainScorllView->setPagingEnabled(true);
    mainScorllView->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    addSubview(mainScorllView);
    page = ui::makeView<ui::PageControl>();
    addSubview(page);
}

int QivPureGiftView::pageCount() const {
    // Rounds up, so a part-filled page counts: 11 gifts give (11 + 7) / 8 = 2 pages, and an empty
    // list gives 0.
    return static_cast<int>((goodsClassessModels.size() + kPerPage - 1) / kPerPage);
}

void QivPureGiftView::bindClassesDatasWithBlock(base::Callback<void(const GiftModelPtr&)> block,
                                                const std::vector<GiftModelPtr>& classesDatas) {
    if (!mainScorllView) build();
    // Walks a copy of the subviews, because removing a view changes the list being walked.
    for (const auto& view : std::vector(mainScorllView->subviews())) view->removeFromSuperview();
    selectGiftClickBlock = std::move(block);
    goodsClassessModels = classesDatas;
    collectionViews.clear();
    for (int i = 0; i < pageCount(); ++i) {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        auto pageView = std::make_shared<ui::CollectionView>();
        pageView->initWithFrame_collectionViewLayout(bounds(), layout);
        // The tag is the page number that the data source and tap methods multiply by kPerPage;
        // without it they could not tell the pages apart.
        pageView->setTag(i);
        pageView->setBackgroundColor(gfx::Color::clear());
        pageView->setPagingEnabled(true);
        pageView->setShowsHorizontalScrollIndicator(false);
        pageView->setShowsVerticalScrollIndicator(false);
        pageView->setBounces(false);
        pageView->registerClass<QivPureGiftCollectionViewCell>(kCellId);
        pageView->setDataSource(weakSelf<ui::CollectionViewDataSource>());
        pageView->setDelegate(weakSelf<ui::CollectionViewDelegate>());
        mainScorllView->addSubview(pageView);
        collectionViews.push_back(pageView);
    }
    // The new pages still have default item sizes and all share one frame, so the layout is run
    // now to size them and move each to its place.
    setNeedsLayout();
    layoutIfNeeded();
}

void QivPureGiftView::layoutSubviews() {
    const double width = std::floor(ui::Screen::mainScreen().bounds().width());
    gfx::Rect f = frame();
    // Compared first, so a frame that already fits is not set again from inside its own layout
    // pass.
    if (f.origin.x != 0 || f.width() != width || f.height() != kHeight) {
        setFrame({0, f.origin.y, width, kHeight});
    }
    if (!mainScorllView) return;
    mainScorllView->setFrame(bounds());
    mainScorllView->setContentSize({width * pageCount(), kHeight});
    mainScorllView->setShowsHorizontalScrollIndicator(false);
    page->setPageIndicatorTintColor(gfx::Color::white());
    page->setCurrentPageIndicatorTintColor(QivGiftView::kAccentColor);
    page->setNumberOfPages(pageCount());
    page->setFrame({0, kDotsY, width, kDotsHeight});
    const double side = width / 5;
    for (std::size_t i = 0; i < collectionViews.size(); ++i) {
        const auto& pageView = collectionViews[i];
        pageView->setFrame({static_cast<double>(i) * width, 0, width, kHeight});
        auto layout = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(pageView->collectionViewLayout());
        if (!layout) continue;
        // On a screen 375 wide, side is 75 and an item is 85 by 93. Four across take 4 * 85 + 3 *
        // 3 + 6 = 355, a fifth does not fit, and two rows take 2 * 93 + 3 + 6 = 195, which is
        // kHeight.
        layout->setItemSize({side + 10, side + 18});
        layout->setMinimumInteritemSpacing(kSpacing);
        layout->setMinimumLineSpacing(kSpacing);
        layout->setSectionInset({kSpacing, kSpacing, kSpacing, kSpacing});
    }
}

// Refreshes the pages that exist and makes none; a list needing another number of pages has to go
// through bindClassesDatasWithBlock.
void QivPureGiftView::setGoodsClassessModels(const std::vector<GiftModelPtr>& models) {
    goodsClassessModels = models;
    for (const auto& pageView : collectionViews) pageView->reloadData();
}

int QivPureGiftView::collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, int) {
    const int first = collectionView.tag() * kPerPage;
    // With 11 gifts, page 0 has 11 left, cut to 8, and page 1 has 11 - 8 = 3. A page past the end
    // of a shortened list gets 0 rather than a negative count.
    return std::clamp(static_cast<int>(goodsClassessModels.size()) - first, 0, kPerPage);
}

std::shared_ptr<ui::CollectionViewCell> QivPureGiftView::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<QivPureGiftCollectionViewCell>(kCellId, indexPath);
    const std::size_t index = static_cast<std::size_t>(collectionView.tag() * kPerPage + indexPath.item());
    if (index < goodsClassessModels.size()) cell->bindGiftDataWithGm(*goodsClassessModels[index]);
    return cell;
}

void QivPureGiftView::collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                              const ui::IndexPath& indexPath) {
    selectGiftAt(collectionView.tag(), indexPath.item());
}

void QivPureGiftView::selectGiftAt(int pageIndex, int item) {
    const std::size_t index = static_cast<std::size_t>(pageIndex * kPerPage + item);
    if (pageIndex < 0 || item < 0 || index >= goodsClassessModels.size()) return;
    auto gift = goodsClassessModels[index];
    // The whole list is cleared, not just this page, since the gift selected before may be on
    // another page.
    for (const auto& other : goodsClassessModels) {
        if (other != gift) other->gift_selected = 1;
    }
    // Toggles between 1, not selected, and 2, selected.
    gift->gift_selected = gift->gift_selected == 1 ? 2 : 1;
    setGoodsClassessModels(std::vector(goodsClassessModels));
    // Also called when the tap deselects, so the receiver has to read gift_selected to know which
    // happened.
    if (selectGiftClickBlock) selectGiftClickBlock(gift);
}

void QivPureGiftView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The page views report their scrolling to this same delegate; only the outer scroll view
    // moves the dots.
    if (&scrollView != mainScorllView.get() || !page) return;
    const double width = scrollView.bounds().width();
    if (width <= 0) return;
    // The dot changes at half a page: at width 375, offset 0 gives floor(-0.5) + 1 = 0 and offset
    // 200 gives floor(0.03) + 1 = 1.
    page->setCurrentPage(static_cast<int>(std::floor((scrollView.contentOffset().x - width / 2) / width)) + 1);
}
