#include "app/contacts/GroupListViewController.hpp"

#include "app/contacts/CreateGroupViewController.hpp"
#include "app/contacts/GroupScreens.hpp"
#include "app/contacts/PublicGroupListViewController.hpp"
#include "app/widgets/BaseTableViewCell.hpp"
#include "app/widgets/ChatRefreshDrop.hpp"
#include "app/widgets/ListSearch.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

GroupListViewController::~GroupListViewController() { im::ImClient::shared().chatManager().removeListener(this); }

void GroupListViewController::initWithStyle(ui::TableViewStyle style) {
    ui::TableViewController::initWithStyle(style);
    dataSource.clear();
}

void GroupListViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle(groupText("title.group"));
    auto& chat = im::ImClient::shared().chatManager();
    chat.removeListener(this);
    chat.addListener(weakSelf<im::ChatListener>());
    setUpChatListTable(*tableView(), searchBar(), slimeView());
    searchController();
    setBackButton(*this);
    reloadDataSource();
}

void GroupListViewController::reloadDataSource() {
    dataSource = im::ImClient::shared().groupManager().groupList();
    if (isViewLoaded()) tableView()->reloadData();
}

const std::shared_ptr<ui::RefreshDropView>& GroupListViewController::slimeView() {
    if (!slimeView_) {
        slimeView_ = makeChatRefreshDrop(view()->bounds().size.width, weakSelf<ui::RefreshDropViewDelegate>());
    }
    return slimeView_;
}

const std::shared_ptr<IMSearchBar>& GroupListViewController::searchBar() {
    if (!searchBar_) searchBar_ = makeGroupSearchBar(view()->frame().size.width, weakSelf<ui::SearchBarDelegate>());
    return searchBar_;
}

const std::shared_ptr<IMSearchDisplayController>& GroupListViewController::searchController() {
    if (!searchController_) buildSearchController();
    return searchController_;
}

void GroupListViewController::buildSearchController() {
    searchController_ = makeGroupSearchDisplay(
        searchBar(), sharedSelf<ui::ViewController>(),
        base::bind(weakSelf<GroupListViewController>(),
                   [](GroupListViewController& s, const im::ImGroup& group) { s.openChat(group, false); }));
}

int GroupListViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? 2 : static_cast<int>(dataSource.size());
}

std::shared_ptr<ui::TableViewCell> GroupListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = listRowCell(table, "GroupCell");
    if (indexPath.section == 0) {
        const bool create = indexPath.row == 0;
        cell->textLabel()->setText(groupText(create ? "group.create.group" : "group.create.join"));
        cell->imageView()->setImage(gfx::Image::named(create ? "group_creategroup" : "group_joinpublicgroup"));
    } else if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource.size())) {
        cell->imageView()->setImage(gfx::Image::named("group_header"));
        cell->textLabel()->setText(shownGroupName(dataSource[static_cast<std::size_t>(indexPath.row)]));
    }
    return cell;
}

std::optional<double> GroupListViewController::tableView_heightForHeaderInSection(ui::TableView&, int section) {
    return section == 0 ? 0 : 22;
}

std::shared_ptr<ui::View> GroupListViewController::tableView_viewForHeaderInSection(ui::TableView& table, int section) {
    if (section == 0) return nullptr;
    auto header = ui::makeView<ui::View>({0, 0, table.frame().size.width, 22});
    header->setBackgroundColor(gfx::Color(0.88, 0.88, 0.88));
    return header;
}

void GroupListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        if (indexPath.row == 0) {
            createGroup();
        } else {
            showPublicGroupList();
        }
        return;
    }
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource.size())) {
        const auto group = dataSource[static_cast<std::size_t>(indexPath.row)];
        openChat(group, true);
    }
}

void GroupListViewController::openChat(const im::ImGroup& group, bool titled) {
    auto chat = ScreenDirectory::shared().chat(group.groupId, im::ImConversationType::GroupChat);
    if (!chat) return;
    if (titled) chat->setTitle(group.groupSubject);
    pushScreen(*this, chat);
}

void GroupListViewController::showPublicGroupList() {
    auto list = std::make_shared<PublicGroupListViewController>();
    list->initWithStyle(ui::TableViewStyle::Plain);
    pushScreen(*this, list);
}

void GroupListViewController::createGroup() {
    auto create = std::make_shared<CreateGroupViewController>();
    create->init();
    pushScreen(*this, create);
}

// --- Search

void GroupListViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
    listSearchBegan(bar, searchController().get());
}

void GroupListViewController::searchBar_textDidChange(ui::SearchBar&, const std::string& searchText) {
    searchLoadedList<im::ImGroup>(
        dataSource, searchText, [](const im::ImGroup& g) { return std::optional<std::string>(g.groupSubject); },
        base::bind(weakSelf<GroupListViewController>(),
                   [](GroupListViewController& s, std::shared_ptr<const RealtimeSearchUtil::Source> results) {
                       listSearchResultsArrived(s.searchController_.get(), results);
                   }));
}

void GroupListViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    listSearchCancelled(bar, searchController_.get());
    // The bar goes back to the top of the list.
    tableView()->setTableHeaderView(nullptr);
    tableView()->setTableHeaderView(searchBar());
}

// --- Pull to refresh

void GroupListViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (slimeView_) slimeView_->scrollViewDidScroll();
}

void GroupListViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView_) slimeView_->scrollViewDidEndDraging();
}

void GroupListViewController::slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) {
    base::Callback<void(const std::vector<im::ImGroup>&, const im::ImErrorOpt&)> fetched = base::bind(
        weakSelf<GroupListViewController>(),
        [](GroupListViewController& s, const std::vector<im::ImGroup>& groups, const im::ImErrorOpt& error) {
            if (error) return;
            s.dataSource = groups;
            s.tableView()->reloadData();
        });
    im::ImClient::shared().groupManager().fetchMyGroupsList(
        [fetched](const std::vector<im::ImGroup>& groups, const im::ImErrorOpt& error) mutable {
            fetched(groups, error);
        });
    refreshView.endRefresh();
}
