#pragma once
// The signed-in member's one-to-one conversations, newest first: the partner
// as a marketplace member (nickname and avatar from the conversation's
// "member_info", else looked up once by chat user name), the latest message
// in one line, its time and the unread count. It filters itself through a
// search bar, reloads on a pull, deletes a conversation with a swipe, shows a
// strip while the chat connection is lost and opens the chat on a tap. It
// loads and follows the client only while it is told it is about to appear.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/chat/ChatViewController.hpp"
#include "app/model/ModelForward.hpp"
#include "app/widgets/BaseViewController.hpp"
#include "app/widgets/IMSearchBar.hpp"
#include "app/widgets/IMSearchDisplayController.hpp"
#include "app/widgets/RealtimeSearchUtil.hpp"
#include "platform/ui/RefreshDropView.hpp"
#include "platform/ui/SearchBar.hpp"
#include "platform/ui/TableView.hpp"
#include "services/im/ImConversation.hpp"
#include "services/im/ImListeners.hpp"

class ChatListCell;

class ChatListViewController : public BaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::SearchBarDelegate,
                               public ui::RefreshDropViewDelegate,
                               public im::ChatListener,
                               public ChatViewControllerDelegate {
public:
    static constexpr const char* kMemberInfoKey = "member_info";
    static constexpr const char* kAdmin = "admin";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void refreshDataSource();
    std::vector<im::ImConversationPtr> loadDataSource() const;
    void removeEmptyConversationsFromDB();
    void removeChatroomConversationsFromDB();

    static std::string subTitleMessageByConversation(const im::ImConversation& conversation);
    static std::string lastMessageTimeByConversation(const im::ImConversation& conversation);
    static std::int64_t unreadMessageCountByConversation(const im::ImConversation& conversation);

    // The strip above the first row: gone while connected.
    void isConnect(bool connected);
    void networkChanged(im::ImConnectionState state);

    void registerNotifications();
    void unregisterNotifications();

    std::vector<im::ImConversationPtr> dataSource;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<IMSearchBar> searchBar;
    std::shared_ptr<IMSearchDisplayController> searchController;
    std::shared_ptr<ui::RefreshDropView> slimeView;
    std::shared_ptr<ui::View> networkStateView;
    // The member of the row configured last, or of the last lookup answer.
    MemberModelPtr curMM;

    // ui::TableViewDataSource
    int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
    void tableView_commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                      const ui::IndexPath& indexPath) override;
    // ui::TableViewDelegate
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView& table,
                                                            const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override;
    // ui::SearchBarDelegate
    void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
    void searchBar_textDidChange(ui::SearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    // ui::RefreshDropViewDelegate
    void slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) override;
    // im::ChatListener
    void onUnreadMessagesCountChanged() override;
    void onGroupListUpdated(const std::vector<im::ImGroup>& groups, const im::ImErrorOpt& error) override;
    void onOfflineMessagesReceived(const std::vector<im::ImMessagePtr>& messages) override;
    void onConnectionStateChanged(im::ImConnectionState state) override;

private:
    void buildNetworkStateView();
    void buildSearchController();
    // A list without conversations says so rather than stay blank.
    void showEmptyNotice();
    void searchResultsArrived(const std::shared_ptr<const RealtimeSearchUtil::Source>& results);
    std::shared_ptr<ui::TableViewCell> searchResultCell(ui::TableView& table, const ui::IndexPath& indexPath);
    void searchResultSelected(ui::TableView& table, const ui::IndexPath& indexPath);
    void configureCell(ChatListCell& cell, const im::ImConversation& conversation, int row);
    // The partner as the conversation keeps it, else as looked up before.
    MemberModelPtr knownMember(const im::ImConversation& conversation) const;
    void fillCell(ChatListCell& cell, const MemberModel& member) const;
    void lookUpMember(const std::string& chatter);
    void memberArrived(const std::string& chatter, const std::vector<MemberModelPtr>& members);
    // A row's chat asks this list for names and pictures (it has none to give);
    // a search result's chat asks no one.
    void openChat(const im::ImConversation& conversation, bool fromList);
    std::vector<std::shared_ptr<ChatListCell>> cellsShowing(const std::string& chatter) const;

    // Lookup answers by chat user, kept for the list's life; the chatters
    // whose lookup is out.
    std::map<std::string, MemberModelPtr> lookedUp_;
    std::set<std::string> lookingUp_;
    // What the running search goes through; the search holds it weakly.
    std::shared_ptr<const RealtimeSearchUtil::Source> searchSource_;
};
