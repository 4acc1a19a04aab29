#pragma once
// The public groups of the messaging service, 50 a page, the next page
// fetched when the last row shows; the footer says whether more are coming,
// none are left or the fetch failed. A pull starts again from the first
// page (a page still out from before is dropped when it comes). The search
// bar filters the loaded groups by subject, and its search button looks a
// group up by id, among the loaded ones first and then on the server. A
// group opens its public detail.

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/IMSearchBar.hpp"
#include "app/widgets/IMSearchDisplayController.hpp"
#include "platform/ui/ActivityIndicator.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RefreshDropView.hpp"
#include "platform/ui/SearchBar.hpp"
#include "platform/ui/TableViewController.hpp"
#include "services/im/ImTypes.hpp"

// What the footer under the public groups shows: Ready means a further page
// can be fetched.
enum GettingMoreState {
    GettingMoreStateNone = 0,
    GettingMoreStateReady = 1,
    GettingMoreStateGetting = 2,
    GettingMoreStateNoMore = 3,
    GettingMoreStateFailed = 4,
};

class GettingMoreFooterView : public ui::View {
public:

    void initWithFrame(const gfx::Rect& frame) override;
    void layoutSubviews() override;
    int state() const { return state_; }
    void setState(int state);

    std::shared_ptr<ui::ActivityIndicator> activity;
    std::shared_ptr<ui::Label> label;

private:
    int state_ = GettingMoreStateNone;
};

class PublicGroupListViewController : public ui::TableViewController,
                                      public ui::SearchBarDelegate,
                                      public ui::RefreshDropViewDelegate {
public:
    static constexpr int kPageSize = 50;

    ~PublicGroupListViewController() override;
    void initWithStyle(ui::TableViewStyle style) override;
    void viewDidLoad() override;

    void reloadDataSource();

    std::vector<im::ImGroup> dataSource;
    std::string cursor;
    bool isGettingMore = false;
    const std::shared_ptr<GettingMoreFooterView>& footerView();
    const std::shared_ptr<ui::RefreshDropView>& slimeView();
    const std::shared_ptr<IMSearchBar>& searchBar();
    const std::shared_ptr<IMSearchDisplayController>& searchController();

    // ui::TableViewDataSource / ui::TableViewDelegate
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataSource.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    void tableView_willDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override;
    // ui::SearchBarDelegate
    void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
    void searchBar_textDidChange(ui::SearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    // ui::RefreshDropViewDelegate
    void slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) override;

private:
    void loadMore();
    void pageArrived(unsigned generation, bool first, const im::ImCursorResult<im::ImGroup>& page,
                     const im::ImErrorOpt& error);
    void showResult(const im::ImGroup& group);
    void openDetail(const im::ImGroup& group);
    void buildSearchController();

    // A reload starts a new generation: pages asked for before it are dropped.
    unsigned generation_ = 0;
    std::shared_ptr<GettingMoreFooterView> footerView_;
    std::shared_ptr<ui::RefreshDropView> slimeView_;
    std::shared_ptr<IMSearchBar> searchBar_;
    std::shared_ptr<IMSearchDisplayController> searchController_;
};
