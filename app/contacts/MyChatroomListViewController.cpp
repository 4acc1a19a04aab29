/*
 * Shows one fixed row that opens the list of chat rooms, and below it the rooms in the joined
 * record, sorted by name. dataSource is the sorted copy behind the rows, the search and the
 * deletion; reloadDataSource rebuilds it when the view loads and on each appearance. Taking a room
 * away, by deleting its row or because the service reports the member's removal, changes both
 * dataSource and the stored record, or the room would return at the next reload.
 */
#include "app/contacts/MyChatroomListViewController.hpp"

#include <algorithm>

#include "app/contacts/ChatroomListViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/TextCase.hpp"
#include "platform/gfx/Color.hpp"

namespace {

constexpr const char* kJoinedRoomCell = "GroupCell";
constexpr int kListRowSection = 0;
constexpr int kRoomsSection = 1;
constexpr double kRoomsHeaderHeight = 22;

}  // namespace

void MyChatroomListViewController::initWithStyle(ui::TableViewStyle style) {
    ChatroomSearchList::initWithStyle(style);
    dataSource.clear();
}

void MyChatroomListViewController::viewDidLoad() {
    ChatroomSearchList::viewDidLoad();
    setUpList("title.mychatroom");
    reloadDataSource();
}

void MyChatroomListViewController::viewWillAppear(bool animated) {
    ChatroomSearchList::viewWillAppear(animated);
    // Back from a chat, a room joined there shows.
    reloadDataSource();
}

void MyChatroomListViewController::reloadDataSource() {
    dataSource = MyChatroom::joinedChatrooms();
    // Case is ignored, and rooms with equal names keep the record's order. Names "Beta", "" and
    // "alpha" come out as "", "alpha", "Beta": a nameless room sorts by its empty name, not by the
    // id its row shows.
    std::stable_sort(dataSource.begin(), dataSource.end(), [](const MyChatroom& a, const MyChatroom& b) {
        return base::text::lowercase(a.chatroomName) < base::text::lowercase(b.chatroomName);
    });
    tableView()->reloadData();
}

void MyChatroomListViewController::showChatroomList() {
    auto rooms = std::make_shared<ChatroomListViewController>();
    rooms->initWithStyle(ui::TableViewStyle::Plain);
    pushScreen(*this, rooms);
}

// Hands the search the id and name of the rooms now in dataSource, as copies that a later reload
// does not touch.
std::vector<ChatroomRow> MyChatroomListViewController::searchedRooms() const {
    std::vector<ChatroomRow> rooms;
    rooms.reserve(dataSource.size());
    for (const auto& room : dataSource) rooms.push_back({room.chatroomId, room.chatroomName});
    return rooms;
}

// The pointer leads into dataSource, so it holds until the list is next reloaded or erased from.
// With three rooms, rows 0 to 2 of the rooms section give a room; row 3 and the first section give
// null.
const MyChatroom* MyChatroomListViewController::roomAt(const ui::IndexPath& indexPath) const {
    if (indexPath.section != kRoomsSection || indexPath.row < 0 ||
        indexPath.row >= static_cast<int>(dataSource.size())) {
        return nullptr;
    }
    return &dataSource[static_cast<std::size_t>(indexPath.row)];
}

int MyChatroomListViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (section == kListRowSection) return 1;
    return section == kRoomsSection ? static_cast<int>(dataSource.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> MyChatroomListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    if (indexPath.section == kListRowSection) {
        return roomCell(table, kJoinedRoomCell, "group_joinpublicgroup", base::localizedOr("title.chatroomlist", ""));
    }
    const auto* room = roomAt(indexPath);
    std::string text;
    // A room without a name shows its id; a row past the end of the list gives an empty text.
    if (room) text = room->chatroomName.empty() ? room->chatroomId : room->chatroomName;
    return roomCell(table, kJoinedRoomCell, "groupPublicHeader", text);
}

std::optional<double> MyChatroomListViewController::tableView_heightForHeaderInSection(ui::TableView&, int section) {
    return section == kRoomsSection ? kRoomsHeaderHeight : 0;
}

std::shared_ptr<ui::View> MyChatroomListViewController::tableView_viewForHeaderInSection(ui::TableView& table,
                                                                                        int section) {
    if (section != kRoomsSection) return nullptr;
    auto header = ui::makeView<ui::View>({0, 0, table.frame().size.width, kRoomsHeaderHeight});
    header->setBackgroundColor(gfx::Color(0.88, 0.88, 0.88));
    return header;
}

void MyChatroomListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == kListRowSection) {
        showChatroomList();
        return;
    }
    if (const auto* room = roomAt(indexPath)) {
        // Copied first, because a reload while the chat opens could leave the pointer dangling.
        const MyChatroom chosen = *room;
        openChatroom(chosen.chatroomId, chosen.chatroomName);
    }
}

bool MyChatroomListViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The fixed row is no room and cannot be deleted.
    return indexPath.section == kRoomsSection;
}

void MyChatroomListViewController::tableView_commitEditingStyle(ui::TableView& table,
                                                                ui::TableViewCellEditingStyle style,
                                                                const ui::IndexPath& indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete || !roomAt(indexPath)) return;
    // Only forgotten here: the member stays in the room on the service.
    const std::string chatroomId = dataSource[static_cast<std::size_t>(indexPath.row)].chatroomId;
    // The id was copied above since the erase destroys its room. The erase comes before the reload
    // so that the row count and the list agree.
    dataSource.erase(dataSource.begin() + indexPath.row);
    table.reloadData();
    MyChatroom::forgetChatroom(chatroomId);
}

void MyChatroomListViewController::slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) {
    // The rows are read again on every appearance; a pull only ends.
    refreshView.endRefresh();
}

void MyChatroomListViewController::onRemovedFromChatroom(const im::ImChatroom& room, im::ImChatroomLeaveReason) {
    auto found = std::find_if(dataSource.begin(), dataSource.end(),
                              [&](const MyChatroom& mine) { return mine.chatroomId == room.chatroomId; });
    // A room that is not in the list needs no change here.
    if (found == dataSource.end()) return;
    // The record goes first; forgetChatroom does not touch dataSource, so found is still valid for
    // the erase.
    MyChatroom::forgetChatroom(room.chatroomId);
    dataSource.erase(found);
    tableView()->reloadData();
}
