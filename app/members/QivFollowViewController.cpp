/*
 * Loads one member's follow relations, files them into groups and shows them in a table, with a
 * second table in the same place for search results. didLoad fills dataDict and listGroupname, and
 * the list's data source methods answer from these two. Typing runs searchLocal, which looks
 * through dataDict without a request and swaps the visible table. A row in either table ends in
 * openMemberOf. initWithType must come before the view loads, because viewDidLoad picks the title
 * and starts the first request by followType.
 */
#include "app/members/QivFollowViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/CusSearchView.hpp"
#include "app/widgets/MemberCell.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "app/widgets/UserSearchTableView.hpp"
#include "platform/base/Text.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"

namespace {

constexpr const char* kMemberCellIdentifier = "MemberCellIdentifier";

}  // namespace

// A caller that wants another member's list must also set memberId before the view loads, since
// the first request reads it.
void QivFollowViewController::initWithType(std::int32_t type) {
    ViewController::init();
    followType = type;
}

void QivFollowViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivFollowViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, [](QivFollowViewController& s) { popScreen(s); })));
    setTitle(followType == kFollowed ? "我关注的" : "关注我的");
    searchView = MemberIndexGroups::addSearchBar(*view(), weakSelf<ui::TextFieldDelegate>());

    const double width = view()->frame().width();
    // The height gives up what the top offset takes, so the list ends at the view's bottom edge.
    // Both tables use this frame, which lets one stand in for the other.
    const gfx::Rect listFrame{0, MemberIndexGroups::kListTop, width,
                              view()->frame().height() - MemberIndexGroups::kListTop};
    mTableView = ui::makeView<ui::TableView>();
    mTableView->initWithFrame_style(listFrame, ui::TableViewStyle::Plain);
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    mTableView->registerClass<MemberCell>(kMemberCellIdentifier);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    // Stays hidden until didLoad brings at least one record or searchLocal is called with empty
    // text.
    mTableView->setHidden(true);
    mTableView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivFollowViewController::loadingData)));
    view()->addSubview(mTableView);

    mSearchTableView = std::make_shared<UserSearchTableView>();
    mSearchTableView->initWithFrame_style(listFrame, ui::TableViewStyle::Plain);
    mSearchTableView->setHidden(true);
    // A result opens the member's page, as its row in the list does.
    mSearchTableView->bindClickCellBlock(base::bind(self, &QivFollowViewController::openResult));
    view()->addSubview(mSearchTableView);

    loadingData();
}

void QivFollowViewController::loadingData() {
    // Worked out on each load, so a refresh with memberId 0 asks for whoever is signed in at that
    // moment.
    const int shown = memberId != 0 ? memberId : DataStore::curMemberId();
    auto self = weakSelf<QivFollowViewController>();
    auto start = RequestHUD::spinner(self, "加载中。。。");
    auto done = RequestHUD::hidingSpinner(self, &QivFollowViewController::didLoad);
    // Failure has to reach loadingFinish as success does through didLoad, or the pull-down header
    // would go on refreshing.
    auto failed =
        RequestHUD::failureText(self, [](QivFollowViewController& s, const base::Error&) { s.loadingFinish(); });
    if (followType == kFollowed) {
        SnsFriendModel::member_attention_listWithMemberId(shown, std::move(start), std::move(done), std::move(failed));
    } else {
        SnsFriendModel::attention_me_listWithMemberId(shown, std::move(start), std::move(done), std::move(failed));
    }
}

void QivFollowViewController::didLoad(const std::vector<SnsFriendModelPtr>& records) {
    if (!records.empty()) mTableView->setHidden(false);
    // The groups must be filed before reloadData, because the table asks for its sections and rows
    // from them.
    MemberIndexGroups::file(records, dataDict, listGroupname);
    mTableView->reloadData();
    loadingFinish();
}

void QivFollowViewController::loadingFinish() {
    if (auto header = mTableView->refreshHeader()) header->endRefreshing();
}

int QivFollowViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    return MemberIndexGroups::rowsIn(dataDict, listGroupname, section);
}

std::shared_ptr<ui::TableViewCell> QivFollowViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<MemberCell>(kMemberCellIdentifier, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->refleshData(MemberIndexGroups::recordAt(dataDict, listGroupname, indexPath), view()->frame().width(),
                      kRowHeight, followType);
    // Set after refleshData on each pass, so the button stays out of this list whatever filling or
    // reusing the cell did to it.
    cell->addBt->setHidden(true);
    return cell;
}

std::optional<std::string> QivFollowViewController::tableView_titleForHeaderInSection(ui::TableView&, int section) {
    // With three groups, sections 0 to 2 have a title; -1 or 3 gets none instead of an index
    // outside the vector.
    if (section < 0 || section >= static_cast<int>(listGroupname.size())) return std::nullopt;
    return listGroupname[static_cast<std::size_t>(section)];
}

void QivFollowViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    openMemberOf(MemberIndexGroups::recordAt(dataDict, listGroupname, indexPath));
}

void QivFollowViewController::openResult(const std::any& record) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a record
    // that is not a SnsFriendModelPtr is ignored.
    if (const auto* found = std::any_cast<SnsFriendModelPtr>(&record)) openMemberOf(*found);
}

// The other member of the relation: the followed one in "我关注的", the follower in "关注我的".
void QivFollowViewController::openMemberOf(const SnsFriendModelPtr& record) {
    if (!record) return;
    closeKeyboard();
    // If member 5 follows member 9, friend_frommid is 5 and friend_tomid is 9: the row in 5's
    // "我关注的" opens 9, and the row in 9's "关注我的" opens 5.
    pushScreen(*this, ScreenDirectory::shared().memberMainPage(followType == kFollowed ? record->friend_tomid
                                                                                       : record->friend_frommid));
}

bool QivFollowViewController::textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                                      const std::string& text) {
    // The field still holds the text from before the edit, so the edit is applied to a copy first:
    // "wan" with "g" put in at the end searches for "wang". Returning true then lets the field
    // make the same change.
    searchLocal(base::text::replace(field.text(), range, text));
    return true;
}

bool QivFollowViewController::textFieldShouldReturn(ui::TextField&) {
    closeKeyboard();
    return true;
}

void QivFollowViewController::closeKeyboard() { searchView->resignFirstResponder(); }

void QivFollowViewController::searchLocal(const std::string& text) {
    // One table is shown at a time: the results while there is text, the whole list once the field
    // is empty. Results come from the groups as they stand at this keystroke.
    mTableView->setHidden(!text.empty());
    mSearchTableView->setHidden(text.empty());
    if (text.empty()) return;
    mSearchTableView->setDataArray(MemberIndexGroups::search(dataDict, text));
    mSearchTableView->reloadData();
}
