/*
 * Lists the IM client's one-to-one conversations, newest first, and lets the member open, search
 * and delete them. dataSource is a snapshot that refreshDataSource rebuilds on appearing, on a
 * pull and on client events, reloading the table with it. Rows of the list and of the search
 * results both go through configureCell. A partner's name comes from the conversation or from
 * lookedUp_; otherwise lookUpMember asks for it and memberArrived fills the cells still showing
 * that partner. Client events are heard only between viewWillAppear and viewWillDisappear.
 */
#include "app/chat/ChatListViewController.hpp"

#include <algorithm>

#include "app/QivCore/BaseModel.hpp"
#include "app/chat/ChatListCell.hpp"
#include "app/chat/ConvertToCommonEmoticonsHelper.hpp"
#include "app/chat/NSDate+Category.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/RobotManager.hpp"
#include "app/widgets/ChatRefreshDrop.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ListSearch.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

// The list and the search results are separate tables with separate reuse identifiers, which
// differ only in case. Each must be dequeued from the table it was registered on.
constexpr const char* kCellIdentifier = "chatListCell";
constexpr const char* kResultIdentifier = "ChatListCell";
constexpr const char* kPlaceholderImage = "chatListCellHead.png";
constexpr double kSearchBarHeight = 44;

std::string listText(std::string_view key) { return base::localizedOr(key, ""); }

std::int64_t latestStamp(const im::ImConversation& conversation) {
    auto latest = conversation.latestMessage();
    // A conversation without messages counts as time 0 and so sorts behind those with a later
    // stamp.
    return latest ? latest->timestamp : 0;
}

}  // namespace

void ChatListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto& chat = im::ImClient::shared().chatManager();
    (void)chat.loadAllConversationsFromDatabase(false);
    // Runs after the stored conversations are loaded, because it walks the manager's list, and
    // before the first refreshDataSource, so the emptied ones do not appear as rows.
    removeEmptyConversationsFromDB();

    auto root = view();
    const auto bounds = root->bounds();
    searchBar = ui::makeView<IMSearchBar>({0, 0, bounds.size.width, kSearchBarHeight});
    searchBar->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    searchBar->setDelegate(weakSelf<ui::SearchBarDelegate>());
    searchBar->setPlaceholder(listText("search"));
    searchBar->setBackgroundColor(gfx::Color(0.747, 0.756, 0.751));

    tableView = ui::makeView<ui::TableView>(
        {0, kSearchBarHeight, bounds.size.width, bounds.size.height - kSearchBarHeight});
    tableView->setBackgroundColor(gfx::Color::white());
    tableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setTableFooterView(ui::makeView<ui::View>());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->registerClass<ChatListCell>(kCellIdentifier);

    // The drop view lives inside the table and scrolls with it. It reports a completed pull to
    // slimeRefreshStartRefresh through its weak delegate.
    slimeView = makeChatRefreshDrop(bounds.size.width, weakSelf<ui::RefreshDropViewDelegate>());
    slimeView->setBackgroundColor(gfx::Color::white());

    root->addSubview(searchBar);
    root->addSubview(tableView);
    tableView->addSubview(slimeView);

    // These two come last because they need what was built above: the strip takes its width from
    // tableView, and the search controller is attached to searchBar.
    buildNetworkStateView();
    buildSearchController();
    navigationItem()->setTitle("私信");
}

void ChatListViewController::buildNetworkStateView() {
    const double width = tableView->frame().size.width;
    // Only built here, not shown: isConnect and networkChanged install it as the table's header or
    // take it out again. On a table 375 wide the label gets 375 - 35 - 10 = 330 points.
    networkStateView = ui::makeView<ui::View>({0, 0, width, 44});
    networkStateView->setBackgroundColor(gfx::Color(1, 199 / 255.0, 199 / 255.0, 0.5));
    auto icon = ui::makeView<ui::ImageView>({10, (44 - 20) / 2.0, 20, 20});
    icon->setImage(gfx::Image::named("messageSendFail"));
    networkStateView->addSubview(icon);
    auto label = ui::makeView<ui::Label>({35, 0, width - 35 - 10, 44});
    label->setFont(gfx::Font::system(15));
    label->setTextColor(gfx::Color::gray());
    label->setBackgroundColor(gfx::Color::clear());
    label->setText(listText("network.disconnection"));
    networkStateView->addSubview(label);
}

void ChatListViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Catches up with messages and deletions that happened while no listener was registered.
    refreshDataSource();
    registerNotifications();
    // Events of the time off screen were not heard: the connection may have
    // changed meanwhile.
    isConnect(im::ImClient::shared().chatManager().isConnected());
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(false);
}

void ChatListViewController::viewWillDisappear(bool animated) {
    unregisterNotifications();
    BaseViewController::viewWillDisappear(animated);
}

void ChatListViewController::registerNotifications() {
    // Removing first keeps a repeated call from registering the screen twice, which would handle
    // each event twice.
    unregisterNotifications();
    im::ImClient::shared().chatManager().addListener(weakSelf<im::ChatListener>());
}

void ChatListViewController::unregisterNotifications() {
    im::ImClient::shared().chatManager().removeListener(this);
}

void ChatListViewController::refreshDataSource() {
    // The snapshot and the reload belong together: the table's row count and cells are read
    // straight from dataSource, so changing one without the other would leave the table asking for
    // rows that no longer exist. tableView is null until viewDidLoad.
    dataSource = loadDataSource();
    if (tableView) tableView->reloadData();
    showEmptyNotice();
    hideHud(*this);
}

// Called after each change to dataSource, by refreshDataSource and after a deletion, so the notice
// follows the row count.
void ChatListViewController::showEmptyNotice() {
    if (tableView) ListNotice::show(*tableView, dataSource.empty() ? ListNotice::kNoConversations : "");
}

std::vector<im::ImConversationPtr> ChatListViewController::loadDataSource() const {
    std::vector<im::ImConversationPtr> rows;
    for (const auto& conversation : im::ImClient::shared().chatManager().conversations()) {
        // Groups and chat rooms are left out; only conversations of type Chat become rows.
        if (conversation && conversation->conversationType() == im::ImConversationType::Chat) {
            rows.push_back(conversation);
        }
    }
    // Stable: conversations whose latest messages share a time keep the
    // client's order.
    std::vector<std::pair<std::int64_t, im::ImConversationPtr>> stamped;
    stamped.reserve(rows.size());
    // Each stamp is read once, so the sort compares fixed numbers. Using row twice in this call is
    // sound: std::move is only a cast, and the pointer is moved inside emplace_back, after
    // latestStamp has returned.
    for (auto& row : rows) stamped.emplace_back(latestStamp(*row), std::move(row));
    // Stamps 30, 50, 30 become 50, then the first 30, then the second.
    std::stable_sort(stamped.begin(), stamped.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // The sort worked on moved pointers, so rows now holds only nulls and must be emptied before
    // it is refilled.
    rows.clear();
    for (auto& [stamp, row] : stamped) rows.push_back(std::move(row));
    return rows;
}

void ChatListViewController::removeEmptyConversationsFromDB() {
    // Names are collected first and removed in one call afterwards, so the manager's list is not
    // changed while it is being walked. Conversations of any type without a message go, and chat
    // rooms go even when they have messages.
    std::vector<std::string> chatters;
    for (const auto& conversation : im::ImClient::shared().chatManager().conversations()) {
        if (!conversation) continue;
        if (!conversation->latestMessage() ||
            conversation->conversationType() == im::ImConversationType::ChatRoom) {
            chatters.push_back(conversation->chatter());
        }
    }
    if (!chatters.empty()) (void)im::ImClient::shared().chatManager().removeConversationsByChatters(chatters, true, false);
}

// Works like removeEmptyConversationsFromDB but picks chat rooms alone, so empty one-to-one
// conversations stay.
void ChatListViewController::removeChatroomConversationsFromDB() {
    std::vector<std::string> chatters;
    for (const auto& conversation : im::ImClient::shared().chatManager().conversations()) {
        if (conversation && conversation->conversationType() == im::ImConversationType::ChatRoom) {
            chatters.push_back(conversation->chatter());
        }
    }
    if (!chatters.empty()) (void)im::ImClient::shared().chatManager().removeConversationsByChatters(chatters, true, false);
}

std::string ChatListViewController::subTitleMessageByConversation(const im::ImConversation& conversation) {
    auto latest = conversation.latestMessage();
    if (!latest || latest->messageBodies.empty()) return {};
    // A message can have several bodies; the last one decides the row's text. Kinds without a case
    // below leave the line empty.
    const auto& body = latest->messageBodies.back();
    switch (body.kind) {
        case im::ImBodyKind::Text: {
            auto& robots = RobotManager::sharedInstance();
            // Asked before the text is used, because a robot's menu message also arrives with a
            // text body and has a digest of its own.
            if (robots.isRobotMenuMessage(*latest)) return robots.getRobotMenuMessageDigest(*latest);
            return ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body.text);
        }
        case im::ImBodyKind::Image: return listText("message.image1");
        case im::ImBodyKind::Video: return listText("message.video1");
        case im::ImBodyKind::Location: return listText("message.location1");
        case im::ImBodyKind::Voice: return listText("message.voice1");
        default: return {};
    }
}

std::string ChatListViewController::lastMessageTimeByConversation(const im::ImConversation& conversation) {
    auto latest = conversation.latestMessage();
    if (!latest) return {};
    return NSDateCategory::formattedTimeFromTimeInterval(latest->timestamp);
}

std::int64_t ChatListViewController::unreadMessageCountByConversation(const im::ImConversation& conversation) {
    return conversation.unreadMessagesCount();
}

void ChatListViewController::isConnect(bool connected) {
    if (!tableView) return;
    // The strip is kept as a member, so it can be taken out and put back without being rebuilt.
    // Passing null removes the header.
    tableView->setTableHeaderView(connected ? nullptr : networkStateView);
}

void ChatListViewController::networkChanged(im::ImConnectionState state) {
    if (!tableView) return;
    // Only Disconnected shows the strip; any other state takes it away.
    tableView->setTableHeaderView(state == im::ImConnectionState::Disconnected ? networkStateView : nullptr);
}

// --- Search

void ChatListViewController::buildSearchController() {
    searchController = std::make_shared<IMSearchDisplayController>();
    searchController->initWithSearchBar(searchBar, sharedController());
    auto results = searchController->searchResultsTableView();
    results->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    results->registerClass<ChatListCell>(kResultIdentifier);
    // The callbacks hold this screen weakly, because the screen owns the search controller that
    // stores them.
    auto self = weakSelf<ChatListViewController>();
    searchController->cellForRowAtIndexPathCompletion =
        base::bind(self, [](ChatListViewController& list, ui::TableView& table, const ui::IndexPath& indexPath) {
            return list.searchResultCell(table, indexPath);
        });
    searchController->heightForRowAtIndexPathCompletion =
        base::bind(self, [](ui::TableView& table, const ui::IndexPath& indexPath) {
            return ChatListCell::tableView_heightForRowAtIndexPath(&table, indexPath);
        });
    searchController->didSelectRowAtIndexPathCompletion =
        base::bind(self, [](ChatListViewController& list, ui::TableView& table, const ui::IndexPath& indexPath) {
            list.searchResultSelected(table, indexPath);
        });
}

void ChatListViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
    listSearchBegan(bar, searchController.get());
}

void ChatListViewController::searchBar_textDidChange(ui::SearchBar&, const std::string& searchText) {
    // Each conversation is searched by the name its row shows and by its chat
    // user name; a line break can never be typed into the bar, so no match
    // runs from one into the other.
    auto source = std::make_shared<RealtimeSearchUtil::Source>();
    // The names are worked out now and copied into a map, so the selector below reads neither
    // dataSource nor lookedUp_, both of which may change while a search is running.
    auto names = std::make_shared<std::map<std::string, std::string>>();
    for (const auto& conversation : dataSource) {
        source->emplace_back(conversation);
        std::string nick;
        if (auto member = knownMember(*conversation)) nick = member->member_nick;
        auto& robots = RobotManager::sharedInstance();
        if (robots.isRobotWithUsername(conversation->chatter())) {
            // Replaces the member's nick, as configureCell does, so the search goes by the name on
            // the row.
            if (auto robotNick = robots.getRobotNickWithUsername(conversation->chatter())) nick = *robotNick;
        }
        (*names)[conversation->chatter()] = nick;
    }
    searchSource_ = source;
    auto selector = [names = std::shared_ptr<const std::map<std::string, std::string>>(names)](
                        const std::any& entry) -> std::optional<std::string> {
        // The pointer form of any_cast gives null for an entry of another type instead of
        // throwing. Such entries yield no text.
        const auto* conversation = std::any_cast<im::ImConversationPtr>(&entry);
        if (!conversation || !*conversation) return std::nullopt;
        const auto& chatter = (*conversation)->chatter();
        auto nick = names->find(chatter);
        // A partner "u17" with the nick "Ann" is searched as "Ann", a line break and "u17"; while
        // the nick is unknown the first part is empty.
        return (nick == names->end() ? std::string() : nick->second) + "\n" + chatter;
    };
    auto self = weakSelf<ChatListViewController>();
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(
        searchSource_, searchText, selector, [self](std::shared_ptr<const RealtimeSearchUtil::Source> results) {
            // The results change the search table, so they are handed to the main run loop
            // whichever thread the search answers on. The screen is bound weakly because it may be
            // gone by then.
            base::RunLoop::main().post(base::bind(self, [results](ChatListViewController& list) {
                list.searchResultsArrived(results);
            }));
        });
}

void ChatListViewController::searchResultsArrived(const std::shared_ptr<const RealtimeSearchUtil::Source>& results) {
    listSearchResultsArrived(searchController.get(), results);
}

void ChatListViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) { bar.endEditing(true); }

void ChatListViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    listSearchCancelled(bar, searchController.get());
}

std::shared_ptr<ui::TableViewCell> ChatListViewController::searchResultCell(ui::TableView& table,
                                                                           const ui::IndexPath& indexPath) {
    // A row outside the results, or an entry that is not a conversation, still returns this cell
    // without configuring it, since the table must be given one.
    auto cell = table.dequeueReusableCell<ChatListCell>(kResultIdentifier, indexPath);
    const auto& results = searchController->resultsSource;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(results.size())) return cell;
    const auto* conversation = std::any_cast<im::ImConversationPtr>(&results[static_cast<std::size_t>(indexPath.row)]);
    if (conversation && *conversation) configureCell(*cell, **conversation, indexPath.row);
    return cell;
}

void ChatListViewController::searchResultSelected(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (searchBar) searchBar->endEditing(true);
    const auto& results = searchController->resultsSource;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(results.size())) return;
    const auto* conversation = std::any_cast<im::ImConversationPtr>(&results[static_cast<std::size_t>(indexPath.row)]);
    // Passing false means a chat opened from the search does not get this screen as its delegate.
    if (conversation && *conversation) openChat(**conversation, false);
}

// --- Rows

int ChatListViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource.size());
}

std::optional<double> ChatListViewController::tableView_heightForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& indexPath) {
    return ChatListCell::tableView_heightForRowAtIndexPath(&table, indexPath);
}

std::shared_ptr<ui::TableViewCell> ChatListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<ChatListCell>(kCellIdentifier, indexPath);
    // at() throws on a row beyond dataSource, so this relies on the table being reloaded or told
    // of each change to the snapshot.
    configureCell(*cell, *dataSource.at(static_cast<std::size_t>(indexPath.row)), indexPath.row);
    return cell;
}

MemberModelPtr ChatListViewController::knownMember(const im::ImConversation& conversation) const {
    // Kept in a local, because the iterator found below points into it.
    const auto ext = conversation.ext();
    if (ext.is_object()) {
        auto info = ext.find(kMemberInfoKey);
        // The record carried by the conversation itself wins over an earlier lookup. It is built
        // anew on each call, so callers should not compare the returned pointers.
        if (info != ext.end() && info->is_object()) return makeRecord<MemberModel>(*info);
    }
    // Null means the partner is not known yet, which configureCell takes as the cue for a lookup.
    auto found = lookedUp_.find(conversation.chatter());
    return found == lookedUp_.end() ? nullptr : found->second;
}

// Shared by configureCell and memberArrived. It goes by cell.chatter, so that field must be set
// before the call.
void ChatListViewController::fillCell(ChatListCell& cell, const MemberModel& member) const {
    if (cell.chatter == kAdmin) {
        // The admin row keeps its fixed name and gets no avatar address, so the placeholder stays.
        cell.setName(kAdmin);
    } else {
        cell.setName(member.member_nick);
        cell.imageURL = member.member_avatar;
    }
    auto& robots = RobotManager::sharedInstance();
    if (robots.isRobotWithUsername(cell.chatter)) {
        // Comes after the member's nick so that a robot's own nick replaces it.
        if (auto nick = robots.getRobotNickWithUsername(cell.chatter)) cell.setName(*nick);
    }
    // The avatar address is only a field; the cell loads it in its next layout pass.
    cell.setNeedsLayout();
}

void ChatListViewController::configureCell(ChatListCell& cell, const im::ImConversation& conversation, int row) {
    const std::string& chatter = conversation.chatter();
    // A reused cell forgets the conversation it showed before: until the
    // partner is known the row reads as the chat user name.
    cell.chatter = chatter;
    // Otherwise a reused cell would keep the previous partner's picture until, or unless, a member
    // record arrives.
    cell.imageURL.clear();
    cell.setName(chatter == kAdmin ? std::string(kAdmin) : chatter);
    if (auto member = knownMember(conversation)) {
        curMM = member;
        fillCell(cell, *member);
    } else if (chatter != kAdmin) {
        // Scrolling brings the same partner here many times; lookUpMember itself drops repeats
        // while a request is running.
        lookUpMember(chatter);
    }
    // Repeats the step in fillCell for partners without a member record, which never reach that
    // method.
    auto& robots = RobotManager::sharedInstance();
    if (robots.isRobotWithUsername(chatter)) {
        if (auto nick = robots.getRobotNickWithUsername(chatter)) cell.setName(*nick);
    }
    cell.placeholderImage = gfx::Image::named(kPlaceholderImage);
    cell.detailMsg = subTitleMessageByConversation(conversation);
    cell.time = lastMessageTimeByConversation(conversation);
    cell.unreadCount = unreadMessageCountByConversation(conversation);
    // Rows 1, 3, 5 are grey and rows 0, 2, 4 white, counted by position in the table at hand, so a
    // conversation can have another shade in the search results.
    cell.contentView()->setBackgroundColor(row % 2 == 1 ? gfx::Color(246 / 255.0, 246 / 255.0, 246 / 255.0)
                                                        : gfx::Color::white());
    cell.setNeedsLayout();
}

void ChatListViewController::lookUpMember(const std::string& chatter) {
    // insert reports false when the name is already in the set, meaning a request is under way.
    // Both answers erase it.
    if (!lookingUp_.insert(chatter).second) return;
    auto self = weakSelf<ChatListViewController>();
    MemberModel::getHX_avatarWithHX_userName(
        chatter, {},
        base::bind(self, [chatter](ChatListViewController& list, const std::vector<MemberModelPtr>& members) {
            list.memberArrived(chatter, members);
        }),
        base::bind(self, [chatter](ChatListViewController& list, const base::Error&) {
            // After a failure the name is free again, so the next time the row is configured the
            // lookup is retried.
            list.lookingUp_.erase(chatter);
        }));
}

void ChatListViewController::memberArrived(const std::string& chatter, const std::vector<MemberModelPtr>& members) {
    lookingUp_.erase(chatter);
    // Only a first record whose HX_userName is the name asked for is accepted. Any other answer is
    // not cached, and the row keeps showing the chat user name.
    if (members.empty() || !members.front() || members.front()->HX_userName != chatter) return;
    const auto& member = members.front();
    lookedUp_[chatter] = member;
    curMM = member;
    // Rows off screen need no update here: they find the record in lookedUp_ when they are next
    // configured.
    for (const auto& cell : cellsShowing(chatter)) fillCell(*cell, *member);
}

std::vector<std::shared_ptr<ChatListCell>> ChatListViewController::cellsShowing(const std::string& chatter) const {
    std::vector<std::shared_ptr<ChatListCell>> cells;
    // The same partner can be visible in the list and in the search results at once, so both
    // tables are looked through.
    for (const auto& table : {tableView, searchController ? searchController->searchResultsTableView() : nullptr}) {
        if (!table) continue;
        for (const auto& visible : table->visibleCells()) {
            auto cell = std::dynamic_pointer_cast<ChatListCell>(visible);
            // Compared at the moment of the answer, since a cell may have been reused for another
            // partner since the request was sent.
            if (cell && cell->chatter == chatter) cells.push_back(cell);
        }
    }
    return cells;
}

void ChatListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // The index is checked because a refresh may have shortened dataSource since the row was
    // drawn.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource.size())) return;
    openChat(*dataSource[static_cast<std::size_t>(indexPath.row)], true);
}

void ChatListViewController::openChat(const im::ImConversation& conversation, bool fromList) {
    auto chat = ScreenDirectory::shared().chat(conversation.chatter(), conversation.conversationType());
    if (!chat) return;
    // The directory returns a general controller, so the delegate is set only if it really is a
    // ChatViewController and was opened from the list.
    if (auto screen = std::dynamic_pointer_cast<ChatViewController>(chat); screen && fromList) {
        screen->delelgate = weakSelf<ChatViewControllerDelegate>();
    }
    if (conversation.chatter() == kAdmin) {
        chat->setTitle(kAdmin);
    } else if (auto member = knownMember(conversation)) {
        chat->setTitle(member->member_nick);
    }
    chat->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, chat);
}

void ChatListViewController::tableView_commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                          const ui::IndexPath& indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource.size())) return;
    const auto row = static_cast<std::size_t>(indexPath.row);
    (void)im::ImClient::shared().chatManager().removeConversationByChatter(dataSource[row]->chatter(), true, true);
    // The row must leave dataSource before the table is told: with 5 rows, the table expects to
    // count 4 once one is deleted. The client's removal above comes earlier because it still reads
    // the chatter from this row.
    dataSource.erase(dataSource.begin() + static_cast<std::ptrdiff_t>(row));
    table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
    showEmptyNotice();
}

// --- Pull to refresh

void ChatListViewController::scrollViewDidScroll(ui::ScrollView&) {
    // The drop view hears nothing of the table's scrolling by itself, so both scroll events are
    // passed on to it from here.
    if (slimeView) slimeView->scrollViewDidScroll();
}

void ChatListViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView) slimeView->scrollViewDidEndDraging();
}

void ChatListViewController::slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) {
    refreshDataSource();
    // The refresh above is done when it returns, since it only reads the client's list in memory,
    // so the pull can end at once.
    refreshView.endRefresh();
}

// --- The client's events

void ChatListViewController::onUnreadMessagesCountChanged() { refreshDataSource(); }

void ChatListViewController::onGroupListUpdated(const std::vector<im::ImGroup>&, const im::ImErrorOpt&) {
    // The arguments are not used: the snapshot is rebuilt from the chat manager in full, not
    // patched.
    refreshDataSource();
}

void ChatListViewController::onOfflineMessagesReceived(const std::vector<im::ImMessagePtr>&) { refreshDataSource(); }

void ChatListViewController::onConnectionStateChanged(im::ImConnectionState state) { networkChanged(state); }
