/*
 * Turns the data source's counts and the layout's frames into live cells for the items in view. A
 * load reads the counts, prepares the layout and tiles; later layout passes prepare again only if
 * the layout was invalidated or the size changed, while a scroll just tiles. loaded_ and
 * layoutValid_ say which of these steps are still due, and loading_ and tiling_ stop callbacks
 * from re-entering them. Selection is kept by index path, apart from the cells, so an item regains
 * its look when it scrolls back.
 */
#include "platform/ui/CollectionView.hpp"

#include "platform/base/Log.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"

namespace ui {

namespace {

// Caps the number of sections too: an answer of 1,000,000 is accepted, 1,000,001 is logged and
// taken as 0.
constexpr int kMaxItemsPerSection = 1'000'000;

}  // namespace

CollectionView::CollectionView() = default;
CollectionView::~CollectionView() = default;

void CollectionView::initWithFrame(const gfx::Rect& frame) {
    initWithFrame_collectionViewLayout(frame, std::make_shared<CollectionViewFlowLayout>());
}

void CollectionView::initWithFrame_collectionViewLayout(const gfx::Rect& frame,
                                                        std::shared_ptr<CollectionViewLayout> layout) {
    ScrollView::initWithFrame(frame);
    setBackgroundColor(gfx::Color::black());
    setCollectionViewLayout(std::move(layout));
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    // layout_ is dereferenced elsewhere without a check, so null is replaced here. The new layout
    // is not prepared until the next layout pass.
    if (!layout) layout = std::make_shared<CollectionViewFlowLayout>();
    layout_ = std::move(layout);
    layout_->setCollectionView(std::static_pointer_cast<CollectionView>(sharedView()), {});
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Nothing is asked of the new source yet: the next layout pass, or a scrollToItemAtIndexPath
    // before it, does the load.
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    // A flow layout takes sizes, insets and spacings from the delegate, so frames worked out with
    // the previous one no longer hold.
    layoutValid_ = false;
    setNeedsLayout();
}

int CollectionView::numberOfItemsInSection(int section) const {
    // isValid() leans on this: a path with a bad section gets a count of 0, so no row in it
    // passes.
    if (section < 0 || section >= numberOfSections()) return 0;
    return counts_[static_cast<std::size_t>(section)];
}

bool CollectionView::isValid(const IndexPath& indexPath) const {
    return indexPath.row >= 0 && indexPath.row < numberOfItemsInSection(indexPath.section);
}

void CollectionView::invalidateLayout(Passkey<CollectionViewLayout>) {
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::reloadData() { loadData(); }

void CollectionView::loadData() {
    // A data source may call reloadData() while answering the questions below. Returning here
    // keeps the nested call from clearing counts_ while the outer loop is filling it.
    if (loading_) {
        loaded_ = false;
        setNeedsLayout();
        return;
    }
    // Keeps the view alive until the end, even if a callback drops the last other owner.
    auto self = sharedView();
    loading_ = true;
    counts_.clear();
    if (auto ds = dataSource()) {
        int sections = ds->numberOfSectionsInCollectionView(*this);
        if (sections < 0 || sections > kMaxItemsPerSection) {
            base::logError("collection view: the data source answered " + std::to_string(sections) +
                           " sections; showing none");
            sections = 0;
        }
        for (int s = 0; s < sections; ++s) {
            int items = ds->collectionView_numberOfItemsInSection(*this, s);
            if (items < 0 || items > kMaxItemsPerSection) {
                base::logError("collection view: the data source answered " + std::to_string(items) +
                               " items in section " + std::to_string(s) + "; showing none");
                items = 0;
            }
            // A refused answer still adds its 0, so that an index into counts_ stays equal to the
            // section number.
            counts_.push_back(items);
        }
    }
    // The map is emptied before the loop runs, so tile() finds no visible cell and asks the data
    // source for each item in view afresh.
    for (auto& [ip, cell] : std::exchange(pool_.visible, {})) enqueue(cell);
    // After a reload the same index path may stand for another item, so the selection is not
    // carried over.
    selected_.clear();
    loaded_ = true;
    loading_ = false;
    // Must follow the counting, since the layout reads the section and item counts back from this
    // view.
    prepareLayout();
    // Fewer items can leave the offset past the end: at y 900 with a new maximum of 600 it is
    // pulled back to 600. A drag or deceleration in progress is left alone.
    if (!isDragging() && !isDecelerating()) {
        gfx::Point offset = contentOffset();
        gfx::Point high = maximumContentOffset();
        gfx::Point inRange{std::min(offset.x, high.x), std::min(offset.y, high.y)};
        if (inRange != offset) setContentOffset(inRange);
    }
    tile();
}

void CollectionView::prepareLayout() {
    layout_->prepareLayout();
    layoutValid_ = true;
    // Remembered so that layoutSubviews() can tell a change of size from a mere scroll.
    preparedWidth_ = bounds().width();
    preparedHeight_ = bounds().height();
    setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (!loaded_) {
        // Without a data source the view stays unloaded and tries again on the next pass.
        if (dataSource()) loadData();
        return;
    }
    // Only the size is compared. The origin of the bounds moves with the visible area, which
    // changes the items wanted but not their frames.
    if (!layoutValid_ || preparedWidth_ != bounds().width() || preparedHeight_ != bounds().height()) prepareLayout();
    tile();
}

void CollectionView::contentOffsetDidChange() {
    // With a load or a prepare still due, the frames could belong to old counts; the pending
    // layout pass tiles instead.
    if (loaded_ && layoutValid_) tile();
}

void CollectionView::tile() {
    // The data source and delegate called below can scroll the view, which leads back here; the
    // nested call must not alter the visible cells during the loops.
    if (!loaded_ || tiling_) return;
    tiling_ = true;
    auto self = sharedView();
    auto attributes = layout_->layoutAttributesForElementsInRect(bounds());
    std::map<IndexPath, gfx::Rect> wanted;
    for (const auto& a : attributes) {
        // Drops frames the layout reports for items beyond the current counts, so the data source
        // is not asked for them.
        if (isValid(a.indexPath)) wanted[a.indexPath] = a.frame;
    }
    // Cells out of view are given up before new ones are requested, so the data source can reuse
    // them in this same pass.
    for (auto it = pool_.visible.begin(); it != pool_.visible.end();) {
        if (!wanted.count(it->first)) {
            // The pointer is copied first because erasing the entry destroys the one stored in the
            // map.
            auto cell = it->second;
            it = pool_.visible.erase(it);
            enqueue(cell);
        } else {
            ++it;
        }
    }
    auto ds = dataSource();
    // The background view sits at index 0, so cells go in at 1 to stay above it; without one they
    // go in at 0.
    std::size_t below = backgroundView_ ? 1 : 0;
    for (const auto& [ip, frame] : wanted) {
        auto found = pool_.visible.find(ip);
        if (found != pool_.visible.end()) {
            found->second->setFrame(frame);
            continue;
        }
        std::shared_ptr<CollectionViewCell> cell = ds ? ds->collectionView_cellForItemAtIndexPath(*this, ip) : nullptr;
        // The callback may have set another data source. The remaining paths then rest on old
        // counts, so the pass stops and the cell just made is dropped.
        if (!loaded_) break;
        if (!cell) {
            base::logError("collection view: the data source gave no cell for item " + ip.description() +
                           "; showing it empty");
            cell = makeView<CollectionViewCell>();
        }
        cell->setFrame(frame);
        // A reused cell may last have shown another item, so its state is set from selected_
        // either way.
        cell->setSelected(selected_.count(ip) > 0);
        pool_.visible[ip] = cell;
        insertSubview(cell, below);
        // Told last, when the cell already has its frame, selection and place in the view.
        if (auto d = delegate()) d->collectionView_willDisplayCell(*this, *cell, ip);
    }
    tiling_ = false;
}

void CollectionView::registerCell(CellFactory factory, const std::string& identifier) {
    if (factory) {
        factories_[identifier] = std::move(factory);
    } else {
        // An empty factory withdraws the registration.
        factories_.erase(identifier);
    }
}

std::shared_ptr<CollectionViewCell> CollectionView::takeCell(const std::string& identifier) {
    if (auto cell = pool_.dequeue(identifier)) return cell;
    auto factory = factories_.find(identifier);
    if (factory == factories_.end()) return nullptr;
    auto cell = factory->second();
    // enqueue() is given only the cell, so the identifier has to travel on it.
    if (cell) cell->setReuseIdentifier(identifier, {});
    return cell;
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const IndexPath& indexPath) {
    if (auto cell = takeCell(identifier)) return cell;
    base::logError("collection view: no cell class registered for \"" + identifier + "\" (item " +
                   indexPath.description() + "); using a plain cell");
    auto cell = makeView<CollectionViewCell>();
    cell->setReuseIdentifier(identifier, {});
    return cell;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) const {
    return pool_.at(indexPath);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const { return pool_.cells(); }

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const { return pool_.paths(); }

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    return pool_.pathOf(cell);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(gfx::Point point) const {
    // Asks the layout rather than the cells, with a 2 by 2 square around the point: (100, 50)
    // gives (99, 49, 2, 2). The square can touch neighbouring items, hence the exact test on each
    // frame.
    for (const auto& a : layout_->layoutAttributesForElementsInRect({point.x - 1, point.y - 1, 2, 2})) {
        if (a.frame.contains(point) && isValid(a.indexPath)) return a.indexPath;
    }
    return std::nullopt;
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position,
                                             bool animated) {
    // Lets a caller scroll before the first layout pass, when there are no counts to check the
    // path against.
    if (!loaded_) loadData();
    auto frame = isValid(indexPath) ? layout_->frameForItemAtIndexPath(indexPath) : std::nullopt;
    if (!frame) {
        base::logError("collection view: cannot scroll to item " + indexPath.description() + ", out of range");
        return;
    }
    const gfx::Rect& b = bounds();
    const gfx::EdgeInsets& inset = contentInset();
    gfx::Point offset = contentOffset();
    // Each case moves one axis and keeps the other. For an item from y 400 to 500 in a view 300
    // high without insets, Top gives 400, CenteredVertically 300 and Bottom 200.
    switch (position) {
        case CollectionViewScrollPosition::None: return scrollRectToVisible(*frame, animated);
        case CollectionViewScrollPosition::Top: offset.y = frame->minY() - inset.top; break;
        case CollectionViewScrollPosition::CenteredVertically: offset.y = frame->midY() - b.height() / 2; break;
        case CollectionViewScrollPosition::Bottom: offset.y = frame->maxY() - b.height() + inset.bottom; break;
        case CollectionViewScrollPosition::Left: offset.x = frame->minX() - inset.left; break;
        case CollectionViewScrollPosition::CenteredHorizontally: offset.x = frame->midX() - b.width() / 2; break;
        case CollectionViewScrollPosition::Right: offset.x = frame->maxX() - b.width() + inset.right; break;
    }
    // Items near an end cannot always reach the place asked for: Bottom for an item ending at y
    // 100 in a view 300 high gives -200, which is raised to the minimum offset.
    gfx::Point low = minimumContentOffset();
    gfx::Point high = maximumContentOffset();
    setContentOffset({std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)}, animated);
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated,
                                           CollectionViewScrollPosition position) {
    if (!isValid(indexPath)) {
        base::logError("collection view: cannot select item " + indexPath.description() + ", out of range");
        return;
    }
    if (!allowsMultipleSelection_) {
        // Loops over a copy, since deselectItemAtIndexPath() erases from selected_ and would
        // invalidate the iterator.
        for (const IndexPath& other : std::set<IndexPath>(selected_)) {
            if (other != indexPath) deselectItemAtIndexPath(other, animated);
        }
    }
    selected_.insert(indexPath);
    // An item out of view has no cell to mark; tile() applies the selection once it gets one.
    if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(true);
    if (position != CollectionViewScrollPosition::None) scrollToItemAtIndexPath(indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool) {
    selected_.erase(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(false);
}

void CollectionView::tapItemAtIndexPath(const IndexPath& indexPath) {
    if (!allowsSelection_ || !isValid(indexPath)) return;
    auto self = sharedView();
    auto d = delegate();
    // With multiple selection a second tap deselects. With single selection the item stays
    // selected and the delegate hears didSelect again.
    if (allowsMultipleSelection_ && selected_.count(indexPath)) {
        deselectItemAtIndexPath(indexPath, false);
        if (d) d->collectionView_didDeselectItemAtIndexPath(*this, indexPath);
        return;
    }
    if (!allowsMultipleSelection_) {
        for (const IndexPath& other : std::set<IndexPath>(selected_)) {
            if (other == indexPath) continue;
            deselectItemAtIndexPath(other, false);
            if (d) d->collectionView_didDeselectItemAtIndexPath(*this, other);
        }
    }
    selected_.insert(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(true);
    // Comes after the state is updated, so a delegate that asks for the selected items sees the
    // new selection.
    if (d) d->collectionView_didSelectItemAtIndexPath(*this, indexPath);
}

void CollectionView::tapEnded(const Touch& touch) {
    if (auto ip = indexPathForItemAtPoint(touch.locationInView(this))) tapItemAtIndexPath(*ip);
}

void CollectionView::setBackgroundView(const std::shared_ptr<View>& view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (view) {
        // Index 0 puts it beneath the cells, which tile() relies on when it inserts at 1.
        insertSubview(view, 0);
        view->setFrame(bounds());
    }
}

}  // namespace ui
