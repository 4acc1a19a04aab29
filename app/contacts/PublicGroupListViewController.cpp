/*
 * Keeps a growing list of groups in step with a paged server fetch, and runs the search over it.
 * reloadDataSource asks for the first page and loadMore for the one at cursor; both answers end in
 * pageArrived, which updates the rows, the cursor and the footer. generation_ ties an answer to
 * the reload it belongs to, and isGettingMore keeps a second further page from being asked for
 * meanwhile. Rows and search results both open a group through openDetail.
 */
#include "app/contacts/PublicGroupListViewController.hpp"

#include <algorithm>

#include "app/contacts/GroupScreens.hpp"
#include "app/contacts/PublicGroupDetailViewController.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/BaseTableViewCell.hpp"
#include "app/widgets/ChatRefreshDrop.hpp"
#include "app/widgets/ListSearch.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

// Long lists are let go off the main thread.
void releaseGroupsLater(std::vector<im::ImGroup>&& groups) {
    if (groups.empty()) return;
    auto old = std::make_shared<std::vector<im::ImGroup>>(std::move(groups));
    // The vector is cleared inside the job, so the groups are destroyed on the worker whichever
    // holder of the shared pointer goes last.
    base::WorkQueue::global().async([old]() mutable { old->clear(); });
}

}  // namespace

// --- The footer

void GettingMoreFooterView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    activity = ui::makeView<ui::ActivityIndicator>();
    activity->setActivityIndicatorViewStyle(ui::ActivityIndicatorStyle::Gray);
    activity->setHidesWhenStopped(true);
    activity->setHidden(true);
    addSubview(activity);
    label = ui::makeView<ui::Label>();
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setText(groupText("noMore"));
    // Both the indicator and the label start hidden, which is how setState draws
    // GettingMoreStateNone, the state set below.
    label->setHidden(true);
    addSubview(label);
    state_ = GettingMoreStateNone;
    setBackgroundColor(gfx::Color::clear());
}

// The frames depend on the current bounds, so they are set here and not in initWithFrame. In a
// footer 320 wide and 50 high the indicator is centred at 160, 25.
void GettingMoreFooterView::layoutSubviews() {
    ui::View::layoutSubviews();
    label->setFrame(bounds());
    activity->setCenter({bounds().size.width / 2, bounds().size.height / 2});
}

// Shows at most one of the two subviews: the spinner while a page is on its way, the label when
// there are no more pages or the fetch failed, and neither otherwise. Each known state sets both
// subviews, so the states can follow one another in any order.
void GettingMoreFooterView::setState(int state) {
    state_ = state;
    switch (state) {
        case GettingMoreStateNone:
        case GettingMoreStateReady:
            activity->stopAnimating();
            activity->setHidden(true);
            label->setHidden(true);
            break;
        case GettingMoreStateGetting:
            activity->setHidden(false);
            activity->startAnimating();
            label->setHidden(true);
            break;
        case GettingMoreStateNoMore:
        case GettingMoreStateFailed:
            activity->stopAnimating();
            activity->setHidden(true);
            label->setText(groupText(state == GettingMoreStateNoMore ? "noMore" : "loadDataFailed"));
            label->setHidden(false);
            break;
        default: break;
    }
}

// --- The list

PublicGroupListViewController::~PublicGroupListViewController() { releaseGroupsLater(std::move(dataSource)); }

void PublicGroupListViewController::initWithStyle(ui::TableViewStyle style) {
    ui::TableViewController::initWithStyle(style);
    dataSource.clear();
}

void PublicGroupListViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle(groupText("title.publicGroup"));
    auto table = tableView();
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(gfx::Color::white());
    table->setTableHeaderView(searchBar());
    table->setTableFooterView(footerView());
    table->addSubview(slimeView());
    // Called for its effect of building the search display. showResult and the search button's
    // handler use searchController_ directly and need it to exist by then.
    searchController();
    setBackButton(*this);
    reloadDataSource();
}

const std::shared_ptr<GettingMoreFooterView>& PublicGroupListViewController::footerView() {
    if (!footerView_) footerView_ = ui::makeView<GettingMoreFooterView>({0, 0, view()->bounds().size.width, 50});
    return footerView_;
}

const std::shared_ptr<ui::RefreshDropView>& PublicGroupListViewController::slimeView() {
    if (!slimeView_) {
        slimeView_ = makeChatRefreshDrop(view()->bounds().size.width, weakSelf<ui::RefreshDropViewDelegate>());
    }
    return slimeView_;
}

const std::shared_ptr<IMSearchBar>& PublicGroupListViewController::searchBar() {
    if (!searchBar_) searchBar_ = makeGroupSearchBar(view()->frame().size.width, weakSelf<ui::SearchBarDelegate>());
    return searchBar_;
}

const std::shared_ptr<IMSearchDisplayController>& PublicGroupListViewController::searchController() {
    if (!searchController_) buildSearchController();
    return searchController_;
}

// Asks for the bar through searchBar(), so the bar exists whichever accessor is called first. The
// selection callback holds this screen weakly, because the screen itself owns the search display.
void PublicGroupListViewController::buildSearchController() {
    searchController_ = makeGroupSearchDisplay(
        searchBar(), sharedSelf<ui::ViewController>(),
        base::bind(weakSelf<PublicGroupListViewController>(),
                   [](PublicGroupListViewController& s, const im::ImGroup& group) { s.openDetail(group); }));
}

// Starts again from the first page. The old rows stay in dataSource until the new page arrives, so
// the table is not emptied while waiting, and a failed reload leaves them in place.
void PublicGroupListViewController::reloadDataSource() {
    // An earlier reload may still have its HUD up, and pageArrived drops that reload's answer
    // without hiding it, so it is taken down here before a new one shows.
    hideHud(*this);
    showHudInView(*this, view(), groupText("loadData"));
    // With no cursor, tableView_willDisplayCell asks for no further page until the first one has
    // arrived.
    cursor.clear();
    // The callback carries its own copy of the number. If the first load is 1 and a pull makes it
    // 2, an answer still carrying 1 no longer matches in pageArrived.
    const unsigned generation = ++generation_;
    // A further page of the list being replaced may still come: it is dropped.
    isGettingMore = false;
    base::Callback<void(const im::ImCursorResult<im::ImGroup>&, const im::ImErrorOpt&)> arrived =
        base::bind(weakSelf<PublicGroupListViewController>(),
                   [generation](PublicGroupListViewController& s, const im::ImCursorResult<im::ImGroup>& page,
                                const im::ImErrorOpt& error) { s.pageArrived(generation, true, page, error); });
    im::ImClient::shared().groupManager().fetchPublicGroups(
        "", kPageSize,
        [arrived](const im::ImCursorResult<im::ImGroup>& page, const im::ImErrorOpt& error) mutable {
            arrived(page, error);
        });
}

// Expects a cursor that is not empty and no further page under way; tableView_willDisplayCell
// checks both. It joins the current generation instead of starting one, so a reload made meanwhile
// outdates it.
void PublicGroupListViewController::loadMore() {
    footerView()->setState(GettingMoreStateGetting);
    // Set before the request goes out, because pageArrived clears it when the answer comes.
    isGettingMore = true;
    const unsigned generation = generation_;
    base::Callback<void(const im::ImCursorResult<im::ImGroup>&, const im::ImErrorOpt&)> arrived =
        base::bind(weakSelf<PublicGroupListViewController>(),
                   [generation](PublicGroupListViewController& s, const im::ImCursorResult<im::ImGroup>& page,
                                const im::ImErrorOpt& error) { s.pageArrived(generation, false, page, error); });
    im::ImClient::shared().groupManager().fetchPublicGroups(
        cursor, kPageSize,
        [arrived](const im::ImCursorResult<im::ImGroup>& page, const im::ImErrorOpt& error) mutable {
            arrived(page, error);
        });
}

void PublicGroupListViewController::pageArrived(unsigned generation, bool first,
                                                const im::ImCursorResult<im::ImGroup>& page,
                                                const im::ImErrorOpt& error) {
    // Has to come first: an outdated answer must not hide the HUD or clear isGettingMore, which
    // may now belong to a newer request.
    if (generation != generation_) return;
    if (first) {
        hideHud(*this);
    } else {
        isGettingMore = false;
    }
    // The rows and the cursor are left alone on failure. After a failed further page the cursor
    // still points at that page, so showing the last row again retries it.
    if (error) {
        footerView()->setState(GettingMoreStateFailed);
        return;
    }
    // Only a first page replaces the list; a further page is added at its end. With 50 rows
    // loaded, a further page of 20 makes 70, while a first page of 20 leaves 20.
    if (first) releaseGroupsLater(std::exchange(dataSource, {}));
    dataSource.insert(dataSource.end(), page.list.begin(), page.list.end());
    cursor = page.cursor;
    // An empty cursor is how the end of the list is recognised, whatever the number of groups in
    // the page.
    footerView()->setState(cursor.empty() ? GettingMoreStateNoMore : GettingMoreStateReady);
    tableView()->reloadData();
}

std::shared_ptr<ui::TableViewCell> PublicGroupListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = listRowCell(table, "GroupCell");
    cell->imageView()->setImage(gfx::Image::named("groupPublicHeader"));
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource.size())) {
        cell->textLabel()->setText(shownGroupName(dataSource[static_cast<std::size_t>(indexPath.row)]));
    }
    return cell;
}

void PublicGroupListViewController::tableView_willDisplayCell(ui::TableView&, ui::TableViewCell&,
                                                              const ui::IndexPath& indexPath) {
    // With 50 groups loaded, row 49 triggers the next page. The cursor is empty both after the
    // last page and during a reload, so neither leads to a request.
    if (isGettingMore || cursor.empty() || indexPath.row != static_cast<int>(dataSource.size()) - 1) return;
    loadMore();
}

void PublicGroupListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource.size())) return;
    // Takes a copy, so the group stays valid even if dataSource is replaced while the detail
    // opens.
    const auto group = dataSource[static_cast<std::size_t>(indexPath.row)];
    openDetail(group);
}

// Only the id and the title are handed over; the detail screen fetches the rest itself, and the
// subject serves as its title at once.
void PublicGroupListViewController::openDetail(const im::ImGroup& group) {
    auto detail = std::make_shared<PublicGroupDetailViewController>();
    detail->initWithGroupId(group.groupId);
    detail->setTitle(group.groupSubject);
    pushScreen(*this, detail);
}

// --- Search

void PublicGroupListViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
    listSearchBegan(bar, searchController().get());
}

// Filters only the groups loaded so far, by subject. The results come back through a callback and
// go to the search display, not to dataSource, so the main list and its paging are untouched.
void PublicGroupListViewController::searchBar_textDidChange(ui::SearchBar&, const std::string& searchText) {
    searchLoadedList<im::ImGroup>(
        dataSource, searchText, [](const im::ImGroup& g) { return std::optional<std::string>(g.groupSubject); },
        base::bind(weakSelf<PublicGroupListViewController>(),
                   [](PublicGroupListViewController& s, std::shared_ptr<const RealtimeSearchUtil::Source> results) {
                       listSearchResultsArrived(s.searchController_.get(), results);
                   }));
}

// Replaces whatever the search display held with this single group, for both the local and the
// server match.
void PublicGroupListViewController::showResult(const im::ImGroup& group) {
    searchController_->resultsSource.assign(1, group);
    searchController_->searchResultsTableView()->reloadData();
}

void PublicGroupListViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.endEditing(true);
    // If the subject filter has already found something, those results stay and no lookup by id is
    // made.
    if (!searchController_->resultsSource.empty()) return;
    const std::string id = bar.text();
    // The whole id must match, and a loaded group is shown without asking the server.
    auto listed = std::find_if(dataSource.begin(), dataSource.end(), [&](const im::ImGroup& g) { return g.groupId == id; });
    if (listed != dataSource.end()) {
        showResult(*listed);
        return;
    }
    showHudInView(*this, view(), groupText("searching"));
    base::Callback<void(const std::optional<im::ImGroup>&, const im::ImErrorOpt&)> found = base::bind(
        weakSelf<PublicGroupListViewController>(),
        [](PublicGroupListViewController& s, const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) {
            hideHud(s);
            if (error || !group) {
                showHint(s, groupText("notFound"));
                return;
            }
            s.showResult(*group);
        });
    im::ImClient::shared().groupManager().searchPublicGroup(
        id, [found](const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) mutable { found(group, error); });
}

void PublicGroupListViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    listSearchCancelled(bar, searchController_.get());
    // The header is cleared before the same bar is set again, so the table installs it anew
    // instead of being handed the view it already has.
    tableView()->setTableHeaderView(nullptr);
    tableView()->setTableHeaderView(searchBar());
}

// --- Pull to refresh

void PublicGroupListViewController::scrollViewDidScroll(ui::ScrollView&) {
    // The drop view is tested and not built here, so scrolling before viewDidLoad has made it does
    // nothing.
    if (slimeView_) slimeView_->scrollViewDidScroll();
}

void PublicGroupListViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView_) slimeView_->scrollViewDidEndDraging();
}

void PublicGroupListViewController::slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) {
    reloadDataSource();
    // The drop view is ended at once, without waiting for the page, since the HUD from
    // reloadDataSource shows the progress.
    refreshView.endRefresh();
}
