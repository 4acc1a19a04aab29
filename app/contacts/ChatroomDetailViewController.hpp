#pragma once
// One chat room, read only: its occupants as a grid of tiles five to a row,
// its id, its description and how many occupants it holds of its most. The
// room and its occupants are read once, off the main thread; a failed read
// keeps what the id alone tells and says so.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableViewController.hpp"
#include "services/im/ImTypes.hpp"

class ChatroomDetailViewController : public ui::TableViewController {
public:
    static constexpr int kTilesPerRow = 5;
    static constexpr double kTileSize = 60;

    void initWithChatroomId(const std::string& chatroomId);
    void viewDidLoad() override;

    void fetchChatroomInfo();
    void reloadDataSource();
    void refreshScrollView();

    im::ImChatroom chatroom;
    std::vector<std::string> occupants;
    std::vector<std::string> dataSource;
    const std::shared_ptr<ui::ScrollView>& scrollView();

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 4; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    void fetched(const std::optional<im::ImChatroom>& room, const std::vector<std::string>& occupants);
    std::shared_ptr<ui::ScrollView> scrollView_;
};
