#pragma once
// A scrolling list of rows in sections, asked of a data source and built
// lazily: reloadData asks the counts (sections, then rows), then every
// height, then the cells of the visible rows only. Cells that scroll away
// wait in reuse queues by identifier for the next dequeue.
//
// Answers that make no sense (a negative count, no cell, an index path out of
// range) are logged and treated as empty, never trusted.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/detail/CellPool.hpp"

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int tableView_numberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                           const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> tableView_titleForHeaderInSection(TableView&, int) {
        return std::nullopt;
    }
    virtual std::optional<std::string> tableView_titleForFooterInSection(TableView&, int) {
        return std::nullopt;
    }
    // The letters down the right edge; choosing one scrolls to the section
    // the next call names (by default the section of the same position).
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) {
        return std::vector<std::string>{};
    }
    virtual int tableView_sectionForSectionIndexTitle(TableView&, const std::string&, int index) {
        return index;
    }
    // Rows answer no unless the data source says otherwise; an editable row
    // offers swipe-to-delete and the editing controls.
    virtual bool tableView_canEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    virtual void tableView_commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
};

// Heights answer nothing to take the table's own (rowHeight, the section
// header and footer heights).
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<double> tableView_heightForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<double> tableView_heightForFooterInSection(TableView&, int) { return std::nullopt; }
    virtual std::shared_ptr<View> tableView_viewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> tableView_viewForFooterInSection(TableView&, int) { return nullptr; }
    virtual void tableView_willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::optional<std::string> tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView&, const IndexPath&) { return std::nullopt; }
};

class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;
    // The index column is at least this wide, and wider where an entry needs
    // it: every entry shows whole.
    static constexpr double kSectionIndexWidth = 15;

    TableView();
    ~TableView() override;

    void initWithFrame(const gfx::Rect& frame) override;
    void initWithFrame_style(const gfx::Rect& frame, TableViewStyle style);
    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    // Also the scroll view's delegate.
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // --- Data ---
    void reloadData();
    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    // 0 for a section out of range.
    int numberOfRowsInSection(int section) const;

    // --- Cells ---
    // A free cell of that identifier, else a new one of the registered class,
    // else null.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Always a cell: a free one, a registered one, or (logged) a default one.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                     const IndexPath& indexPath);
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& identifier)>;
    void registerCell(CellFactory factory, const std::string& identifier);
    // A cell of the class registered for `identifier`, typed: a free one, else a
    // new one. Asking for a class the identifier's cells are not (nor derive
    // from), or for an identifier with no class registered, is a programming
    // error: it throws std::logic_error naming the identifier and the classes.
    //
    //   auto cell = tableView.dequeueReusableCell<GoodsCell>("GoodsCell", indexPath);
    template <typename T>
    std::shared_ptr<T> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath) {
        return detail::checkedCell<T>(dequeueReusableCellWithIdentifier(identifier), "table view", identifier,
                                      indexPath);
    }
    // The class T is made with make_shared and initWithStyle(Default, identifier).
    template <typename T>
    void registerClass(const std::string& identifier) {
        registerCell(
            [](const std::string& id) {
                auto cell = std::make_shared<T>();
                cell->initWithStyle(TableViewCellStyle::Default, id);
                return cell;
            },
            identifier);
    }
    // The visible cell of that row, else null.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point) const;

    // --- Geometry (content coordinates) ---
    gfx::Rect rectForSection(int section) const;
    gfx::Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    gfx::Rect rectForHeaderInSection(int section) const;
    gfx::Rect rectForFooterInSection(int section) const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
    // Brings a section's header (or first row) to the top, as the index does.
    void scrollToSection(int section, bool animated);

    // --- Looks ---
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }
    // Its frame's height is kept; its width follows the table.
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const std::shared_ptr<View>& view);
    // Any footer, even an empty view, stops the separators of empty rows
    // drawn below the last row.
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const std::shared_ptr<View>& view);
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const gfx::Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const gfx::Color& color);
    const gfx::EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const gfx::EdgeInsets& inset);
    const gfx::EdgeInsets& layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(const gfx::EdgeInsets& margins) { layoutMargins_ = margins; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<View>& view);
    std::optional<gfx::Color> sectionIndexColor() const { return sectionIndexColor_; }
    void setSectionIndexColor(const std::optional<gfx::Color>& color);
    std::optional<gfx::Color> sectionIndexBackgroundColor() const { return sectionIndexBackgroundColor_; }
    void setSectionIndexBackgroundColor(const std::optional<gfx::Color>& color);
    // The index titles shown now (empty when the data source gives none).
    const std::vector<std::string>& sectionIndexTitles() const { return indexTitles_; }
    // Where the index column stands, in the table's coordinates; empty without one.
    gfx::Rect sectionIndexFrame() const;
    // What touching an index entry does.
    void selectSectionIndexEntry(int index);

    // --- Selection ---
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
    void setAllowsMultipleSelectionDuringEditing(bool allows) { allowsMultipleSelectionDuringEditing_ = allows; }
    // In code: the delegate hears nothing.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // What a tap on a row does: selection, and the delegate told.
    void tapRowAtIndexPath(const IndexPath& indexPath);

    // --- Editing ---
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    void setEditing(bool editing, bool animated);
    // What a leftward swipe on a row does: its delete button shows when the
    // row is editable with the delete style. Answers whether it shows.
    bool showDeleteConfirmationForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForDeleteConfirmation() const { return swipedRow_; }
    void hideDeleteConfirmation();

    // --- Changes ---
    // Between these, row changes are collected and applied together, and
    // every height is asked again at the end.
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

protected:
    void layoutSubviews() override;
    void contentOffsetDidChange() override;
    void tapEnded(const Touch& touch) override;
    bool sidewaysSwipe(const Touch& began, gfx::Point translation) override;
    void sidewaysSwipeEnded(gfx::Point translation) override;

private:
    struct Section {
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops;  // from the section's top, after its header
        std::vector<double> rowHeights;
        double top = 0;
        double height = 0;
        int rows() const { return static_cast<int>(rowHeights.size()); }
    };
    struct Updates {
        std::vector<IndexPath> inserted;
        std::vector<IndexPath> deleted;
        std::vector<IndexPath> reloaded;
    };
    class SectionIndexView;

    bool isValid(const IndexPath& indexPath) const;
    // Asks the counts, then the heights.
    std::vector<int> askCounts();
    void askHeights();
    void measureSection(int section, Section& s);
    void computeGeometry();
    void loadData();
    void tile();
    void tileHeadersAndFooters(const gfx::Rect& visible);
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void clearVisibleCells();
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
    void configureCell(TableViewCell& cell, const IndexPath& indexPath);
    std::shared_ptr<View> makeHeaderOrFooter(int section, bool header);
    void applyUpdates(const Updates& updates);
    void updateIndexView();
    gfx::Rect visibleRect() const;
    void commitDelete(const IndexPath& indexPath);
    void placeTableHeaderAndFooter();
    bool multipleSelectionFor(const IndexPath& indexPath) const;
    TableViewCellEditingStyle editingStyleFor(const IndexPath& indexPath);

    TableViewStyle style_ = TableViewStyle::Plain;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::vector<Section> sections_;
    double contentEnd_ = 0;  // where the last section ends
    double geometryWidth_ = -1;
    bool loaded_ = false;
    bool reloading_ = false;
    bool tiling_ = false;
    detail::CellPool<TableViewCell> pool_;
    std::map<std::string, CellFactory> factories_;
    std::map<int, std::shared_ptr<View>> headerViews_;
    std::map<int, std::shared_ptr<View>> footerViews_;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> swipedRow_;
    std::optional<IndexPath> swipeCandidate_;
    int updateDepth_ = 0;
    Updates pending_;
    double rowHeight_ = kDefaultRowHeight;
    double sectionHeaderHeight_ = 22;
    double sectionFooterHeight_ = 22;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    gfx::Color separatorColor_ = gfx::Color::fromRGB(200, 199, 204);
    gfx::EdgeInsets separatorInset_{0, 15, 0, 0};
    gfx::EdgeInsets layoutMargins_{8, 8, 8, 8};
    std::vector<std::string> indexTitles_;
    std::shared_ptr<SectionIndexView> indexView_;
    std::optional<gfx::Color> sectionIndexColor_;
    std::optional<gfx::Color> sectionIndexBackgroundColor_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool allowsMultipleSelectionDuringEditing_ = false;
    bool editing_ = false;
};

}  // namespace ui
