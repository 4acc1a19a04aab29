/*
 * Two kinds of input drive this screen: the table, search bar, action sheet and refresh view
 * through their delegate interfaces, and the chat client through im::ChatListener. Both work on
 * the same state, a flat buddy list and the same buddies cut into sections with matching titles.
 * Client events lead to a reload method, chosen by whether the buddies, the friend requests or the
 * groups are affected. Blocking takes two steps, a long press and then a choice in the action
 * sheet, so its target has to be remembered in between.
 */
#pragma once
// The chat user's contacts: four fixed rows (requests with their count,
// groups, chat rooms, robots) over the buddies in letter sections by the
// pinyin of their names, the user's own name among them. A search bar finds
// buddies by name; a swipe deletes one, also on the server, with its
// conversation; a long press offers to block one. Blocked buddies are left
// out and come back when unblocked. The screen follows the client's buddy,
// blacklist and request events itself.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/widgets/BaseTableViewCell.hpp"
#include "app/widgets/BaseViewController.hpp"
#include "app/widgets/ChatNotices.hpp"
#include "app/widgets/IMSearchBar.hpp"
#include "app/widgets/IMSearchDisplayController.hpp"
#include "app/widgets/RealtimeSearchUtil.hpp"
#include "platform/ui/ActionSheet.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RefreshDropView.hpp"
#include "platform/ui/SearchBar.hpp"
#include "platform/ui/TableView.hpp"
#include "services/im/ImListeners.hpp"
#include "services/im/ImTypes.hpp"

class ContactsViewController : public BaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::SearchBarDelegate,
                               public ui::ActionSheetDelegate,
                               public ui::RefreshDropViewDelegate,
                               public BaseTableCellDelegate,
                               public ChatContactsTab,
                               public im::ChatListener {
public:
    ~ContactsViewController() override;
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // These reloads are overrides, so code that knows only a base type can ask for a refresh, and
    // the listener methods below call the same ones.
    void reloadDataSource() override;
    void reloadApplyView() override;
    void reloadGroupView() override;
    void addFriendAction() override;

    // The flat list, in the shape that sortDataArray takes; it has no section structure of its
    // own.
    std::vector<im::ImBuddy> contactsSource;
    // The outer index is the letter section and the inner one the row within it. It must be
    // replaced together with `sectionTitles`, or headers and rows would stop matching.
    std::vector<std::vector<im::ImBuddy>> dataSource;
    std::vector<std::string> sectionTitles;
    // The buddies in the collation's letter sections; refills `sectionTitles`.
    std::vector<std::vector<im::ImBuddy>> sortDataArray(const std::vector<im::ImBuddy>& buddies);
    std::shared_ptr<ui::Label> unapplyCountLabel;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<IMSearchBar> searchBar;
    std::shared_ptr<ui::RefreshDropView> slimeView;
    std::shared_ptr<IMSearchDisplayController> searchController;
    std::shared_ptr<ui::ViewController> groupController;

    // ui::TableViewDataSource
    int numberOfSectionsInTableView(ui::TableView&) override;
    // Section and row counts must agree with the lists that the cell method reads, so reload the
    // table whenever those lists change.
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void tableView_commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                      const ui::IndexPath& indexPath) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override;
    // The index counts entries of the list that sectionIndexTitlesForTableView returns, not table
    // sections, so the two methods have to be changed together.
    int tableView_sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) override;
    // ui::TableViewDelegate
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& table, int section) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override;
    // ui::SearchBarDelegate
    void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
    void searchBar_textDidChange(ui::SearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    // ui::ActionSheetDelegate
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    // ui::RefreshDropViewDelegate
    void slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) override;
    // BaseTableCellDelegate
    void cellImageViewLongPressAtIndexPath(const ui::IndexPath& indexPath) override;
    // im::ChatListener
    void onBlockedListChanged(const std::vector<std::string>& blocked) override;
    void onBuddyListChanged(const std::vector<im::ImBuddy>&, const std::vector<std::string>&, bool) override;
    // The names passed in are ignored: these three events rebuild the whole list instead of
    // patching one row.
    void onBuddyRemovedMe(const std::vector<std::string>&) override { reloadDataSource(); }
    void onBuddyAccepted(const std::string&) override { reloadDataSource(); }
    void onMyAcceptanceSucceeded(const std::string&) override { reloadDataSource(); }
    // A request by itself adds no buddy, so this refreshes the request display and leaves the
    // buddy sections alone.
    void onFriendRequestReceived(const std::string&, const std::optional<std::string>&) override { reloadApplyView(); }
    void onGroupInvitationReceived(const std::string&, const std::string&, const std::string&) override {
        reloadGroupView();
    }
    void onJoinGroupApplicationReceived(const std::string&, const std::string&, const std::string&,
                                        const std::string&, const im::ImErrorOpt&) override {
        reloadGroupView();
    }

private:
    void buildSearchController();
    void searchResultsArrived(const std::shared_ptr<const RealtimeSearchUtil::Source>& results);
    // The result is a raw pointer that owns nothing. Copy what you need from it before a reload,
    // because refilling a vector invalidates pointers to its elements.
    const im::ImBuddy* buddyAt(const ui::IndexPath& indexPath) const;
    void openChat(const std::string& username);
    void alert(const std::string& messageKey);

    // Empty when no block is pending. It holds a position, not a buddy, so it has meaning only
    // against the lists as they stood at the long press.
    std::optional<ui::IndexPath> blockingIndexPath_;
    // Shared and const, so the search can use the list without a copy and neither side can alter
    // it through this pointer.
    std::shared_ptr<const RealtimeSearchUtil::Source> searchSource_;
    std::shared_ptr<ui::ActionSheet> blockSheet_;
};
