/*
 * Searches members by keyword and lets the user follow one, open their page or scan a member's
 * code. A search goes through loadingData, which sends keywords and hands the result to didFind;
 * the first load, a pull, the end of typing and kSearchAgainNotification all lead there. dataArray
 * holds the last answer and feeds the rows. The search field sits in the navigation bar, outside
 * the page's own view, so the page puts it in and takes it out as it comes and goes.
 */
#include "app/members/QivAddFriendsViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/CusSearchView.hpp"
#include "app/widgets/MemberCell.hpp"
#include "app/widgets/MemberQrCode.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"

namespace {

constexpr const char* kFoundMemberIdentifier = "MemberCell";

}  // namespace

QivAddFriendsViewController::~QivAddFriendsViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // The bar belongs to the navigation controller and may outlive the page, so the field has to
    // be taken out by hand.
    if (searchView) searchView->removeFromSuperview();
}

void QivAddFriendsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivAddFriendsViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, [](QivAddFriendsViewController& s) { popScreen(s); })));
    navigationItem()->setRightBarButtonItem(rightButton());

    mTableView = ui::makeView<ui::TableView>();
    mTableView->initWithFrame_style(view()->bounds(), ui::TableViewStyle::Plain);
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    mTableView->registerClass<MemberCell>(kFoundMemberIdentifier);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    // Out of sight until the first answer: didFind brings it up, and so does a failure with no
    // rows to show.
    mTableView->setHidden(true);
    mTableView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivAddFriendsViewController::loadingData)));
    view()->addSubview(mTableView);

    // The first load asks without keywords. It comes after the table is made, because its
    // callbacks touch the table.
    keywords.clear();
    loadingData();
    // Repeats the search with the current keywords; the destructor ends the subscription.
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<QivAddFriendsViewController>(), kSearchAgainNotification,
        base::bind(self, [](QivAddFriendsViewController& s, const base::Notification&) { s.loadingData(); }));
}

std::shared_ptr<ui::BarButtonItem> QivAddFriendsViewController::rightButton() {
    auto picture = gfx::Image::named("saomiao.png");
    // An image of 60 by 60 gives a button of 30 by 30; a missing image gives a zero size.
    const gfx::Size size = picture ? gfx::Size{picture->size().width / 2, picture->size().height / 2} : gfx::Size{};
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({30, 0, size.width, size.height});
    // Drawn at twice the size it shows: the button fills its frame with it.
    button->setBackgroundImage(picture, ui::ControlState::Normal);
    button->addAction(base::bind(weakSelf<QivAddFriendsViewController>(), &QivAddFriendsViewController::scanClicked),
                      ui::ControlEvents::TouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithCustomView(button);
    return item;
}

void QivAddFriendsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The page can be told twice that it will appear without disappearing in between; the earlier
    // field would then stay in the bar with the new one.
    if (searchView) searchView->removeFromSuperview();
    // With screen and page 320 wide the field is 200 wide, leaving 60 on both sides for the bar
    // buttons.
    const double width = ui::Screen::mainScreen().bounds().width() - 120;
    searchView = ui::makeView<CusSearchView>({(view()->frame().width() - width) / 2, 11, width, 22});
    searchView->layer()->setBorderColor(gfx::Color::fromWhite(0.82));
    searchView->layer()->setBorderWidth(1);
    searchView->layer()->setCornerRadius(4);
    searchView->setPlaceholder("搜索好友");
    searchView->setFont(DVUtils::getFontWithPX(17));
    searchView->setReturnKeyType(ui::ReturnKeyType::Search);
    searchView->setDelegate(weakSelf<ui::TextFieldDelegate>());
    if (auto nav = navigationController()) nav->navigationBar()->addSubview(searchView);
}

void QivAddFriendsViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (searchView) searchView->removeFromSuperview();
}

void QivAddFriendsViewController::loadingData() {
    auto self = weakSelf<QivAddFriendsViewController>();
    // keywords is sent, not the field's present text, so a pull repeats the last search.
    SnsFriendModel::member_listWithkey(
        DataStore::curMemberKey(), keywords, RequestHUD::spinner(self, "加载中..."),
        RequestHUD::hidingSpinner(self, &QivAddFriendsViewController::didFind),
        RequestHUD::failureText(self, [](QivAddFriendsViewController& s, const base::Error&) {
            // A failure has to end the pull too, or the header keeps spinning. Rows of an earlier
            // search stay; the notice is for a table without any.
            s.loadingFinish();
            if (s.dataArray.empty()) {
                s.mTableView->setHidden(false);
                ListNotice::show(*s.mTableView, ListNotice::kLoadFailed);
            }
        }));
}

void QivAddFriendsViewController::didFind(const std::vector<MemberModelPtr>& members) {
    // Null members are left out, so the row methods can use a record by its index without a check.
    dataArray.clear();
    for (const auto& member : members) {
        if (member) dataArray.push_back(member);
    }
    mTableView->setHidden(false);
    mTableView->reloadData();
    ListNotice::show(*mTableView, dataArray.empty() ? ListNotice::kNoMembersFound : "");
    loadingFinish();
}

void QivAddFriendsViewController::loadingFinish() {
    if (auto header = mTableView->refreshHeader()) header->endRefreshing();
}

std::shared_ptr<ui::TableViewCell> QivAddFriendsViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<MemberCell>(kFoundMemberIdentifier, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->contentView()->setBackgroundColor(gfx::Color::white());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->refleshData(dataArray[static_cast<std::size_t>(indexPath.row)], view()->frame().width(), kRowHeight, 0);
    // A reused row keeps one action.
    cell->addBt->removeTarget(this);
    cell->addBt->addTarget(sharedSelf<QivAddFriendsViewController>(), &QivAddFriendsViewController::addButtonClicked,
                           ui::ControlEvents::TouchUpInside);
    return cell;
}

void QivAddFriendsViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // If the field is being edited, this ends the edit and so also starts a search with its text.
    closeKeyBoard();
    pushScreen(*this, ScreenDirectory::shared().memberMainPage(dataArray[static_cast<std::size_t>(indexPath.row)]->member_id));
}

void QivAddFriendsViewController::addButtonClicked(CusButton& button) {
    const auto* found = std::any_cast<MemberModelPtr>(&button.data());
    // Nothing is sent when the button carries no member or its title says the member is followed
    // already, so a tap after a success does not ask again.
    if (!found || !*found || button.titleForState(ui::ControlState::Normal) == "已关注") return;
    const MemberModelPtr member = *found;
    // One HUD for each press, shared by the three callbacks: the first shows it as a spinner, and
    // the outcome turns it into a text that goes after one second. It leaves the view on hiding,
    // so HUDs do not pile up.
    auto hud = std::make_shared<ui::ProgressHUD>();
    hud->initWithView(view());
    hud->setMode(ui::ProgressHUDMode::Text);
    hud->setMargin(10);
    hud->setYOffset(10);
    hud->setRemoveFromSuperViewOnHide(true);
    view()->addSubview(hud);
    auto self = weakSelf<QivAddFriendsViewController>();
    // Weak, as the row and its button may be gone when the answer comes.
    std::weak_ptr<CusButton> pressed = button.weakSelf<CusButton>();
    SnsFriendModel::member_friend_addWithkey(
        DataStore::curMemberKey(), member->member_id,
        base::bind(self,
                   [hud] {
                       hud->setMode(ui::ProgressHUDMode::Indeterminate);
                       hud->setLabelText("操作中...");
                       hud->show(true);
                   }),
        base::bind(self,
                   [hud, pressed, member](QivAddFriendsViewController& s, const std::string&) {
                       hud->setMode(ui::ProgressHUDMode::Text);
                       hud->setLabelText("关注成功");
                       hud->hide(true, 1.0);
                       if (auto b = pressed.lock()) MemberCell::showFollowed(*b, true);
                       // Marked before reloadData, because the rows are filled from the records.
                       // The captured pointer keeps this record alive even if a new search has
                       // emptied dataArray meanwhile.
                       member->is_friend = 1;
                       s.mTableView->reloadData();
                   }),
        base::bind(self, [hud](const base::Error& error) {
            hud->setMode(ui::ProgressHUDMode::Text);
            hud->setLabelText(error.message());
            hud->hide(true, 1.0);
        }));
}

void QivAddFriendsViewController::closeKeyBoard() {
    if (searchView) searchView->endEditing(true);
}

bool QivAddFriendsViewController::textFieldShouldReturn(ui::TextField&) {
    // The return key sends nothing itself: closing the keyboard ends the edit, and
    // textFieldDidEndEditing then starts the search. Calling loadingData here as well would ask
    // twice.
    closeKeyBoard();
    return true;
}

void QivAddFriendsViewController::textFieldDidEndEditing(ui::TextField& field) {
    // Stored before the load, which reads keywords and not the field.
    keywords = field.text();
    loadingData();
}

void QivAddFriendsViewController::scanClicked() {
    closeKeyBoard();
    // The page passes itself as the delegate, so a code that was read comes back to
    // readerController_didReadSymbols.
    MemberQrCode::presentScanner(*this, weakSelf<media::QRReaderDelegate>());
}

void QivAddFriendsViewController::readerController_didReadSymbols(media::QRReaderController& reader,
                                                                  const std::vector<media::Symbol>& symbols,
                                                                  const std::shared_ptr<gfx::Image>&) {
    MemberQrCode::openScannedMember(*this, reader, symbols);
}
