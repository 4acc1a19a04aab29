/*
 * Fetches the server's chat rooms and lists them in a table, on top of the search and cell
 * building of its base class. dataSource is the shared state: a successful fetch replaces it
 * whole, a destroyed room is erased from it, and the rows, taps and searches read from it. A load
 * shows a HUD that roomsArrived takes down again, whether the fetch worked or not.
 */
#include "app/contacts/ChatroomListViewController.hpp"

#include "app/foundation/UIViewController+HUD.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/WorkQueue.hpp"
#include "services/im/ChatroomManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kServerRoomCell = "GroupCell";

// The subject, or the id of a room without one.
const std::string& serverRoomName(const im::ImChatroom& room) {
    // The result refers into the room, so it must not outlive it.
    return room.chatroomSubject.empty() ? room.chatroomId : room.chatroomSubject;
}

}  // namespace

ChatroomListViewController::~ChatroomListViewController() {
    // A long list is let go off the main thread.
    if (!dataSource.empty()) base::WorkQueue::global().async([rooms = std::move(dataSource)] {});
}

void ChatroomListViewController::initWithStyle(ui::TableViewStyle style) {
    ChatroomSearchList::initWithStyle(style);
    dataSource.clear();
}

void ChatroomListViewController::viewDidLoad() {
    ChatroomSearchList::viewDidLoad();
    setUpList("title.chatroomlist");
    reloadDataSource();
}

void ChatroomListViewController::reloadDataSource() {
    // Takes down a HUD left by a fetch still running, so a second pull does not stack another one.
    hideHud(*this);
    showHudInView(*this, view(), base::localizedOr("loadData", ""));
    base::Callback<void(const im::ImCursorResult<im::ImChatroom>&, const im::ImErrorOpt&)> arrived =
        base::bind(weakSelf<ChatroomListViewController>(), &ChatroomListViewController::roomsArrived);
    im::ImClient::shared().chatroomManager().fetchChatrooms(
        "", -1, [arrived](const im::ImCursorResult<im::ImChatroom>& page, const im::ImErrorOpt& error) mutable {
            arrived(page, error);
        });
}

void ChatroomListViewController::roomsArrived(const im::ImCursorResult<im::ImChatroom>& page,
                                              const im::ImErrorOpt& error) {
    hideHud(*this);
    if (error) {
        // The rooms shown stay; a pull asks again.
        showHint(*this, base::localizedOr("chatroom.fetchListFail", ""));
        return;
    }
    dataSource = page.list;
    tableView()->reloadData();
}

std::vector<ChatroomRow> ChatroomListViewController::searchedRooms() const {
    std::vector<ChatroomRow> rooms;
    rooms.reserve(dataSource.size());
    // The rows go in as copies with their ids, so a search result can be opened without its index
    // in dataSource.
    for (const auto& room : dataSource) rooms.push_back({room.chatroomId, room.chatroomSubject});
    return rooms;
}

std::shared_ptr<ui::TableViewCell> ChatroomListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // A row outside the list gets a cell with empty text instead of reading past the end.
    const bool inList = indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource.size());
    return roomCell(table, kServerRoomCell, "groupPublicHeader",
                    inList ? serverRoomName(dataSource[static_cast<std::size_t>(indexPath.row)]) : std::string());
}

void ChatroomListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                   const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource.size())) return;
    const auto& room = dataSource[static_cast<std::size_t>(indexPath.row)];
    openChatroom(room.chatroomId, room.chatroomSubject);
}

void ChatroomListViewController::slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) {
    reloadDataSource();
    // The pull indicator ends at once, without waiting for the fetch; from here the HUD shows that
    // loading goes on.
    refreshView.endRefresh();
}

void ChatroomListViewController::onRemovedFromChatroom(const im::ImChatroom& room, im::ImChatroomLeaveReason reason) {
    // A room the member was only removed from still exists for the others.
    if (reason != im::ImChatroomLeaveReason::Destroyed) return;
    for (auto it = dataSource.begin(); it != dataSource.end(); ++it) {
        if (it->chatroomId != room.chatroomId) continue;
        // Erasing invalidates the iterator, so the method returns without another step of the
        // loop; just the first entry with this id is removed.
        dataSource.erase(it);
        tableView()->reloadData();
        return;
    }
}
