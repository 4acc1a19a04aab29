/*
 * Holds the table set-up and the three search steps as free functions, so that a list calls them
 * from its own search bar and search callbacks. The functions keep no state: the results live in
 * the display controller, and the running search belongs to the shared RealtimeSearchUtil. The
 * display may be null in the three search steps.
 */
#include "app/widgets/ListSearch.hpp"

#include "platform/gfx/Color.hpp"

void setUpChatListTable(ui::TableView& table, const std::shared_ptr<ui::View>& searchBar,
                        const std::shared_ptr<ui::View>& refreshDrop) {
    table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table.setBackgroundColor(gfx::Color::white());
    table.setTableFooterView(ui::makeView<ui::View>());
    if (searchBar) table.setTableHeaderView(searchBar);
    if (refreshDrop) table.addSubview(refreshDrop);
}

void listSearchBegan(ui::SearchBar& bar, IMSearchDisplayController* display) {
    bar.setShowsCancelButton(true, true);
    if (display) display->setActive(true, true);
}

void listSearchResultsArrived(IMSearchDisplayController* display,
                              const std::shared_ptr<const RealtimeSearchUtil::Source>& results) {
    // Null results leave the old ones on screen, while an empty list clears them.
    if (!results || !display) return;
    // The source is replaced before the table reloads, so the reload reads the new results.
    display->resultsSource.assign(results->begin(), results->end());
    display->searchResultsTableView()->reloadData();
}

void listSearchCancelled(ui::SearchBar& bar, IMSearchDisplayController* display) {
    bar.setText("");
    RealtimeSearchUtil::currentUtil().realtimeSearchStop();
    bar.endEditing(true);
    bar.setShowsCancelButton(false, true);
    if (display) display->setActive(false, true);
}
