#pragma once
// The steps a list with a search bar and a search display takes as the
// member searches: the display comes up with the bar's cancel button, the
// results fill it as they arrive, and cancelling empties the bar, stops the
// search running and puts the display away.

#include <memory>

#include "app/widgets/IMSearchDisplayController.hpp"
#include "app/widgets/RealtimeSearchUtil.hpp"
#include "platform/ui/SearchBar.hpp"
#include "platform/ui/TableView.hpp"

// A chat list's table: white, no separators and no lines under the last row;
// the search bar on top and the pull-to-refresh drop inside, each when given.
void setUpChatListTable(ui::TableView& table, const std::shared_ptr<ui::View>& searchBar,
                        const std::shared_ptr<ui::View>& refreshDrop);

void listSearchBegan(ui::SearchBar& bar, IMSearchDisplayController* display);
void listSearchResultsArrived(IMSearchDisplayController* display,
                              const std::shared_ptr<const RealtimeSearchUtil::Source>& results);
void listSearchCancelled(ui::SearchBar& bar, IMSearchDisplayController* display);
