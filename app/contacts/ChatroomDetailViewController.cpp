/*
 * Shows a chat room as a four-row table whose first row holds the grid of occupants. Loading the
 * view starts a fetch: a job on the work queue reads the room and then its occupants, and posts
 * both back to the main loop, where fetched stores them. From there reloadDataSource rebuilds the
 * tiles, and the table is reloaded last because the height of the first row comes from the
 * finished grid. The initializer has to run before the view loads, since the fetch takes its id
 * from chatroom.
 */
#include "app/contacts/ChatroomDetailViewController.hpp"

#include "app/contacts/ContactView.hpp"
#include "app/contacts/SettingsParts.hpp"
#include "app/contacts/GroupScreens.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "services/im/ChatroomManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kRoomDetailCell = "Cell";
constexpr double kRoomDetailRowHeight = 50;
// The values are the table's row indexes, so they must stay in step with the four rows the class
// reports.
enum RoomDetailRow { kRoomGridRow = 0, kRoomIdRow, kRoomDescriptionRow, kRoomCountRow };

std::string roomDetailText(std::string_view key) { return base::localizedOr(key, ""); }

}  // namespace

void ChatroomDetailViewController::initWithChatroomId(const std::string& chatroomId) {
    initWithStyle(ui::TableViewStyle::Plain);
    dataSource.clear();
    chatroom = im::ImChatroom::chatroomWithId(chatroomId);
}

void ChatroomDetailViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    tableView()->setTableFooterView(ui::makeView<ui::View>());
    navigationItem()->setLeftBarButtonItem(chatBackItem(base::bind(
        weakSelf<ChatroomDetailViewController>(), [](ChatroomDetailViewController& screen) { popScreen(screen); })));
    fetchChatroomInfo();
}

const std::shared_ptr<ui::ScrollView>& ChatroomDetailViewController::scrollView() {
    if (!scrollView_) {
        // A provisional frame, one tile high; refreshScrollView sets the real one from the number
        // of occupants.
        scrollView_ = ui::makeView<ui::ScrollView>({10, 10, view()->frame().size.width - 20, kTileSize});
    }
    return scrollView_;
}

void ChatroomDetailViewController::fetchChatroomInfo() {
    showHudInView(*this, view(), roomDetailText("loadData"));
    // The job works on its own copy of the id, so it does not read the screen's members from
    // another thread.
    const std::string chatroomId = chatroom.chatroomId;
    std::weak_ptr<ChatroomDetailViewController> weak = weakSelf<ChatroomDetailViewController>();
    base::WorkQueue::global().async([weak, chatroomId] {
        // Nothing to read for a screen already gone.
        if (weak.expired()) return;
        auto& rooms = im::ImClient::shared().chatroomManager();
        auto info = rooms.fetchChatroomInfo(chatroomId);
        // Stays empty unless both reads succeed, so a room whose occupants could not be read
        // counts as a failure too.
        std::optional<im::ImChatroom> room;
        std::vector<std::string> names;
        if (!info.error && info.chatroom) {
            auto page = rooms.fetchOccupants(info.chatroom->chatroomId, "", -1);
            if (!page.error) {
                room = info.chatroom;
                names = std::move(page.page.list);
            }
        }
        base::RunLoop::main().post(base::bind(weak, [room, names](ChatroomDetailViewController& screen) {
            screen.fetched(room, names);
        }));
    });
}

void ChatroomDetailViewController::fetched(const std::optional<im::ImChatroom>& room,
                                           const std::vector<std::string>& names) {
    // On failure the old room, title and occupants stay, yet reloadDataSource still runs, because
    // it also takes down the loading HUD.
    if (room) {
        chatroom = *room;
        setTitle(chatroom.chatroomSubject);
        occupants = names;
    }
    reloadDataSource();
    if (!room) showHint(*this, roomDetailText("chatroom.fetchInfoFail"));
}

void ChatroomDetailViewController::reloadDataSource() {
    dataSource = occupants;
    refreshScrollView();
    hideHud(*this);
}

void ChatroomDetailViewController::refreshScrollView() {
    auto grid = scrollView();
    // Walks a copy of the list, since removing a tile changes the grid's own list of subviews.
    for (const auto& tile : std::vector(grid->subviews())) tile->removeFromSuperview();
    const int count = static_cast<int>(dataSource.size());
    // One more place than occupants, so a full row still gets a row after it.
    const int rows = (count + 1) / kTilesPerRow + ((count + 1) % kTilesPerRow == 0 ? 0 : 1);
    const double width = tableView()->frame().size.width - 20;
    // Four occupants need five places, which is one row and a height of 60; five need six places,
    // so two rows and 120. With none there is still one row.
    grid->setFrame({10, 20, width, rows * kTileSize});
    grid->setContentSize({width, rows * kTileSize});
    for (int k = 0; k < count; ++k) {
        // The remainder gives the column and the whole quotient the row: tile 7 sits at x 120, y
        // 60.
        auto tile = ui::makeView<ContactView>(
            {kTileSize * (k % kTilesPerRow), kTileSize * (k / kTilesPerRow), kTileSize, kTileSize});
        tile->index = k;
        tile->setImage(gfx::Image::named("chatListCellHead.png"));
        tile->setRemark(dataSource[static_cast<std::size_t>(k)]);
        grid->addSubview(tile);
    }
    tableView()->reloadData();
}

std::shared_ptr<ui::TableViewCell> ChatroomDetailViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // All four rows share one cell identifier, so style and texts are reset before the row fills
    // in its own.
    auto cell = settingsCell(table, kRoomDetailCell, ui::TableViewCellStyle::Value1);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
    cell->textLabel()->setText("");
    cell->detailTextLabel()->setText("");
    // A reused cell may still hold the grid of row 0.
    if (scrollView_ && scrollView_->superview() == cell->contentView()) scrollView_->removeFromSuperview();
    switch (indexPath.row) {
        case kRoomGridRow:
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->contentView()->addSubview(scrollView());
            break;
        case kRoomIdRow:
            cell->textLabel()->setText(roomDetailText("chatroom.id"));
            cell->detailTextLabel()->setText(chatroom.chatroomId);
            break;
        case kRoomDescriptionRow:
            cell->textLabel()->setText(roomDetailText("chatroom.description"));
            cell->detailTextLabel()->setText(chatroom.chatroomDescription);
            break;
        case kRoomCountRow:
            cell->textLabel()->setText(roomDetailText("chatroom.occupantCount"));
            // occupants starts empty, so the first number is 0 until a fetch succeeds; 7 occupants
            // of at most 200 read "7 / 200".
            cell->detailTextLabel()->setText(base::format("%i / %i", static_cast<int>(occupants.size()),
                                                          chatroom.chatroomMaxOccupantsCount));
            break;
        default: break;
    }
    return cell;
}

std::optional<double> ChatroomDetailViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& indexPath) {
    // After a refresh the grid starts 20 below the top of the row, and the 40 leaves another 20
    // under it: one row of tiles makes a table row 100 high.
    if (indexPath.row == kRoomGridRow) return scrollView()->frame().size.height + 40;
    return kRoomDetailRowHeight;
}

void ChatroomDetailViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
}
