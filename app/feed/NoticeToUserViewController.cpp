/*
 * Loads the members that the signed-in member follows, files them into lettered sections and
 * collects the ticked ones for the delegate. A load fills dataDict and listGroupname, which the
 * table's data source methods read through MemberIndexGroups, so both must be set before a reload.
 * Ticks live in two places, the model's checked flag and selectedArray, and flip changes them
 * together. The search field swaps the sectioned list for a result table over the same data, and
 * both the confirm button and a search pick report selectedArray and leave the screen.
 */
#include "app/feed/NoticeToUserViewController.hpp"

#include <algorithm>

#include "app/feed/SelectUserCell.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/CusSearchView.hpp"
#include "app/widgets/MemberIndexGroups.hpp"
#include "app/widgets/QivConfirmBarButton.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "app/widgets/UserSearchTableView.hpp"
#include "platform/base/Text.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"

namespace {

constexpr const char* kSelectUserCellIdentifier = "SelectUserCellIdentifier";

}  // namespace

std::string NoticeToUserViewController::sectionKeyOf(const std::string& nick) {
    return MemberIndexGroups::sectionKeyOf(nick);
}

NoticeToUserViewController::JoinedChoice NoticeToUserViewController::joinedChoice(
    const std::vector<SnsFriendModelPtr>& users) {
    // Each entry is added with a comma in front, and the first comma is cut at the end: ids 7 and
    // 12 grow to ",7,12" and become "7,12". A null user is skipped in both strings, so ids and
    // names keep the same order. An empty choice gives two empty strings.
    JoinedChoice choice;
    for (const auto& user : users) {
        if (!user) continue;
        // The followed member is the one reminded.
        choice.ids += "," + std::to_string(user->friend_tomid);
        choice.names += "," + user->member_nick;
    }
    if (!choice.ids.empty()) choice.ids.erase(0, 1);
    if (!choice.names.empty()) choice.names.erase(0, 1);
    return choice;
}

void NoticeToUserViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("提醒Ta看");
    view()->setBackgroundColor(gfx::Color::white());
    dataDict.clear();
    selectedArray.clear();
    // The buttons and callbacks below get a weak handle, so the views the controller owns do not
    // in turn keep it alive.
    auto self = weakSelf<NoticeToUserViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &NoticeToUserViewController::backButtonClicked)));
    navigationItem()->setRightBarButtonItem(rightButtonWithTitle("确定"));

    const double width = view()->frame().width();
    const double height = view()->frame().height();
    searchView = MemberIndexGroups::addSearchBar(*view(), weakSelf<ui::TextFieldDelegate>());

    mTableView = ui::makeView<ui::TableView>();
    mTableView->initWithFrame_style({0, MemberIndexGroups::kListTop, width, height - MemberIndexGroups::kListTop}, ui::TableViewStyle::Plain);
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    mTableView->registerClass<SelectUserCell>(kSelectUserCellIdentifier);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    // Stays hidden until didLoad brings at least one member or searchLocal gets an empty text.
    mTableView->setHidden(true);
    mTableView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &NoticeToUserViewController::loadingData)));
    view()->addSubview(mTableView);

    mSearchTableView = std::make_shared<UserSearchTableView>();
    // The result table takes the list's exact frame, and searchLocal shows one of the two at a
    // time.
    mSearchTableView->initWithFrame_style(mTableView->frame(), ui::TableViewStyle::Plain);
    mSearchTableView->setHidden(true);
    mSearchTableView->bindClickCellBlock(base::bind(self, &NoticeToUserViewController::searchPick));
    view()->addSubview(mSearchTableView);

    loadingData();
}

std::shared_ptr<ui::BarButtonItem> NoticeToUserViewController::rightButtonWithTitle(
    const std::string& title) {
    auto self = weakSelf<NoticeToUserViewController>();
    return QivConfirmBarButton::make(base::bind(self, &NoticeToUserViewController::editClicked), title).item;
}

// Runs once from viewDidLoad and again on each pull of the refresh header. The three callbacks are
// start, success and failure; both endings must hide the progress HUD and call loadingFinish, or
// the header would keep spinning.
void NoticeToUserViewController::loadingData() {
    auto self = weakSelf<NoticeToUserViewController>();
    SnsFriendModel::member_attention_listWithkey(
        DataStore::curMemberKey(),
        base::bind(self, [](NoticeToUserViewController& s) { HUDHelper::addHUDProgressInView(s.view(), "加载中。。。"); }),
        base::bind(self, &NoticeToUserViewController::didLoad), base::bind(self, &NoticeToUserViewController::didFail));
}

void NoticeToUserViewController::didLoad(const std::vector<SnsFriendModelPtr>& users) {
    HUDHelper::hideHUDForView(view(), false);
    // Only reveals the list; a later empty result empties the sections but does not hide the table
    // again.
    if (!users.empty()) mTableView->setHidden(false);
    MemberIndexGroups::file(users, dataDict, listGroupname);
    mTableView->reloadData();
    loadingFinish();
}

// Leaves dataDict and listGroupname alone, so members from an earlier load stay listed under the
// error message.
void NoticeToUserViewController::didFail(const base::Error& error) {
    HUDHelper::hideHUDForView(view(), false);
    HUDHelper::addHUDInView(view(), error.message());
    loadingFinish();
}

void NoticeToUserViewController::loadingFinish() {
    if (auto header = mTableView->refreshHeader()) header->endRefreshing();
}

int NoticeToUserViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    return MemberIndexGroups::rowsIn(dataDict, listGroupname, section);
}

SnsFriendModelPtr NoticeToUserViewController::userAt(const ui::IndexPath& indexPath) const {
    return MemberIndexGroups::recordAt(dataDict, listGroupname, indexPath);
}

std::shared_ptr<ui::TableViewCell> NoticeToUserViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<SelectUserCell>(kSelectUserCellIdentifier, indexPath);
    // The row's tick is reported through the button target set below, not through the cell's own
    // delegate.
    cell->selectUserCellDelegate = {};
    cell->refleshData(userAt(indexPath), view()->frame().width(), 58, 0);
    // A reused row keeps one action.
    cell->checkBt->removeTarget(this);
    // Were the action registered twice, one tap would run flip twice and the tick would cancel
    // itself out.
    cell->checkBt->addTarget(sharedSelf<NoticeToUserViewController>(), &NoticeToUserViewController::checkBtClicked,
                             ui::ControlEvents::TouchUpInside);
    return cell;
}

std::optional<std::string> NoticeToUserViewController::tableView_titleForHeaderInSection(ui::TableView&, int section) {
    // A section outside listGroupname gives no title, which tableView_viewForHeaderInSection turns
    // into an empty one.
    if (section < 0 || section >= static_cast<int>(listGroupname.size())) return std::nullopt;
    return listGroupname[static_cast<std::size_t>(section)];
}

std::shared_ptr<ui::View> NoticeToUserViewController::tableView_viewForHeaderInSection(ui::TableView& tableView,
                                                                                    int section) {
    return MemberIndexGroups::makeSectionHeader(tableView.frame().width(),
                                                tableView_titleForHeaderInSection(tableView, section).value_or(""));
}

void NoticeToUserViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    // The row's highlight is dropped at once, as the tick shows the choice. A tap on the row and a
    // tap on its check button both end in flip.
    tableView.deselectRowAtIndexPath(indexPath, false);
    flip(userAt(indexPath));
}

void NoticeToUserViewController::checkBtClicked(CusButton& button) {
    // The pointer form of any_cast gives null instead of throwing when the button's data holds
    // another type, and the tap is then ignored.
    const auto* user = std::any_cast<SnsFriendModelPtr>(&button.data());
    if (user) flip(*user);
}

void NoticeToUserViewController::flip(const SnsFriendModelPtr& user) {
    if (!user) return;
    // The flag must change before selectedData runs, since that method reads it to decide between
    // adding and removing. The reload then redraws the ticks.
    user->checked = !user->checked;
    selectedData(user);
    mTableView->reloadData();
}

// Brings selectedArray in line with the user's checked flag, comparing pointers and not ids. A
// second call with the same flag changes nothing. Order follows the latest tick: ticking A, then
// B, then unticking and reticking A leaves B, A.
void NoticeToUserViewController::selectedData(const SnsFriendModelPtr& user) {
    auto found = std::find(selectedArray.begin(), selectedArray.end(), user);
    if (user->checked) {
        if (found == selectedArray.end()) selectedArray.push_back(user);
    } else if (found != selectedArray.end()) {
        selectedArray.erase(found);
    }
}

void NoticeToUserViewController::editClicked() {
    // The delegate is told before the screen is popped, and also when nothing is ticked, so an
    // empty list is a valid answer.
    if (auto d = delegate_.lock()) d->selectedUserConfirm(selectedArray);
    popScreen(*this);
}

void NoticeToUserViewController::backButtonClicked() { popScreen(*this); }

bool NoticeToUserViewController::textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                                         const std::string& text) {
    // The field still holds the old text at this point, so the edit is applied to a copy first:
    // with "wan" in the field and "g" typed at its end, the search runs on "wang".
    searchLocal(base::text::replace(field.text(), range, text));
    return true;
}

bool NoticeToUserViewController::textFieldShouldReturn(ui::TextField&) {
    closeKeyboard();
    return true;
}

void NoticeToUserViewController::closeKeyboard() { searchView->resignFirstResponder(); }

void NoticeToUserViewController::searchLocal(const std::string& text) {
    // Clearing the field brings the sectioned list back with its ticks.
    if (text.empty()) {
        mTableView->setHidden(false);
        mSearchTableView->setHidden(true);
        return;
    }
    mTableView->setHidden(true);
    mSearchTableView->setHidden(false);
    // Searches the members already filed in dataDict, so it finds nothing before a load has
    // succeeded.
    mSearchTableView->setDataArray(MemberIndexGroups::search(dataDict, text));
    mSearchTableView->reloadData();
}

void NoticeToUserViewController::searchPick(const std::any& record) {
    const auto* user = std::any_cast<SnsFriendModelPtr>(&record);
    if (auto d = delegate_.lock()) {
        // The pick joins the ticks made earlier and is not added twice. A record of another type
        // adds nothing, yet the existing ticks are still confirmed.
        if (user && std::find(selectedArray.begin(), selectedArray.end(), *user) == selectedArray.end()) {
            selectedArray.push_back(*user);
        }
        d->selectedUserConfirm(selectedArray);
    }
    popScreen(*this);
}
