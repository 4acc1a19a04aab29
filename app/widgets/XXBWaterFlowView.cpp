/*
 * Lays out cells of varying height in two stages. reloadData asks the data source and delegate for
 * counts, margins and heights, and stores one frame per index plus two running extremes over those
 * frames. tile, run by layout passes and offset changes, compares the stored frames with the
 * visible area, retires cells that left it and asks the data source for those that entered. The
 * indices it asks for come from the count taken at the last reload, so a data source whose count
 * changes needs reloadData again.
 */
#include "app/widgets/XXBWaterFlowView.hpp"

#include <algorithm>

#include "platform/ui/Touch.hpp"

void XXBWaterFlowView::setDataSource(std::weak_ptr<XXBWaterFlowViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void XXBWaterFlowView::setDelegate(std::weak_ptr<XXBWaterFlowViewDelegate> delegate) {
    // This typed copy answers margins, heights and taps, while the base class gets the same object
    // as its scroll delegate. The copy comes first because the next line moves from the parameter.
    delegate_ = delegate;
    ui::ScrollView::setDelegate(std::move(delegate));
    reloadData();
}

// The delegate's methods take a mutable view, hence the cast in a const method. With the delegate
// unset or gone, each margin is 8.
double XXBWaterFlowView::margin(XXBWaterFlowViewMarginType type) const {
    auto d = delegate();
    return d ? d->waterFlowView_marginForType(const_cast<XXBWaterFlowView&>(*this), type) : 8;
}

int XXBWaterFlowView::columns() const {
    auto source = dataSource();
    // No column count would leave nothing to divide the width by.
    return source ? std::max(1, source->numberOfColumnsInWaterFlowView(const_cast<XXBWaterFlowView&>(*this))) : 3;
}

double XXBWaterFlowView::cellWidth() const {
    const int count = columns();
    // A 320 wide view with three columns and margins of 8 has 320 - 8 - 8 - 2 * 8 = 288 to spare,
    // so each column gets 96.
    const double spare = bounds().width() - margin(XXBWaterFlowViewMarginType::Left) -
                         margin(XXBWaterFlowViewMarginType::Right) -
                         (count - 1) * margin(XXBWaterFlowViewMarginType::Column);
    return spare / count;
}

void XXBWaterFlowView::reloadData() {
    // The displayed cells go together with the frames, because tile looks frames up by the keys of
    // displayingCells_ and an old key could lie past the end of a shorter list.
    for (const auto& [index, cell] : displayingCells_) cell->removeFromSuperview();
    displayingCells_.clear();
    cellFrames_.clear();
    bottomsUpTo_.clear();
    topsFrom_.clear();
    reusableCellDict_.clear();

    auto source = dataSource();
    auto d = delegate();
    const int count = source ? source->numberOfCellsInWaterFlowView(*this) : 0;
    const int columnCount = columns();
    const double top = margin(XXBWaterFlowViewMarginType::Top);
    const double bottom = margin(XXBWaterFlowViewMarginType::Bottom);
    const double left = margin(XXBWaterFlowViewMarginType::Left);
    const double columnMargin = margin(XXBWaterFlowViewMarginType::Column);
    const double rowMargin = margin(XXBWaterFlowViewMarginType::Row);
    const double width = cellWidth();

    std::vector<double> columnBottoms(static_cast<std::size_t>(columnCount), 0);
    cellFrames_.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // The lowest column number wins a tie.
        const auto shortest = std::min_element(columnBottoms.begin(), columnBottoms.end());
        const auto column = static_cast<double>(shortest - columnBottoms.begin());
        const double height = d ? d->waterFlowView_heightAtIndex(*this, i) : 70;
        const double x = left + column * (width + columnMargin);
        // A bottom of 0 marks a column that is still empty, so its first cell takes the top margin
        // and no row gap. With margins of 8, three columns and heights 100, 50, 70 and 40, the
        // first three cells end at 108, 58 and 78; the fourth joins the second column at 66 and
        // ends at 106.
        const double y = *shortest == 0 ? top : *shortest + rowMargin;
        cellFrames_.push_back({x, y, width, height});
        *shortest = y + height;
    }
    // Bottoms in index order are not sorted (108, 58, 78, 106 above), which rules out bisection;
    // their running maximum, here 108 throughout, is.
    bottomsUpTo_.reserve(cellFrames_.size());
    for (const auto& frame : cellFrames_) {
        bottomsUpTo_.push_back(bottomsUpTo_.empty() ? frame.maxY() : std::max(bottomsUpTo_.back(), frame.maxY()));
    }
    topsFrom_.resize(cellFrames_.size());
    // Runs backwards because each entry builds on the one after it. The test comes before the
    // decrement, so an empty list ends the loop at once.
    for (std::size_t i = cellFrames_.size(); i-- > 0;) {
        topsFrom_[i] = i + 1 == cellFrames_.size() ? cellFrames_[i].minY() : std::min(topsFrom_[i + 1], cellFrames_[i].minY());
    }
    const double tallest = columnBottoms.empty() ? 0 : *std::max_element(columnBottoms.begin(), columnBottoms.end());
    // The deepest column sets the height, as the last cell may sit in a shorter one. With no cells
    // only the bottom margin remains.
    setContentSize({0, tallest + bottom});
    setNeedsLayout();
}

std::shared_ptr<XXBWaterFlowViewCell> XXBWaterFlowView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    auto found = reusableCellDict_.find(identifier);
    if (found == reusableCellDict_.end() || found->second.empty()) return nullptr;
    // The cell leaves the pool here, so the caller is its holder until tile records it as
    // displayed.
    auto cell = std::move(found->second.back());
    found->second.pop_back();
    return cell;
}

std::size_t XXBWaterFlowView::reusableCellCount(const std::string& identifier) const {
    auto found = reusableCellDict_.find(identifier);
    return found == reusableCellDict_.end() ? 0 : found->second.size();
}

void XXBWaterFlowView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    tile();
}

void XXBWaterFlowView::contentOffsetDidChange() { tile(); }

void XXBWaterFlowView::tile() {
    // A data source answering a cell may move the view; one pass at a time.
    if (tiling_) return;
    tiling_ = true;
    // Holds the view until the pass ends, since the data source called below could drop its last
    // other owner.
    auto self = sharedView();
    auto source = dataSource();
    const double visibleTop = contentOffset().y;
    const double visibleBottom = visibleTop + bounds().height();
    // Both tests are strict: with 0 to 480 visible, a cell that starts at 480 is off screen.
    auto onScreen = [&](const gfx::Rect& frame) { return frame.maxY() > visibleTop && frame.minY() < visibleBottom; };
    // Retiring comes before filling, so a cell that just left one edge can be dequeued for an
    // index entering at the other in the same pass.
    for (auto it = displayingCells_.begin(); it != displayingCells_.end();) {
        if (onScreen(cellFrames_[static_cast<std::size_t>(it->first)])) {
            ++it;
            continue;
        }
        auto cell = std::move(it->second);
        it = displayingCells_.erase(it);
        cell->removeFromSuperview();
        // A cell with an empty identifier is not pooled.
        if (!cell->identifier().empty()) reusableCellDict_[cell->identifier()].push_back(std::move(cell));
    }
    // Before `first` every cell ends above the visible area; from `last` on
    // every cell starts below it.
    const auto first = std::upper_bound(bottomsUpTo_.begin(), bottomsUpTo_.end(), visibleTop) - bottomsUpTo_.begin();
    const auto last = std::lower_bound(topsFrom_.begin(), topsFrom_.end(), visibleBottom) - topsFrom_.begin();
    for (auto i = first; i < last; ++i) {
        const auto& frame = cellFrames_[static_cast<std::size_t>(i)];
        const int index = static_cast<int>(i);
        // The range is only an outer bound: a short cell inside it can still lie off screen, so
        // each frame is tested itself.
        if (!onScreen(frame) || displayingCells_.count(index)) continue;
        auto cell = source ? source->waterFlowView_cellAtIndex(*this, index) : nullptr;
        // A null answer records nothing, so the index is asked for again on the next pass.
        if (!cell) continue;
        cell->setFrame(frame);
        addSubview(cell);
        displayingCells_[index] = std::move(cell);
    }
    tiling_ = false;
}

void XXBWaterFlowView::tapEnded(const ui::Touch& touch) {
    auto d = delegate();
    if (!d) return;
    const auto point = touch.locationInView(this);
    for (const auto& [index, cell] : displayingCells_) {
        if (cell->frame().contains(point)) {
            // Returns straight after the call, because the delegate may reload and clear the map
            // being walked. A tap in a gap between cells reaches no one.
            d->waterFlowView_didSelectAtIndex(*this, index);
            return;
        }
    }
}
