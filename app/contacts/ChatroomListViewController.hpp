#pragma once
// The chat rooms of the messaging service, in the server's order, filtered
// by subject through the search bar; a room opens its chat, which joins it.
// A pull fetches the rooms again; a failed fetch keeps the rooms shown and
// says so. A room destroyed while the list shows drops out of it.

#include <memory>
#include <vector>

#include "app/contacts/ChatroomSearchList.hpp"
#include "services/im/ImTypes.hpp"

class ChatroomListViewController : public ChatroomSearchList {
public:
    ~ChatroomListViewController() override;
    void initWithStyle(ui::TableViewStyle style) override;
    void viewDidLoad() override;

    void reloadDataSource();

    std::vector<im::ImChatroom> dataSource;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataSource.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) override;
    // im::ChatListener
    void onRemovedFromChatroom(const im::ImChatroom& room, im::ImChatroomLeaveReason reason) override;

protected:
    std::vector<ChatroomRow> searchedRooms() const override;

private:
    void roomsArrived(const im::ImCursorResult<im::ImChatroom>& page, const im::ImErrorOpt& error);
};
