/*
 * Lists new followers with two buttons per row, one to follow back and one to ignore. loadingData
 * runs once from viewDidLoad and again on each pull of the refresh header; didLoad replaces
 * dataArray and reloads the table. Each row's buttons carry their follower record, so a tap
 * handler takes the record from the button, sends the request and, on success, passes the same
 * record to didAnswer, which removes it. Both outcomes of a load have to reach loadingFinish so
 * that the header stops.
 */
#include "app/members/QivNewFollowerViewController.hpp"

#include <algorithm>

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/members/NewFollowerView.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"

namespace {

constexpr const char* kNewFollowerIdentifier = "NewFollowerView";

// The pointer form of any_cast gives null instead of throwing when the button holds no data or
// data of another type, so the callers need a single null check. The returned pointer shares
// ownership of the record.
SnsFriendModelPtr followerOf(const CusButton& button) {
    const auto* follower = std::any_cast<SnsFriendModelPtr>(&button.data());
    return follower ? *follower : nullptr;
}

}  // namespace

void QivNewFollowerViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("新关注");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivNewFollowerViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, [](QivNewFollowerViewController& s) { popScreen(s); })));
    mTableView = ui::makeView<ui::TableView>();
    mTableView->initWithFrame_style(view()->bounds(), ui::TableViewStyle::Plain);
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    mTableView->setTableFooterView(ui::makeView<ui::View>(gfx::Rect{}));
    mTableView->registerClass<NewFollowerView>(kNewFollowerIdentifier);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    // Hidden until the first load ends, whether with rows, with none or with an error.
    mTableView->setHidden(true);
    // The block gets a weak self: the controller owns the table, and a strong self kept by the
    // table's header would tie the two in a cycle.
    mTableView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivNewFollowerViewController::loadingData)));
    view()->addSubview(mTableView);
    loadingData();
}

void QivNewFollowerViewController::loadingData() {
    auto self = weakSelf<QivNewFollowerViewController>();
    SnsFriendModel::member_new_attentionsWithkey(
        DataStore::curMemberKey(), RequestHUD::spinner(self, "加载中。。。"),
        RequestHUD::hidingSpinner(self, &QivNewFollowerViewController::didLoad),
        RequestHUD::failureText(self, [](QivNewFollowerViewController& s, const base::Error&) {
            // A failed pull has to end the refresh as well, or the header would go on spinning.
            s.loadingFinish();
            // With rows on hand a failed refresh leaves them in place. With none, the hidden table
            // is revealed so that it can be pulled to try again.
            if (s.dataArray.empty()) {
                s.mTableView->setHidden(false);
                ListNotice::show(*s.mTableView, ListNotice::kLoadFailed);
            }
        }));
}

// An empty list shows, with its word, so that it can be pulled again.
void QivNewFollowerViewController::didLoad(const std::vector<SnsFriendModelPtr>& followers) {
    mTableView->setHidden(false);
    // The rows change only when a list arrives, so the table never asks for one that has gone.
    dataArray.clear();
    // Null records are left out, so each row's buttons carry a real follower and the tap handlers
    // do not return early for want of one.
    std::copy_if(followers.begin(), followers.end(), std::back_inserter(dataArray),
                 [](const SnsFriendModelPtr& f) { return f != nullptr; });
    mTableView->reloadData();
    ListNotice::show(*mTableView, dataArray.empty() ? ListNotice::kNoNewFollowers : "");
    loadingFinish();
}

void QivNewFollowerViewController::loadingFinish() {
    // Called after loads that no pull started too, such as the first one. The header may be null,
    // hence the test.
    if (auto header = mTableView->refreshHeader()) header->endRefreshing();
}

std::shared_ptr<ui::TableViewCell> QivNewFollowerViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<NewFollowerView>(kNewFollowerIdentifier, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->contentView()->setBackgroundColor(gfx::Color::white());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    const auto& follower = dataArray[static_cast<std::size_t>(indexPath.row)];
    // The buttons keep the record itself rather than a row number, since numbers shift when a row
    // is taken away. Both are set again on each use, because a reused cell still holds the record
    // of its former row.
    cell->addBt->setData(follower);
    cell->ignoreBt->setData(follower);
    cell->refleshData(follower, view()->frame().width(), kRowHeight, 1);
    // A reused row keeps one action each.
    auto self = sharedSelf<QivNewFollowerViewController>();
    // Without the removal a cell used for a second time would have the action twice, and one tap
    // would send two requests.
    cell->addBt->removeTarget(this);
    cell->addBt->addTarget(self, &QivNewFollowerViewController::addButtonClicked, ui::ControlEvents::TouchUpInside);
    cell->ignoreBt->removeTarget(this);
    cell->ignoreBt->addTarget(self, &QivNewFollowerViewController::ignoreButtonClicked,
                              ui::ControlEvents::TouchUpInside);
    return cell;
}

void QivNewFollowerViewController::addButtonClicked(CusButton& button) {
    const auto follower = followerOf(button);
    // The title doubles as a mark that the follow was accepted: the success callback sets it, and
    // a later tap on a button so marked sends nothing.
    if (!follower || button.titleForState(ui::ControlState::Normal) == "已关注") return;
    auto self = weakSelf<QivNewFollowerViewController>();
    // Held weakly because the button may be gone when the answer comes; the callback then skips
    // the repainting and still removes the row.
    std::weak_ptr<CusButton> pressed = button.weakSelf<CusButton>();
    // Following back sends friend_frommid, while ignoring sends friend_id; the two are not
    // interchangeable.
    SnsFriendModel::member_friend_addWithkey(
        DataStore::curMemberKey(), follower->friend_frommid, RequestHUD::spinner(self, "操作中。。。"),
        RequestHUD::hidingSpinner(self,
                                  [follower, pressed](QivNewFollowerViewController& s, const std::string&) {
                                      if (auto b = pressed.lock()) {
                                          b->setTitle("已关注", ui::ControlState::Normal);
                                          b->setBackgroundColor(gfx::Color{0.74, 0.75, 0.75, 1});
                                      }
                                      s.didAnswer(follower);
                                  }),
        RequestHUD::failureText(self));
}

void QivNewFollowerViewController::ignoreButtonClicked(CusButton& button) {
    const auto follower = followerOf(button);
    if (!follower) return;
    auto self = weakSelf<QivNewFollowerViewController>();
    // The callback captures the record, not its position, so the right row goes even if others
    // were removed while the request was out.
    SnsFriendModel::member_new_attention_ignoreWithkey(
        DataStore::curMemberKey(), follower->friend_id, RequestHUD::spinner(self, "操作中。。。"),
        RequestHUD::hidingSpinner(
            self, [follower](QivNewFollowerViewController& s, const std::string&) { s.didAnswer(follower); }),
        RequestHUD::failureText(self));
}

void QivNewFollowerViewController::didAnswer(const SnsFriendModelPtr& follower) {
    // Compares pointers, not contents. With rows A and B, an answer for A leaves B. If a refresh
    // has replaced the records meanwhile, the old pointer matches nothing and the new list stays
    // whole.
    dataArray.erase(std::remove(dataArray.begin(), dataArray.end(), follower), dataArray.end());
    mTableView->reloadData();
    // Taking away the last row brings no new load, so the empty notice has to be set here as well
    // as in didLoad.
    if (dataArray.empty()) ListNotice::show(*mTableView, ListNotice::kNoNewFollowers);
}
