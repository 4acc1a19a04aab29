/*
 * Holds what a searchable chat room list needs: the table with its search bar and pull view, the
 * search display, the building of cells and the opening of a chat. A derived list calls setUpList
 * once its view has loaded, and supplies its rooms through searchedRooms. Typed text runs from the
 * search bar through the realtime search, and the results go by way of the main loop into the
 * search display, whose callbacks draw and open the rows found.
 */
#include "app/contacts/ChatroomSearchList.hpp"

#include "app/contacts/GroupScreens.hpp"
#include "app/widgets/BaseTableViewCell.hpp"
#include "app/widgets/ChatRefreshDrop.hpp"
#include "app/widgets/ListSearch.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kSearchResultCell = "ContactListCell";
constexpr const char* kSearchRoomImage = "groupPublicHeader";
constexpr double kRoomSearchBarHeight = 44;
constexpr double kRoomRowHeight = 50;

// Gives null for a row out of range and for an entry that holds another type. The pointer leads
// into resultsSource, so it is good only until those results change.
const ChatroomRow* resultAt(const IMSearchDisplayController& display, const ui::IndexPath& indexPath) {
    const auto& found = display.resultsSource;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(found.size())) return nullptr;
    return std::any_cast<ChatroomRow>(&found[static_cast<std::size_t>(indexPath.row)]);
}

}  // namespace

// The raw pointer is used because weak pointers to this object have already expired when its
// destructor runs.
ChatroomSearchList::~ChatroomSearchList() { im::ImClient::shared().chatManager().removeListener(this); }

void ChatroomSearchList::setUpList(const char* titleKey) {
    setEdgesForExtendedLayout(ui::RectEdges::None);
    auto& chat = im::ImClient::shared().chatManager();
    // Removing first keeps a repeated call from registering the screen twice.
    chat.removeListener(this);
    chat.addListener(weakSelf<im::ChatListener>());
    setTitle(base::localizedOr(titleKey, ""));
    setUpChatListTable(*tableView(), searchBar(), slimeView());
    // Called for its effect alone: it builds the search display now, as the result and cancel
    // handlers use the member without creating it.
    searchController();
    navigationItem()->setLeftBarButtonItem(chatBackItem(
        base::bind(weakSelf<ChatroomSearchList>(), [](ChatroomSearchList& screen) { popScreen(screen, true); })));
}

const std::shared_ptr<IMSearchBar>& ChatroomSearchList::searchBar() {
    if (!searchBar_) {
        searchBar_ = ui::makeView<IMSearchBar>({0, 0, view()->frame().size.width, kRoomSearchBarHeight});
        searchBar_->setDelegate(weakSelf<ui::SearchBarDelegate>());
        searchBar_->setPlaceholder(base::localizedOr("search", ""));
        searchBar_->setBackgroundColor(gfx::Color(0.747, 0.756, 0.751));
    }
    return searchBar_;
}

const std::shared_ptr<IMSearchDisplayController>& ChatroomSearchList::searchController() {
    if (searchController_) return searchController_;
    searchController_ = std::make_shared<IMSearchDisplayController>();
    searchController_->initWithSearchBar(searchBar(), sharedSelf<ChatroomSearchList>());
    searchController_->searchResultsTableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    auto self = weakSelf<ChatroomSearchList>();
    // The screen owns the controller that stores these callbacks, so they hold the screen weakly;
    // a strong hold would make a cycle that keeps both alive.
    searchController_->cellForRowAtIndexPathCompletion =
        base::bind(self, [](ChatroomSearchList& screen, ui::TableView& table, const ui::IndexPath& indexPath) {
            const auto* room = resultAt(*screen.searchController_, indexPath);
            // A room without a name shows an empty row here, never its id.
            return roomCell(table, kSearchResultCell, kSearchRoomImage, room ? room->chatroomName : std::string());
        });
    searchController_->heightForRowAtIndexPathCompletion =
        base::bind(self, [](ui::TableView&, const ui::IndexPath&) { return kRoomRowHeight; });
    searchController_->didSelectRowAtIndexPathCompletion =
        base::bind(self, [](ChatroomSearchList& screen, ui::TableView& table, const ui::IndexPath& indexPath) {
            table.deselectRowAtIndexPath(indexPath, true);
            const auto* found = resultAt(*screen.searchController_, indexPath);
            if (!found) return;
            // A copy, because found points into the result list, which ending the editing or
            // opening the chat may replace.
            const ChatroomRow room = *found;
            if (screen.searchBar_) screen.searchBar_->endEditing(true);
            screen.openChatroom(room.chatroomId, room.chatroomName);
        });
    return searchController_;
}

const std::shared_ptr<ui::RefreshDropView>& ChatroomSearchList::slimeView() {
    if (!slimeView_) {
        slimeView_ = makeChatRefreshDrop(view()->bounds().size.width, weakSelf<ui::RefreshDropViewDelegate>());
    }
    return slimeView_;
}

std::shared_ptr<ui::TableViewCell> ChatroomSearchList::roomCell(ui::TableView& table, const char* identifier,
                                                                const char* image, const std::string& text) {
    // The cast yields null both when no cell waits for reuse and when it is of another class;
    // either way a new one is made under the same identifier.
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = std::make_shared<BaseTableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, identifier);
    }
    cell->imageView()->setImage(gfx::Image::named(image));
    cell->textLabel()->setText(text);
    return cell;
}

void ChatroomSearchList::openChatroom(const std::string& chatroomId, const std::string& title) {
    auto chat = ScreenDirectory::shared().chat(chatroomId, im::ImConversationType::ChatRoom);
    if (!chat) return;
    chat->setTitle(title);
    pushScreen(*this, chat);
}

// --- Pulling and searching

void ChatroomSearchList::scrollViewDidScroll(ui::ScrollView&) {
    // Reads the member rather than slimeView(), so scrolling does not create the pull view.
    if (slimeView_) slimeView_->scrollViewDidScroll();
}

void ChatroomSearchList::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView_) slimeView_->scrollViewDidEndDraging();
}

void ChatroomSearchList::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
    listSearchBegan(bar, searchController().get());
}

void ChatroomSearchList::searchBar_textDidChange(ui::SearchBar&, const std::string& searchText) {
    const auto rooms = searchedRooms();
    // Each change of the text takes a new snapshot of the rooms, so a fetch that replaces the list
    // meanwhile leaves the entries being searched untouched.
    auto source = std::make_shared<RealtimeSearchUtil::Source>(rooms.begin(), rooms.end());
    searchSource_ = source;
    auto selector = [](const std::any& entry) -> std::optional<std::string> {
        const auto* room = std::any_cast<ChatroomRow>(&entry);
        // A room without a name is searched as an empty text; an entry of another type gives no
        // text at all.
        return room ? std::optional<std::string>(room->chatroomName) : std::nullopt;
    };
    auto self = weakSelf<ChatroomSearchList>();
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(
        searchSource_, searchText, selector, [self](std::shared_ptr<const RealtimeSearchUtil::Source> results) {
            // Posted to the main loop because the results change what the search display shows;
            // capturing the shared pointer keeps them alive until then.
            base::RunLoop::main().post(base::bind(self, [results](ChatroomSearchList& screen) {
                listSearchResultsArrived(screen.searchController_.get(), results);
            }));
        });
}

void ChatroomSearchList::searchBarSearchButtonClicked(ui::SearchBar& bar) { bar.endEditing(true); }

void ChatroomSearchList::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    // Passes the member as it is, null included, rather than building a search display just to end
    // it.
    listSearchCancelled(bar, searchController_.get());
    // The search display is over: the bar goes back in place over the rows.
    auto table = tableView();
    table->setTableHeaderView(nullptr);
    table->setTableHeaderView(searchBar());
}
