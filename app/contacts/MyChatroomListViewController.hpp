#pragma once
// The chat rooms the member joined at least once on this chat account, by
// name (case ignored), under a row that opens the rooms of the server. A
// room opens its chat; a swipe forgets it (the member stays in it on the
// service), and a room the member is removed from is forgotten. The rows
// are read again from the record each time the screen shows.

#include <memory>
#include <vector>

#include "app/contacts/ChatroomSearchList.hpp"
#include "app/contacts/MyChatroom.hpp"

class MyChatroomListViewController : public ChatroomSearchList {
public:
    void initWithStyle(ui::TableViewStyle style) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void reloadDataSource();
    void showChatroomList();

    std::vector<MyChatroom> dataSource;

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& table, int section) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(ui::TableView&,
                                                                          const ui::IndexPath&) override {
        return ui::TableViewCellEditingStyle::Delete;
    }
    void tableView_commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                      const ui::IndexPath& indexPath) override;
    void slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) override;
    // im::ChatListener
    void onRemovedFromChatroom(const im::ImChatroom& room, im::ImChatroomLeaveReason reason) override;

protected:
    std::vector<ChatroomRow> searchedRooms() const override;

private:
    const MyChatroom* roomAt(const ui::IndexPath& indexPath) const;
};
