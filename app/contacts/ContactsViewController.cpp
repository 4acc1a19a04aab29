/*
 * Shows the chat buddies in letter sections below four fixed rows that lead to other screens.
 * reloadDataSource reads the client's buddies into contactsSource, the flat list that searches
 * use, and from it builds dataSource, the sections. It runs when the view loads and again on each
 * buddy-list or blocked-list event. The fixed rows are table section 0, so bucket n of dataSource
 * is table section n + 1, and buddyAt makes that shift for the row handlers. A delete edits both
 * lists in place, while a block leaves them to the event that follows.
 */
#include "app/contacts/ContactsViewController.hpp"

#include <algorithm>

#include "app/contacts/AddFriendViewController.hpp"
#include "app/contacts/ApplyViewController.hpp"
#include "app/contacts/ChatroomListViewController.hpp"
#include "app/contacts/ChineseToPinyin.hpp"
#include "app/contacts/RobotListViewController.hpp"
#include "app/contacts/ContactsCommon.hpp"
#include "app/contacts/GroupListViewController.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ChatRefreshDrop.hpp"
#include "app/widgets/ListSearch.hpp"
#include "app/widgets/LetterSectionHeader.hpp"
#include "app/widgets/QivPlaceholderViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kFriendCell = "FriendCell";
constexpr const char* kContactCell = "ContactListCell";
constexpr const char* kHeadImage = "chatListCellHead.png";
constexpr double kSearchBarHeight = 44;
constexpr int kFixedRows = 4;

std::string contactsText(std::string_view key) { return base::localizedOr(key, ""); }

struct FixedRow {
    const char* image;
    const char* title;
};
// The order is tied to the switch in tableView_didSelectRowAtIndexPath, which picks the screen by
// row number, so a row moved here has to move there too.
constexpr FixedRow kFixed[kFixedRows] = {{"newFriends", "title.apply"},
                                         {"groupPrivateHeader", "title.group"},
                                         {"groupPublicHeader", "title.chatroomlist"},
                                         {"groupPublicHeader", "title.robotlist"}};

}  // namespace

// Undoes the registration made in init. It passes the plain pointer, since a weak reference can no
// longer be locked once the object is being destroyed.
ContactsViewController::~ContactsViewController() { im::ImClient::shared().chatManager().removeListener(this); }

// Listening starts before the view exists, so an event can arrive while there is no table yet;
// reloadDataSource checks for that.
void ContactsViewController::init() {
    BaseViewController::init();
    im::ImClient::shared().chatManager().addListener(weakSelf<im::ChatListener>());
}

void ContactsViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto root = view();
    const auto bounds = root->bounds();

    searchBar = ui::makeView<IMSearchBar>({0, 0, bounds.size.width, kSearchBarHeight});
    searchBar->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    searchBar->setDelegate(weakSelf<ui::SearchBarDelegate>());
    searchBar->setPlaceholder(contactsText("search"));
    searchBar->setBackgroundColor(gfx::Color(0.747, 0.756, 0.751));
    // Needs the finished search bar, which it hands to the search controller.
    buildSearchController();
    root->addSubview(searchBar);

    // The table takes the rest of the height below the search bar and grows with the view.
    tableView = ui::makeView<ui::TableView>(
        {0, kSearchBarHeight, bounds.size.width, bounds.size.height - kSearchBarHeight});
    tableView->setBackgroundColor(gfx::Color::white());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    tableView->setTableFooterView(ui::makeView<ui::View>());
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    root->addSubview(tableView);

    slimeView = makeChatRefreshDrop(bounds.size.width, weakSelf<ui::RefreshDropViewDelegate>());
    tableView->addSubview(slimeView);

    // The badge is made here but gets its parent only in tableView_cellForRowAtIndexPath, so it
    // must exist before the table asks for the first row. At 20 by 20 points with a corner radius
    // of 10 it is a circle.
    unapplyCountLabel = ui::makeView<ui::Label>({36, 5, 20, 20});
    unapplyCountLabel->setTextAlignment(gfx::TextAlignment::Center);
    unapplyCountLabel->setFont(gfx::Font::system(11));
    unapplyCountLabel->setBackgroundColor(gfx::Color(1, 0, 0));
    unapplyCountLabel->setTextColor(gfx::Color::white());
    unapplyCountLabel->layer()->setCornerRadius(10);
    unapplyCountLabel->setClipsToBounds(true);
    unapplyCountLabel->setHidden(true);

    // Comes last because it reloads the table, whose first row needs the badge.
    reloadDataSource();
}

void ContactsViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The number of requests can change while another screen is in front, so the badge is counted
    // anew each time this one appears.
    reloadApplyView();
}

// --- The list

void ContactsViewController::reloadDataSource() {
    // Starts from the client's current state each time rather than merging changes, so calling it
    // again at any moment is harmless to the lists.
    auto& contacts = im::ImClient::shared().contactManager();
    const auto blocked = contacts.blockedList();
    contactsSource.clear();
    for (const auto& buddy : contacts.buddyList()) {
        // Blocked buddies are left out by exact username, and since the sections are built from
        // this list they are missing from both the table and the search.
        if (std::find(blocked.begin(), blocked.end(), buddy.username) == blocked.end()) contactsSource.push_back(buddy);
    }
    const std::string me = signedInChatUser();
    // The signed-in user is listed among the buddies, which is why chatting, deleting and blocking
    // each compare the name with signedInChatUser first. While nobody is signed in the name is "",
    // and no entry is added.
    if (!me.empty()) contactsSource.push_back(im::ImBuddy::buddyWithUsername(me));
    // The call also replaces sectionTitles, so titles and sections change together before the
    // table reloads.
    dataSource = sortDataArray(contactsSource);
    if (tableView) tableView->reloadData();
}

// Returns the sections and, as a side effect, stores their titles in sectionTitles. The caller
// must keep the result as dataSource, because titles and buckets are matched by index.
std::vector<std::vector<im::ImBuddy>> ContactsViewController::sortDataArray(
    const std::vector<im::ImBuddy>& buddies) {
    auto sections =
        PinyinSections<im::ImBuddy>::make(buddies, [](const im::ImBuddy& buddy) { return buddy.username; });
    sectionTitles = std::move(sections.titles);
    // The move is written out because returning a member of a local object would otherwise copy
    // all the sections.
    return std::move(sections.sections);
}

void ContactsViewController::reloadApplyView() {
    // The badge does not exist before viewDidLoad, and reloadGroupView may be called earlier than
    // that.
    if (!unapplyCountLabel) return;
    const auto count = ApplyViewController::shareController()->dataSource.size();
    if (count == 0) {
        unapplyCountLabel->setHidden(true);
        return;
    }
    const std::string text = base::format("%i", static_cast<int>(count));
    const auto size = gfx::sizeWithFont(text, gfx::Font::system(11), {50, 20}, gfx::LineBreakMode::WordWrap);
    auto frame = unapplyCountLabel->frame();
    // The badge widens with its number but stays at least 20 points wide: a text measured at 7
    // points keeps 20, one measured at 26 gives 26.
    frame.size.width = std::max(20.0, size.width);
    unapplyCountLabel->setFrame(frame);
    unapplyCountLabel->setText(text);
    unapplyCountLabel->setHidden(false);
}

void ContactsViewController::reloadGroupView() {
    reloadApplyView();
    // groupController is empty until the group row is first chosen. The cast then yields null and
    // only the badge is refreshed.
    if (auto groups = std::dynamic_pointer_cast<GroupListViewController>(groupController)) groups->reloadDataSource();
}

void ContactsViewController::addFriendAction() {
    auto add = std::make_shared<AddFriendViewController>();
    add->initWithStyle(ui::TableViewStyle::Plain);
    if (auto nav = navigationController()) nav->pushViewController(add, true);
}

// Maps a table path to its buddy: section 3, row 0 is dataSource[2][0]. The fixed section becomes
// bucket -1 and gives null, as does a row or section past the end. The pointer leads into
// dataSource, so it is lost at the next reload or delete.
const im::ImBuddy* ContactsViewController::buddyAt(const ui::IndexPath& indexPath) const {
    const int bucket = indexPath.section - 1;
    if (bucket < 0 || bucket >= static_cast<int>(dataSource.size())) return nullptr;
    const auto& section = dataSource[static_cast<std::size_t>(bucket)];
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(section.size())) return nullptr;
    return &section[static_cast<std::size_t>(indexPath.row)];
}

int ContactsViewController::numberOfSectionsInTableView(ui::TableView&) {
    // One more than the buckets, for the fixed rows. This has to agree with the shift in buddyAt.
    return 1 + static_cast<int>(dataSource.size());
}

// An empty letter keeps its section with no rows, so a section number always leads to the title
// and the bucket of the same index.
int ContactsViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (section == 0) return kFixedRows;
    const int bucket = section - 1;
    if (bucket < 0 || bucket >= static_cast<int>(dataSource.size())) return 0;
    return static_cast<int>(dataSource[static_cast<std::size_t>(bucket)].size());
}

std::shared_ptr<ui::TableViewCell> ContactsViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // The first row has its own reuse identifier because the badge is a subview of its cell. Under
    // the shared identifier that cell could come back as a buddy's row, badge included.
    if (indexPath.section == 0 && indexPath.row == 0) {
        auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier(kFriendCell));
        if (!cell) {
            cell = std::make_shared<BaseTableViewCell>();
            cell->initWithStyle(ui::TableViewCellStyle::Default, kFriendCell);
            // Needed only for a new cell; a reused one still carries the badge.
            cell->addSubview(unapplyCountLabel);
        }
        cell->imageView()->setImage(gfx::Image::named(kFixed[0].image));
        cell->textLabel()->setText(contactsText(kFixed[0].title));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier(kContactCell));
    if (!cell) {
        cell = std::make_shared<BaseTableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, kContactCell);
        cell->delegate = weakSelf<BaseTableCellDelegate>();
    }
    // Set on every use, since a reused cell still holds the path of the row it showed before.
    cell->indexPath = indexPath;
    if (indexPath.section == 0) {
        // The clamp keeps the index within 0 to 3 whatever row is asked for.
        const auto& fixed = kFixed[std::clamp(indexPath.row, 0, kFixedRows - 1)];
        cell->imageView()->setImage(gfx::Image::named(fixed.image));
        cell->textLabel()->setText(contactsText(fixed.title));
    } else if (const auto* buddy = buddyAt(indexPath)) {
        cell->imageView()->setImage(gfx::Image::named(kHeadImage));
        cell->textLabel()->setText(buddy->username);
    }
    return cell;
}

std::optional<double> ContactsViewController::tableView_heightForHeaderInSection(ui::TableView&, int section) {
    if (section == 0) return 0;
    // Letters without buddies get no header height, in line with tableView_viewForHeaderInSection,
    // which returns no view for them.
    return tableView_numberOfRowsInSection(*tableView, section) > 0 ? kLetterSectionHeaderHeight : 0;
}

std::shared_ptr<ui::View> ContactsViewController::tableView_viewForHeaderInSection(ui::TableView& table, int section) {
    const int bucket = section - 1;
    // Section 0 has to be ruled out here: its bucket is -1, which passes the upper-bound test and
    // would then index sectionTitles.
    if (section == 0 || bucket >= static_cast<int>(sectionTitles.size()) ||
        tableView_numberOfRowsInSection(table, section) == 0) {
        return nullptr;
    }
    return makeLetterSectionHeader(sectionTitles[static_cast<std::size_t>(bucket)], table.frame().size.width);
}

std::vector<std::string> ContactsViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    return filledSectionTitles(sectionTitles, dataSource);
}

int ContactsViewController::tableView_sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) {
    return sectionTitled(sectionTitles, title, index, 1);
}

// --- Rows chosen

void ContactsViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    auto nav = navigationController();
    if (indexPath.section == 0) {
        if (!nav) return;
        switch (indexPath.row) {
            // Pushes the shared instance, the same one whose dataSource reloadApplyView counts for
            // the badge.
            case 0: nav->pushViewController(ApplyViewController::shareController(), true); break;
            case 1:
                // Kept between visits; each later visit shows the groups as the client holds them.
                if (auto groups = std::dynamic_pointer_cast<GroupListViewController>(groupController)) {
                    groups->reloadDataSource();
                } else {
                    auto made = std::make_shared<GroupListViewController>();
                    made->initWithStyle(ui::TableViewStyle::Plain);
                    // Storing the screen also lets reloadGroupView refresh it later, even while it
                    // is not in front.
                    groupController = made;
                }
                nav->pushViewController(groupController, true);
                break;
            case 2: {
                // A new list each visit, which fetches the rooms again.
                auto rooms = std::make_shared<ChatroomListViewController>();
                rooms->initWithStyle(ui::TableViewStyle::Plain);
                nav->pushViewController(rooms, true);
                break;
            }
            case 3: {
                auto robots = std::make_shared<RobotListViewController>();
                robots->initWithStyle(ui::TableViewStyle::Plain);
                nav->pushViewController(robots, true);
                break;
            }
            default: break;
        }
        return;
    }
    // A path without a buddy opens nothing.
    if (const auto* buddy = buddyAt(indexPath)) openChat(buddy->username);
}

// Used by the table and the search results alike, so the refusal to chat with oneself holds for
// both. If the directory has no chat screen to give, the list simply stays in front.
void ContactsViewController::openChat(const std::string& username) {
    if (username == signedInChatUser()) {
        alert("friend.notChatSelf");
        return;
    }
    auto chat = ScreenDirectory::shared().chat(username, im::ImConversationType::Chat);
    if (!chat) return;
    chat->setTitle(username);
    pushScreen(*this, chat);
}

void ContactsViewController::alert(const std::string& messageKey) {
    showOkAlert(contactsText("prompt"), contactsText(messageKey));
}

// --- Delete and block

bool ContactsViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The fixed rows cannot be edited. The user's own row can, and is turned down only when the
    // delete is committed.
    return indexPath.section > 0;
}

void ContactsViewController::tableView_commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                          const ui::IndexPath& indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    const auto* found = buddyAt(indexPath);
    if (!found) return;
    // Copied because the pointer leads into dataSource, from which the entry is erased further
    // down.
    const std::string username = found->username;
    if (username == signedInChatUser()) {
        alert("friend.notDeleteSelf");
        return;
    }
    auto& client = im::ImClient::shared();
    // The client removes the buddy before the lists are touched. On an error they stay as they
    // were, and the reload puts the row back in its normal state.
    if (auto error = client.contactManager().removeBuddy(username, true)) {
        showHint(*this, base::format(contactsText("deleteFailed"), error->description));
        table.reloadData();
        return;
    }
    (void)client.chatManager().removeConversationByChatter(username, true, true);
    auto& bucket = dataSource[static_cast<std::size_t>(indexPath.section - 1)];
    table.beginUpdates();
    // The bucket must shrink before the table is told of the deletion, since the table checks its
    // row counts when the updates end: a section of 3 rows losing one has to report 2.
    bucket.erase(bucket.begin() + indexPath.row);
    // Keeps the flat list in step, or the next search would still find the deleted buddy.
    std::erase_if(contactsSource, [&](const im::ImBuddy& b) { return b.username == username; });
    table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
    table.endUpdates();
}

// The fixed rows and the user's own name bring up no sheet. For the others the path is remembered,
// as the sheet's answer carries only a button number.
void ContactsViewController::cellImageViewLongPressAtIndexPath(const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) return;
    const auto* buddy = buddyAt(indexPath);
    if (!buddy || buddy->username == signedInChatUser()) return;
    blockingIndexPath_ = indexPath;
    blockSheet_ = std::make_shared<ui::ActionSheet>();
    blockSheet_->initWithTitle(std::nullopt, weakSelf<ui::ActionSheetDelegate>(), contactsText("cancel"),
                               contactsText("friend.block"));
    blockSheet_->showInView(ui::Window::keyWindow());
}

void ContactsViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    // Taken and cleared before any check, so a cancelled sheet leaves no path behind for the next
    // one.
    const auto indexPath = blockingIndexPath_;
    blockingIndexPath_.reset();
    if (buttonIndex != sheet.destructiveButtonIndex() || !indexPath) return;
    const auto* buddy = buddyAt(*indexPath);
    if (!buddy) return;
    // Takes down a hud that may still be showing before the waiting one goes up.
    hideHud(*this);
    showHudInView(*this, view(), contactsText("wait"));
    // Bound weakly, so an answer that comes after the screen has gone does nothing. Success only
    // hides the hud; the row disappears when onBlockedListChanged rebuilds the lists.
    base::Callback<void(const im::ImErrorOpt&)> blocked = base::bind(weakSelf<ContactsViewController>(),
                              [](ContactsViewController& screen, const im::ImErrorOpt& error) {
                                  hideHud(screen);
                                  if (error) showHint(screen, error->description);
                              });
    im::ImClient::shared().contactManager().blockBuddy(buddy->username,
                                                       [blocked](const im::ImErrorOpt& error) mutable { blocked(error); });
}

// --- Search

void ContactsViewController::buildSearchController() {
    // Needs searchBar to exist. The callbacks reach the screen through a weak reference, because
    // the screen owns the controller that stores them.
    searchController = std::make_shared<IMSearchDisplayController>();
    searchController->initWithSearchBar(searchBar, sharedController());
    auto results = searchController->searchResultsTableView();
    results->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    auto self = weakSelf<ContactsViewController>();
    searchController->cellForRowAtIndexPathCompletion =
        base::bind(self, [](ContactsViewController& screen, ui::TableView& table, const ui::IndexPath& indexPath) {
            auto cell =
                std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier(kContactCell));
            if (!cell) {
                cell = std::make_shared<BaseTableViewCell>();
                cell->initWithStyle(ui::TableViewCellStyle::Default, kContactCell);
            }
            const auto& found = screen.searchController->resultsSource;
            // The row is checked against the results held at the moment of the call, and a row
            // outside them returns the cell without new content.
            if (indexPath.row >= 0 && indexPath.row < static_cast<int>(found.size())) {
                if (const auto* buddy = std::any_cast<im::ImBuddy>(&found[static_cast<std::size_t>(indexPath.row)])) {
                    cell->imageView()->setImage(gfx::Image::named(kHeadImage));
                    cell->textLabel()->setText(buddy->username);
                }
            }
            return std::shared_ptr<ui::TableViewCell>(cell);
        });
    searchController->heightForRowAtIndexPathCompletion =
        base::bind(self, [](ui::TableView&, const ui::IndexPath&) { return 50.0; });
    searchController->didSelectRowAtIndexPathCompletion =
        base::bind(self, [](ContactsViewController& screen, ui::TableView& table, const ui::IndexPath& indexPath) {
            table.deselectRowAtIndexPath(indexPath, true);
            const auto& found = screen.searchController->resultsSource;
            if (indexPath.row < 0 || indexPath.row >= static_cast<int>(found.size())) return;
            const auto* buddy = std::any_cast<im::ImBuddy>(&found[static_cast<std::size_t>(indexPath.row)]);
            if (!buddy) return;
            // Copied before the keyboard is dismissed and the chat opened, so the name does not
            // depend on the result entry the pointer leads into.
            const std::string username = buddy->username;
            // Editing ends only when a chat can follow. For the user's own name the search stays
            // active and openChat shows its alert.
            if (username != signedInChatUser() && screen.searchBar) screen.searchBar->endEditing(true);
            screen.openChat(username);
        });
}

void ContactsViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
    listSearchBegan(bar, searchController.get());
}

void ContactsViewController::searchBar_textDidChange(ui::SearchBar&, const std::string& searchText) {
    // Each search gets its own copy of the contacts, so a reload or a delete in the meantime does
    // not alter the list being searched.
    auto source = std::make_shared<RealtimeSearchUtil::Source>(contactsSource.begin(), contactsSource.end());
    searchSource_ = source;
    // An entry that is no buddy yields no text at all, as distinct from an empty one.
    auto selector = [](const std::any& entry) -> std::optional<std::string> {
        const auto* buddy = std::any_cast<im::ImBuddy>(&entry);
        return buddy ? std::optional<std::string>(buddy->username) : std::nullopt;
    };
    auto self = weakSelf<ContactsViewController>();
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(
        searchSource_, searchText, selector, [self](std::shared_ptr<const RealtimeSearchUtil::Source> results) {
            // The results are handed to the main run loop before the screen is touched. The post
            // holds them by shared pointer and the screen weakly, so results that arrive too late
            // are dropped.
            base::RunLoop::main().post(base::bind(self, [results](ContactsViewController& screen) {
                screen.searchResultsArrived(results);
            }));
        });
}

void ContactsViewController::searchResultsArrived(const std::shared_ptr<const RealtimeSearchUtil::Source>& results) {
    listSearchResultsArrived(searchController.get(), results);
}

void ContactsViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) { bar.endEditing(true); }

void ContactsViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    listSearchCancelled(bar, searchController.get());
}

// --- Pull to refresh and the client's events

void ContactsViewController::scrollViewDidScroll(ui::ScrollView&) {
    // The table gets its delegate in viewDidLoad before the drop view is made, so a scroll message
    // can come while slimeView is still empty.
    if (slimeView) slimeView->scrollViewDidScroll();
}

void ContactsViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView) slimeView->scrollViewDidEndDraging();
}

void ContactsViewController::slimeRefreshStartRefresh(ui::RefreshDropView&) {
    // The new list comes with the buddy-list event; the answer only ends the pull.
    base::Callback<void()> fetched = base::bind(weakSelf<ContactsViewController>(), [](ContactsViewController& screen) {
        if (screen.slimeView) screen.slimeView->endRefresh();
    });
    // The callback ignores both the list and the error, so a failed fetch ends the pull just as a
    // successful one does.
    im::ImClient::shared().contactManager().fetchBuddyList(
        [fetched](const std::vector<im::ImBuddy>&, const im::ImErrorOpt&) mutable { fetched(); });
}

// The names passed in are not used; the reload reads the blocked list from the client again.
void ContactsViewController::onBlockedListChanged(const std::vector<std::string>&) { reloadDataSource(); }

void ContactsViewController::onBuddyListChanged(const std::vector<im::ImBuddy>&, const std::vector<std::string>&,
                                                bool) {
    reloadDataSource();
}
