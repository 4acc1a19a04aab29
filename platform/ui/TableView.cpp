/*
 * Shows rows grouped in sections inside a scroll view, with cells only for the rows in view.
 * loadData asks the data source for counts and the delegate for heights, computeGeometry turns
 * these into positions in sections_, and tile, run on layout and scrolling, trades cells between
 * the screen and pool_. Row changes go through applyUpdates, which carries cells and selection
 * over to their new rows, or reloads everything if the counts disagree. Taps, swipes and the
 * letter index work from the same stored geometry. The flags loaded_, reloading_ and tiling_ guard
 * against calls that come back in from the data source or delegate.
 */
#include "platform/ui/TableView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/Locale.hpp"
#include "platform/base/Log.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Label.hpp"

namespace ui {

namespace {

// More rows than anyone scrolls through; a count above it is a fault.
constexpr int kMaxRowsPerSection = 1'000'000;
const gfx::Color kHeaderGray = gfx::Color::fromRGB(247, 247, 247);
const gfx::Color kIndexBlue = gfx::Color::fromRGB(0, 122, 255);

std::string where(const IndexPath& indexPath) { return "row " + indexPath.description(); }

}  // namespace

// The letters down the right edge. A touch on a letter (or sliding over them)
// jumps to its section.
class TableView::SectionIndexView : public View {
public:
    // Measures the entries once here rather than on each draw. A widest entry of 12.3 gives
    // ceil(12.3 + 2) = 15, unless kSectionIndexWidth is larger.
    void setTitles(std::vector<std::string> titles) {
        titles_ = std::move(titles);
        double widest = 0;
        for (const auto& title : titles_) widest = std::max(widest, gfx::TextLayout(title, font()).size().width);
        fittingWidth_ = std::max(kSectionIndexWidth, std::ceil(widest + 2 * kEntryMargin));
        setNeedsDisplay();
    }
    // Held weakly, because the table owns this view and a strong pointer back would keep both
    // alive.
    void setTable(const std::shared_ptr<TableView>& table) { table_ = table; }
    void setColors(std::optional<gfx::Color> text, std::optional<gfx::Color> background) {
        // Without a text colour the entries are blue, while a missing background is passed on as
        // missing.
        textColor_ = text.value_or(kIndexBlue);
        setBackgroundColor(background);
        setNeedsDisplay();
    }

    void touchesBegan(const Touch& touch) override { choose(touch); }
    void touchesMoved(const Touch& touch) override { choose(touch); }
    // Nothing is left to do when the finger lifts, as the jump happened on the touch or move
    // before it.
    void touchesEnded(const Touch&) override {}
    void touchesCancelled(const Touch&) override {}

    // Wide enough for the widest entry with a little room on either side.
    double fittingWidth() const { return fittingWidth_; }

    void drawRect(gfx::Canvas& canvas, const gfx::Rect&) const override {
        if (titles_.empty()) return;
        const gfx::Font font = this->font();
        double step = entryHeight();
        // The column is centred vertically. With 26 entries in a height of 500, the step is 14 and
        // the column 364 high, so it starts at 68. choose must use the same sums, or touches would
        // land on the wrong letter.
        double top = (bounds().height() - step * static_cast<double>(titles_.size())) / 2;
        for (std::size_t i = 0; i < titles_.size(); ++i) {
            gfx::TextLayout layout(titles_[i], font);
            gfx::Size size = layout.size();
            canvas.drawText(layout, {(bounds().width() - size.width) / 2, top + step * static_cast<double>(i)},
                            textColor_);
        }
    }

private:
    static constexpr double kEntryMargin = 1;
    static gfx::Font font() { return gfx::Font::boldSystem(11); }
    // Entries are at most 14 high and shrink when there are many: 100 of them in a height of 500
    // get 5 each.
    double entryHeight() const {
        if (titles_.empty()) return 0;
        return std::min(14.0, bounds().height() / static_cast<double>(titles_.size()));
    }
    void choose(const Touch& touch) {
        auto table = table_.lock();
        if (!table || titles_.empty()) return;
        double step = entryHeight();
        double top = (bounds().height() - step * static_cast<double>(titles_.size())) / 2;
        double y = touch.locationInView(this).y - top;
        // With the column starting at 68 and a step of 14, a touch at 100 gives floor(32 / 14) =
        // 2. Touches above or below the column clamp to the first or last entry.
        int index = std::clamp(static_cast<int>(std::floor(y / step)), 0, static_cast<int>(titles_.size()) - 1);
        table->selectSectionIndexEntry(index);
    }

    std::vector<std::string> titles_;
    double fittingWidth_ = kSectionIndexWidth;
    std::weak_ptr<TableView> table_;
    gfx::Color textColor_ = kIndexBlue;
};

TableView::TableView() { setAlwaysBounceVertical(true); }

TableView::~TableView() = default;

void TableView::initWithFrame(const gfx::Rect& frame) { initWithFrame_style(frame, TableViewStyle::Plain); }

// The style and its default heights are set before the base initialiser, so anything that runs
// from there already sees them. A grouped table replaces the header and footer heights; a plain
// one keeps the members' defaults.
void TableView::initWithFrame_style(const gfx::Rect& frame, TableViewStyle style) {
    style_ = style;
    if (style == TableViewStyle::Grouped) {
        sectionHeaderHeight_ = 28;
        sectionFooterHeight_ = 10;
        setBackgroundColor(gfx::Color::fromRGB(239, 239, 244));
    } else {
        setBackgroundColor(gfx::Color::white());
    }
    ScrollView::initWithFrame(frame);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // The new source is asked at the next layout, not here.
    loaded_ = false;
    setNeedsLayout();
}

// The same object also serves as the scroll view's delegate. Heights come from it, so a table that
// is already loaded must ask again; one that is not will ask on its first load.
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    if (loaded_) {
        loaded_ = false;
        setNeedsLayout();
    }
}

// --- Data ---

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return sections_[static_cast<std::size_t>(section)].rows();
}

bool TableView::isValid(const IndexPath& indexPath) const {
    return indexPath.section >= 0 && indexPath.section < numberOfSections() && indexPath.row >= 0 &&
           indexPath.row < numberOfRowsInSection(indexPath.section);
}

// Returns the counts without touching sections_, which lets applyUpdates compare them with the old
// ones. Without a data source there are no sections.
std::vector<int> TableView::askCounts() {
    std::vector<int> counts;
    auto ds = dataSource();
    if (!ds) return counts;
    int sections = ds->numberOfSectionsInTableView(*this);
    // The limit for rows serves for sections too. A bad answer is logged and counted as zero, so
    // it cannot cause a huge allocation.
    if (sections < 0 || sections > kMaxRowsPerSection) {
        base::logError("table view: the data source answered " + std::to_string(sections) +
                       " sections; showing none");
        sections = 0;
    }
    counts.resize(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s) {
        int rows = ds->tableView_numberOfRowsInSection(*this, s);
        if (rows < 0 || rows > kMaxRowsPerSection) {
            base::logError("table view: the data source answered " + std::to_string(rows) + " rows in section " +
                           std::to_string(s) + "; showing none");
            rows = 0;
        }
        counts[static_cast<std::size_t>(s)] = rows;
    }
    return counts;
}

// Fills in the heights of one section. s.rowHeights must already have one entry per row, because
// the rows are written by index.
void TableView::measureSection(int section, Section& s) {
    auto ds = dataSource();
    auto d = delegate();
    // No answer means the default. A negative or non-finite answer becomes 0 and is logged, since
    // it would spoil the positions of everything below it. An answer of 0 is accepted as it is.
    auto sane = [&](std::optional<double> answer, double fallback, const std::string& what) {
        if (!answer) return fallback;
        if (!std::isfinite(*answer) || *answer < 0) {
            base::logError("table view: the delegate answered a height of " + std::to_string(*answer) + " for " +
                           what + "; using 0");
            return 0.0;
        }
        return *answer;
    };
    std::string name = "section " + std::to_string(section);
    bool titled = ds && ds->tableView_titleForHeaderInSection(*this, section).has_value();
    bool grouped = style_ == TableViewStyle::Grouped;
    // The default depends on the title and the style: sectionHeaderHeight_ with a title, a gap of
    // 10 without one in a grouped table, and nothing in a plain one. An answer from the delegate
    // overrides all three.
    double header = titled ? sectionHeaderHeight_ : grouped ? 10.0 : 0.0;
    s.headerHeight = sane(d ? d->tableView_heightForHeaderInSection(*this, section) : std::nullopt, header,
                          "the header of " + name);
    for (int r = 0; r < s.rows(); ++r) {
        IndexPath ip{section, r};
        // The delegate is asked for every row, not just the visible ones, so its cost grows with
        // the length of the table.
        s.rowHeights[static_cast<std::size_t>(r)] =
            sane(d ? d->tableView_heightForRowAtIndexPath(*this, ip) : std::nullopt, rowHeight_, where(ip));
    }
    bool footed = ds && ds->tableView_titleForFooterInSection(*this, section).has_value();
    double footer = footed ? sectionFooterHeight_ : grouped ? 10.0 : 0.0;
    s.footerHeight = sane(d ? d->tableView_heightForFooterInSection(*this, section) : std::nullopt, footer,
                          "the footer of " + name);
}

void TableView::askHeights() {
    for (std::size_t s = 0; s < sections_.size(); ++s) measureSection(static_cast<int>(s), sections_[s]);
}

// Turns heights into positions. Section tops count from the start of the content, row tops from
// the end of their section's header. With a table header of 50, a section header of 28, two rows
// of 44 and a footer of 10, the section has top 50, row tops 0 and 44, and height 126, and
// contentEnd_ is 176.
void TableView::computeGeometry() {
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    for (auto& s : sections_) {
        s.top = y;
        s.rowTops.resize(s.rowHeights.size());
        double rowY = 0;
        for (std::size_t r = 0; r < s.rowHeights.size(); ++r) {
            s.rowTops[r] = rowY;
            rowY += s.rowHeights[r];
        }
        s.height = s.headerHeight + rowY + s.footerHeight;
        y += s.height;
    }
    // Must be set before placeTableHeaderAndFooter, which puts the table footer at this position.
    // The footer's own height is added only to the content size.
    contentEnd_ = y;
    // Remembered so that layoutSubviews can tell when the width has changed.
    geometryWidth_ = bounds().width();
    placeTableHeaderAndFooter();
    double footer = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    setContentSize({bounds().width(), y + footer});
}

// Takes only the height from the two views' frames; position and width are overwritten.
void TableView::placeTableHeaderAndFooter() {
    double width = bounds().width();
    if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().height()});
    if (tableFooterView_) tableFooterView_->setFrame({0, contentEnd_, width, tableFooterView_->frame().height()});
}

// Reloads at once instead of waiting for the next layout.
void TableView::reloadData() { loadData(); }

void TableView::loadData() {
    if (reloading_) {
        // Asked again from inside its own questions: once this pass is over.
        loaded_ = false;
        setNeedsLayout();
        return;
    }
    // Keeps the table alive if a data source or delegate call drops the last outside reference to
    // it.
    auto self = sharedView();
    // While this is set, a nested loadData returns early and cannot replace sections_ under the
    // loops that are filling it.
    reloading_ = true;
    // Has to happen while the old rows are still in place, because the cell is looked up by its
    // path.
    hideDeleteConfirmation();
    std::vector<int> counts = askCounts();
    sections_.assign(counts.size(), Section{});
    for (std::size_t s = 0; s < counts.size(); ++s) {
        // Sizes the list to the row count and gives each row the default height, which
        // measureSection then replaces.
        sections_[s].rowHeights.assign(static_cast<std::size_t>(counts[s]), rowHeight_);
    }
    askHeights();
    computeGeometry();
    auto ds = dataSource();
    indexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
    updateIndexView();
    // Rows may now mean something else, so no cell or section header is carried over, and the
    // selection is dropped as well.
    clearVisibleCells();
    selected_.clear();
    loaded_ = true;
    reloading_ = false;
    // A scroll in progress is left to finish by itself. Otherwise, if the largest offset falls
    // from 900 to 520, an offset of 700 is pulled back to 520.
    if (!isDragging() && !isDecelerating()) {
        // Fewer rows than before leave no gap below the last one.
        gfx::Point offset = contentOffset();
        double maxY = maximumContentOffset().y;
        if (offset.y > maxY) setContentOffset({offset.x, maxY});
    }
    tile();
}

void TableView::clearVisibleCells() {
    // The cells are taken out of the map first, so the loop does not walk the pool's own map while
    // cells are being queued. The clear gives the moved-from map a definite empty state.
    auto cells = std::move(pool_.visible);
    pool_.visible.clear();
    for (auto& [ip, cell] : cells) enqueue(cell);
    // Section headers and footers are not reused; tile makes new ones.
    for (auto& [s, view] : headerViews_) view->removeFromSuperview();
    for (auto& [s, view] : footerViews_) view->removeFromSuperview();
    headerViews_.clear();
    footerViews_.clear();
}

// --- Cells ---

void TableView::registerCell(CellFactory factory, const std::string& identifier) {
    // An empty factory withdraws the registration for that identifier.
    if (factory) {
        factories_[identifier] = std::move(factory);
    } else {
        factories_.erase(identifier);
    }
}

// Prefers a cell that has scrolled away over a new one. The result is null when no cell is waiting
// and no factory is registered, so callers must check it.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    if (auto cell = pool_.dequeue(identifier)) return cell;
    auto factory = factories_.find(identifier);
    if (factory == factories_.end()) return nullptr;
    return factory->second(identifier);
}

// Unlike the overload without a path, this one does not return null: it falls back to a default
// cell. The path is used only in the log message.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                            const IndexPath& indexPath) {
    if (auto cell = dequeueReusableCellWithIdentifier(identifier)) return cell;
    base::logError("table view: no cell class registered for \"" + identifier + "\" (" + where(indexPath) +
                   "); using a default cell");
    auto cell = std::make_shared<TableViewCell>();
    cell->initWithStyle(TableViewCellStyle::Default, identifier);
    return cell;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    // Puts the delete button away first, so the cell does not come back with it on another row.
    cell->hideDeleteConfirmation({});
    pool_.enqueue(cell);
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& indexPath) {
    auto ds = dataSource();
    std::shared_ptr<TableViewCell> cell = ds ? ds->tableView_cellForRowAtIndexPath(*this, indexPath) : nullptr;
    // A default cell stands in for a missing one, so the code that follows can use the result
    // without checking for null.
    if (!cell) {
        base::logError("table view: the data source gave no cell for " + where(indexPath) + "; showing it empty");
        cell = std::make_shared<TableViewCell>();
        cell->initWithStyle(TableViewCellStyle::Default, "");
    }
    return cell;
}

// The data source can rule out editing altogether. If it allows it, the delegate picks the style,
// and without a delegate the style is Delete.
TableViewCellEditingStyle TableView::editingStyleFor(const IndexPath& indexPath) {
    auto ds = dataSource();
    if (!ds || !ds->tableView_canEditRowAtIndexPath(*this, indexPath)) return TableViewCellEditingStyle::None;
    auto d = delegate();
    return d ? d->tableView_editingStyleForRowAtIndexPath(*this, indexPath) : TableViewCellEditingStyle::Delete;
}

// A reused cell still carries the state of its former row, so frame, separator, editing and
// selection are all set again here. The style is set before setEditing, so the cell enters editing
// already knowing it.
void TableView::configureCell(TableViewCell& cell, const IndexPath& indexPath) {
    cell.setFrame(rectForRowAtIndexPath(indexPath));
    cell.setShowsSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_, {});
    cell.setSeparatorInset(separatorInset_);
    if (editing_) cell.setEditingStyle(editingStyleFor(indexPath));
    cell.setEditing(editing_, false);
    cell.setSelected(selected_.count(indexPath) > 0, false);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
    return pool_.at(indexPath);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const { return pool_.cells(); }

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const { return pool_.paths(); }

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const { return pool_.pathOf(cell); }

// Takes a point in content coordinates and gives no row for headers, footers or empty space.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point point) const {
    if (point.y < 0 || point.x < 0 || point.x >= bounds().width()) return std::nullopt;
    // Finds the first section that starts below the point; the one before it holds the point.
    // Where empty sections share a top, this picks the last of them, which is the one with any
    // height.
    auto section = std::upper_bound(sections_.begin(), sections_.end(), point.y,
                                    [](double y, const Section& s) { return y < s.top; });
    if (section == sections_.begin()) return std::nullopt;
    --section;
    double y = point.y - section->top - section->headerHeight;
    if (y < 0 || section->rowTops.empty()) return std::nullopt;
    // The same search among the rows. With a section top of 50, a header of 28 and row tops 0 and
    // 44, a point at 130 gives y = 52 and so row 1. A point at 170 gives 92, past the last row's
    // end at 88, which means the footer.
    auto row = std::upper_bound(section->rowTops.begin(), section->rowTops.end(), y);
    auto r = static_cast<std::size_t>(row - section->rowTops.begin()) - 1;
    if (y >= section->rowTops[r] + section->rowHeights[r]) return std::nullopt;
    return IndexPath{static_cast<int>(section - sections_.begin()), static_cast<int>(r)};
}

// --- Geometry ---

gfx::Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return gfx::Rect::zero();
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.top, bounds().width(), s.height};
}

gfx::Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
    if (!isValid(indexPath)) return gfx::Rect::zero();
    const Section& s = sections_[static_cast<std::size_t>(indexPath.section)];
    auto r = static_cast<std::size_t>(indexPath.row);
    return {0, s.top + s.headerHeight + s.rowTops[r], bounds().width(), s.rowHeights[r]};
}

gfx::Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return gfx::Rect::zero();
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.top, bounds().width(), s.headerHeight};
}

gfx::Rect TableView::rectForFooterInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return gfx::Rect::zero();
    const Section& s = sections_[static_cast<std::size_t>(section)];
    // Measured back from the section's end, so the rows need not be summed again.
    return {0, s.top + s.height - s.footerHeight, bounds().width(), s.footerHeight};
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
    // Before the first load there are no positions to scroll to, so the rows are loaded now rather
    // than at the next layout.
    if (!loaded_) loadData();
    if (!isValid(indexPath)) {
        base::logError("table view: cannot scroll to " + where(indexPath) + ", out of range");
        return;
    }
    gfx::Rect row = rectForRowAtIndexPath(indexPath);
    const gfx::EdgeInsets& inset = contentInset();
    // The height left between the insets. In a view 480 high with a top inset of 64 this is 416.
    // For a row from 440 to 484, Top then gives the offset 376, Middle 190 and Bottom 4.
    double visible = bounds().height() - inset.top - inset.bottom;
    double y = contentOffset().y;
    switch (position) {
        case TableViewScrollPosition::None: return scrollRectToVisible(row, animated);
        case TableViewScrollPosition::Top: y = row.minY() - inset.top; break;
        case TableViewScrollPosition::Middle: y = row.midY() - visible / 2 - inset.top; break;
        case TableViewScrollPosition::Bottom: y = row.maxY() - visible - inset.top; break;
    }
    // Rows near either end cannot reach the requested place, so the offset stops at the scrollable
    // range.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::scrollToSection(int section, bool animated) {
    if (!loaded_) loadData();
    if (section < 0 || section >= numberOfSections()) {
        base::logError("table view: cannot scroll to section " + std::to_string(section) + ", out of range");
        return;
    }
    // Brings the section's header, or its first row if it has none, just below the top inset.
    double y = rectForSection(section).minY() - contentInset().top;
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

// tile compares this with content positions, which relies on the origin of bounds moving with the
// scroll offset.
gfx::Rect TableView::visibleRect() const { return bounds(); }

// --- Showing the visible rows ---

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // The first layout with a data source does the loading. loadData tiles at its end, so there is
    // nothing more to do here.
    if (!loaded_) {
        if (dataSource()) loadData();
        return;
    }
    // Heights are only asked again by a reload or an update; a new width
    // moves the header, footer and cells.
    if (bounds().width() != geometryWidth_) computeGeometry();
    tile();
}

void TableView::contentOffsetDidChange() {
    // Before the first load there is nothing to place, and the coming layout takes care of it.
    if (loaded_) tile();
}

// Brings the cells, section headers and index letters in line with the visible area: it lists the
// rows wanted, retires cells that are no longer wanted, then adds the missing ones.
void TableView::tile() {
    // Making cells calls out to the data source and delegate, which may scroll or lay out the
    // table. tiling_ turns such nested calls away, so the lists are not changed during the loops
    // below.
    if (!loaded_ || tiling_) return;
    tiling_ = true;
    auto self = sharedView();
    gfx::Rect visible = visibleRect();
    double top = visible.minY();
    double bottom = visible.maxY();
    std::vector<IndexPath> wanted;
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const Section& s = sections_[si];
        double rowsTop = s.top + s.headerHeight;
        // Edges that merely touch do not count as visible: a section ending exactly at the top is
        // skipped, and one starting exactly at the bottom ends the search.
        if (s.top + s.height <= top) continue;
        if (s.top >= bottom) break;
        // Finds the last row that starts at or above the top edge. With row tops 0, 44 and 88 and
        // the edge at 50, that is row 1. While the header is still in view the difference is
        // negative, and the search starts at row 0.
        auto first = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), top - rowsTop);
        std::size_t r = first == s.rowTops.begin() ? 0 : static_cast<std::size_t>(first - s.rowTops.begin()) - 1;
        for (; r < s.rowTops.size(); ++r) {
            double y = rowsTop + s.rowTops[r];
            if (y >= bottom) break;
            // Rows without height get no cell.
            if (y + s.rowHeights[r] <= top || s.rowHeights[r] <= 0) continue;
            wanted.push_back({static_cast<int>(si), static_cast<int>(r)});
        }
    }
    // Rows gone from view go to the reuse queues first, so that the new rows can have them.
    for (auto it = pool_.visible.begin(); it != pool_.visible.end();) {
        // The binary search needs wanted in ascending order, which it has because sections and
        // rows were added in order.
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            // The pointer is copied before erase destroys the map's entry, which may be the last
            // one holding the cell.
            auto cell = it->second;
            it = pool_.visible.erase(it);
            enqueue(cell);
        } else {
            ++it;
        }
    }
    // Index 0 belongs to the background view when there is one. New cells go in right above it,
    // and so below the views added later on top.
    std::size_t below = backgroundView_ ? 1 : 0;
    for (const IndexPath& ip : wanted) {
        auto found = pool_.visible.find(ip);
        if (found != pool_.visible.end()) {
            // A cell that stays may still have to move or change width after a reload of heights,
            // an update or a resize.
            found->second->setFrame(rectForRowAtIndexPath(ip));
            continue;
        }
        auto cell = makeCell(ip);
        // The data source may have reloaded or changed the rows while answering.
        if (!loaded_ || !isValid(ip)) break;
        configureCell(*cell, ip);
        // Stored before the delegate hears of it, so the delegate can already find the cell by its
        // path.
        pool_.visible[ip] = cell;
        insertSubview(cell, below);
        if (auto d = delegate()) d->tableView_willDisplayCell(*this, *cell, ip);
    }
    tileHeadersAndFooters(visible);
    if (indexView_) {
        const gfx::EdgeInsets& inset = contentInset();
        const double width = indexView_->fittingWidth();
        // The letters are a subview of the scrolling content, so they are moved on each pass to
        // stay at the right edge of the visible area. The max keeps the height from going negative
        // when the insets exceed the view.
        indexView_->setFrame({visible.maxX() - width, visible.minY() + inset.top, width,
                              std::max(0.0, visible.height() - inset.top - inset.bottom)});
        bringSubviewToFront(indexView_);
    }
    tiling_ = false;
}

// Keeps section headers and footers for the visible sections only. Called after the cells are
// placed, so that headers come out on top of them.
void TableView::tileHeadersAndFooters(const gfx::Rect& visible) {
    bool floating = style_ == TableViewStyle::Plain;
    double pinTop = visible.minY() + contentInset().top;
    std::set<int> headers;
    std::set<int> footers;
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const Section& s = sections_[si];
        if (s.top + s.height <= visible.minY()) continue;
        if (s.top >= visible.maxY()) break;
        int section = static_cast<int>(si);
        // A height of 0 means no header at all, so the delegate is not asked for a view.
        if (s.headerHeight > 0) headers.insert(section);
        if (s.footerHeight > 0) footers.insert(section);
    }
    // Removes views whose sections are gone from view, makes the missing ones and places the rest.
    // It serves headers and footers alike, each with its own map.
    auto sync = [&](std::map<int, std::shared_ptr<View>>& views, const std::set<int>& wanted, bool header) {
        for (auto it = views.begin(); it != views.end();) {
            if (!wanted.count(it->first)) {
                it->second->removeFromSuperview();
                it = views.erase(it);
            } else {
                ++it;
            }
        }
        for (int section : wanted) {
            // Indexing the map creates an empty entry for a new section, which the lines below
            // fill in.
            auto& view = views[section];
            if (!view) {
                view = makeHeaderOrFooter(section, header);
                if (!view) view = makeView<View>();  // keeps the place; nothing to draw
                addSubview(view);
            }
            gfx::Rect r = header ? rectForHeaderInSection(section) : rectForFooterInSection(section);
            if (header && floating) {
                // A plain table keeps the header of the section at the top in view.
                const Section& s = sections_[static_cast<std::size_t>(section)];
                double lowest = s.top + s.height - s.headerHeight;
                // For a section at 100 with height 300 and a header of 28, the header may sit
                // between 100 and 372. A pin line at 50 gives 100, one at 250 gives 250, and one
                // at 390 gives 372, where the end of the section pushes it out. The max keeps the
                // bounds in order, as std::clamp requires.
                r.origin.y = std::clamp(pinTop, s.top, std::max(s.top, lowest));
            }
            view->setFrame(r);
            if (header) bringSubviewToFront(view);
        }
    };
    sync(headerViews_, headers, true);
    sync(footerViews_, footers, false);
}

// Prefers a view from the delegate, then builds one from the data source's title. The result is
// null when there is neither, and the caller must handle that.
std::shared_ptr<View> TableView::makeHeaderOrFooter(int section, bool header) {
    auto d = delegate();
    auto view = d ? (header ? d->tableView_viewForHeaderInSection(*this, section)
                            : d->tableView_viewForFooterInSection(*this, section))
                  : nullptr;
    if (view) return view;
    auto ds = dataSource();
    std::optional<std::string> title;
    if (ds) {
        title = header ? ds->tableView_titleForHeaderInSection(*this, section)
                       : ds->tableView_titleForFooterInSection(*this, section);
    }
    if (!title) return nullptr;
    auto box = makeView<View>();
    if (style_ == TableViewStyle::Plain) box->setBackgroundColor(kHeaderGray);
    auto label = makeView<Label>();
    label->setText(*title);
    label->setFont(style_ == TableViewStyle::Plain ? gfx::Font::boldSystem(14) : gfx::Font::system(14));
    if (style_ == TableViewStyle::Grouped) label->setTextColor(gfx::Color::fromRGB(109, 109, 114));
    label->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    box->addSubview(label);
    // This size is provisional, as tileHeadersAndFooters sets the real frame. The label is laid
    // out in it first, and its resizing mask then makes it follow the box.
    box->setFrame({0, 0, bounds().width(), header ? sectionHeaderHeight_ : sectionFooterHeight_});
    // Leaves 15 free on either side, so in a box 320 wide the label is 290 wide.
    label->setFrame(box->bounds().shrunken(gfx::EdgeInsets{0, 15, 0, 15}));
    return box;
}

// --- Looks ---

void TableView::setRowHeight(double height) {
    // Negative heights become 0. On a loaded table the change is a full reload, which also clears
    // the selection.
    rowHeight_ = std::max(0.0, height);
    if (loaded_) loadData();
}

// The new view's height shifts every section, so the geometry is computed again and the cells are
// moved. The delegate is not asked for heights again.
void TableView::setTableHeaderView(const std::shared_ptr<View>& view) {
    if (tableHeaderView_ && tableHeaderView_ != view) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = view;
    if (view) insertSubview(view, backgroundView_ ? 1 : 0);
    computeGeometry();
    tile();
}

void TableView::setTableFooterView(const std::shared_ptr<View>& view) {
    if (tableFooterView_ && tableFooterView_ != view) tableFooterView_->removeFromSuperview();
    tableFooterView_ = view;
    if (view) insertSubview(view, backgroundView_ ? 1 : 0);
    computeGeometry();
    tile();
    // drawRect rules lines below the last row only when there is no table footer, so adding or
    // removing one changes what is drawn.
    setNeedsDisplay();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Only cells on screen need the change now; others receive it from configureCell when they are
    // shown.
    for (auto& [ip, cell] : pool_.visible) cell->setShowsSeparator(style != TableViewCellSeparatorStyle::None, separatorColor_, {});
    setNeedsDisplay();
}

void TableView::setSeparatorColor(const gfx::Color& color) {
    separatorColor_ = color;
    for (auto& [ip, cell] : pool_.visible)
        cell->setShowsSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, color, {});
    setNeedsDisplay();
}

void TableView::setSeparatorInset(const gfx::EdgeInsets& inset) {
    separatorInset_ = inset;
    for (auto& [ip, cell] : pool_.visible) cell->setSeparatorInset(inset);
    setNeedsDisplay();
}

void TableView::setBackgroundView(const std::shared_ptr<View>& view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (view) {
        // The other insertions count on the background view being at index 0 and put their views
        // at index 1 when there is one.
        insertSubview(view, 0);
        view->setFrame(bounds());
    }
}

void TableView::setSectionIndexColor(const std::optional<gfx::Color>& color) {
    sectionIndexColor_ = color;
    updateIndexView();
}

void TableView::setSectionIndexBackgroundColor(const std::optional<gfx::Color>& color) {
    sectionIndexBackgroundColor_ = color;
    updateIndexView();
}

// Creates, refreshes or removes the letter view to match indexTitles_. A new view has no frame
// until the next tile places it.
void TableView::updateIndexView() {
    if (indexTitles_.empty()) {
        if (indexView_) indexView_->removeFromSuperview();
        indexView_.reset();
        return;
    }
    if (!indexView_) {
        indexView_ = makeView<SectionIndexView>();
        indexView_->setTable(std::static_pointer_cast<TableView>(sharedView()));
        addSubview(indexView_);
    }
    indexView_->setTitles(indexTitles_);
    indexView_->setColors(sectionIndexColor_, sectionIndexBackgroundColor_);
}

gfx::Rect TableView::sectionIndexFrame() const { return indexView_ ? indexView_->frame() : gfx::Rect{}; }

void TableView::selectSectionIndexEntry(int index) {
    if (index < 0 || index >= static_cast<int>(indexTitles_.size())) return;
    auto ds = dataSource();
    if (!ds) return;
    // The data source decides which section an entry stands for, since entries and sections need
    // not match one to one. An answer out of range is logged by scrollToSection and moves nothing.
    int section = ds->tableView_sectionForSectionIndexTitle(*this, indexTitles_[static_cast<std::size_t>(index)], index);
    scrollToSection(section, false);
}

void TableView::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    // A plain table without footer lines the empty space below its last row.
    if (style_ != TableViewStyle::Plain || separatorStyle_ == TableViewCellSeparatorStyle::None || tableFooterView_ ||
        rowHeight_ <= 0) {
        return;
    }
    const gfx::Rect& b = bounds();
    double width = std::max(0.0, b.width() - separatorInset_.left - separatorInset_.right);
    // The first line ends one row height below the content, as if an empty row followed the last
    // one.
    double y = contentEnd_ + rowHeight_;
    // Skips lines above the visible area in whole rows, to keep the rhythm. With rows of 44, y at
    // 144 and the top at 300, ceil(156 / 44) = 4 rows are added, giving 320.
    if (y < b.minY()) y += std::ceil((b.minY() - y) / rowHeight_) * rowHeight_;
    // Needs a positive rowHeight_ to advance, which the check at the top of the method ensures.
    for (; y <= b.maxY(); y += rowHeight_) {
        canvas.fillRect({separatorInset_.left, y - TableViewCell::kSeparatorHeight, width, TableViewCell::kSeparatorHeight},
                        separatorColor_);
    }
}

// --- Selection ---

bool TableView::multipleSelectionFor(const IndexPath& indexPath) const {
    if (!editing_) return allowsMultipleSelection_;
    auto it = pool_.visible.find(indexPath);
    bool circles = it != pool_.visible.end() && it->second->editingStyle() == TableViewCellEditingStyle::InsertDelete;
    return allowsMultipleSelectionDuringEditing_ || circles;
}

// Selection from code: the table's own selection callbacks are not sent, unlike in
// tapRowAtIndexPath.
void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position) {
    if (!isValid(indexPath)) {
        base::logError("table view: cannot select " + where(indexPath) + ", out of range");
        return;
    }
    if (!multipleSelectionFor(indexPath)) {
        // Loops over a copy, because deselecting erases from selected_ and would invalidate the
        // iterator.
        for (const IndexPath& other : std::set<IndexPath>(selected_)) {
            if (other != indexPath) deselectRowAtIndexPath(other, animated);
        }
    }
    selected_.insert(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    selected_.erase(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // With several rows selected, this is the first in the set's order, not the one selected last.
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

// Selection by the user, which reports each change to the delegate.
void TableView::tapRowAtIndexPath(const IndexPath& indexPath) {
    if (!isValid(indexPath)) return;
    auto self = sharedView();
    bool multiple = multipleSelectionFor(indexPath);
    // During editing allowsSelection_ plays no part: the tap counts if selection during editing is
    // allowed or the row permits several selections.
    if (editing_ ? !(allowsSelectionDuringEditing_ || multiple) : !allowsSelection_) return;
    auto d = delegate();
    // With multiple selection a tap on a selected row deselects it. With single selection the row
    // stays selected and didSelect is sent again.
    if (multiple && selected_.count(indexPath)) {
        deselectRowAtIndexPath(indexPath, false);
        if (d) d->tableView_didDeselectRowAtIndexPath(*this, indexPath);
        return;
    }
    if (!multiple) {
        for (const IndexPath& other : std::set<IndexPath>(selected_)) {
            if (other == indexPath) continue;
            deselectRowAtIndexPath(other, false);
            // Rows that lose their selection are reported before the new one, so the delegate
            // hears of the old row first.
            if (d) d->tableView_didDeselectRowAtIndexPath(*this, other);
        }
    }
    selected_.insert(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, false);
    if (d) d->tableView_didSelectRowAtIndexPath(*this, indexPath);
}

void TableView::tapEnded(const Touch& touch) {
    // While a delete button is showing, a tap only puts it away and selects nothing.
    if (swipedRow_) {
        hideDeleteConfirmation();
        return;
    }
    if (auto ip = indexPathForRowAtPoint(touch.locationInView(this))) tapRowAtIndexPath(*ip);
}

// --- Editing ---

void TableView::setEditing(bool editing, bool animated) {
    hideDeleteConfirmation();
    if (editing_ == editing) return;
    editing_ = editing;
    // Entering or leaving editing clears the selection, without telling the delegate.
    for (const IndexPath& ip : std::set<IndexPath>(selected_)) deselectRowAtIndexPath(ip, animated);
    for (auto& [ip, cell] : pool_.visible) {
        // The style is asked for only when editing begins, and before the cell changes its layout
        // for it.
        if (editing) cell->setEditingStyle(editingStyleFor(ip));
        cell->setEditing(editing, animated);
    }
}

// Answers true only if the button was shown. That takes a table outside editing, a row whose style
// is Delete and a cell on screen. Another row's button is put away first, so at most one row has
// one.
bool TableView::showDeleteConfirmationForRowAtIndexPath(const IndexPath& indexPath) {
    hideDeleteConfirmation();
    if (editing_ || !isValid(indexPath)) return false;
    if (editingStyleFor(indexPath) != TableViewCellEditingStyle::Delete) return false;
    auto cell = cellForRowAtIndexPath(indexPath);
    if (!cell) return false;
    auto d = delegate();
    std::optional<std::string> title =
        d ? d->tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath) : std::nullopt;
    // rfind from position 0 tests only the start of the locale name, so "zh-Hans" gets the Chinese
    // title and others get the English one.
    if (!title) title = base::Locale::current().rfind("zh", 0) == 0 ? "删除" : "Delete";
    // The button's action goes to a cell that the table holds, so it refers to the table weakly to
    // avoid a cycle.
    std::weak_ptr<View> weak = sharedView();
    cell->showDeleteConfirmation(*title, [weak, indexPath] {
        if (auto table = std::static_pointer_cast<TableView>(weak.lock())) table->commitDelete(indexPath);
    }, {});
    swipedRow_ = indexPath;
    return true;
}

void TableView::hideDeleteConfirmation() {
    if (!swipedRow_) return;
    if (auto cell = cellForRowAtIndexPath(*swipedRow_)) cell->hideDeleteConfirmation({});
    swipedRow_.reset();
}

void TableView::commitDelete(const IndexPath& indexPath) {
    // Ignores a press for a row whose button has been put away in the meantime, for example by a
    // reload.
    if (swipedRow_ != indexPath) return;
    hideDeleteConfirmation();
    auto self = sharedView();
    // The table removes nothing by itself; the row goes once the data source has dropped it and
    // reports the deletion or reloads.
    if (auto ds = dataSource()) ds->tableView_commitEditingStyle(*this, TableViewCellEditingStyle::Delete, indexPath);
}

// Answers whether the drag is sideways. A translation of (-30, 10) is, while (10, 10) counts as
// vertical.
bool TableView::sidewaysSwipe(const Touch& began, gfx::Point translation) {
    if (std::abs(translation.x) <= std::abs(translation.y)) {
        // A vertical drag puts a shown delete button away and scrolls.
        hideDeleteConfirmation();
        return false;
    }
    swipeCandidate_.reset();
    // During editing the sideways drag is still claimed, but no row is remembered, so no button
    // will follow.
    if (editing_) return true;
    // Uses the place where the touch began, so the row is the one first touched even if the finger
    // has drifted onto a neighbour.
    swipeCandidate_ = indexPathForRowAtPoint(convertPoint_fromView(began.locationInWindow, nullptr));
    return true;
}

void TableView::sidewaysSwipeEnded(gfx::Point translation) {
    // Taken out and reset at once, so that one swipe cannot serve twice.
    auto candidate = swipeCandidate_;
    swipeCandidate_.reset();
    // A swipe to the right, or one that began outside the rows, closes the open button instead of
    // showing one.
    if (translation.x > 0 || !candidate) {
        hideDeleteConfirmation();
        return;
    }
    showDeleteConfirmationForRowAtIndexPath(*candidate);
}

// --- Changes ---

void TableView::beginUpdates() { ++updateDepth_; }

// Batches may be nested, and only the outermost end applies the changes. An end without a begin is
// ignored.
void TableView::endUpdates() {
    if (updateDepth_ == 0) return;
    if (--updateDepth_ > 0) return;
    // The batch is emptied before it is applied, so changes requested by the data source or
    // delegate meanwhile go into a fresh one.
    Updates updates = std::move(pending_);
    pending_ = {};
    applyUpdates(updates);
}

// Outside a batch the change is applied at once. The data source must already hold the new rows by
// then, because applyUpdates asks it for the counts.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    if (updateDepth_ > 0) {
        pending_.inserted.insert(pending_.inserted.end(), indexPaths.begin(), indexPaths.end());
        return;
    }
    applyUpdates({indexPaths, {}, {}});
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    if (updateDepth_ > 0) {
        pending_.deleted.insert(pending_.deleted.end(), indexPaths.begin(), indexPaths.end());
        return;
    }
    applyUpdates({{}, indexPaths, {}});
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    if (updateDepth_ > 0) {
        pending_.reloaded.insert(pending_.reloaded.end(), indexPaths.begin(), indexPaths.end());
        return;
    }
    applyUpdates({{}, {}, indexPaths});
}

// Deleted and reloaded paths name rows as they were before the update, inserted paths name rows as
// they are after it. Everything is checked before any state changes, so a mismatch can still fall
// back to a full reload.
void TableView::applyUpdates(const Updates& updates) {
    if (!loaded_ || reloading_) return loadData();
    auto self = sharedView();
    hideDeleteConfirmation();
    std::vector<int> oldCounts;
    for (const auto& s : sections_) oldCounts.push_back(s.rows());
    auto fail = [&](const std::string& why) {
        base::logError("table view: " + why + "; reloading everything");
        loadData();
    };
    // Sets, so that a path given twice counts once in the sums below.
    std::vector<std::set<int>> deleted(oldCounts.size());
    std::vector<std::set<int>> reloaded(oldCounts.size());
    for (const IndexPath& ip : updates.deleted) {
        if (!isValid(ip)) return fail("cannot delete " + where(ip) + ", out of range");
        deleted[static_cast<std::size_t>(ip.section)].insert(ip.row);
    }
    for (const IndexPath& ip : updates.reloaded) {
        if (!isValid(ip)) return fail("cannot reload " + where(ip) + ", out of range");
        reloaded[static_cast<std::size_t>(ip.section)].insert(ip.row);
    }
    // Asked after the old paths have been checked; sections_ still describes the old rows at this
    // point.
    std::vector<int> newCounts = askCounts();
    if (newCounts.size() != oldCounts.size()) {
        return fail("the number of sections changed from " + std::to_string(oldCounts.size()) + " to " +
                    std::to_string(newCounts.size()) + " in a row update");
    }
    std::vector<std::set<int>> inserted(oldCounts.size());
    for (const IndexPath& ip : updates.inserted) {
        if (ip.section < 0 || ip.section >= static_cast<int>(newCounts.size()) || ip.row < 0 ||
            ip.row >= newCounts[static_cast<std::size_t>(ip.section)]) {
            return fail("cannot insert " + where(ip) + ", out of range");
        }
        inserted[static_cast<std::size_t>(ip.section)].insert(ip.row);
    }
    // Each old row that stays, and where it goes.
    std::vector<std::vector<int>> newRowOf(oldCounts.size());
    for (std::size_t s = 0; s < oldCounts.size(); ++s) {
        // Old rows minus deletions plus insertions must equal the new count. This also keeps
        // oldRow within bounds in the loop below, as there are exactly as many staying rows as
        // places for them.
        int expected = oldCounts[s] - static_cast<int>(deleted[s].size()) + static_cast<int>(inserted[s].size());
        if (expected != newCounts[s]) {
            return fail("section " + std::to_string(s) + " should have " + std::to_string(expected) +
                        " rows after the update but the data source answered " + std::to_string(newCounts[s]));
        }
        newRowOf[s].assign(static_cast<std::size_t>(oldCounts[s]), -1);
        int oldRow = 0;
        // Hands the places not taken by insertions to the surviving old rows in order. With 4
        // rows, row 1 deleted and row 0 inserted, newRowOf becomes {1, -1, 2, 3}, where -1 marks
        // the deleted row.
        for (int newRow = 0; newRow < newCounts[s]; ++newRow) {
            if (inserted[s].count(newRow)) continue;
            while (deleted[s].count(oldRow)) ++oldRow;
            newRowOf[s][static_cast<std::size_t>(oldRow)] = newRow;
            ++oldRow;
        }
    }
    // Gives no path for deleted rows or reloaded ones. A reloaded row therefore loses its cell and
    // its selection, and tile asks for a new cell.
    auto moved = [&](const IndexPath& ip) -> std::optional<IndexPath> {
        auto s = static_cast<std::size_t>(ip.section);
        int row = newRowOf[s][static_cast<std::size_t>(ip.row)];
        if (row < 0 || reloaded[s].count(ip.row)) return std::nullopt;
        return IndexPath{ip.section, row};
    };
    // Collected in a separate map, since old and new paths overlap and renaming in place could
    // overwrite a cell that has not been moved yet.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    for (auto& [ip, cell] : pool_.visible) {
        if (auto to = moved(ip)) {
            kept[*to] = cell;
        } else {
            enqueue(cell);
        }
    }
    std::set<IndexPath> selection;
    for (const IndexPath& ip : selected_) {
        if (auto to = moved(ip)) selection.insert(*to);
    }
    pool_.visible = std::move(kept);
    selected_ = std::move(selection);
    // Their titles and positions may have changed with the rows, so tile builds them again.
    for (auto& [s, view] : headerViews_) view->removeFromSuperview();
    for (auto& [s, view] : footerViews_) view->removeFromSuperview();
    headerViews_.clear();
    footerViews_.clear();
    for (std::size_t s = 0; s < newCounts.size(); ++s) {
        // The heights of all rows are asked again, including those of rows that did not change.
        sections_[s].rowHeights.assign(static_cast<std::size_t>(newCounts[s]), rowHeight_);
    }
    askHeights();
    computeGeometry();
    // As in loadData, a table that became shorter is pulled back, unless a scroll is still
    // running.
    if (!isDragging() && !isDecelerating()) {
        gfx::Point offset = contentOffset();
        double maxY = maximumContentOffset().y;
        if (offset.y > maxY) setContentOffset({offset.x, maxY});
    }
    // Moves the kept cells to their new frames and makes cells for inserted, reloaded and newly
    // visible rows.
    tile();
}

}  // namespace ui
