#pragma once
// Picking chat contacts for a group: the buddies in letter sections (those
// who declined the friend request left out), ticked in the list or among the
// search results, shown as a strip of small avatars in the bar at the bottom
// whose button hands the newly chosen ones to the delegate. Opened with a
// group's members, they stand ticked from the start and cannot be unticked;
// the delegate then hears only the ones added.

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/IMChooseViewController.hpp"
#include "app/widgets/IMSearchBar.hpp"
#include "app/widgets/IMSearchDisplayController.hpp"
#include "app/widgets/RealtimeSearchUtil.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/SearchBar.hpp"
#include "services/im/ImTypes.hpp"

class ContactSelectionViewController : public IMChooseViewController, public ui::SearchBarDelegate {
public:
    void init() override;
    void initWithBlockSelectedUsernames(const std::vector<std::string>& usernames);
    void viewDidLoad() override;

    bool isBlockUsername(const std::string& username) const;
    void reloadFooterView();
    void loadDataSource() override;
    void doneAction() override;

    std::vector<im::ImBuddy> contactsSource;
    std::vector<im::ImBuddy> selectedContacts;
    std::vector<std::string> blockSelectedUsernames;
    const std::shared_ptr<IMSearchBar>& searchBar();
    const std::shared_ptr<IMSearchDisplayController>& searchController();
    const std::shared_ptr<ui::View>& footerView();
    const std::shared_ptr<ui::ScrollView>& footerScrollView() {
        footerView();
        return footerScrollView_;
    }
    const std::shared_ptr<ui::Button>& doneButton() {
        footerView();
        return doneButton_;
    }

    // ui::TableViewDataSource / ui::TableViewDelegate
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void tableView_didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    // ui::SearchBarDelegate
    void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
    void searchBar_textDidChange(ui::SearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;

private:
    const im::ImBuddy* contactAt(const ui::IndexPath& indexPath) const;
    bool isChosen(const std::string& username) const;
    // The contact's row in the main list, when it is listed.
    std::optional<ui::IndexPath> rowOf(const std::string& username) const;
    void choose(const im::ImBuddy& contact);
    void unchoose(const std::string& username);
    void resultsArrived(const std::shared_ptr<const RealtimeSearchUtil::Source>& results);
    void buildSearchController();

    std::shared_ptr<IMSearchBar> searchBar_;
    std::shared_ptr<IMSearchDisplayController> searchController_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::ScrollView> footerScrollView_;
    std::shared_ptr<ui::Button> doneButton_;
};
