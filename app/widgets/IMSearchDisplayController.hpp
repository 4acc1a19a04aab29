#pragma once
// The search display of the chat's lists: while active it lays its own
// results table over the owning screen, below the search bar, as soon as the
// bar holds text, and answers that table itself from `resultsSource`, which
// the owner fills; the owner's callbacks make the cells, give the heights and
// hear the taps.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/ui/SearchBar.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class IMSearchDisplayController : public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public std::enable_shared_from_this<IMSearchDisplayController> {
public:
    static constexpr double kDefaultRowHeight = 50;

    using CellBlock = base::Callback<std::shared_ptr<ui::TableViewCell>(ui::TableView&, const ui::IndexPath&)>;
    using EditBlock = base::Callback<bool(ui::TableView&, const ui::IndexPath&)>;
    using HeightBlock = base::Callback<double(ui::TableView&, const ui::IndexPath&)>;
    using RowBlock = base::Callback<void(ui::TableView&, const ui::IndexPath&)>;

    void initWithSearchBar(const std::shared_ptr<ui::SearchBar>& searchBar,
                           const std::shared_ptr<ui::ViewController>& contentsController);

    std::vector<std::any> resultsSource;
    ui::TableViewCellEditingStyle editingStyle = ui::TableViewCellEditingStyle::Delete;
    CellBlock cellForRowAtIndexPathCompletion;
    EditBlock canEditRowAtIndexPath;
    HeightBlock heightForRowAtIndexPathCompletion;
    RowBlock didSelectRowAtIndexPathCompletion;
    RowBlock didDeselectRowAtIndexPathCompletion;

    const std::shared_ptr<ui::TableView>& searchResultsTableView() const { return resultsTable_; }
    const std::string& searchResultsTitle() const { return resultsTitle_; }
    bool isActive() const { return active_; }
    void setActive(bool active, bool animated = false);

    // ui::TableViewDataSource
    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    // ui::TableViewDelegate
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView& table,
                                                            const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(ui::TableView&,
                                                                          const ui::IndexPath&) override {
        return editingStyle;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void tableView_didDeselectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    // The results show over the owner while active and the bar holds text.
    void updateResultsShown();

    std::weak_ptr<ui::SearchBar> searchBar_;
    std::weak_ptr<ui::ViewController> contents_;
    std::shared_ptr<ui::TableView> resultsTable_;
    std::string resultsTitle_;
    bool active_ = false;
};
