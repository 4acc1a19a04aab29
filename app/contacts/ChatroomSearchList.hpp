#pragma once
// What the two chat-room lists (the rooms the server lists and the rooms the
// member joined once) share: a plain table under a search bar that filters
// the rooms by name, the grey pull-down drop, the back button, the room rows
// and the chat a chosen room opens. Each list says which rooms it searches
// and what a pull does; both hear the client's room events.

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/IMSearchBar.hpp"
#include "app/widgets/IMSearchDisplayController.hpp"
#include "app/widgets/RealtimeSearchUtil.hpp"
#include "platform/ui/RefreshDropView.hpp"
#include "platform/ui/SearchBar.hpp"
#include "platform/ui/TableViewController.hpp"
#include "services/im/ImListeners.hpp"

// A room as a list shows it: its id and the name it goes by ("" for none).
struct ChatroomRow {
    std::string chatroomId;
    std::string chatroomName;
};

class ChatroomSearchList : public ui::TableViewController,
                           public ui::SearchBarDelegate,
                           public ui::RefreshDropViewDelegate,
                           public im::ChatListener {
public:
    ~ChatroomSearchList() override;

    // Created on first use.
    const std::shared_ptr<IMSearchBar>& searchBar();
    const std::shared_ptr<IMSearchDisplayController>& searchController();
    const std::shared_ptr<ui::RefreshDropView>& slimeView();

    // Pushes the chat of the room, titled `title`; the chat joins it.
    void openChatroom(const std::string& chatroomId, const std::string& title);

    // ui::ScrollViewDelegate
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override;
    // ui::SearchBarDelegate
    void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
    void searchBar_textDidChange(ui::SearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;

protected:
    // Sets the screen up under the title of `titleKey`: listener, table, search
    // bar as its header, the pull-down drop and the back button.
    void setUpList(const char* titleKey);
    // A 50-point room row of the lists: the image and the text.
    static std::shared_ptr<ui::TableViewCell> roomCell(ui::TableView& table, const char* identifier,
                                                       const char* image, const std::string& text);
    // The rooms a search looks through, by name.
    virtual std::vector<ChatroomRow> searchedRooms() const = 0;

private:
    std::shared_ptr<IMSearchBar> searchBar_;
    std::shared_ptr<IMSearchDisplayController> searchController_;
    std::shared_ptr<ui::RefreshDropView> slimeView_;
    std::shared_ptr<const RealtimeSearchUtil::Source> searchSource_;
};
