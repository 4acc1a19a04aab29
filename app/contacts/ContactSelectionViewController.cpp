/*
 * Lets the user tick buddies in the main table or among the search results, with selectedContacts
 * as the one record of what is chosen. Ticks from either table end in choose or unchoose, which
 * change that record and redraw the avatar strip and the button's count. The search callbacks also
 * carry a tick over to the main table, and arriving results get their ticks back from the record.
 * The names to block must be stored before the view loads, because viewDidLoad ticks them once,
 * and doneAction leaves them out of what the delegate receives.
 */
#include "app/contacts/ContactSelectionViewController.hpp"

#include <algorithm>
#include <cctype>

#include "app/contacts/GroupScreens.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/BaseTableViewCell.hpp"
#include "app/widgets/ListSearch.hpp"
#include "platform/base/Format.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ControlEvents.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kSelectionCell = "ContactListCell";
constexpr const char* kSelectionHead = "chatListCellHead.png";
constexpr double kSelectionBarHeight = 44;
constexpr double kSelectionFooterHeight = 50;

// Compares byte by byte in lower case, so "anna" comes before "Bob" although 'B' is the smaller
// byte. The casts matter because std::tolower is undefined for a negative char, which bytes of
// non-ASCII names can be.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// Null when the record holds some other type. The pointer leads into the record itself, so it
// lasts only as long as that record does.
const im::ImBuddy* selectionBuddy(const std::any& record) { return std::any_cast<im::ImBuddy>(&record); }

// A null contact still gives a full row with an empty text, which also wipes the name a reused
// cell showed before.
std::shared_ptr<ui::TableViewCell> selectionCell(ui::TableView& table, const im::ImBuddy* contact) {
    auto cell = listRowCell(table, kSelectionCell);
    cell->imageView()->setImage(gfx::Image::named(kSelectionHead));
    cell->textLabel()->setText(contact ? contact->username : std::string());
    return cell;
}

}  // namespace

void ContactSelectionViewController::init() {
    IMChooseViewController::init();
    contactsSource.clear();
    selectedContacts.clear();
    objectComparisonStringBlock = [](const Record& record) {
        const auto* contact = selectionBuddy(record);
        return contact ? contact->username : std::string();
    };
    // Names that differ only in case are equal here, as neither is less than the other. A record
    // that is no buddy is never less than another.
    comparisonObjectSelector = [](const Record& a, const Record& b) {
        const auto* x = selectionBuddy(a);
        const auto* y = selectionBuddy(b);
        return x && y && lessIgnoringCase(x->username, y->username);
    };
}

// The names are kept as given and matched later: viewDidLoad ticks them, the edit checks lock
// their rows and doneAction filters them out.
void ContactSelectionViewController::initWithBlockSelectedUsernames(const std::vector<std::string>& usernames) {
    init();
    blockSelectedUsernames = usernames;
}

// The match is exact, upper and lower case included. An empty name is never blocked, even if the
// stored list contains one.
bool ContactSelectionViewController::isBlockUsername(const std::string& username) const {
    if (username.empty()) return false;
    return std::find(blockSelectedUsernames.begin(), blockSelectedUsernames.end(), username) !=
           blockSelectedUsernames.end();
}

// Refills two views of the same buddies: contactsSource, the flat list that searches run over, and
// dataSource, the sections the table shows. What is already in selectedContacts stays as it is.
// The table reloads last, once the new sections are complete.
void ContactSelectionViewController::loadDataSource() {
    showHudInView(*this, view(), groupText("loadData"));
    dataSource.clear();
    contactsSource.clear();
    for (const auto& buddy : im::ImClient::shared().contactManager().buddyList()) {
        // A user who declined the friend request is no contact.
        if (buddy.followState != im::ImBuddyFollowState::None) contactsSource.push_back(buddy);
    }
    // Each record holds its own copy of the buddy, so the sections do not depend on contactsSource
    // staying unchanged.
    std::vector<Record> records(contactsSource.begin(), contactsSource.end());
    for (auto& section : sortRecords(records)) dataSource.push_back(std::move(section));
    hideHud(*this);
    tableView()->reloadData();
}

void ContactSelectionViewController::viewDidLoad() {
    IMChooseViewController::viewDidLoad();
    setTitle(groupText("title.chooseContact"));
    navigationItem()->setRightBarButtonItem(nullptr);
    setBackButton(*this);
    auto root = view();
    root->addSubview(searchBar());
    root->addSubview(footerView());
    auto table = tableView();
    table->setEditing(true, false);
    const auto size = root->frame().size;
    // The table takes what the search bar and the footer leave. In a view 480 points high it
    // starts at 44 and is 480 - 44 - 50 = 386 high.
    table->setFrame({0, kSelectionBarHeight, size.width, size.height - kSelectionBarHeight - kSelectionFooterHeight});
    // Called for its side effect: the first call builds the search controller, which
    // resultsArrived later uses without checking that it exists.
    searchController();
    // Ticks the fixed members. rowOf searches dataSource, so the sections must be filled by now,
    // and a name without a row is neither ticked nor counted. The buddies go into selectedContacts
    // directly rather than through choose, so the footer is redrawn once after the loop and not
    // for each member.
    for (const auto& name : blockSelectedUsernames) {
        if (name.empty()) continue;
        const auto row = rowOf(name);
        if (!row) continue;
        if (const auto* contact = contactAt(*row)) {
            selectedContacts.push_back(*contact);
            table->selectRowAtIndexPath(*row, false, ui::TableViewScrollPosition::None);
        }
    }
    if (!selectedContacts.empty()) reloadFooterView();
}

// Built on the first call and kept. The width is read from the view at that moment; later calls
// return the same bar without measuring again.
const std::shared_ptr<IMSearchBar>& ContactSelectionViewController::searchBar() {
    if (!searchBar_) {
        searchBar_ = ui::makeView<IMSearchBar>({0, 0, view()->frame().size.width, kSelectionBarHeight});
        searchBar_->setDelegate(weakSelf<ui::SearchBarDelegate>());
        searchBar_->setPlaceholder(groupText("search"));
        searchBar_->setAutoresizingMask(ui::Autoresizing::FlexibleRightMargin | ui::Autoresizing::FlexibleBottomMargin);
        searchBar_->setBackgroundColor(gfx::Color(0.747, 0.756, 0.751));
    }
    return searchBar_;
}

// Makes the bar, the avatar strip and the button in one go, which is why the accessors of the
// strip and the button call this first. In a bar 320 points wide the strip runs from 10 to 230 and
// the button from 240 to 310.
const std::shared_ptr<ui::View>& ContactSelectionViewController::footerView() {
    if (!footerView_) {
        const auto size = view()->frame().size;
        footerView_ = ui::makeView<ui::View>(
            {0, size.height - kSelectionFooterHeight, size.width, kSelectionFooterHeight});
        footerView_->setAutoresizingMask(ui::Autoresizing::FlexibleRightMargin | ui::Autoresizing::FlexibleTopMargin);
        footerView_->setBackgroundColor(gfx::Color::fromRGB(207, 210, 213, 0.7));
        const double width = footerView_->frame().size.width;
        footerScrollView_ = ui::makeView<ui::ScrollView>({10, 0, width - 100, kSelectionFooterHeight - 5});
        footerScrollView_->setBackgroundColor(gfx::Color::clear());
        footerView_->addSubview(footerScrollView_);
        doneButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        doneButton_->setFrame({width - 80, 8, 70, kSelectionFooterHeight - 16});
        doneButton_->setBackgroundColor(gfx::Color::fromRGB(10, 82, 104));
        doneButton_->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
        doneButton_->titleLabel()->setFont(gfx::Font::system(14));
        doneButton_->setTitle(groupText("ok"), ui::ControlState::Normal);
        // The action refers to the screen weakly. The screen owns the button, so a strong
        // reference here would keep both alive for good.
        doneButton_->addAction(base::bind(weakSelf<ContactSelectionViewController>(),
                                          [](ContactSelectionViewController& s) { s.doneAction(); }),
                               ui::ControlEvents::TouchUpInside);
        footerView_->addSubview(doneButton_);
    }
    return footerView_;
}

const std::shared_ptr<IMSearchDisplayController>& ContactSelectionViewController::searchController() {
    if (!searchController_) buildSearchController();
    return searchController_;
}

// Builds the results table so that it can tick several rows like the main one, and ties both
// tables together. The callbacks look up searchController_ when they run and turn a row into a
// buddy through resultAt, allowing for a null answer each time.
void ContactSelectionViewController::buildSearchController() {
    searchController_ = std::make_shared<IMSearchDisplayController>();
    searchController_->initWithSearchBar(searchBar(), sharedSelf<ui::ViewController>());
    searchController_->editingStyle = ui::TableViewCellEditingStyle::InsertDelete;
    auto results = searchController_->searchResultsTableView();
    results->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    results->setAllowsMultipleSelectionDuringEditing(true);
    results->setEditing(true, false);
    auto self = weakSelf<ContactSelectionViewController>();
    searchController_->cellForRowAtIndexPathCompletion = base::bind(
        self, [](ContactSelectionViewController& s, ui::TableView& table, const ui::IndexPath& indexPath) {
            return selectionCell(table, resultAt<im::ImBuddy>(s.searchController_.get(), indexPath));
        });
    searchController_->heightForRowAtIndexPathCompletion =
        base::bind(self, [](ui::TableView&, const ui::IndexPath&) { return 50.0; });
    // The same lock as in the main list: a fixed member's row cannot be edited, and neither can a
    // row without a buddy.
    searchController_->canEditRowAtIndexPath = base::bind(
        self, [](ContactSelectionViewController& s, ui::TableView&, const ui::IndexPath& indexPath) {
            const auto* contact = resultAt<im::ImBuddy>(s.searchController_.get(), indexPath);
            return contact && !s.isBlockUsername(contact->username);
        });
    searchController_->didSelectRowAtIndexPathCompletion = base::bind(
        self, [](ContactSelectionViewController& s, ui::TableView&, const ui::IndexPath& indexPath) {
            const auto* contact = resultAt<im::ImBuddy>(s.searchController_.get(), indexPath);
            // A buddy who is already chosen ends here, so the main table is not selected again.
            if (!contact || s.isChosen(contact->username)) return;
            // Copied because the pointer leads into the search results, which should not have to
            // outlive the calls below.
            const auto chosen = *contact;
            // Mirrors the tick in the main table. A buddy without a row there is still chosen by
            // the call that follows.
            if (auto row = s.rowOf(chosen.username)) {
                s.tableView()->selectRowAtIndexPath(*row, false, ui::TableViewScrollPosition::None);
            }
            s.choose(chosen);
        });
    searchController_->didDeselectRowAtIndexPathCompletion = base::bind(
        self, [](ContactSelectionViewController& s, ui::TableView& table, const ui::IndexPath& indexPath) {
            table.deselectRowAtIndexPath(indexPath, true);
            const auto* contact = resultAt<im::ImBuddy>(s.searchController_.get(), indexPath);
            if (!contact || !s.isChosen(contact->username)) return;
            // Copied before the main table and selectedContacts change, so the name no longer
            // depends on the result record.
            const auto name = contact->username;
            if (auto row = s.rowOf(name)) s.tableView()->deselectRowAtIndexPath(*row, false);
            s.unchoose(name);
        });
}

// Null when there is no record at the path or it is not a buddy. The result points into the stored
// record and must not be kept across loadDataSource.
const im::ImBuddy* ContactSelectionViewController::contactAt(const ui::IndexPath& indexPath) const {
    const auto* record = recordAt(indexPath);
    return record ? selectionBuddy(*record) : nullptr;
}

bool ContactSelectionViewController::isChosen(const std::string& username) const {
    return std::any_of(selectedContacts.begin(), selectedContacts.end(),
                       [&](const im::ImBuddy& b) { return b.username == username; });
}

// Scans only the section that sectionForString names, so that section has to be the one
// sortRecords filed the buddy under. An out-of-range section or a name missing from it gives none.
std::optional<ui::IndexPath> ContactSelectionViewController::rowOf(const std::string& username) const {
    const int section = sectionForString(username);
    if (section < 0 || section >= static_cast<int>(dataSource.size())) return std::nullopt;
    const auto& records = dataSource[static_cast<std::size_t>(section)];
    for (std::size_t row = 0; row < records.size(); ++row) {
        const auto* contact = selectionBuddy(records[row]);
        if (contact && contact->username == username) {
            return ui::IndexPath::indexPathForRow(static_cast<int>(row), section);
        }
    }
    return std::nullopt;
}

// The check keeps each username in selectedContacts once, whichever table the tick came from, and
// spares the footer a redraw when nothing changes.
void ContactSelectionViewController::choose(const im::ImBuddy& contact) {
    if (isChosen(contact.username)) return;
    selectedContacts.push_back(contact);
    reloadFooterView();
}

// The counterpart of choose. A name that was not chosen changes nothing and redraws nothing.
void ContactSelectionViewController::unchoose(const std::string& username) {
    if (!isChosen(username)) return;
    std::erase_if(selectedContacts, [&](const im::ImBuddy& b) { return b.username == username; });
    reloadFooterView();
}

// Rebuilds the strip from selectedContacts instead of patching it, so the avatars follow the order
// in which buddies were chosen.
void ContactSelectionViewController::reloadFooterView() {
    auto strip = footerScrollView();
    // Walks a copy of the subviews, because taking one out changes the strip's own list during the
    // loop.
    for (const auto& avatar : std::vector<std::shared_ptr<ui::View>>(strip->subviews())) avatar->removeFromSuperview();
    const double side = strip->frame().size.height;
    // Each avatar is a square as high as the strip. At 45 points, three buddies need a content
    // width of 135, and the third sits at x = 90.
    strip->setContentSize({side * static_cast<double>(selectedContacts.size()), side});
    for (std::size_t i = 0; i < selectedContacts.size(); ++i) {
        auto avatar = ui::makeView<IMRemarkImageView>({side * static_cast<double>(i), 0, side, side});
        avatar->setImage(gfx::Image::named(kSelectionHead));
        avatar->setRemark(selectedContacts[i].username);
        strip->addSubview(avatar);
    }
    // The count covers the fixed members too. With two of them and one new buddy the button shows
    // 3, while doneAction hands over 1.
    doneButton()->setTitle(selectedContacts.empty()
                               ? groupText("ok")
                               : base::format(groupText("doneWithCount"), static_cast<int>(selectedContacts.size())),
                           ui::ControlState::Normal);
}

// Hands over only the buddies that were not fixed from the start; the delegate is called even when
// that leaves an empty list.
void ContactSelectionViewController::doneAction() {
    if (auto d = delegate.lock()) {
        std::vector<Record> chosen;
        for (const auto& contact : selectedContacts) {
            if (!isBlockUsername(contact.username)) chosen.emplace_back(contact);
        }
        auto answer = d->viewController_didFinishSelectedSources(*this, chosen);
        // Only an explicit false keeps the screen open. No answer, a true one or a delegate that
        // is gone all lead to the pop below.
        if (answer && !*answer) return;
    }
    popScreen(*this, false);
}

std::shared_ptr<ui::TableViewCell> ContactSelectionViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    return selectionCell(table, contactAt(indexPath));
}

// Without blocked names every row can be edited and no lookup is needed. Otherwise the row needs a
// buddy, and one who is not fixed.
bool ContactSelectionViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (blockSelectedUsernames.empty()) return true;
    const auto* contact = contactAt(indexPath);
    return contact && !isBlockUsername(contact->username);
}

void ContactSelectionViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (const auto* contact = contactAt(indexPath)) choose(*contact);
}

void ContactSelectionViewController::tableView_didDeselectRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath& indexPath) {
    if (const auto* contact = contactAt(indexPath)) {
        // A fixed member stays chosen.
        if (!isBlockUsername(contact->username)) unchoose(contact->username);
    }
}

void ContactSelectionViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
    listSearchBegan(bar, searchController().get());
    // Ticks count as soon as they are made, and the cancel handler below does not touch
    // selectedContacts, so leaving the search through this button undoes none of them.
    if (searchBar_) searchBar_->setCancelButtonTitle(groupText("ok"));
}

// Searches the flat contactsSource by username. The matches come back through resultsArrived,
// bound weakly so that a search does not hold on to the screen.
void ContactSelectionViewController::searchBar_textDidChange(ui::SearchBar&, const std::string& searchText) {
    searchLoadedList<im::ImBuddy>(contactsSource, searchText,
                                  [](const im::ImBuddy& b) { return std::optional<std::string>(b.username); },
                                  base::bind(weakSelf<ContactSelectionViewController>(),
                                             &ContactSelectionViewController::resultsArrived));
}

// The results have to be stored first, because the loop reads them back from resultsSource and
// selects rows by their position there. If the matches are anna, bob and carl and bob is chosen,
// row 1 of the single section 0 is ticked.
void ContactSelectionViewController::resultsArrived(const std::shared_ptr<const RealtimeSearchUtil::Source>& results) {
    listSearchResultsArrived(searchController_.get(), results);
    auto table = searchController_->searchResultsTableView();
    const auto& found = searchController_->resultsSource;
    for (std::size_t row = 0; row < found.size(); ++row) {
        const auto* contact = selectionBuddy(found[row]);
        if (contact && isChosen(contact->username)) {
            table->selectRowAtIndexPath(ui::IndexPath::indexPathForRow(static_cast<int>(row), 0), false,
                                        ui::TableViewScrollPosition::None);
        }
    }
}

void ContactSelectionViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) { bar.endEditing(true); }

void ContactSelectionViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    listSearchCancelled(bar, searchController_.get());
}
