#pragma once
// The chat users the member has blocked, in letter sections by the pinyin of
// their names; deleting a row unblocks that user. The list is read from the
// server when the screen loads and on each pull; a failed read keeps the list
// shown and says so.

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/BaseViewController.hpp"
#include "platform/ui/RefreshDropView.hpp"
#include "platform/ui/TableView.hpp"

class BlackListViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::RefreshDropViewDelegate {
public:
    void viewDidLoad() override;

    void reloadDataSource();

    std::vector<std::vector<std::string>> dataSource;
    std::vector<std::string> sectionTitles;
    // The names in the collation's letter sections; refills `sectionTitles`.
    std::vector<std::vector<std::string>> sortDataArray(const std::vector<std::string>& names);
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::RefreshDropView> slimeView;

    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(dataSource.size()); }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
    void tableView_commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                      const ui::IndexPath& indexPath) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override;
    int tableView_sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& table, int section) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override;
    void slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) override;
};
