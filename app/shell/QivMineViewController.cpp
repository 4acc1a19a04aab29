/*
 * Shows the member's page: a head view with tiles, a menu in two sections and, for a signed-in
 * member, a footer. refleshTableView rebuilds all of it from two sources, the member stored in
 * DataStore and memberModel, the server's latest answer, which supplies most of the counts. It
 * runs on load, on each appearance, on the login notification, after loadingMemberInfo and after a
 * logout, so state kept in the head view does not outlast a refresh. Taps open their screens
 * through push, some of them after checkLogin.
 */
#include "app/shell/QivMineViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/shell/QivAboutUsViewController.hpp"
#include "app/shell/QivChatLogoff.hpp"
#include "app/shell/QivFeedbackViewController.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/shell/QivMessageReminder.hpp"
#include "app/shell/QivMineTableViewCell.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

namespace {

constexpr const char* kMineCellIdentifier = "QivMineTableViewCell";

// The type decides the right side of the row: "2" gives a switch, "1" an arrow. An empty
// "namecount" leaves the count label without width.
base::Value mineRow(const char* name, const char* type) {
    return base::Value{{"name", name}, {"namecount", ""}, {"type", type}};
}

// "我喜欢的" with 3 gives "我喜欢的3"; no member or no count gives the plain title.
std::string mineTileTitle(const std::string& title, const MemberModelPtr& member, int MemberModel::*count) {
    // The pointer to member lets one function serve all the tiles. Zero and negative counts both
    // give the plain title.
    if (!member || (*member).*count <= 0) return title;
    return title + std::to_string((*member).*count);
}

std::shared_ptr<ui::View> mineClearView(double width, double height) {
    auto view = ui::makeView<ui::View>({0, 0, width, height});
    view->setBackgroundColor(gfx::Color::clear());
    return view;
}

}  // namespace

void QivMineViewController::init() {
    ui::ViewController::init();
    // Before the page is given its tab: the tab keeps the name the root gives it.
    setTitle("我的");
}

void QivMineViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::fromRGB(241, 241, 241));
    gfx::Size size = view()->frame().size;
    mTableView = ui::makeView<ui::TableView>();
    mTableView->initWithFrame_style({0, 0, size.width, size.height}, ui::TableViewStyle::Grouped);
    mTableView->registerClass<QivMineTableViewCell>(kMineCellIdentifier);
    mTableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    mTableView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(mTableView);
    // Drawn once directly, because the observer added next hears only of later logins.
    refleshTableView();
    // The name must stay equal to QivLoginViewController::kLoginMineNotification, which a login
    // posts.
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<QivMineViewController>(), "refleshMineView",
        base::bind(weakSelf<QivMineViewController>(),
                   [](QivMineViewController& page, const base::Notification&) { page.refleshTableView(); }));
}

bool QivMineViewController::isFirstScreen() const {
    auto nav = navigationController();
    // A page outside a navigation stack, or on an empty one, counts as first: there is nothing to
    // go back to.
    return !nav || nav->viewControllers().empty() || nav->viewControllers().front().get() == this;
}

void QivMineViewController::viewWillAppear(bool) {
    // Pushed over another screen, the page has a way back and covers the tab bar;
    // as the first screen of its tab it keeps the tab bar, or the other tabs
    // could not be reached any more.
    if (!isFirstScreen() && !navigationItem()->leftBarButtonItem()) {
        navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
            base::bind(weakSelf<QivMineViewController>(), &QivMineViewController::buttonClickEvent)));
    }
    // The answer comes later and redraws the page itself; until then the page shows what it
    // already has.
    loadingMemberInfo();
    if (auto tabs = tabBarController(); tabs && !isFirstScreen()) tabs->tabBar()->setHidden(true);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void QivMineViewController::viewDidAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    // Picks up a login or logout made on a screen above this one without waiting for the server's
    // answer.
    refleshTableView();
}

// Takes back the flag that shopCardButtonClicked sets on this page, so it does not affect a later
// push.
void QivMineViewController::viewWillDisappear(bool) { setHidesBottomBarWhenPushed(false); }

void QivMineViewController::refleshTableView() {
    if (!isViewLoaded()) return;
    auto stored = DataStore::getCurMember();
    // Counts of a member who has since signed out (or another who signed in) are not shown.
    if (memberModel && (!stored || memberModel->member_id != stored->member_id)) memberModel.reset();
    double width = view()->frame().size.width;

    // A new head view each time. The field has to be replaced before setTileTitles, which writes
    // to the buttons of whatever headView holds.
    headView = ui::makeView<MineHeadView>({0, 0, width, MineHeadView::kHeight});
    headView->setMineHeadViewDelegate(weakSelf<MineHeadViewDelegate>());
    headView->refleshData(stored);
    setTileTitles(stored);
    headView->setBackgroundColor(gfx::Color::clear());
    mTableView->setTableHeaderView(headView);

    if (stored) {
        auto footer = mineClearView(width, 70);
        logoutButton = ui::makeView<ui::Button>({(width - 75) / 2, 19, 75, 29});
        logoutButton->setTitle("注销", ui::ControlState::Normal);
        logoutButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
        logoutButton->titleLabel()->setFont(DVUtils::getFontWithPX(28));
        // White on the drafts' grey 0.75 hardly shows; 0.55 is the nearest grey it reads on.
        logoutButton->setBackgroundColor(gfx::Color::fromWhite(0.55));
        logoutButton->addAction(base::bind(weakSelf<QivMineViewController>(), &QivMineViewController::loginOutBtClicked),
                                ui::ControlEvents::TouchUpInside);
        logoutButton->setHidden(true);
        footer->addSubview(logoutButton);
        mTableView->setTableFooterView(footer);
    } else {
        // A guest gets neither button nor footer; without this, those of the last member would
        // stay.
        logoutButton.reset();
        mTableView->setTableFooterView(nullptr);
    }

    // Rows are recognised by name, not by position: tableView_didSelectRowAtIndexPath compares
    // these texts, so a name changed here must be changed there too. Their order can change
    // freely.
    dataArray = {{mineRow("修改登录密码", "1"), mineRow("修改支付密码", "1")},
                 {mineRow("反馈", "1"), mineRow("新消息提醒", "2"), mineRow("关于我们", "1")}};
    mTableView->reloadData();
}

void QivMineViewController::setTileTitles(const MemberModelPtr& stored) {
    // memberModel is null until the first answer, which gives plain titles. The conditional makes
    // a temporary pointer, and the const reference keeps it alive to the end of the method.
    const MemberModelPtr& counted = stored ? memberModel : nullptr;
    headView->updateShopCard(mineTileTitle("购物车", counted, &MemberModel::member_carts));
    headView->likeButton->updateName(mineTileTitle("我喜欢的", counted, &MemberModel::member_favorites));
    if (stored) {
        headView->orderlikeButton->updateName(mineTileTitle("我的订单", counted, &MemberModel::member_order));
        // These two counts come with the member stored at login.
        headView->videoButton->updateName(mineTileTitle("已购视频", stored, &MemberModel::member_videos));
        headView->quanButton->updateName(mineTileTitle("我的购物券", stored, &MemberModel::member_vouchers));
    } else {
        headView->orderlikeButton->updateOrderName("我的订单");
    }
}

void QivMineViewController::loadingMemberInfo() {
    // A guest has no key to ask with, so no request goes out.
    if (!DataStore::getCurMember()) return;
    MemberModel::member_infoWithkey(DataStore::curMemberKey(), {},
                                    base::bind(weakSelf<QivMineViewController>(),
                                               [](QivMineViewController& page, const MemberModelPtr& member) {
                                                   // Stored without a check, as refleshTableView drops
                                                   // it if another member has signed in, or this one
                                                   // has signed out, while the request was under way. A
                                                   // failed request has no callback and leaves the
                                                   // earlier counts on view.
                                                   page.memberModel = member;
                                                   page.refleshTableView();
                                               }),
                                    {});
}

// Opens the login for a guest and answers false. The tap that asked is not carried on after the
// login; the member taps again.
bool QivMineViewController::checkLogin() {
    if (DataStore::getCurMember()) return true;
    loginButtonClicked();
    return false;
}

void QivMineViewController::buttonClickEvent() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QivMineViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    auto nav = navigationController();
    // The screen directory may answer with null, so callers can hand over its result unchecked;
    // nothing happens then.
    if (!nav || !screen) return;
    // Has to be set before the push, which is when the flag takes effect.
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

void QivMineViewController::loginButtonClicked() {
    QivLoginViewController::presentLogin(*this);
}

// Opens for guests too. The flag set here is on this page, in addition to the one push sets on the
// cart, and viewWillDisappear clears it.
void QivMineViewController::shopCardButtonClicked() {
    setHidesBottomBarWhenPushed(true);
    push(ScreenDirectory::shared().cart());
}

void QivMineViewController::likeButtonClicked() {
    if (checkLogin()) push(ScreenDirectory::shared().favorites());
}

void QivMineViewController::orderButtonClicked() {
    if (checkLogin()) push(ScreenDirectory::shared().mineOrders());
}

// No login check here, nor for vouchers, addresses and the wallet, unlike favourites and orders.
void QivMineViewController::videoButtonClicked() { push(ScreenDirectory::shared().boughtVideos(QivMineViewController::kBoughtVideosBackOneScreen)); }

void QivMineViewController::quanButtonClicked() { push(ScreenDirectory::shared().vouchers()); }

void QivMineViewController::addressButtonClicked() {
    // A new screen for each tap; the field keeps the latest one.
    addressVC = ScreenDirectory::shared().addressBook({});
    push(addressVC);
}

void QivMineViewController::balanceBtClicked() { push(ScreenDirectory::shared().wallet(0)); }

void QivMineViewController::enterMain() {
    auto page = ScreenDirectory::shared().memberMainPage(DataStore::curMemberId());
    if (page) push(page);
}

int QivMineViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    // An unknown section answers 0 rows, as does any section before the first refresh has filled
    // dataArray.
    return section >= 0 && section < static_cast<int>(dataArray.size())
               ? static_cast<int>(dataArray[static_cast<std::size_t>(section)].size())
               : 0;
}

std::shared_ptr<ui::TableViewCell> QivMineViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<QivMineTableViewCell>(kMineCellIdentifier, indexPath);
    // Indexed directly: the path must be one that the row counts above allow.
    const auto& row = dataArray[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)];
    cell->contentView()->setBackgroundColor(gfx::Color::white());
    cell->refleshData(row, static_cast<float>(view()->frame().size.width), static_cast<float>(kRowHeight));
    bool withSwitch = row.value("type", std::string()) == "2";
    cell->switchView->setHidden(!withSwitch);
    // A reused cell may still carry the callback of a switch row, so it is cleared before the new
    // row's type is looked at.
    cell->switchChanged = {};
    if (withSwitch) {
        // The state is read from the setting each time, never from the cell, which may have served
        // another row.
        cell->switchView->setOn(QivMessageReminder::isOn());
        cell->switchChanged = [](bool on) { QivMessageReminder::setOn(on); };
    }
    cell->setAccessoryType(withSwitch ? ui::TableViewCellAccessoryType::None
                                      : ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

// The clear views only make space: 18 above each section and 1 below.
std::shared_ptr<ui::View> QivMineViewController::tableView_viewForHeaderInSection(ui::TableView&, int) {
    return mineClearView(view()->frame().size.width, 18);
}

std::shared_ptr<ui::View> QivMineViewController::tableView_viewForFooterInSection(ui::TableView&, int) {
    return mineClearView(view()->frame().size.width, 1);
}

void QivMineViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // Both indexes are checked before use, so a path outside the menu is ignored.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(dataArray.size())) return;
    const auto& section = dataArray[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(section.size())) return;
    std::string name = section[static_cast<std::size_t>(indexPath.row)].value("name", std::string());
    // Handled ahead of checkLogin because a guest may read it too; the rows below need a member.
    if (name == "关于我们") {
        auto about = std::make_shared<QivAboutUsViewController>();
        about->init();
        push(about);
        return;
    }
    // The reminder row passes here as well: a tap on it sends a guest to the login, and for a
    // member matches no name below, so only its switch acts.
    if (!checkLogin()) return;
    if (name == "修改登录密码") {
        push(ScreenDirectory::shared().changePassword());
    } else if (name == "修改支付密码") {
        push(ScreenDirectory::shared().changePayPassword());
    } else if (name == "反馈") {
        auto feedback = std::make_shared<QivFeedbackViewController>();
        feedback->init();
        push(feedback);
    }
}

void QivMineViewController::loginOutBtClicked() {
    auto stored = DataStore::getCurMember();
    // The request needs the stored name and key, so without a member there is nothing to send.
    if (!stored) return;
    // The local logoff waits for the server's success. On a failure the member stays signed in and
    // this page shows no message, as that callback is empty.
    MemberModel::logoutWithusername(stored->member_name, stored->key, "ios", {},
                                    base::bind(weakSelf<QivMineViewController>(),
                                               [](QivMineViewController& page, const std::string&) {
                                                   page.logoutHXAction();
                                                   if (auto tabs = page.tabBarController()) {
                                                       QivChatLogoff::popEveryTabToRoot(*tabs, &page);
                                                   }
                                                   // Comes last, so that the page is drawn from what
                                                   // the logoff has left in DataStore.
                                                   page.refleshTableView();
                                               }),
                                    {});
}

void QivMineViewController::logoutHXAction() { QivChatLogoff::logoffFrom(sharedSelf<QivMineViewController>()); }
