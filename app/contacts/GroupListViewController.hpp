#pragma once
// The groups the member belongs to, as the client holds them, under two
// fixed rows (creating a group, the public groups). A pull fetches them from
// the server; the search bar filters them by subject; a group opens its chat.
// The list follows the client's group events.

#include <memory>
#include <vector>

#include "app/widgets/IMSearchBar.hpp"
#include "app/widgets/IMSearchDisplayController.hpp"
#include "app/widgets/RealtimeSearchUtil.hpp"
#include "platform/ui/RefreshDropView.hpp"
#include "platform/ui/SearchBar.hpp"
#include "platform/ui/TableViewController.hpp"
#include "services/im/ImListeners.hpp"
#include "services/im/ImTypes.hpp"

class GroupListViewController : public ui::TableViewController,
                                public ui::SearchBarDelegate,
                                public ui::RefreshDropViewDelegate,
                                public im::ChatListener {
public:
    ~GroupListViewController() override;
    void initWithStyle(ui::TableViewStyle style) override;
    void viewDidLoad() override;

    void reloadDataSource();
    void showPublicGroupList();
    void createGroup();

    std::vector<im::ImGroup> dataSource;
    const std::shared_ptr<ui::RefreshDropView>& slimeView();
    const std::shared_ptr<IMSearchBar>& searchBar();
    const std::shared_ptr<IMSearchDisplayController>& searchController();

    // ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& table, int section) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override;
    // ui::SearchBarDelegate
    void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
    void searchBar_textDidChange(ui::SearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override { bar.endEditing(true); }
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    // ui::RefreshDropViewDelegate
    void slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) override;
    // im::ChatListener
    void onGroupInfoUpdated(const im::ImGroup&, const im::ImErrorOpt& error) override {
        if (!error) reloadDataSource();
    }
    void onGroupListUpdated(const std::vector<im::ImGroup>&, const im::ImErrorOpt&) override { reloadDataSource(); }

private:
    void openChat(const im::ImGroup& group, bool titled);
    void buildSearchController();

    std::shared_ptr<ui::RefreshDropView> slimeView_;
    std::shared_ptr<IMSearchBar> searchBar_;
    std::shared_ptr<IMSearchDisplayController> searchController_;
};
